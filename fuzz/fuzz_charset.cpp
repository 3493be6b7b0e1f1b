// Fuzz target of the character set conversion in both directions: any bytes as Ascii text lines converted
// to UTF-8 text, and as UTF-8 text lines (the bytes where they are UTF-8, each byte as one character where
// not) converted to Ascii text, each with every character type and with none.
#include "fuzz_support.h"

namespace {

std::string Unchanged(std::string_view line)
{
    return std::string(line);
}

bool AllUtf8(const TextLines& lines)
{
    for (std::string_view line : lines)
        if (!fuzzing::IsValidUtf8(line))
            return false;
    return true;
}

// One direction: the conversion of all lines and of one line, what it records when it stops, what a line
// becomes without a character type, and what every converted line must be.
struct Direction {
    bool (*convert)(Parse& parser, PsFileType& type, const TextLines& lines, TextLines& out, ParseResult& result);
    int (*convertOneLine)(Parse& parser, const std::string& charType, std::string_view line, std::string& out);
    enumPrErrCode stopCode;
    std::string (*withoutCharType)(std::string_view line);
    bool (*wellFormed)(const TextLines& converted);
    const char* wellFormedPromise;
};

const Direction AsciiToUtf8 = {
    [](Parse& parser, PsFileType& type, const TextLines& lines, TextLines& out, ParseResult& result) {
        return parser.ConvAsciiToUTF8(lines, type, &out, &result);
    },
    [](Parse& parser, const std::string& charType, std::string_view line, std::string& out) {
        return parser.ConvAsciiToUTF8OneLine(0, line, charType, out, nullptr);
    },
    prErrTooManyCannotConvUtf8,
    fuzzing::Latin1ToUtf8,
    AllUtf8,
    "UTF-8 text lines are well-formed UTF-8",
};

// Every byte string is Ascii text: what the conversion makes needs no further check.
const Direction Utf8ToAscii = {
    [](Parse& parser, PsFileType& type, const TextLines& lines, TextLines& out, ParseResult& result) {
        return parser.ConvUTF8ToAscii(type, lines, &out, &result);
    },
    [](Parse& parser, const std::string& charType, std::string_view line, std::string& out) {
        return parser.ConvUTF8ToAsciiOneLine(charType, 0, line, out, nullptr);
    },
    prErrTooManyInvalidUtf8,
    Unchanged,
    nullptr,
    nullptr,
};

// Converts `lines` after checking what every conversion promises.
void Convert(Parse& parser, const Direction& direction, const TextLines& lines, const std::string& charType)
{
    using fuzzing::Require;
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(charType);
    TextLines converted;
    ParseResult result;
    const bool completed = direction.convert(parser, type, lines, converted, result);
    fuzzing::RequireStopRecorded(completed, result, direction.stopCode);
    Require(completed ? converted.size() == lines.size() : converted.size() < lines.size(),
            "every line is converted until the conversion stops");
    Require(completed || result.GetCount() > Parse::MaxUnconvertible,
            "a conversion stops only after more than 100 unconvertible characters");
    if (charType.empty()) {
        Require(completed && result.GetCount() == 0, "without a character type nothing is unconvertible");
        for (size_t i = 0; i < lines.size(); ++i)
            Require(converted[i] == direction.withoutCharType(lines[i]),
                    "without a character type every character or byte passes as it is");
    }
    if (!converted.empty()) {
        std::string first;
        direction.convertOneLine(parser, charType, lines[0], first);
        Require(first == converted[0], "a line converts alone as in the whole text");
    }
    if (direction.wellFormed)
        Require(direction.wellFormed(converted), direction.wellFormedPromise);
}

void ConvertWithEveryType(Parse& parser, const Direction& direction, const TextLines& lines)
{
    std::vector<std::string> charTypes = fuzzing::CharTypes(parser);
    charTypes.insert(charTypes.begin(), std::string());
    for (const std::string& charType : charTypes)
        Convert(parser, direction, lines, charType);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Parse& parser = fuzzing::ShippedParser();
    const std::string input = fuzzing::AsBytes(data, size);
    ConvertWithEveryType(parser, AsciiToUtf8, fuzzing::SplitLines(input, false));
    ConvertWithEveryType(parser, Utf8ToAscii, fuzzing::SplitLines(input, true));
    return 0;
}
