// Fuzz target of the character set conversion in both directions: any bytes as Ascii text lines converted
// to UTF-8 text, and as text lines (UTF-8 where valid, one character per byte where not) converted to Ascii
// text, each with every character type and with none.
#include "fuzz_support.h"

namespace {

const unsigned long MaxUnconvertible = 100;

// The UTF-8 bytes of `line`, one character per byte: what a conversion without character type gives.
wxString Utf8Bytes(const wxString& line)
{
    const wxScopedCharBuffer utf8 = line.utf8_str();
    wxString bytes;
    for (size_t i = 0; i < utf8.length(); ++i)
        bytes += static_cast<wxChar>(static_cast<unsigned char>(utf8.data()[i]));
    return bytes;
}

wxString Unchanged(const wxString& line)
{
    return line;
}

bool AllBelow256(const wxArrayString& lines)
{
    for (const wxString& line : lines)
        for (wxUniChar c : line)
            if (c.GetValue() > 0xFF)
                return false;
    return true;
}

// One direction: the conversion of all lines and of one line, what it records when it stops, and what a
// line becomes without a character type.
struct Direction {
    bool (*convert)(Parse& parser, PsFileType& type, wxArrayString& lines, wxArrayString& out, ParseResult& result);
    int (*convertOneLine)(Parse& parser, const wxString& charType, const wxString& line, wxString& out);
    enumPrErrCode stopCode;
    wxString (*withoutCharType)(const wxString& line);
};

const Direction AsciiToUtf8 = {
    [](Parse& parser, PsFileType& type, wxArrayString& lines, wxArrayString& out, ParseResult& result) {
        return parser.ConvAsciiToUTF8(lines, type, &out, &result);
    },
    [](Parse& parser, const wxString& charType, const wxString& line, wxString& out) {
        return parser.ConvAsciiToUTF8OneLine(0, line, charType, out, nullptr);
    },
    prErrTooManyCannotConvUtf8,
    Unchanged,
};

const Direction Utf8ToAscii = {
    [](Parse& parser, PsFileType& type, wxArrayString& lines, wxArrayString& out, ParseResult& result) {
        return parser.ConvUTF8ToAscii(type, lines, &out, &result);
    },
    [](Parse& parser, const wxString& charType, const wxString& line, wxString& out) {
        return parser.ConvUTF8ToAsciiOneLine(charType, 0, line, out, nullptr);
    },
    prErrTooManyInvalidUtf8,
    Utf8Bytes,
};

// Converts `lines` and returns the converted lines after checking what every conversion promises.
wxArrayString Convert(Parse& parser, const Direction& direction, wxArrayString& lines, const wxString& charType)
{
    using fuzzing::Require;
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(charType);
    wxArrayString converted;
    ParseResult result;
    const bool completed = direction.convert(parser, type, lines, converted, result);
    fuzzing::RequireStopRecorded(completed, result, direction.stopCode);
    Require(completed ? converted.size() == lines.size() : converted.size() < lines.size(),
            "every line is converted until the conversion stops");
    Require(completed || result.GetCount() > MaxUnconvertible,
            "a conversion stops only after more than 100 unconvertible characters");
    if (charType.empty()) {
        Require(completed && result.GetCount() == 0, "without a character type nothing is unconvertible");
        for (size_t i = 0; i < lines.size(); ++i)
            Require(converted[i] == direction.withoutCharType(lines[i]),
                    "without a character type every character or byte passes as it is");
    }
    if (!converted.empty()) {
        wxString first;
        direction.convertOneLine(parser, charType, lines[0], first);
        Require(first == converted[0], "a line converts alone as in the whole text");
    }
    return converted;
}

void ConvertWithEveryType(Parse& parser, const Direction& direction, wxArrayString& lines)
{
    wxArrayString charTypes = fuzzing::CharTypes(parser);
    charTypes.Insert(wxString(), 0);
    for (const wxString& charType : charTypes) {
        const wxArrayString converted = Convert(parser, direction, lines, charType);
        if (&direction == &Utf8ToAscii)
            fuzzing::Require(AllBelow256(converted), "Ascii text holds machine codes 0 to 255 only");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Parse& parser = fuzzing::ShippedParser();
    const std::string input = fuzzing::AsBytes(data, size);
    wxArrayString asciiLines = fuzzing::SplitLines(input, false);
    wxArrayString textLines = fuzzing::SplitLines(input, true);
    ConvertWithEveryType(parser, AsciiToUtf8, asciiLines);
    ConvertWithEveryType(parser, Utf8ToAscii, textLines);
    return 0;
}
