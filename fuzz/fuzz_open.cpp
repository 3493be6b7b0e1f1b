// Fuzz target of the whole road of a file: any bytes opened (detection), then every reload the panel offers
// for its form, then every export form, with output settings taken from the input's size.
#include "fuzz_support.h"

namespace {

const int TextUtf8 = psFlagText | psFlagUtf8;

wxArrayString DisplayLines(Parse& parser)
{
    wxArrayString lines;
    parser.GetParsedData(lines);
    return lines;
}

// The reloads of the source form (text: Ascii, then UTF-8 in each character type; intermediate code: each
// BASIC type), then each display character type.
void ReloadEveryWay(Parse& parser, bool text)
{
    using fuzzing::Require;
    if (text) {
        Require(parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, wxString()), "text reloads as Ascii text");
        for (const wxString& charType : fuzzing::CharTypes(parser))
            Require(parser.ReloadOpendAsciiData(TextUtf8, 0, charType), "text reloads as UTF-8 text");
        Require(!parser.ReloadOpenedBinaryData(0, psFlagText, wxString()), "text never reloads as intermediate code");
    } else {
        for (const wxString& basicType : fuzzing::BasicTypes(parser))
            Require(parser.ReloadOpenedBinaryData(0, psFlagText, basicType), "intermediate code reloads");
    }
    for (const wxString& charType : fuzzing::CharTypes(parser)) {
        Require(parser.ReloadParsedData(TextUtf8, 0, charType), "the display reloads");
        Require(parser.GetParsedDataTypePtr()->GetCharType() == charType, "the display shows the chosen type");
    }
}

void Export(Parse& parser, int flags, const wxString& charType, const wxString& basicType)
{
    PsFileType type;
    type.SetFlag(flags, true);
    type.SetCharType(charType);
    type.SetBasicType(basicType);
    const wxString target = fuzzing::ScratchDir() + "export.out";
    fuzzing::Require(parser.OpenOutFile(target, type), "the export target opens");
    const bool clean = parser.ExportData();
    parser.CloseOutFile();
    const wxArrayString report = DisplayLines(parser);
    fuzzing::Require(!clean || (report.size() == 2 && report[1].empty()),
                     "a clean export leaves only its completion line and an empty line");
}

// Every export form the window offers for the opened input: intermediate code for text, Ascii text, and
// UTF-8 text in the first and the last character type.
void ExportEveryWay(Parse& parser, bool text)
{
    const wxArrayString charTypes = fuzzing::CharTypes(parser);
    const wxString basicType = parser.GetOpenedBasicType();
    if (text)
        Export(parser, 0, wxString(), basicType);
    Export(parser, psFlagText, wxString(), basicType);
    Export(parser, TextUtf8, charTypes[0], basicType);
    Export(parser, TextUtf8, charTypes.Last(), basicType);
}

void SetOutputSettings(Parse& parser, size_t size)
{
    parser.NewLineAscii = static_cast<int>(size % 3);
    parser.NewLineUtf8 = static_cast<int>(size / 3 % 3);
    parser.IncludeBOM = size / 9 % 2 == 1;
    parser.StartAddr = static_cast<int>(size / 18 % 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzing::Require;
    const std::string input = fuzzing::AsBytes(data, size);
    const wxString path = fuzzing::WriteScratch("input.dat", input);
    Parse& parser = fuzzing::ShippedParser();
    parser.CloseDataFile();
    SetOutputSettings(parser, size);
    if (parser.OpenDataFile(path)) {
        Require(parser.IsOpenedDataFile(), "an opened file stays open");
        const bool text = parser.GetOpenedDataTypePtr()->GetFlag(psFlagText);
        ReloadEveryWay(parser, text);
        ExportEveryWay(parser, text);
        if (text && parser.ReloadOpendAsciiData(psFlagText, psFlagUtf8, wxString()))
            ExportEveryWay(parser, text);
    } else {
        Require(!parser.IsOpenedDataFile(), "a refused file is not adopted");
    }
    Require(fuzzing::ReadWhole(path) == input, "the input file is never changed");
    parser.CloseDataFile();
    return 0;
}
