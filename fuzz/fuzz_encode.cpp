// Fuzz target of the intermediate-code encoder: any bytes as Ascii text lines, encoded with every BASIC
// type into memory and then decoded again; the same bytes split as the text reader splits UTF-8 text, with
// NUL characters kept, are encoded too (the engine's own callers never pass NULs, but the encoder must take
// them).
#include "dragondos_file.h"
#include "fuzz_support.h"
#include "parse_intermediate.h"

#include <algorithm>

namespace {

// The file header the encoder writes for a BASIC type, as the decoder reads it: its first byte marks the form,
// and two bytes hold the length of what follows it (the Color Computer's FF + length, or the DragonDOS header).
struct HeaderForm {
    char marker;
    size_t size;
    size_t lengthAt;
};

HeaderForm HeaderOf(const Parse& parser, const PsFileType& type)
{
    if (parser.IsDragonBasicType(type))
        return {static_cast<char>(dragondos::HeadMarker), dragondos::HeaderSize, 4};
    return {'\xFF', intermediate::HeaderSize, 1};
}

const std::string EndMarker("\0\0", 2);
using intermediate::LineOverhead;
using intermediate::MaxLineTokens;

// As the text reader gives them: a NUL ends a line's text (a program line cannot hold one).
TextLines CutAtNul(const TextLines& lines)
{
    TextLines cut;
    for (std::string_view line : lines)
        cut.push_back(line.substr(0, line.find('\0')));
    return cut;
}

size_t CountNonEmpty(const TextLines& lines)
{
    size_t count = 0;
    for (std::string_view line : lines)
        count += !line.empty();
    return count;
}

// The intermediate code of `lines`.
std::string Encode(Parse& parser, PsFileType& type, const TextLines& lines)
{
    PsFileInfo out;
    out.Open(std::string());
    ParseResult result;
    fuzzing::Require(parser.ParseAsciiToBinary(type, lines, out, &result), "the encoder always succeeds");
    return out.bytes;
}

void DecodeAgain(Parse& parser, PsFileType& type, const std::string& encoded, size_t programLines)
{
    PsFileInfo info;
    info.Open(encoded);
    info.position = HeaderOf(parser, type).size;
    TextLines decoded;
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
    parser.settings.StartAddr = static_cast<int>(size % 4);
    const TextLines asciiLines = CutAtNul(fuzzing::SplitLines(input, false));
    const TextLines unicodeLines = fuzzing::SplitLines(input, true);
    const size_t programLines = CountNonEmpty(asciiLines);

    for (const std::string& basicType : fuzzing::BasicTypes(parser)) {
        PsFileType type;
        type.SetBasicType(basicType);
        const std::string encoded = Encode(parser, type, asciiLines);
        const HeaderForm header = HeaderOf(parser, type);
        Require(encoded.size() >= header.size + EndMarker.size() && encoded[0] == header.marker &&
                    encoded.compare(encoded.size() - 2, 2, EndMarker) == 0,
                "encoded code has the header and the end-of-program marker");
        const size_t length = static_cast<unsigned char>(encoded[header.lengthAt]) * 256 +
                              static_cast<unsigned char>(encoded[header.lengthAt + 1]);
        Require(length == std::min<size_t>(encoded.size() - header.size, intermediate::MaxProgramLength),
                "the header holds the program's length, or FFFF when it does not fit");
        const size_t frame = header.size + EndMarker.size();
        Require(encoded.size() >= frame + LineOverhead * programLines &&
                    encoded.size() <= frame + (LineOverhead + MaxLineTokens) * programLines,
                "every non-empty text line becomes one program line of at most 512 token bytes");
        DecodeAgain(parser, type, encoded, programLines);

        PsFileInfo unopened;
        ParseResult result;
        parser.ParseAsciiToBinary(type, unicodeLines, unopened, &result);
    }
    parser.settings.StartAddr = OutputSettings().StartAddr;
    return 0;
}
