/* The floor of the command-line benchmarks: the least a program can do to list a Color Computer program or
 * tokenise its listing here. It reads the keyword table, reads the input, converts it by the table in one
 * pass, writes a temporary file beside the output, syncs it, renames it over the output and syncs the
 * folder, as tokenar-cli does; nothing else (no detection, no checks beyond what keeps it in bounds, no
 * messages but a short failure note).
 *
 * Usage: floor list|tokenise TABLE BASIC-TYPE INPUT OUTPUT
 * TABLE is basic_code.dat; the common section and BASIC-TYPE's section are used. A listing is written in
 * Ascii text with a CR before each line and one at the end; a program at &H2601 with the disk file's FF header. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { MaxKeywords = 512, MaxKeywordLength = 15, MaxNameTail = 16, StartAddress = 0x2601 };
enum { AttrColon = 1, AttrComment = 2, AttrVerbatim = 4 };

struct keyword {
    unsigned char code[2];
    int codeLength;
    char text[MaxKeywordLength + 1];
    int textLength;
    int attrs;
};

static struct keyword keywords[MaxKeywords];
static int keywordCount;
/* Decoding: the keyword of each one-byte code and of each FF-prefixed code; -1 for none. */
static int byCode[256], byFunction[256];
/* Encoding: the keywords by their first letter, longest first within each list. */
static int byFirst[256][64], byFirstCount[256];

static void fail(const char *what)
{
    fprintf(stderr, "floor: %s\n", what);
    exit(1);
}

static unsigned char *read_file(const char *path, size_t *size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        fail(path);
    unsigned char *bytes = malloc((size_t)info.st_size + 1);
    size_t done = 0;
    while (bytes && done < (size_t)info.st_size) {
        ssize_t n = read(fd, bytes + done, (size_t)info.st_size - done);
        if (n <= 0)
            fail(path);
        done += (size_t)n;
    }
    close(fd);
    if (!bytes)
        fail("out of memory");
    bytes[done] = 0;
    *size = done;
    return bytes;
}

static int hex_digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

/* One entry line "CODE,TEXT,ATTRIBUTES" of the table. */
static void add_keyword(const char *line, const char *end)
{
    const char *comma = memchr(line, ',', (size_t)(end - line));
    if (!comma || keywordCount == MaxKeywords || (comma - line != 2 && comma - line != 4))
        return;
    struct keyword *k = &keywords[keywordCount];
    k->codeLength = (int)(comma - line) / 2;
    for (int i = 0; i < k->codeLength; ++i)
        k->code[i] = (unsigned char)(hex_digit(line[2 * i]) * 16 + hex_digit(line[2 * i + 1]));
    const char *text = comma + 1;
    const char *textEnd = memchr(text, ',', (size_t)(end - text));
    if (!textEnd)
        textEnd = end;
    k->textLength = (int)(textEnd - text);
    if (k->textLength == 0 || k->textLength > MaxKeywordLength)
        return;
    memcpy(k->text, text, (size_t)k->textLength);
    k->text[k->textLength] = 0;
    k->attrs = 0;
    for (const char *a = textEnd; a < end; ++a) {
        if (!strncmp(a, "colon", 5))
            k->attrs |= AttrColon;
        else if (!strncmp(a, "comment", 7))
            k->attrs |= AttrComment;
        else if (!strncmp(a, "verbatim", 8))
            k->attrs |= AttrVerbatim;
    }
    int *slot = k->codeLength == 1 ? &byCode[k->code[0]] : &byFunction[k->code[1]];
    if (*slot < 0)
        *slot = keywordCount;
    unsigned char first = (unsigned char)k->text[0];
    if (byFirstCount[first] < 64) {
        int at = byFirstCount[first]++;
        while (at > 0 && keywords[byFirst[first][at - 1]].textLength < k->textLength) {
            byFirst[first][at] = byFirst[first][at - 1];
            --at;
        }
        byFirst[first][at] = keywordCount;
    }
    ++keywordCount;
}

static void load_table(const char *path, const char *basicType)
{
    size_t size;
    char *table = (char *)read_file(path, &size);
    memset(byCode, -1, sizeof byCode);
    memset(byFunction, -1, sizeof byFunction);
    int wanted = 0;
    for (char *line = table; line < table + size;) {
        char *end = memchr(line, '\n', (size_t)(table + size - line));
        if (!end)
            end = table + size;
        char *next = end + 1;
        if (end > line && end[-1] == '\r')
            --end;
        if (*line == '[') {
            *end = 0;
            wanted = !strcmp(line, "[]") ||
                     (!strncmp(line + 1, basicType, strlen(basicType)) && line[1 + strlen(basicType)] == ']');
        } else if (wanted && *line != '#') {
            add_keyword(line, end);
        }
        line = next;
    }
    free(table);
}

/* Appends `n` bytes to the growing output. */
static unsigned char *out;
static size_t outLength, outCapacity;
static void put(const void *bytes, size_t n)
{
    if (outLength + n > outCapacity) {
        outCapacity = (outLength + n) * 2;
        out = realloc(out, outCapacity);
        if (!out)
            fail("out of memory");
    }
    memcpy(out + outLength, bytes, n);
    outLength += n;
}
static void put_byte(unsigned char b) { put(&b, 1); }

