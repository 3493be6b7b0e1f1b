// Benchmarks of the conversions on a generated 61 KB program and the shipped code tables: decoding, encoding,
// both character set directions, and opening (detection and display) in each of the three forms, from a file
// and from memory; opening real programs one after another; and the loading of generated code tables of many
// sections.
#include "errorinfo.h"
#include "parse.h"
#include "session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Bytes of intermediate code, about the most the machine holds: from the lowest start address, 0x0601, the
// lines' link fields stay below &H10000 (the encoder reports a program whose addresses pass &HFFFF).
const size_t ProgramSize = 61 * 1024;
const int FirstStartAddr = 0;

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

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(2);
    }
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    Require(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush(),
            "a program file can be written");
}

// One form of the program: its bytes, and the same bytes as a file in the temporary folder.
struct ProgramFile {
    std::string bytes;
    std::string path;
};

// The generated program in every form, in memory and written to a temporary folder, and a parser on the
// shipped tables.
class Program {
public:
    Program() : parser(TOKENAR_APP_DIR)
    {
        Require(parser.Init(), "the shipped code tables load");
        parser.settings.StartAddr = FirstStartAddr;
        folder = (std::filesystem::temp_directory_path() / "tokenar-bench-XXXXXX").string();
        Require(mkdtemp(&folder[0]) != nullptr, "a temporary folder can be made");
        folder += '/';
        basicType.SetBasicType(LastColorComputerType());
        screenType.SetFlag(psFlagText, true);
        screenType.SetCharType(parser.GetCharType(0));
        lastCharType.SetFlag(psFlagText, true);
        lastCharType.SetCharType(LastName(CharTypes()));

        GenerateListing();
        MakeForms();
    }

    ~Program()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Parse parser;
    std::string folder;
    PsFileType basicType;      // the Color Computer's last BASIC type, the one the program needs
    PsFileType screenType;     // the first character type
    PsFileType lastCharType;   // the last character type, in which the UTF-8 file reads back
    TextLines asciiLines;      // the listing as Ascii text
    TextLines utf8Lines;       // the listing as UTF-8 text in the first character type
    ProgramFile binary;        // intermediate code
    ProgramFile ascii;         // Ascii text
    ProgramFile utf8;          // UTF-8 text in the last character type

private:
    std::vector<std::string> BasicTypes()
    {
        std::vector<std::string> names;
        parser.GetBasicTypes(names);
        return names;
    }

    std::vector<std::string> CharTypes()
    {
        std::vector<std::string> names;
        parser.GetCharTypes(names);
        return names;
    }

    static std::string LastName(const std::vector<std::string>& names) { return names.back(); }
    // The Color Computer's last BASIC type, the one the program needs (the Dragon's come after it).
    std::string LastColorComputerType()
    {
        std::string last;
        PsFileType trial;
        for (const std::string& name : BasicTypes()) {
            trial.SetBasicType(name);
            if (!parser.IsDragonBasicType(trial))
                last = name;
        }
        return last;
    }

    // Lines of one to three statements until the encoded program reaches ProgramSize.
    void GenerateListing()
    {
        std::mt19937 random(1);
        std::uniform_int_distribution<size_t> statement(0, sizeof Statements / sizeof Statements[0] - 1);
        std::uniform_int_distribution<int> count(1, 3);
        const size_t frame = 5;   // header and end-of-program marker
        std::vector<std::string> lines;
        for (size_t encoded = frame, number = 10; encoded < ProgramSize; number += 10) {
            std::string line = std::to_string(number) + " ";
            for (int i = count(random); i > 0; --i)
                line += std::string(Statements[statement(random)]) + (i > 1 ? ":" : "");
            lines.push_back(line);
            encoded += Encode({line}).size() - frame;
        }
        std::string& last = lines.back();
        last = last.substr(0, last.find(' ')) + " " + LastLine;
        asciiLines = TextLines(lines.begin(), lines.end());
    }

    // The intermediate code of `lines`.
    std::string Encode(const TextLines& lines)
    {
        PsFileInfo out;
        out.Open(std::string());
        ParseResult result;
        parser.ParseAsciiToBinary(basicType, lines, out, &result);
        Require(result.GetCount() == 0, "the listing encodes without problems");
        return out.bytes;
    }

    void MakeForms()
    {
        binary.bytes = Encode(asciiLines);
        for (std::string_view line : asciiLines) {
            ascii.bytes += line;
            ascii.bytes += '\r';
        }

        Require(parser.ConvAsciiToUTF8(asciiLines, screenType, &utf8Lines, nullptr), "the listing shows");
        TextLines lastTypeLines;
        Require(parser.ConvAsciiToUTF8(asciiLines, lastCharType, &lastTypeLines, nullptr), "the listing shows");
        for (std::string_view line : lastTypeLines) {
            utf8.bytes += line;
            utf8.bytes += '\n';
        }

        for (auto form : {std::make_pair(&binary, "program.bin"), std::make_pair(&ascii, "program.bas"),
                          std::make_pair(&utf8, "program.txt")}) {
            form.first->path = folder + form.second;
            WriteFile(form.first->path, form.first->bytes);
        }
        CheckDetection(binary, false, basicType.GetBasicType());
        CheckDetection(utf8, true, lastCharType.GetCharType());
        CheckDetection(ascii, false, std::string());
    }

