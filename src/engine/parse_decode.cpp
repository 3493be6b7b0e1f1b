// Intermediate code to Ascii text: the decoder of the tokenised program file (layout in parse_intermediate.h)
// and its big-endian number reader.
#include "parse.h"
#include "parse_intermediate.h"
#include "program_refs.h"

#include "translate.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace {

const long MaxInvalidCodes = 20;   // one more aborts the run

// Decodes program lines from a buffer; mirrors reading the file field by field, so that where it stops,
// what it has consumed and what it has recorded are what a reader of the open file would see.
class BinaryDecoder {
public:
    // Without `keepLines` the decoder only reads and records: detection's trial runs build no lines.
    BinaryDecoder(const KeywordSections& sections, ParseResult* result, bool keepLines)
        : sections(sections), result(result), conversionName(_("Binary->Ascii")), keepLines(keepLines)
    {
    }

    // Decodes the `size` bytes of `data`; false when aborted.
    bool Run(const unsigned char* data, size_t size);
    // Decodes only the lines of the `size` bytes of `data` that begin at `lineStarts`, until one holds an
    // invalid code; true when none does.
    bool LinesAreValid(const unsigned char* data, size_t size, const std::vector<size_t>& lineStarts);
    // Number of bytes consumed: the offset of the first byte not decoded.
    size_t Consumed() const { return pos; }
    // Where the end-of-program marker lies, from the first byte given; absent until the run reaches it.
    std::optional<size_t> EndMarker() const { return endMarker; }
    // The lines begun so far.
    long Rows() const { return row; }
    // Number of codes read so far that the BASIC type does not know.
    long InvalidCodes() const { return invalidCount; }
    // Moves the lines listed so far to the end of `lines`.
    void MoveListedLines(TextLines& lines);

private:
    enum class State { Link, LineNumber, Body, Finished };

    // Reads fields and body bytes until the data or the program ends, or, with `oneLine`, the line ends;
    // false when the run was aborted for too many invalid codes.
    template <bool oneLine>
    bool Decode();
    void ReadLink();
    void ReadLineNumber();
    // Decodes the line's text, a run of bytes or a code at a time, until it ends, the data ends or one
    // invalid code too many was read.
    void DecodeBody();
    void DecodeKeywordOrCharacter(unsigned char b);
    // Takes the bytes from the current position on while `inRun` holds for them, as they are.
    template <typename InRun>
    void TakeRun(InRun inRun);
    // A character that stands for itself outside strings and remarks: printable, no quote, no keyword code.
    bool IsPlainCharacter(unsigned char b) const
    {
        return sections.IsPlainCharacter(b);
    }
    void ListKeywordWithoutAsciiForm(const CodeMapItem& item);
    void EndLine();
    void EndCutLine();
    // The bytes from the current position; past the end of the data they read as zeros, as a read past
    // the end of the file leaves them.
    const unsigned char* Window();
    void Consume(size_t count) { pos = std::min(pos + count, size); }
    void AppendByte(unsigned char b)
    {
        if (keepLines)
            listing.push_back(static_cast<char>(b));
    }
    void AppendText(const std::string& text)
    {
        // Keyword texts are short: byte by byte is cheaper than a general append.
        if (keepLines)
            for (char c : text)
                listing.push_back(c);
    }
    void Record(enumPrErrCode code, const std::string& detail = std::string());

    const KeywordSections& sections;
    ParseResult* const result;
    const std::string conversionName;
    const bool keepLines;

    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    State state = State::Link;
    long row = 0;
    long column = 0;
    long lineNumber = 0;
    long invalidCount = 0;
    LineModes modes;
    // Every line listed so far, each with its line number in front, back to back, followed by the line
    // being decoded; lineEnds holds where each listed line ends.
    std::string listing;
    std::vector<size_t> lineEnds;
    unsigned char tail[CodeMapItem::MaxCodeLength] = {};
    std::optional<size_t> endMarker;
};

bool BinaryDecoder::Run(const unsigned char* bytes, size_t count)
{
    data = bytes;
    size = count;
    if (keepLines)
        listing.reserve(2 * size);   // keywords are longer listed than stored
    if (!Decode<false>())
        return false;
    if (state == State::LineNumber || state == State::Body)
        EndCutLine();
    return true;
}

