// Benchmarks of the conversions on a generated 64 KB program and the shipped code tables: decoding, encoding,
// both character set directions, and opening (detection and display) in each of the three forms.
#include "parse.h"

#include <benchmark/benchmark.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/strconv.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const size_t ProgramSize = 64 * 1024;   // bytes of intermediate code, about the most the machine holds
const int FirstStartAddr = 0;           // 0x0768: the lowest, so that 64 KB of link fields never wrap to 0

// Statements that use only the keywords every BASIC type knows, and a last line that needs the last BASIC
// type: detection then decodes the whole program once per BASIC type, its slowest case. Strings hold
// semigraphics codes 0x80 to 0x8F.
const char* const Statements[] = {
    "FOR I=1 TO 100 STEP 2:PRINT \"SCORE\";S;TAB(10);A$(I):NEXT I",
    "IF X>Y AND Z<>0 THEN GOSUB 1000 ELSE GOTO 2000",
    "SET(X,Y,3):RESET(X+1,Y):SOUND 89,2:CLS 0",
    "A$=\"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\":PRINT@64,A$;",
    "DATA 10,20,\"THIRTY\",40,FIFTY:READ N,M$",
    "REM draw the playing field and wait for a key",
    "B=INT(RND(0)*6)+1:C=SGN(B-3)*ABS(PEEK(65280)-127)",
    "POKE 65494,0:EXEC 44539:Q=USR(0)+JOYSTK(0)",
    "OPEN \"O\",#-1,\"SCORES\":PRINT#-1,N$,S:CLOSE#-1 ' keep the best",
    "ON K GOTO 100,200,300,400:Q$=INKEY$:IF Q$=\"\" THEN 50",
};
const char* const LastLine = "HSCREEN 2:HCOLOR 3,0:HCLS:HLINE(0,0)-(319,191),PSET,B";

std::string Latin1Bytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    return std::string(bytes.data(), bytes.length());
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    wxFile file(path, wxFile::write);
    if (!file.IsOpened() || file.Write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
        std::exit(2);
    }
}

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(2);
    }
}

size_t TotalLength(const wxArrayString& lines)
{
    size_t length = 0;
    for (const wxString& line : lines)
        length += line.length();
    return length;
}

// The generated program in every form, written to a temporary folder, and a parser on the shipped tables.
class Program {
public:
    Program() : parser(wxString::FromUTF8(TOKENAR_APP_DIR))
    {
        Require(parser.Init(), "the shipped code tables load");
        parser.StartAddr = FirstStartAddr;
        folder = wxFileName::CreateTempFileName("tokenar-bench-");
        wxRemoveFile(folder);
        Require(wxMkdir(folder), "a temporary folder can be made");
        folder += wxFileName::GetPathSeparator();
        basicType.SetBasicType(LastName(BasicTypes()));
        screenType.SetFlag(psFlagText, true);
        screenType.SetCharType(parser.GetCharType(0));
        lastCharType.SetFlag(psFlagText, true);
        lastCharType.SetCharType(LastName(CharTypes()));

        GenerateListing();
        WriteForms();
    }

    ~Program() { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }

    Parse parser;
    wxString folder;
    PsFileType basicType;      // the last BASIC type, the one the program needs
    PsFileType screenType;     // the first character type
    PsFileType lastCharType;   // the last character type, in which the UTF-8 file reads back
    wxArrayString asciiLines;  // the listing as Ascii text
    wxArrayString utf8Lines;   // the listing as UTF-8 text in the first character type
    wxString binaryPath;
    wxString asciiPath;
    wxString utf8Path;
    size_t binarySize = 0;
    size_t utf8Size = 0;   // bytes of utf8Lines

private:
    wxArrayString BasicTypes()
    {
        wxArrayString names;
        parser.GetBasicTypes(names);
        return names;
    }

    wxArrayString CharTypes()
    {
        wxArrayString names;
        parser.GetCharTypes(names);
        return names;
    }

    static wxString LastName(const wxArrayString& names) { return names.Last(); }

    // Lines of one to three statements until the encoded program reaches 64 KB.
    void GenerateListing()
    {
        std::mt19937 random(1);
        std::uniform_int_distribution<size_t> statement(0, sizeof Statements / sizeof Statements[0] - 1);
        std::uniform_int_distribution<int> count(1, 3);
        const size_t frame = 5;   // header and end-of-program marker
        for (size_t encoded = frame, number = 10; encoded < ProgramSize; number += 10) {
            wxArrayString line;
            line.Add(wxString::Format("%zu ", number));
            for (int i = count(random); i > 0; --i)
                line[0] += wxString(Statements[statement(random)], wxConvISO8859_1) + (i > 1 ? ":" : "");
            asciiLines.Add(line[0]);
            encoded += Encode(line, folder + "line.bin") - frame;
        }
        asciiLines.Last() = asciiLines.Last().BeforeFirst(' ') + " " + LastLine;
    }

    // Encodes `lines` into the file `path` and returns its size.
    size_t Encode(wxArrayString& lines, const wxString& path)
    {
        PsFileInfo out;
        Require(out.file.Create(path, true), "the program can be written");
        ParseResult result;
        parser.ParseAsciiToBinary(basicType, lines, out, &result);
        Require(result.GetCount() == 0, "the listing encodes without problems");
        return static_cast<size_t>(out.file.Length());
    }