    // Opening the file takes the expected type, lists every line and reports no problem.
    void CheckDetection(const ProgramFile& file, bool isUtf8, const std::string& typeName)
    {
        Require(parser.OpenDataFile(file.path), "the program opens");
        const PsFileType* opened = parser.GetOpenedDataTypePtr();
        Require(opened->GetFlag(psFlagUtf8) == isUtf8, "the program is detected in its form");
        Require(opened->GetBasicType() == typeName || opened->GetCharType() == typeName,
                "the program is detected in the last type");
        TextLines display;
        parser.GetParsedData(display);
        Require(display.size() == asciiLines.size(), "every line is displayed, without a report");
        parser.CloseDataFile();
    }
};

Program* theProgram = nullptr;   // made in main, after the benchmark library has read its arguments

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    Require(static_cast<bool>(file), "a real program can be read");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The folder of real tokenised programs: the outside corpus (TOKENAR_CORPUS_DIR from the environment, else
// the folder chosen when building) where it exists, else our own fixture programs.
std::filesystem::path RealProgramsDir()
{
    const char* chosen = std::getenv("TOKENAR_CORPUS_DIR");
    const std::filesystem::path corpus = chosen ? chosen : TOKENAR_CORPUS_DIR;
    std::error_code ignored;
    return !corpus.empty() && std::filesystem::is_directory(corpus, ignored) ? corpus : TOKENAR_FIXTURES_DIR;
}

// The .bas files of that folder that open, in name order; the others (a corrupt file, a listing misnamed
// .bas) are left out unseen.
struct RealPrograms {
    explicit RealPrograms(Parse& parser) : folder(RealProgramsDir())
    {
        const PsErrPresenter shown = SetPsErrPresenter([](enumPsErrType, enumPsErrCode, const std::string&,
                                                          const std::string&) {});
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".bas")
                paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            std::string bytes = ReadFile(path);
            if (parser.OpenData(path.filename().string(), bytes))
                files.push_back({std::move(bytes), path.string()});
            parser.CloseDataFile();
        }
        SetPsErrPresenter(shown);
        Require(!files.empty(), "real programs are found");
    }

    size_t TotalSize() const
    {
        size_t size = 0;
        for (const ProgramFile& file : files)
            size += file.bytes.size();
        return size;
    }

    std::filesystem::path folder;
    std::vector<ProgramFile> files;
};

RealPrograms* theRealPrograms = nullptr;   // made in main, as the generated program

Program& TheProgram()
{
    return *theProgram;
}

void BM_Decode(benchmark::State& state)
{
    Program& program = TheProgram();
    PsFileInfo info;
    info.Open(program.binary.bytes);
    for (auto _ : state) {
        info.position = 3;
        TextLines lines;
        ParseResult result;
        program.parser.ReadBinaryToAscii(info, program.basicType, lines, &result);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.binary.bytes.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

void BM_Encode(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state) {
        PsFileInfo out;
        out.Open(std::string());
        ParseResult result;
        program.parser.ParseAsciiToBinary(program.basicType, program.asciiLines, out, &result);
        benchmark::DoNotOptimize(out.bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.asciiLines.TextSize()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_AsciiToUtf8(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state) {
        TextLines lines;
        program.parser.ConvAsciiToUTF8(program.asciiLines, program.screenType, &lines, nullptr);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.asciiLines.TextSize()));
}
BENCHMARK(BM_AsciiToUtf8)->Unit(benchmark::kMicrosecond);

void BM_Utf8ToAscii(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state) {
        TextLines lines;
        ParseResult result;
        program.parser.ConvUTF8ToAscii(program.screenType, program.utf8Lines, &lines, &result);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.utf8Lines.TextSize()));
}
BENCHMARK(BM_Utf8ToAscii)->Unit(benchmark::kMicrosecond);

