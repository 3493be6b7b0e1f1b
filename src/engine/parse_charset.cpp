// Character set conversion between Ascii text (one machine character code per byte) and UTF-8 text,
// line by line through a section of the character code table.
#include "parse.h"

#include "charset_codes.h"
#include "translate.h"
#include "utf8.h"

#include <algorithm>
#include <functional>

namespace {

std::string CharTypeOf(const PsFileType& type)
{
    return type.GetFlag(psFlagUtf8) ? type.GetCharType() : std::string();
}

// Records the problems of one line; the line number is read from the line once, when first needed.
class LineProblems {
public:
    LineProblems(ParseResult* result, const std::string& conversionName, unsigned long index,
                 std::string_view line)
        : result(result), conversionName(conversionName), row(static_cast<long>(index) + 1), line(line)
    {
    }

    void Record(size_t offset, enumPrErrCode code, const std::string& detail)
    {
        if (!result)
            return;
        if (!haveLineNumber) {
            lineNumber = Parse::GetLineNumber(line, nullptr);
            haveLineNumber = true;
        }
        result->Add(row, static_cast<long>(offset) + 1, lineNumber, conversionName, code, detail);
    }

private:
    ParseResult* const result;
    const std::string& conversionName;
    const long row;
    std::string_view line;
    bool haveLineNumber = false;
    long lineNumber = 0;
};

// Converts one line, appending it to `converted`; returns the number of characters that could not be
// converted.
using LineConverter = int (*)(const CharacterCodes& codes, unsigned long index, std::string_view line,
                              std::string& converted, ParseResult* result, const std::string& conversionName);

// Takes the text converted so far when it has grown to a piece, and empties it.
using PieceFull = std::function<void(std::string& converted)>;

// The size of the pieces in which a long line is converted when its conversion is taken piece by piece.
constexpr size_t ConvertedPieceSize = 64 * 1024;

// AsciiLineToUtf8, handing `converted` to `pieceFull` (when given) whenever it has reached a piece's size, so
// that a line far longer than a piece is never held whole.
int AsciiLineToUtf8InPieces(const CharacterCodes& codes, unsigned long index, std::string_view line,
                            std::string& converted, ParseResult* result, const std::string& conversionName,
                            const PieceFull* pieceFull)
{
    LineProblems problems(result, conversionName, index, line);
    const unsigned char* chars = reinterpret_cast<const unsigned char*>(line.data());
    const size_t length = line.length();
    int count = 0;
    for (size_t pos = 0; pos < length;) {
        if (pieceFull && converted.size() >= ConvertedPieceSize)
            (*pieceFull)(converted);
        // Codes that no item begins with, below 0x80, stand for themselves; taken a piece at most at a time.
        const size_t start = pos;
        const size_t runEnd = pieceFull ? std::min(length, pos + ConvertedPieceSize) : length;
        while (pos < runEnd && chars[pos] < 0x80 && !codes.StartsCode(chars[pos]))
            ++pos;
        converted.append(line, start, pos - start);
        if (pos == length)
            break;
        if (pos == runEnd)
            continue;
        unsigned char window[CodeMapItem::MaxCodeLength];
        for (size_t i = 0; i < sizeof window; ++i)
            window[i] = pos + i < length ? chars[pos + i] : 0;
        if (const CodeMapItem* item = codes.ItemOfCode(window)) {
            converted += item->text;
            pos += item->codeLen;
            continue;
        }
        if (codes.inUse && window[0] >= 0x80) {
            problems.Record(pos, prErrCannotConvUtf8, CodeDetail(window[0]));
            ++count;
        }
        AppendUtf8(converted, window[0]);
        ++pos;
    }
    return count;
}

int AsciiLineToUtf8(const CharacterCodes& codes, unsigned long index, std::string_view line,
                    std::string& converted, ParseResult* result, const std::string& conversionName)
{
    return AsciiLineToUtf8InPieces(codes, index, line, converted, result, conversionName, nullptr);
}

int Utf8LineToAscii(const CharacterCodes& codes, unsigned long index, std::string_view line, std::string& converted,
                    ParseResult* result, const std::string& conversionName)
{
    LineProblems problems(result, conversionName, index, line);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const size_t size = line.size();
    int count = 0;
    for (size_t offset = 0; offset < size;) {
        const size_t run = offset;
        while (offset < size && bytes[offset] < 0x80)
            ++offset;
        converted.append(line, run, offset - run);
        if (offset == size)
            break;
        const unsigned char b = bytes[offset];
        if (b >= 0x80 && codes.inUse) {
            if (const CodeMapItem* item = codes.ItemOfText(bytes + offset, size - offset)) {
                converted.append(reinterpret_cast<const char*>(item->code.data()), item->codeLen);
                offset += item->text.size();
                continue;
            }
            // A character of the UTF-8 form without a code is reported once and kept byte for byte; a byte
            // that begins no character is reported by itself.
            const size_t length = Utf8SequenceLength(bytes + offset, bytes + size);
            if (length > 0)
                problems.Record(offset, prErrNoCodeForChar, CharacterDetail(bytes + offset, length));
            else
                problems.Record(offset, prErrInvalidUtf8, CodeDetail(b));
            ++count;
            const size_t kept = std::max<size_t>(length, 1);
            converted.append(line, offset, kept);
            offset += kept;
            continue;
        }
        converted += static_cast<char>(b);
        ++offset;
    }
    return count;
}

// Room for a converted text: grown by half, as semigraphics codes become three bytes of UTF-8. The part
// that stays unused is never touched.
size_t ConvertedSize(const TextLines& lines)
{
    return lines.TextSize() + lines.TextSize() / 2;
}

// Converts every line until the unconvertible characters of the lines done so far pass the limit; then the
// abort is recorded at the first line left undone and the result is false. `keep` takes each line's
// conversion, a function that appends the converted line to a string and returns its count of unconvertible
// characters, and returns that count.
template <typename Convert, typename Keep>
bool ConvertEachLine(const CharacterCodes& codes, const TextLines& lines, ParseResult* result, Convert convert,
                     const std::string& conversionName, enumPrErrCode abortCode, Keep keep)
{
    long total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (total > Parse::MaxUnconvertible) {
            if (result)
                result->Add(static_cast<long>(i) + 1, 1, Parse::GetLineNumber(lines[i], nullptr), conversionName,
                            abortCode);
            return false;
        }
        total += keep([&](std::string& converted) {
            return convert(codes, i, lines[i], converted, result, conversionName);
        });
    }
    return true;
}