/* Intermediate code (FF header, then linked lines) to an Ascii text listing. */
static void list(const unsigned char *in, size_t size)
{
    size_t at = 3;
    while (at + 4 <= size && (in[at] | in[at + 1])) {
        char number[8];
        put(number, (size_t)sprintf(number, "\r%u ", (unsigned)(in[at + 2] << 8 | in[at + 3])));
        at += 4;
        int quoted = 0, literalToEnd = 0, verbatim = 0;
        for (; at < size && in[at]; ++at) {
            unsigned char b = in[at];
            if (b == '"')
                quoted = !quoted;
            if (quoted || literalToEnd || (verbatim && b != ':') || b < 0x80) {
                if (b == ':' && !quoted && at + 1 < size && byCode[in[at + 1]] >= 0 &&
                    (keywords[byCode[in[at + 1]]].attrs & AttrColon) && !literalToEnd)
                    continue;
                if (b == ':' && !quoted)
                    verbatim = 0;
                put_byte(b);
                continue;
            }
            int k = b == 0xFF && at + 1 < size ? byFunction[in[++at]] : byCode[b];
            if (k < 0) {
                put_byte(b);
                continue;
            }
            put(keywords[k].text, (size_t)keywords[k].textLength);
            literalToEnd = keywords[k].attrs & AttrComment;
            verbatim = keywords[k].attrs & AttrVerbatim;
        }
        ++at;
    }
    put_byte('\r');
}

/* The longest keyword that the text at `p` begins with (letters folded to upper case), or -1. */
static int keyword_at(const unsigned char *p, const unsigned char *end)
{
    unsigned char first = *p >= 'a' && *p <= 'z' ? *p - 32 : *p;
    for (int i = 0; i < byFirstCount[first]; ++i) {
        const struct keyword *k = &keywords[byFirst[first][i]];
        if (end - p < k->textLength)
            continue;
        int n = 1;
        while (n < k->textLength && (p[n] >= 'a' && p[n] <= 'z' ? p[n] - 32 : p[n]) == (unsigned char)k->text[n])
            ++n;
        if (n == k->textLength)
            return byFirst[first][i];
    }
    return -1;
}

/* An Ascii text listing to intermediate code at StartAddress with the disk file's header. */
static void tokenise(const unsigned char *in, size_t size)
{
    put("\xFF\0\0", 3);
    const unsigned char *p = in, *end = in + size;
    while (p < end) {
        const unsigned char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        unsigned number = 0;
        while (p < lineEnd && *p == ' ')
            ++p;
        const unsigned char *digits = p;
        while (p < lineEnd && *p >= '0' && *p <= '9')
            number = number * 10 + (unsigned)(*p++ - '0');
        if (p > digits) {
            if (p < lineEnd && *p == ' ')
                ++p;
            size_t lineStart = outLength;
            unsigned char head[4] = {0, 0, (unsigned char)(number >> 8), (unsigned char)number};
            put(head, 4);
            int quoted = 0, literalToEnd = 0, verbatim = 0, nameLength = 0;
            while (p < lineEnd) {
                int plain = quoted || literalToEnd || verbatim;
                int letter = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
                /* A letter that begins no keyword begins a name: it and up to 16 more letters or digits
                 * are stored in upper case without looking for keywords in them. */
                if (!plain && nameLength > 0 && nameLength <= MaxNameTail && (letter || (*p >= '0' && *p <= '9'))) {
                    put_byte(letter ? (unsigned char)(*p++ & ~0x20) : *p++);
                    ++nameLength;
                    continue;
                }
                nameLength = 0;
                int k = plain ? -1 : keyword_at(p, lineEnd);
                if (k < 0) {
                    if (*p == '"')
                        quoted = !quoted;
                    else if (*p == ':' && !quoted)
                        verbatim = 0;
                    if (!plain && letter) {
                        nameLength = 1;
                        put_byte((unsigned char)(*p++ & ~0x20));
                    } else {
                        put_byte(*p++);
                    }
                    continue;
                }
                if (keywords[k].attrs & AttrColon)
                    put_byte(':');
                put(keywords[k].code, (size_t)keywords[k].codeLength);
                literalToEnd = keywords[k].attrs & AttrComment;
                verbatim = keywords[k].attrs & AttrVerbatim;
                p += keywords[k].textLength;
            }
            put_byte(0);
            unsigned next = StartAddress + (unsigned)(outLength - 3);
            out[lineStart] = (unsigned char)(next >> 8);
            out[lineStart + 1] = (unsigned char)next;
        }
        p = lineEnd;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    put("\0\0", 2);
    out[1] = (unsigned char)((outLength - 3) >> 8);
    out[2] = (unsigned char)(outLength - 3);
}

/* Writes the output into a temporary file beside it, syncs it, renames it over the output, syncs the folder. */
static void write_output(const char *path)
{
    char temporary[4096], folder[4096];
    snprintf(temporary, sizeof temporary, "%s.floor-XXXXXX", path);
    int fd = mkstemp(temporary);
    if (fd < 0 || write(fd, out, outLength) != (ssize_t)outLength || fchmod(fd, 0644) != 0 || fsync(fd) != 0 ||
        close(fd) != 0 || rename(temporary, path) != 0)
        fail(path);
    snprintf(folder, sizeof folder, "%s", path);
    char *slash = strrchr(folder, '/');
    if (slash)
        *slash = 0;
    int dir = open(slash ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0)
        fail(folder);
    close(dir);
}

int main(int argc, char **argv)
{
    if (argc != 6 || (strcmp(argv[1], "list") && strcmp(argv[1], "tokenise")))
        fail("usage: floor list|tokenise TABLE BASIC-TYPE INPUT OUTPUT");
    load_table(argv[2], argv[3]);
    size_t size;
    unsigned char *in = read_file(argv[4], &size);
    if (!strcmp(argv[1], "list"))
        list(in, size);
    else
        tokenise(in, size);
    write_output(argv[5]);
    return 0;
}
