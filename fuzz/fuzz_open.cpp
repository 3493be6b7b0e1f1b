// Fuzz target of the whole road of a program: any bytes opened (detection), then every reload the panel
// offers for its form, then every export form into memory, with output settings taken from the input's size.
#include "fuzz_support.h"

namespace {

const int TextUtf8 = psFlagText | psFlagUtf8;

TextLines DisplayLines(Parse& parser)
{
    TextLines lines;
    parser.GetParsedData(lines);
    return lines;
}

// The reloads of the source form (text: Ascii, then UTF-8 in each character type; intermediate code: each
// BASIC type), then each display character type.
void ReloadEveryWay(Parse& parser, bool text)
{
    using fuzzing::Require;
    if (text) {
        Require(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()), "text reloads as Ascii text");
        for (const std::string& charType : fuzzing::CharTypes(parser))
            Require(parser.ReloadOpendAsciiData(TextUtf8, 0, charType), "text reloads as UTF-8 text");
        Require(!parser.ReloadOpenedBinaryData(0, psFlagText, std::string()),
                "text never reloads as intermediate code");
    } else {
        for (const std::string& basicType : fuzzing::BasicTypes(parser))
            Require(parser.ReloadOpenedBinaryData(0, psFlagText, basicType), "intermediate code reloads");
    }
    for (const std::string& charType : fuzzing::CharTypes(parser)) {
        Require(parser.ReloadParsedData(TextUtf8, 0, charType), "the display reloads");
        Require(parser.GetParsedDataTypePtr()->GetCharType() == charType, "the display shows the chosen type");
    }
}

void Export(Parse& parser, int flags, const std::string& charType, const std::string& basicType)
{
    PsFileType type;
    type.SetFlag(flags, true);
    type.SetCharType(charType);
    type.SetBasicType(basicType);
    std::string bytes;
    const bool clean = parser.ExportToMemory(type, bytes);
    const TextLines report = DisplayLines(parser);
    fuzzing::Require(!clean || (report.size() == 2 && report[1].empty()),
                     "a clean export leaves only its completion line and an empty line");
}

// Every export form the window offers for the opened input: intermediate code for text, Ascii text, and
// UTF-8 text in the first and the last character type.
void ExportEveryWay(Parse& parser, bool text)
{
    const std::vector<std::string> charTypes = fuzzing::CharTypes(parser);
    const std::string basicType = parser.GetOpenedBasicType();
    if (text)
        Export(parser, 0, std::string(), basicType);
    Export(parser, psFlagText, std::string(), basicType);
    Export(parser, TextUtf8, charTypes.front(), basicType);
    Export(parser, TextUtf8, charTypes.back(), basicType);
}

void SetOutputSettings(Parse& parser, size_t size)
{
    parser.settings.NewLineAscii = static_cast<int>(size % 3);
    parser.settings.NewLineUtf8 = static_cast<int>(size / 3 % 3);
    parser.settings.IncludeBOM = size / 9 % 2 == 1;
    parser.settings.StartAddr = static_cast<int>(size / 18 % 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzing::Require;
    const std::string input = fuzzing::AsBytes(data, size);
    Parse& parser = fuzzing::ShippedParser();
    parser.CloseDataFile();
    SetOutputSettings(parser, size);
    if (parser.OpenData("input.dat", input)) {
        Require(parser.IsOpenedDataFile(), "an opened program stays open");
        const bool text = parser.GetOpenedDataTypePtr()->GetFlag(psFlagText);
        ReloadEveryWay(parser, text);
        ExportEveryWay(parser, text);
        if (text && parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, std::string()))
            ExportEveryWay(parser, text);
        Require(parser.GetOpenedDataInfoPtr()->bytes == input, "the opened bytes are never changed");
    } else {
        Require(!parser.IsOpenedDataFile(), "a refused input is not adopted");
    }
    parser.CloseDataFile();
    return 0;
}