// Opening from a file: the file is read, its form and type are detected and the display lines are built and
// fetched, as the window does when a file is opened.
void BM_Open(benchmark::State& state, ProgramFile Program::*form)
{
    Program& program = TheProgram();
    const ProgramFile& file = program.*form;
    for (auto _ : state) {
        program.parser.OpenDataFile(file.path);
        TextLines display;
        program.parser.GetParsedData(display);
        benchmark::DoNotOptimize(display);
    }
    program.parser.CloseDataFile();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK_CAPTURE(BM_Open, IntermediateCode, &Program::binary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, Utf8Text, &Program::utf8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, AsciiText, &Program::ascii)->Unit(benchmark::kMicrosecond);

// Opening and showing the program held in memory through the session, as both front ends do: detection, the
// lists set for the detected type, and the display lines. The copy of the bytes handed over is measured too.
void BM_SessionOpenAndShow(benchmark::State& state, ProgramFile Program::*form)
{
    Program& program = TheProgram();
    const ProgramFile& file = program.*form;
    Session session(program.parser);
    for (auto _ : state) {
        session.OpenData("program", file.bytes);
        TextLines display = session.DisplayLines();
        benchmark::DoNotOptimize(display);
    }
    session.Close();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK_CAPTURE(BM_SessionOpenAndShow, IntermediateCode, &Program::binary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SessionOpenAndShow, Utf8Text, &Program::utf8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SessionOpenAndShow, AsciiText, &Program::ascii)->Unit(benchmark::kMicrosecond);

// Choosing another display character type in the window: decode again and convert for display.
void BM_ReloadDisplay(benchmark::State& state)
{
    Program& program = TheProgram();
    program.parser.OpenData("program.bin", program.binary.bytes);
    const std::string charTypes[] = {program.lastCharType.GetCharType(), program.screenType.GetCharType()};
    size_t next = 0;
    for (auto _ : state) {
        program.parser.ReloadParsedData(psFlagText | psFlagUtf8, 0, charTypes[next]);
        next = 1 - next;
        TextLines display;
        program.parser.GetParsedData(display);
        benchmark::DoNotOptimize(display);
    }
    program.parser.CloseDataFile();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.binary.bytes.size()));
}
BENCHMARK(BM_ReloadDisplay)->Unit(benchmark::kMicrosecond);

// Opening and showing every real program in turn through the session, as a user going through a disk's files.
void BM_SessionOpenRealPrograms(benchmark::State& state)
{
    Program& program = TheProgram();
    const RealPrograms& real = *theRealPrograms;
    Session session(program.parser);
    for (auto _ : state) {
        for (const ProgramFile& file : real.files) {
            session.OpenData(file.path, file.bytes);
            TextLines display = session.DisplayLines();
            benchmark::DoNotOptimize(display);
        }
    }
    session.Close();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * real.TotalSize()));
}
BENCHMARK(BM_SessionOpenRealPrograms)->Unit(benchmark::kMicrosecond);

// A folder holding a character table of one type and the BASIC table `basicTable`.
class TableFolder {
public:
    explicit TableFolder(const std::string& basicTable)
    {
        path = (std::filesystem::temp_directory_path() / "tokenar-bench-tables-XXXXXX").string();
        Require(mkdtemp(&path[0]) != nullptr, "a temporary folder can be made");
        path += '/';
        WriteFile(path + "char_code.dat", "[Plain]\n41,'A'\n");
        WriteFile(path + "basic_code.dat", basicTable);
        size = basicTable.size();
    }
    ~TableFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
    size_t size;
};

// About 2 MB of 100,000 sections of one keyword each.
std::string ManySections()
{
    std::string table = "[]\n80,FOR\n";
    char line[64];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(line, sizeof line, "[S%06d]\n%02X,K%d\n", i, 0x80 + i % 100, i);
        table += line;
    }
    return table;
}

// 200 sections of 256 two-byte codes, all beginning with 0xFF.
std::string WideSections()
{
    std::string table = "[]\n80,FOR\n";
    char line[64];
    for (int section = 0; section < 200; ++section) {
        std::snprintf(line, sizeof line, "[W%03d]\n", section);
        table += line;
        for (int code = 0; code < 256; ++code) {
            std::snprintf(line, sizeof line, "FF%02X,KEYWORD%03d%03d\n", code, section, code);
            table += line;
        }
    }
    return table;
}

// Loading the code tables: reading, splitting, classifying and filling the in-memory tables.
void BM_LoadTables(benchmark::State& state, std::string (*makeTable)())
{
    const TableFolder folder(makeTable());
    for (auto _ : state) {
        Parse parser("");
        parser.SetTableFolder(folder.path);
        Require(parser.Init(), "the generated tables load");
        benchmark::DoNotOptimize(parser.GetBasicTable().GetSectionCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.size));
}
BENCHMARK_CAPTURE(BM_LoadTables, ManySections, ManySections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTables, WideSections, WideSections)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 64;
    Program program;
    theProgram = &program;
    RealPrograms real(program.parser);
    theRealPrograms = &real;
    benchmark::AddCustomContext("real programs", std::to_string(real.files.size()) + " files, " +
                                                     std::to_string(real.TotalSize()) + " bytes, from " +
                                                     real.folder.string());
    benchmark::AddCustomContext("program", std::to_string(program.binary.bytes.size()) +
                                               " bytes of intermediate code, " +
                                               std::to_string(program.asciiLines.size()) + " lines");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