// Converts the lines into `out`, or, without `out`, only counts and records their problems.
bool ConvertLines(const CharacterCodes& codes, const TextLines& lines, TextLines* out, ParseResult* result,
                  LineConverter convert, const std::string& conversionName, enumPrErrCode abortCode)
{
    if (!out) {
        std::string counted;
        return ConvertEachLine(codes, lines, result, convert, conversionName, abortCode, [&](auto convertLine) {
            counted.clear();
            return convertLine(counted);
        });
    }
    out->reserve(lines.size(), ConvertedSize(lines));
    return ConvertEachLine(codes, lines, result, convert, conversionName, abortCode,
                           [out](auto convertLine) { return out->AddLine(convertLine); });
}

}  // namespace

bool Parse::ConvAsciiToUTF8(const TextLines& lines, PsFileType& type, TextLines* out, ParseResult* result)
{
    return ConvertLines(CharacterCodesFor(CharTypeOf(type)), lines, out, result, AsciiLineToUtf8,
                        _("Ascii->UTF8"), prErrTooManyCannotConvUtf8);
}

bool Parse::ConvAsciiToUTF8Text(const TextLines& lines, const PsFileType& type, const std::string& newLine,
                                const std::function<void(std::string_view)>& write) const
{
    // The text gathers lines until it holds a piece; a long line is handed over in pieces while converted.
    std::string text;
    const PieceFull pieceFull = [&write](std::string& converted) {
        write(converted);
        converted.clear();
    };
    const auto convertInPieces = [&pieceFull](const CharacterCodes& codes, unsigned long index, std::string_view line,
                                              std::string& converted, ParseResult* result,
                                              const std::string& conversionName) {
        return AsciiLineToUtf8InPieces(codes, index, line, converted, result, conversionName, &pieceFull);
    };
    const bool complete = ConvertEachLine(CharacterCodesFor(CharTypeOf(type)), lines, nullptr, convertInPieces,
                                          _("Ascii->UTF8"), prErrTooManyCannotConvUtf8, [&](auto convertLine) {
                                              const int count = convertLine(text);
                                              text += newLine;
                                              if (text.size() >= ConvertedPieceSize)
                                                  pieceFull(text);
                                              return count;
                                          });
    if (complete && !text.empty())
        write(text);
    return complete;
}

void Parse::ConvertForDisplay(const TextLines& asciiLines, TextLines& out) const
{
    ConvertLines(CharacterCodesFor(CharTypeOf(parsedType)), asciiLines, &out, nullptr, AsciiLineToUtf8,
                 std::string(), prErrTooManyCannotConvUtf8);
}

void Parse::ConvertForDisplayEach(const TextLines& asciiLines, const LinePieceTaker& take) const
{
    std::string converted;
    const PieceFull pieceFull = [&take](std::string& piece) {
        take(piece, false);
        piece.clear();
    };
    const auto convertInPieces = [&pieceFull](const CharacterCodes& codes, unsigned long index, std::string_view line,
                                              std::string& out, ParseResult* result,
                                              const std::string& conversionName) {
        return AsciiLineToUtf8InPieces(codes, index, line, out, result, conversionName, &pieceFull);
    };
    ConvertEachLine(CharacterCodesFor(CharTypeOf(parsedType)), asciiLines, nullptr, convertInPieces, std::string(),
                    prErrTooManyCannotConvUtf8, [&](auto convertLine) {
                        converted.clear();
                        const int count = convertLine(converted);
                        take(converted, true);
                        return count;
                    });
}

int Parse::ConvAsciiToUTF8OneLine(unsigned long index, std::string_view line, const std::string& charType,
                                  std::string& converted, ParseResult* result)
{
    converted.clear();
    return AsciiLineToUtf8(CharacterCodesFor(charType), index, line, converted, result, _("Ascii->UTF8"));
}

bool Parse::ConvUTF8ToAscii(PsFileType& type, const TextLines& lines, TextLines* out, ParseResult* result)
{
    return ConvertLines(CharacterCodesFor(CharTypeOf(type)), lines, out, result, Utf8LineToAscii,
                        _("UTF8->Ascii"), prErrTooManyInvalidUtf8);
}

int Parse::ConvUTF8ToAsciiOneLine(const std::string& charType, unsigned long index, std::string_view line,
                                  std::string& converted, ParseResult* result)
{
    converted.clear();
    return Utf8LineToAscii(CharacterCodesFor(charType), index, line, converted, result, _("UTF8->Ascii"));
}
