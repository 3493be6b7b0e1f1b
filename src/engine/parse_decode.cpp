// Intermediate code to Ascii text: the decoder of the tokenised program file (layout in parse_intermediate.h)
// and its big-endian number reader.
#include "parse.h"
#include "parse_intermediate.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const long MaxInvalidCodes = 20;   // one more aborts the run

enum {
    locReadFailed = 751,
};

// Decodes program lines from a buffer; mirrors reading the file field by field, so that where it stops,
// what it has consumed and what it has recorded are what a reader of the open file would see.
class BinaryDecoder {
public:
    BinaryDecoder(const CodeMapTable& table, const PsFileType& type, ParseResult* result)
        : sections(table, type), result(result), conversionName(_("Binary->Ascii"))
    {
    }

    // Decodes the `size` bytes of `data`; false when aborted.
    bool Run(const unsigned char* data, size_t size);
    // Number of bytes consumed: the offset of the first byte not decoded.
    size_t Consumed() const { return pos; }
    // Appends the lines listed so far to `lines`.
    void AppendListedLines(wxArrayString& lines) const;

private:
    enum class State { Link, LineNumber, Body, Finished };

    void ReadLink();
    void ReadLineNumber();
    void DecodeBodyByte();
    void DecodeKeywordOrCharacter(unsigned char b);
    void EndLine();
    // The bytes from the current position; past the end of the data they read as zeros, as a read past
    // the end of the file leaves them.
    const unsigned char* Window();
    void Consume(size_t count) { pos = std::min(pos + count, size); }
    void AppendByte(unsigned char b) { listing.push_back(static_cast<wchar_t>(b)); }
    void Record(enumPrErrCode code);

    const KeywordSections sections;
    ParseResult* const result;
    const wxString conversionName;
    const wxString noAttrFilter;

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
    std::wstring listing;
    std::vector<size_t> lineEnds;
    unsigned char tail[CodeMapItem::MaxCodeLength] = {};
};

bool BinaryDecoder::Run(const unsigned char* bytes, size_t count)
{
    data = bytes;
    size = count;
    listing.reserve(2 * size);   // keywords are longer listed than stored
    while (pos < size && state != State::Finished) {
        if (invalidCount > MaxInvalidCodes) {
            Record(prErrTooManyInvalidBasicCode);
            return false;
        }
        switch (state) {
        case State::Link: ReadLink(); break;
        case State::LineNumber: ReadLineNumber(); break;
        case State::Body: DecodeBodyByte(); break;
        case State::Finished: break;
        }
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

void BinaryDecoder::AppendListedLines(wxArrayString& lines) const
{
    lines.Alloc(lines.GetCount() + lineEnds.size());
    size_t begin = 0;
    for (size_t end : lineEnds) {
        lines.Add(wxString());
        lines.Last().assign(listing.data() + begin, end - begin);
        begin = end;
    }
}

void BinaryDecoder::ReadLink()
{
    const long link = Parse::BytesToLong(Window(), intermediate::LinkSize);
    Consume(intermediate::LinkSize);
    if (link == 0) {
        state = State::Finished;
        return;
    }
    ++row;
    state = State::LineNumber;
}

void BinaryDecoder::ReadLineNumber()
{
    lineNumber = Parse::BytesToLong(Window(), intermediate::LineNumberSize);
    Consume(intermediate::LineNumberSize);
    column = 0;
    const std::string digits = std::to_string(lineNumber);
    listing.append(digits.begin(), digits.end());
    listing.push_back(L' ');
    state = State::Body;
}

void BinaryDecoder::DecodeBodyByte()
{
    const unsigned char b = data[pos];
    if (b == intermediate::LineEnd) {
        Consume(1);
        ++column;
        EndLine();
        return;
    }
    if (b == intermediate::QuoteByte) {
        AppendByte(b);
        if (!modes.data && !modes.comment)
            modes.quote = !modes.quote;
    } else if (modes.Plain()) {
        AppendByte(b);
    } else if (modes.verbatim) {
        AppendByte(b);
        if (b == intermediate::ColonByte)
            modes.verbatim = false;
    } else {
        DecodeKeywordOrCharacter(b);
        return;
    }
    Consume(1);
    ++column;
}

void BinaryDecoder::DecodeKeywordOrCharacter(unsigned char b)
{
    const unsigned char* window = Window();
    const CodeMapItem* item = sections.Find([this, window](const CodeMapSection& section) {
        return section.FindByCode(window, noAttrFilter, true);
    });
    if (!item) {
        AppendByte(b);
        if (b < 0x20 || b > 0x7F) {
            ++invalidCount;
            Record(prErrInvalidBasicCode);
        }
        Consume(1);
        ++column;
        return;
    }
    const KeywordTraits& traits = sections.TraitsOf(item);
    if (traits.colon && listing.back() == L':')
        listing.pop_back();
    listing.append(item->text.wc_str(), item->text.length());
    Consume(item->codeLen);
    column += static_cast<long>(item->codeLen);
    modes.AfterKeyword(traits);
}

// The line is listed as soon as its terminator is read, so a file that ends right after a terminator,
// without the end-of-program marker, still lists its last line.
void BinaryDecoder::EndLine()
{
    lineEnds.push_back(listing.size());
    modes = LineModes();
    state = State::Link;
}

void BinaryDecoder::Record(enumPrErrCode code)
{
    if (result)
        result->Add(row, column, lineNumber, conversionName, code);
}

}  // namespace

bool Parse::ReadBinaryToAscii(PsFileInfo& info, PsFileType& type, wxArrayString& lines, ParseResult* result)
{
    wxLogNull quiet;
    const wxFileOffset start = info.file.Tell();
    std::vector<unsigned char> bytes;
    if (!ReadRemaining(info, bytes)) {
        errInfo.SetInfo(locReadFailed, psErrTypeError, psErrCannotOpen, info.name.GetFullPath());
        errInfo.ShowMsgBox(nullptr);
    }
    BinaryDecoder decoder(basicTable, type, result);
    const bool complete = decoder.Run(bytes.data(), bytes.size());
    decoder.AppendListedLines(lines);
    if (start != wxInvalidOffset)
        info.file.Seek(start + static_cast<wxFileOffset>(decoder.Consumed()));
    return complete;
}

long Parse::BytesToLong(const unsigned char* data, unsigned long len)
{
    unsigned long value = 0;
    for (unsigned long i = 0; i < intermediate::FieldLength(len); ++i)
        value = (value << 8) | data[i];
    return static_cast<long>(value);
}