template <bool oneLine>
bool BinaryDecoder::Decode()
{
    while (pos < size && state != State::Finished) {
        if (invalidCount > MaxInvalidCodes) {
            Record(prErrTooManyInvalidBasicCode);
            return false;
        }
        switch (state) {
        case State::Link: ReadLink(); break;
        case State::LineNumber: ReadLineNumber(); break;
        case State::Body: DecodeBody(); break;
        case State::Finished: break;
        }
        if (oneLine && state == State::Link)
            break;
    }
    return true;
}

bool BinaryDecoder::LinesAreValid(const unsigned char* bytes, size_t count, const std::vector<size_t>& lineStarts)
{
    data = bytes;
    size = count;
    for (size_t start : lineStarts) {
        pos = start;
        state = State::Link;
        if (!Decode<true>() || invalidCount > 0)
            return false;
    }
    return true;
}

const unsigned char* BinaryDecoder::Window()
{
    if (pos + sizeof tail <= size)
        return data + pos;
    std::fill(std::copy(data + pos, data + size, tail), tail + sizeof tail, 0);
    return tail;
}

void BinaryDecoder::MoveListedLines(TextLines& lines)
{
    // A line cut off by the end of the data was ended; anything after the last end belongs to no line.
    listing.resize(lineEnds.empty() ? 0 : lineEnds.back());
    TextLines listed(std::move(listing), std::move(lineEnds));
    if (lines.empty())
        lines = std::move(listed);
    else
        lines.append(listed);
}

void BinaryDecoder::ReadLink()
{
    const size_t linkAt = pos;
    const long link = Parse::BytesToLong(Window(), intermediate::LinkSize);
    Consume(intermediate::LinkSize);
    if (link == 0) {
        endMarker = linkAt;
        state = State::Finished;
        return;
    }
    ++row;
    column = 0;
    lineNumber = 0;
    state = State::LineNumber;
}

void BinaryDecoder::ReadLineNumber()
{
    if (size - pos < intermediate::LineNumberSize) {
        Consume(size - pos);
        return;
    }
    lineNumber = Parse::BytesToLong(Window(), intermediate::LineNumberSize);
    Consume(intermediate::LineNumberSize);
    column = 0;
    if (keepLines) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, lineNumber);
        *written.ptr = ' ';
        listing.append(digits, static_cast<size_t>(written.ptr + 1 - digits));
    }
    state = State::Body;
}

void BinaryDecoder::DecodeBody()
{
    while (pos < size && state == State::Body && invalidCount <= MaxInvalidCodes) {
        const unsigned char b = data[pos];
        if (b == intermediate::LineEnd) {
            Consume(1);
            ++column;
            EndLine();
        } else if (b == intermediate::QuoteByte) {
            AppendByte(b);
            if (!modes.data && !modes.comment)
                modes.quote = !modes.quote;
            Consume(1);
            ++column;
        } else if (modes.Plain()) {
            TakeRun([](unsigned char c) { return c != intermediate::LineEnd && c != intermediate::QuoteByte; });
        } else if (modes.verbatim) {
            AppendByte(b);
            if (b == intermediate::ColonByte)
                modes.verbatim = false;
            Consume(1);
            ++column;
        } else if (IsPlainCharacter(b)) {
            TakeRun([this](unsigned char c) { return IsPlainCharacter(c); });
        } else {
            DecodeKeywordOrCharacter(b);
        }
    }
}

template <typename InRun>
void BinaryDecoder::TakeRun(InRun inRun)
{
    const size_t start = pos;
    while (pos < size && inRun(data[pos]))
        ++pos;
    if (keepLines)
        listing.append(reinterpret_cast<const char*>(data + start), pos - start);
    column += static_cast<long>(pos - start);
}

void BinaryDecoder::DecodeKeywordOrCharacter(unsigned char b)
{
    bool known = false;
    const CodeMapItem* item = sections.OneByteCodeItem(b, known);
    if (!known) {
        item = sections.FindCode(Window());
    }
    if (!item) {
        AppendByte(b);
        if (b < 0x20 || b > 0x7F) {
            ++invalidCount;
            Record(prErrInvalidBasicCode, CodeDetail(b));
        }
        Consume(1);
        ++column;
        return;
    }
    const KeywordTraits& traits = sections.TraitsOf(item);
    if (traits.colon && keepLines && listing.back() == ':')
        listing.pop_back();
    if (item->HasAsciiForm())
        AppendText(item->ascii);
    else
        ListKeywordWithoutAsciiForm(*item);
    Consume(item->codeLen);
    column += static_cast<long>(item->codeLen);
    modes.AfterKeyword(traits);
}

