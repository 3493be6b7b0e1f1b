// Fuzz target of the intermediate-code encoder: any bytes as Ascii text lines, encoded with every BASIC
// type into a file that is then decoded again; valid UTF-8 input is also encoded as Unicode lines (the
// engine's own callers never pass those, nor NUL characters, but the encoder must take them).
#include "fuzz_support.h"

namespace {

const std::string Header("\xFF\xFF\xFF", 3);
const std::string EndMarker("\0\0", 2);
const size_t LineOverhead = 5;   // link field, line number and terminator
const size_t MaxTokens = 512;

// As the text reader gives them: a NUL ends a line's text (a program line cannot hold one).
void CutAtNul(wxArrayString& lines)
{
    for (wxString& line : lines)
        line = line.BeforeFirst(wxUniChar(0));
}

size_t CountNonEmpty(const wxArrayString& lines)
{
    size_t count = 0;
    for (const wxString& line : lines)
        count += !line.empty();
    return count;
}

// Encodes `lines` into the scratch file and returns its bytes.
std::string Encode(Parse& parser, PsFileType& type, wxArrayString& lines)
{
    PsFileInfo out;
    const wxString path = fuzzing::WriteScratch("encoded.bin", std::string());
    out.file.Open(path, wxFile::write);
    ParseResult result;
    fuzzing::Require(parser.ParseAsciiToBinary(type, lines, out, &result), "the encoder always succeeds");
    out.file.Close();
    return fuzzing::ReadWhole(path);
}

void DecodeAgain(Parse& parser, PsFileType& type, const std::string& encoded, size_t programLines)
{
    PsFileInfo info;
    info.file.Open(fuzzing::WriteScratch("encoded.bin", encoded));
    info.file.Seek(Header.size());
    wxArrayString decoded;
    ParseResult result;
    parser.ReadBinaryToAscii(info, type, decoded, &result);
    fuzzing::Require(decoded.size() <= programLines, "decoding what was encoded lists no extra lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzing::Require;
    const std::string input = fuzzing::AsBytes(data, size);
    Parse& parser = fuzzing::ShippedParser();
    parser.StartAddr = static_cast<int>(size % 4);
    wxArrayString asciiLines = fuzzing::SplitLines(input, false);
    wxArrayString unicodeLines = fuzzing::SplitLines(input, true);
    CutAtNul(asciiLines);
    const size_t programLines = CountNonEmpty(asciiLines);

    for (const wxString& basicType : fuzzing::BasicTypes(parser)) {
        PsFileType type;
        type.SetBasicType(basicType);
        const std::string encoded = Encode(parser, type, asciiLines);
        Require(encoded.size() >= Header.size() + EndMarker.size() && encoded.compare(0, 3, Header) == 0 &&
                    encoded.compare(encoded.size() - 2, 2, EndMarker) == 0,
                "encoded code has the header and the end-of-program marker");
        const size_t frame = Header.size() + EndMarker.size();
        Require(encoded.size() >= frame + LineOverhead * programLines &&
                    encoded.size() <= frame + (LineOverhead + MaxTokens) * programLines,
                "every non-empty text line becomes one program line of at most 512 token bytes");
        DecodeAgain(parser, type, encoded, programLines);

        PsFileInfo closed;
        ParseResult result;
        parser.ParseAsciiToBinary(type, unicodeLines, closed, &result);
    }
    parser.StartAddr = 2;
    return 0;
}