    void WriteForms()
    {
        binaryPath = folder + "program.bin";
        binarySize = Encode(asciiLines, binaryPath);

        std::string ascii;
        for (const wxString& line : asciiLines)
            ascii += Latin1Bytes(line) + "\r";
        asciiPath = folder + "program.bas";
        WriteFile(asciiPath, ascii);

        Require(parser.ConvAsciiToUTF8(asciiLines, screenType, &utf8Lines, nullptr), "the listing shows");
        for (const wxString& line : utf8Lines)
            utf8Size += line.utf8_str().length();
        wxArrayString lastTypeLines;
        Require(parser.ConvAsciiToUTF8(asciiLines, lastCharType, &lastTypeLines, nullptr), "the listing shows");
        std::string utf8;
        for (const wxString& line : lastTypeLines)
            utf8 += std::string(line.utf8_str()) + "\n";
        utf8Path = folder + "program.txt";
        WriteFile(utf8Path, utf8);

        CheckDetection(binaryPath, false, basicType.GetBasicType());
        CheckDetection(utf8Path, true, lastCharType.GetCharType());
        CheckDetection(asciiPath, false, wxString());
    }

    // Opening the file takes the expected type, lists every line and reports no problem.
    void CheckDetection(const wxString& path, bool utf8, const wxString& typeName)
    {
        Require(parser.OpenDataFile(path), "the program opens");
        const PsFileType* opened = parser.GetOpenedDataTypePtr();
        Require(opened->GetFlag(psFlagUtf8) == utf8, "the program is detected in its form");
        Require(opened->GetBasicType() == typeName || opened->GetCharType() == typeName,
                "the program is detected in the last type");
        wxArrayString display;
        parser.GetParsedData(display);
        Require(display.size() == asciiLines.size(), "every line is displayed, without a report");
        parser.CloseDataFile();
    }
};

Program* theProgram = nullptr;   // made in main, once wxBase runs

Program& TheProgram()
{
    return *theProgram;
}

void BM_Decode(benchmark::State& state)
{
    Program& program = TheProgram();
    PsFileInfo info;
    info.file.Open(program.binaryPath);
    for (auto _ : state) {
        info.file.Seek(3);
        wxArrayString lines;
        ParseResult result;
        program.parser.ReadBinaryToAscii(info, program.basicType, lines, &result);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.binarySize));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

void BM_Encode(benchmark::State& state)
{
    Program& program = TheProgram();
    PsFileInfo out;
    out.file.Open("/dev/null", wxFile::write);
    for (auto _ : state) {
        ParseResult result;
        program.parser.ParseAsciiToBinary(program.basicType, program.asciiLines, out, &result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalLength(program.asciiLines)));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_AsciiToUtf8(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state) {
        wxArrayString lines;
        program.parser.ConvAsciiToUTF8(program.asciiLines, program.screenType, &lines, nullptr);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalLength(program.asciiLines)));
}
BENCHMARK(BM_AsciiToUtf8)->Unit(benchmark::kMicrosecond);

void BM_Utf8ToAscii(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state) {
        wxArrayString lines;
        ParseResult result;
        program.parser.ConvUTF8ToAscii(program.screenType, program.utf8Lines, &lines, &result);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.utf8Size));
}
BENCHMARK(BM_Utf8ToAscii)->Unit(benchmark::kMicrosecond);

// Opening: the file is read, its form and type are detected and the display lines are built and fetched,
// as the window does when a file is opened.
void BM_Open(benchmark::State& state, wxString Program::*file)
{
    Program& program = TheProgram();
    const wxString& path = program.*file;
    for (auto _ : state) {
        program.parser.OpenDataFile(path);
        wxArrayString display;
        program.parser.GetParsedData(display);
        benchmark::DoNotOptimize(display);
    }
    program.parser.CloseDataFile();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * wxFileName::GetSize(path).GetValue());
}
BENCHMARK_CAPTURE(BM_Open, IntermediateCode, &Program::binaryPath)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, Utf8Text, &Program::utf8Path)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, AsciiText, &Program::asciiPath)->Unit(benchmark::kMicrosecond);

// Choosing another display character type in the window: decode again and convert for display.
void BM_ReloadDisplay(benchmark::State& state)
{
    Program& program = TheProgram();
    program.parser.OpenDataFile(program.binaryPath);
    const wxString charTypes[] = {program.lastCharType.GetCharType(), program.screenType.GetCharType()};
    size_t next = 0;
    for (auto _ : state) {
        program.parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, charTypes[next]);
        next = 1 - next;
        wxArrayString display;
        program.parser.GetParsedData(display);
        benchmark::DoNotOptimize(display);
    }
    program.parser.CloseDataFile();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.binarySize));
}
BENCHMARK(BM_ReloadDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 64;
    Program program;
    theProgram = &program;
    benchmark::AddCustomContext("program", wxString::Format("%zu bytes of intermediate code, %zu lines",
                                                             TheProgram().binarySize, TheProgram().asciiLines.size())
                                               .ToStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