// A keyword with a character above U+00FF (a hand-made table) has no Ascii text: its code bytes stay in the
// listing as they are, like an invalid code, and the problem tells that the listing lacks the keyword. As
// with a cut line, only the listing records it: the keyword is valid, so detection must not count it.
void BinaryDecoder::ListKeywordWithoutAsciiForm(const CodeMapItem& item)
{
    if (!keepLines)
        return;
    Record(prErrKeywordNotAscii, "(" + item.text + ")");
    for (size_t i = 0; i < item.codeLen; ++i)
        AppendByte(item.code[i]);
}

// The line is listed as soon as its terminator is read, so a file that ends right after a terminator,
// without the end-of-program marker, still lists its last line.
void BinaryDecoder::EndLine()
{
    if (keepLines)
        lineEnds.push_back(listing.size());
    modes = LineModes();
    state = State::Link;
}

// The file ends inside a line: what there is of it is listed, when its line number is complete. Only the
// listing records the cut: it does not depend on the BASIC type, so detection's trial runs, which keep no
// lines, must not count it against every type.
void BinaryDecoder::EndCutLine()
{
    if (!keepLines)
        return;
    Record(prErrCutLine);
    if (state == State::Body)
        EndLine();
}

void BinaryDecoder::Record(enumPrErrCode code, const std::string& detail)
{
    if (result)
        result->Add(row, column, lineNumber, conversionName, code, detail);
}

}  // namespace

bool Parse::ReadBinaryToAscii(PsFileInfo& info, PsFileType& type, TextLines& lines, ParseResult* result,
                              long* invalidCodes, std::optional<ProgramLayout>* layout)
{
    const size_t start = std::min(info.position, info.bytes.size());
    BinaryDecoder decoder(KeywordSectionsFor(type), result, true);
    const bool complete = decoder.Run(reinterpret_cast<const unsigned char*>(info.bytes.data()) + start,
                                      info.bytes.size() - start);
    decoder.MoveListedLines(lines);
    info.position = start + decoder.Consumed();
    if (invalidCodes)
        *invalidCodes = decoder.InvalidCodes();
    // Every line before the marker was whole, each one counted as it began.
    if (layout && decoder.EndMarker()) {
        layout->emplace();
        (*layout)->lineCount = static_cast<size_t>(decoder.Rows());
        (*layout)->endMarker = start + *decoder.EndMarker();
    }
    return complete;
}

bool Parse::CheckBinaryCodes(const PsFileInfo& info, const PsFileType& type, ParseResult& result) const
{
    const size_t start = std::min(static_cast<size_t>(info.dataOffset), info.bytes.size());
    BinaryDecoder decoder(KeywordSectionsFor(type), &result, false);
    return decoder.Run(reinterpret_cast<const unsigned char*>(info.bytes.data()) + start, info.bytes.size() - start);
}

bool Parse::BinaryLinesAreValid(const PsFileInfo& info, const PsFileType& type,
                                const std::vector<size_t>& lineStarts) const
{
    const size_t start = std::min(static_cast<size_t>(info.dataOffset), info.bytes.size());
    BinaryDecoder decoder(KeywordSectionsFor(type), nullptr, false);
    return decoder.LinesAreValid(reinterpret_cast<const unsigned char*>(info.bytes.data()) + start,
                                 info.bytes.size() - start, lineStarts);
}

namespace {

// The codes that the BASIC types tried on a program add to the common section, each type's own section: a
// program line in which none of them begins decodes alike under every one of those types, as its look-ups
// can only find the common section's keywords. Most bytes are told by their value and the next one's; only
// codes of three bytes or more are looked up.
class OwnCodes {
public:
    OwnCodes(const CodeMapTable& table, const std::vector<std::string>& basicTypes)
    {
        static const std::string noAttrFilter;
        holdsZero = HoldsZero(table.GetSection(std::string()));
        for (const std::string& basicType : basicTypes) {
            const CodeMapSection* section = basicType.empty() ? nullptr : table.GetSection(basicType);
            if (!section)
                continue;
            tries.push_back(&section->TrieFor(CodeMapSection::Key::Code, noAttrFilter, true));
            for (size_t i = 0; i < section->GetCount(); ++i)
                Note(*section->Item(i));
            holdsZero = holdsZero || HoldsZero(section);
        }
        for (unsigned b = 0; b < 0x80 && sevenBitSkipped; ++b)
            sevenBitSkipped = !starts[b];
    }

    // True when a code of one of the types' own sections begins somewhere from `p` to `end`; `dataEnd` is
    // the end of the data, up to which a code may reach.
    bool BeginIn(const unsigned char* p, const unsigned char* end, const unsigned char* dataEnd) const
    {
        for (; p < end; ++p) {
            if (sevenBitSkipped && (p = SkipSevenBit(p, end)) == end)
                break;
            if (BeginAt(p, static_cast<size_t>(dataEnd - p)))
                return true;
        }
        return false;
    }

    // True when a code of the common section or of the types' own holds a 00 byte after its first, so that a
    // look-up may carry past a line's terminator.
    bool SomeHoldsZero() const { return holdsZero; }

private:
    // The codes of two bytes or more that begin with one byte, by their second byte.
    struct Followers {
        std::bitset<256> begin;   // second bytes of those codes
        std::bitset<256> whole;   // second bytes of those of two bytes
    };

    void Note(const CodeMapItem& item)
    {
        if (item.codeLen == 0)
            return;
        const unsigned char first = item.code[0];
        starts.set(first);
        if (item.codeLen == 1) {
            oneByteCodes.set(first);
            return;
        }
        if (followerIndex[first] == 0) {
            followers.emplace_back();
            followerIndex[first] = followers.size();
        }
        Followers& next = followers[followerIndex[first] - 1];
        next.begin.set(item.code[1]);
        if (item.codeLen == 2)
            next.whole.set(item.code[1]);
    }

    // True when a code of one of the own sections begins the `length` bytes at `data`.
    bool BeginAt(const unsigned char* data, size_t length) const
    {
        if (!starts[data[0]])
            return false;
        if (oneByteCodes[data[0]])
            return true;
        // Only codes of two bytes or more begin with this byte.
        const Followers& next = followers[followerIndex[data[0]] - 1];
        if (length < 2 || !next.begin[data[1]])
            return false;
        if (next.whole[data[1]])
            return true;
        length = std::min<size_t>(length, CodeMapItem::MaxCodeLength);
        return std::any_of(tries.begin(), tries.end(), [&](const CodeTrie* trie) { return trie->Longest(data, length); });
    }

    static bool HoldsZero(const CodeMapSection* section)
    {
        for (size_t i = 0; section && i < section->GetCount(); ++i) {
            const CodeMapItem* item = section->Item(i);
            for (size_t b = 1; b < item->codeLen; ++b)
                if (item->code[b] == 0)
                    return true;
        }
        return false;
    }

    std::vector<const CodeTrie*> tries;   // the own sections' keywords by their code
    std::bitset<256> starts;              // the first bytes of their codes
    std::bitset<256> oneByteCodes;        // the bytes that are a code by themselves
    std::array<size_t, 256> followerIndex{};   // 1 + the index in `followers` of a first byte, or 0
    std::vector<Followers> followers;
    bool sevenBitSkipped = true;          // no code begins below 0x80: such bytes are passed over in blocks
    bool holdsZero = false;
};

}  // namespace

bool Parse::SplitBinaryLines(const PsFileInfo& info, const std::vector<std::string>& basicTypes,
                             std::vector<size_t>& typeDependent, std::vector<size_t>& alike) const
{
    const OwnCodes ownCodes(basicTable, basicTypes);
    if (ownCodes.SomeHoldsZero())
        return false;
    const size_t start = std::min(static_cast<size_t>(info.dataOffset), info.bytes.size());
    const unsigned char* data = reinterpret_cast<const unsigned char*>(info.bytes.data()) + start;
    const size_t size = info.bytes.size() - start;
    // As the decoder reads them: a link field (zeros past the end), 0 ending the program; a line number; the
    // text up to its terminator.
    for (size_t pos = 0; pos < size;) {
        const size_t line = pos;
        const unsigned link = data[pos] << 8 | (pos + 1 < size ? data[pos + 1] : 0);
        if (link == 0)
            break;
        pos = std::min(pos + intermediate::LinkSize + intermediate::LineNumberSize, size);
        const unsigned char* end = intermediate::LineEndOf(data + pos, data + size);
        (ownCodes.BeginIn(data + pos, end, data + size) ? typeDependent : alike).push_back(line);
        pos = static_cast<size_t>(end - data) + 1;
    }
    return true;
}

long Parse::BytesToLong(const unsigned char* data, unsigned long len)
{
    unsigned long value = 0;
    for (unsigned long i = 0; i < intermediate::FieldLength(len); ++i)
        value = (value << 8) | data[i];
    return static_cast<long>(value);
}
