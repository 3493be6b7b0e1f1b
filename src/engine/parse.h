// The parser: owns the two code tables, the opened input file, the export target and the display lines,
// and performs every conversion between intermediate code, Ascii text and UTF-8 text. Every conversion works
// on bytes in memory; the file functions read a file once and write one once.
#pragma once

#include "errorinfo.h"
#include "fileinfo.h"
#include "fileio.h"
#include "maptable.h"
#include "parseresult.h"
#include "text_lines.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ProgramLayout;
class CharacterCodes;
class KeywordSections;

// Takes a line of text, or a piece of a long one; `endsLine` marks the line's last piece.
using LinePieceTaker = std::function<void(std::string_view piece, bool endsLine)>;


// Memory addresses at which the first program line of written intermediate code may lie.
const int StartAddrCount = 4;
extern const int iStartAddr[StartAddrCount];
// New-line sequences of text output: CR, LF, CR+LF.
const int NewLineCount = 3;
extern const std::string nl_chr[NewLineCount];

// The four settings of written files, with their defaults; the indexes select from nl_chr and iStartAddr.
struct OutputSettings {
    int NewLineAscii = 0;
    int NewLineUtf8 = 1;
    bool IncludeBOM = false;
    int StartAddr = 2;
    // Written after the end-of-program marker of intermediate code made from text: machine code or data
    // that a listing cannot hold.
    std::string appendAfterEnd;
    // The bytes after the end-of-program marker of intermediate code are kept in a file of their own, so an
    // export to text does not report them as lost.
    bool tailKeptApart = false;
};

// A numeric output setting as the settings file knows it: its key and the values it takes (an index into
// nl_chr or iStartAddr). The settings file, the settings dialog and the command line read them here.
struct OutputSettingKey {
    const char* name;
    int min;
    int max;
};
const OutputSettingKey NewLineAsciiKey = {"NewLineAscii", 0, NewLineCount - 1};
const OutputSettingKey NewLineUtf8Key = {"NewLineUtf8", 0, NewLineCount - 1};
const OutputSettingKey StartAddrKey = {"StartAddr", 0, StartAddrCount - 1};
const char* const IncludeBomKey = "IncludeBOM";

class Parse {
public:
    // `appFolder` holds the folder "data" with the tables; it ends with a separator or is empty.
    explicit Parse(const std::string& appFolder);
    ~Parse();   // closes an export target left open
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // Loads char_code.dat, then basic_code.dat; false (after showing the error) when one cannot be opened
    // or the character table defines no character type.
    bool Init();
    // Loads the tables from `folder` instead of the folder "data" of the application folder. A folder the user
    // chose (`chosen`) is named in a table error instead of asking to put the file beside the application.
    void SetTableFolder(const std::string& folder, bool chosen = false);

    // --- Code table files ---
    int LoadCharCodeTable();
    int LoadBasicCodeTable();
    int HexStrToBytes(const std::string& text, unsigned char* buf, unsigned long len);

    // --- Accessors ---
    bool IsOpenedDataFile() const;
    PsFileInfo* GetOpenedDataInfoPtr() { return &openedData; }
    PsFileType* GetOpenedDataTypePtr() { return &openedData.type; }
    const std::string& GetOpenedBasicType() const { return openedData.type.GetBasicType(); }
    PsFileType* GetParsedDataTypePtr() { return &parsedType; }
    // Appends the display lines (UTF-8) to `lines` and returns the character type they are shown in.
    const std::string& GetParsedData(TextLines& lines) const;
    // Number of lines of the opened program as last read into Ascii text lines.
    size_t GetOpenedLineCount() const { return asciiCache.lines ? asciiCache.lines->size() : 0; }
    // Number of conversion problems reported above the display lines.
    unsigned long GetParsedProblemCount() const { return parsedResult.GetCount(); }
    // The conversion problems reported above the display lines.
    const ParseResult& GetParsedResult() const { return parsedResult; }
    // Appends the display lines without the report above them: the program alone.
    void GetParsedProgram(TextLines& lines) const;
    // Passes the display lines one by one (the report above them too when `withReport`), each program line
    // converted when its turn comes, so that a large program is not held a second time as UTF-8.
    void ForEachParsedLine(bool withReport, const LinePieceTaker& take) const;
    // The bytes of each program line of the display (line_bytes.cpp): of intermediate code as the opened file
    // holds them; of a listing as its export to intermediate code in `basicType` would write them.
    std::vector<std::string> GetParsedLineBytes(const std::string& basicType);
    // How many display lines the report at their top takes.
    size_t GetParsedReportLineCount() const { return parsedReport.size(); }
    void GetBasicTypes(std::vector<std::string>& names) const { basicTable.GetAllSectionNames(names); }
    void GetCharTypes(std::vector<std::string>& names) const { charTable.GetAllSectionNames(names); }
    const std::string& GetCharType(size_t index) const { return charTable.GetSectionName(index); }
    const int* GetStartAddrsPtr(size_t* count) const;
    const PsErrInfo& GetErrInfo() const { return errInfo; }
    const CodeMapTable& GetBasicTable() const { return basicTable; }
    const CodeMapTable& GetCharTable() const { return CharTableItems(); }

    void CloseDataFile();
    // Empties the display lines and the report; closing the input keeps them.
    void ClearDisplay();

    // Appends the report block of `result` (heading, one line per problem, closing line, empty line).
    void Report(ParseResult& result, TextLines& lines);

    // --- Input format detection and the text line reader ---
    bool CheckDataFormat(PsFileInfo& info);
    bool CheckBinaryDataFormat(PsFileInfo& info);
    bool CheckAsciiDataFormat(PsFileInfo& info);
    bool ReadAsciiText(PsFileInfo& info, TextLines& lines, bool utf8);
    // The BASIC type for a listing: the first, in table order, under which no word of `asciiLines` that
    // another type knows as a keyword would be stored as letters; when every type stores some, the first of
    // those that store the fewest.
    std::string BasicTypeForListing(const TextLines& asciiLines) const;
    // Listings opened from now on are taken to be in `basicType` without trying the types on them (the user
    // named it); nothing to choose it from each listing again.
    void SetListingBasicType(std::optional<std::string> basicType) { listingBasicType = std::move(basicType); }
    // Whether `type`'s BASIC type belongs to the Dragon, whose programs are written in the DragonDOS form:
    // its own section re-codes keywords of the common section instead of only adding to it.
    bool IsDragonBasicType(const PsFileType& type) const;
    // The BASIC types that intermediate code in `info`'s file form may be in, in table order: the Dragon's for
    // the DragonDOS header, the others for the Color Computer's header, for program lines without a header
    // those of the machine whose reading makes sense; all of them when none fits.
    std::vector<std::string> BasicTypesOfForm(const PsFileInfo& info) const;
    // How well the program lines of `info` (from its data start) read as BASIC in `type`: +1 for each
    // statement that begins as one does (a statement keyword, an assignment, a line number after THEN or
    // ELSE), -1 for each that does not (a function, an operator, a name without "=").
    long StatementSense(const PsFileInfo& info, const PsFileType& type) const;
    // Whether the program lines of `info`, which have no header to tell, read better as the Dragon's: its
    // best type scores more than the Color Computer's best (a tie keeps the Color Computer).
    bool SenseChoosesDragon(const PsFileInfo& info) const;

    // --- Intermediate code to Ascii text ---
    // Lists `info`'s intermediate code from its position in `type`'s BASIC type into `lines`, recording its
    // problems into `result` and, when given, the number of codes that the type does not know into
    // `invalidCodes` and, when the run reached the end-of-program marker, the lines counted and where the
    // marker lies into `layout`; false when the run stopped for too many invalid codes.
    bool ReadBinaryToAscii(PsFileInfo& info, PsFileType& type, TextLines& lines, ParseResult* result,
                           long* invalidCodes = nullptr, std::optional<ProgramLayout>* layout = nullptr);
    static long BytesToLong(const unsigned char* data, unsigned long len);

    // --- Ascii text to intermediate code ---
    bool ParseAsciiToBinary(PsFileType& type, const TextLines& lines, PsFileInfo& out, ParseResult* result);
    bool ParseAsciiToBinaryOneLine(PsFileType& type, std::string_view line, PsFileInfo& out, int row,
                                   ParseResult* result);
    // The line number a text line begins with: its leading digits after leading blanks. `start` receives
    // where the program text begins, after the digits and one blank that follows them; a line that begins
    // with no digit gives 0 and leaves `start` as it was.
    static long GetLineNumber(std::string_view line, unsigned long* start);
    // How many words of the `rows` of `lines` that another BASIC type knows as keywords `type` would store as
    // letters; counting stops at the line where the count reaches `enough`.
    unsigned long KeywordsStoredAsLetters(const PsFileType& type, const TextLines& lines,
                                          const std::vector<size_t>& rows, unsigned long enough) const;
    // The rows of `lines` in which a keyword that only some BASIC types know appears anywhere: the other lines
    // store no keyword as letters under any BASIC type.
    std::vector<size_t> LinesMentioningTypeKeywords(const TextLines& lines) const;
    static bool LongToBytes(long value, unsigned char* buf, unsigned long len);
    static long AscStrToBytes(const std::string& text, unsigned char* buf, unsigned long len);

    // --- Character set conversion ---
    // A conversion of lines stops before the next line once more characters than this could not be converted.
    static constexpr long MaxUnconvertible = 100;
    bool ConvAsciiToUTF8(const TextLines& lines, PsFileType& type, TextLines* out, ParseResult* result);
    // The same conversion into the text of a file: each line followed by `newLine`, handed to `write` in pieces
    // of about 64 KB (a long line in several), so that neither the text nor a line of it is held whole. False
    // when the conversion stops; the pieces written until then are not the whole text. Nothing is recorded.
    bool ConvAsciiToUTF8Text(const TextLines& lines, const PsFileType& type, const std::string& newLine,
                             const std::function<void(std::string_view)>& write) const;
    int ConvAsciiToUTF8OneLine(unsigned long index, std::string_view line, const std::string& charType,
                               std::string& converted, ParseResult* result);
    bool ConvUTF8ToAscii(PsFileType& type, const TextLines& lines, TextLines* out, ParseResult* result);
    int ConvUTF8ToAsciiOneLine(const std::string& charType, unsigned long index, std::string_view line,
                               std::string& converted, ParseResult* result);

    // --- Export ---
    // Names the export target and its type; refuses the opened file itself. Nothing is written yet.
    bool OpenOutFile(const std::string& path, PsFileType& type);
    // Converts the opened program into the target's form and writes the target in one piece.
    bool ExportData();
    // The export of the opened program in `type`'s form, in memory: the bytes of the file it would write.
    // False when the conversion reported problems or could not be done. An export that failed (ExportAborted)
    // leaves `bytes` empty: whoever stores them stores nothing.
    bool ExportToMemory(PsFileType& type, std::string& bytes);
    // Whether the last export stopped: its conversion met too many invalid codes or characters, or a keyword
    // that Ascii text cannot hold. It then wrote nothing, showed an error and left the report of the stopped
    // conversion displayed.
    bool ExportAborted() const { return exportAborted; }
    // Whether the last export failed to write its target (or a line that Ascii text cannot hold); it has
    // shown the error.
    bool ExportWriteFailed() const { return outWriteFailed; }
    // The text file of `lines` in `type` (Ascii or UTF-8 text), made from them piece by piece as it is
    // written; nothing when the conversion to UTF-8 stops for too many characters that cannot be converted.
    std::optional<FileContents> TextFileContents(std::shared_ptr<const TextLines> lines,
                                                 const PsFileType& type) const;
    void CloseOutFile();
    // The opened file's name without folder and extension.
    std::string GetFileNameBase() const;

    // --- Opening and reloading ---
    bool OpenDataFile(const std::string& path);
    // Opens `bytes` as if they had been read from a file named `name`. `sourceDamage` (damage that the bytes
    // were read around, such as a damaged disk image's) heads every report of the program while it is open.
    bool OpenData(const std::string& name, std::string bytes, const ParseResult& sourceDamage = ParseResult());
    // After OpenData refused a file because reading it stopped on too many invalid codes or characters (its
    // message shown): opens that file all the same and shows what was read before the stop under the report,
    // as a reload that stops shows it. False when the last refusal was of another kind.
    bool OpenStoppedData();
    bool ReloadOpendAsciiData(int setFlags, int clearFlags, const std::string& charType);
    bool ReloadOpenedBinaryData(int setFlags, int clearFlags, const std::string& basicType);
    bool ReloadParsedData(int setFlags, int clearFlags, const std::string& charType);
    bool ReloadAsciiData(PsFileInfo& info, PsFileType& displayType);
    bool ReloadBinaryData(PsFileInfo& info, PsFileType& displayType);

    // --- Output settings ---
    OutputSettings settings;

private:
    // The opened program as Ascii text lines, decoded once for the BASIC type (intermediate code) or
    // character type (UTF-8 text) it was last read with, with the problems of that reading.
    struct AsciiCache {
        bool valid = false;
        std::string key;
        std::shared_ptr<const TextLines> lines;
        ParseResult result;
        bool complete = true;
        long invalidCodes = 0;   // of intermediate code: the codes that its BASIC type does not know
    };

    // Sets `trial`'s and `info`'s BASIC type to the first of `basicTypes` under which `info`'s intermediate
    // code holds no invalid code, else to the last. With `listingConfirms` true some lines were not tried in
    // the type set (the lines that decode alike under every type, or all of them in the last type): the
    // choice stands only when the listing in that type finds no invalid code; else the program is read in
    // the last type (ReadInLastBasicType).
    void ChooseProgramBasicType(PsFileInfo& info, const std::vector<std::string>& basicTypes, PsFileType& trial,
                                bool& listingConfirms) const;
    // Sets `trial`'s and `info`'s BASIC type to the last of `basicTypes`, as when no type reads the program
    // without an invalid code; false when a run in it stops for too many.
    bool ReadInLastBasicType(PsFileInfo& info, const std::vector<std::string>& basicTypes, PsFileType& trial) const;
    // Decodes `info`'s intermediate code with `type`'s BASIC type only to record its problems into `result`;
    // false when the run was aborted.
    bool CheckBinaryCodes(const PsFileInfo& info, const PsFileType& type, ParseResult& result) const;
    // True when none of the program lines of `info` that begin at `lineStarts` (offsets after the header)
    // holds a code that `type`'s BASIC type does not know; stops at the first that does.
    bool BinaryLinesAreValid(const PsFileInfo& info, const PsFileType& type, const std::vector<size_t>& lineStarts) const;
    // The program lines of `info` in two lists of where they begin: those whose text holds a byte that begins
    // a code of the own section of one of `basicTypes`, and the others, which decode alike under each of
    // them. False, with the lists left empty, when some code of those types holds a 00 byte after its first:
    // a line need not end at its terminator then.
    bool SplitBinaryLines(const PsFileInfo& info, const std::vector<std::string>& basicTypes,
                          std::vector<size_t>& typeDependent, std::vector<size_t>& alike) const;
    // The keyword sections of `type`'s BASIC type, made when first asked for.
    const KeywordSections& KeywordSectionsFor(const PsFileType& type) const;
    // The codes of a character type, made when first asked for.
    const CharacterCodes& CharacterCodesFor(const std::string& charType) const;
    // Fills the error information with an error of `code` raised at `location`, shows it; returns false.
    bool ShowError(int location, enumPsErrCode code, const std::string& extra = std::string());
    // Adds to `result` the bytes other than zeros that follow the opened intermediate code's end-of-program
    // marker, which a listing does not hold.
    void ReportBytesAfterEnd(ParseResult& result) const;
    // The BASIC type of the listing `asciiLines`: the one the user named, else BasicTypeForListing's.
    std::string ListingBasicType(const TextLines& asciiLines) const;
    // Gives opened text the BASIC type of an export in `type`, which tokenises it.
    void TokeniseWithExportType(const PsFileType& type);
    // Ends an export whose conversion stopped with the error `code`: nothing is written; returns false.
    bool AbortExport(enumPsErrCode code);
    // Loads one code table file into `table`; 0, or 1 after showing the error when it cannot be read.
    int LoadCodeTable(CodeMapTable& table, const std::string& fileName, bool allowEmptyName, bool quotedText,
                      int location);
    // Reads the code table file `fileName` of the table folder into `bytes`; 0, or 1 after showing the error.
    int ReadCodeTableFile(const std::string& fileName, int location, std::string& bytes);
    // The character table with its items. Loading reads only its character types; the items, which only a
    // conversion of characters needs, are read from the file's bytes kept then, at the first one.
    const CodeMapTable& CharTableItems() const;
    // Shows why the table file `path` could not be read, and where it is looked for.
    void ShowTableError(int location, enumPsErrCode code, const std::string& path);
    // What the Ascii text lines of `info` read with `type` depend on: the BASIC type for intermediate code,
    // the input's own form and character type for text.
    static std::string CacheKey(const PsFileInfo& info, const PsFileType& type);
    // Reads `info` from its data start as Ascii text lines with `type`'s BASIC type (intermediate code) or
    // its own character type (text); `result` receives the problems of the reading.
    AsciiCache ReadOpenedAscii(PsFileInfo& info, const PsFileType& type, ParseResult& result);
    // Records in `result` that `info`'s DragonDOS header gives a length that counts the header too.
    static void ReportDragonDosLength(const PsFileInfo& info, ParseResult& result);
    // Records in `result` that a zero link ends `info`'s program before the length its file header gives,
    // with more of the program behind it. `listed` is the layout that the listing found, when it read up to
    // the marker; else the layout is read here.
    static void ReportProgramEndsEarly(const PsFileInfo& info, const std::optional<ProgramLayout>& listed,
                                       ParseResult& result);
    // The same for the opened program, from the cache when it was read so before; the cached problems are
    // added to `result` again.
    std::shared_ptr<const TextLines> OpenedAsciiLines(PsFileInfo& info, const PsFileType& type,
                                                      ParseResult& result, bool* complete = nullptr);
    void ForgetAsciiLines() { asciiCache = AsciiCache(); }
    // Chooses the character type under which the UTF-8 `textLines` convert with the fewest problems and sets
    // it on `info`'s type; `result` receives that conversion's problems. False when even it was aborted.
    bool ChooseCharType(PsFileInfo& info, const TextLines& textLines, ParseResult& result);

    // Puts the report of `result` at the head of the display lines.
    void ReportToDisplay(ParseResult& result);
    // Appends `asciiLines` converted to UTF-8 in the display type's character type.
    void ConvertForDisplay(const TextLines& asciiLines, TextLines& out) const;
    // The same conversion, each line passed to `take` as it is made, a long line in pieces.
    void ConvertForDisplayEach(const TextLines& asciiLines, const LinePieceTaker& take) const;
    // Shows `asciiLines` below the report, in the display type's character type.
    void ShowAsciiLines(std::shared_ptr<const TextLines> asciiLines);

    std::string appFolder;
    std::string tableFolder;       // holds basic_code.dat and char_code.dat; ends with a separator
    bool tableFolderChosen;        // the user named the table folder
    PsErrInfo errInfo;
    PsFileInfo openedData;
    PsFileInfo outData;
    int lineAddr;                  // running line address while the encoder writes intermediate code
    PsFileType parsedType;         // the form of the display lines
    TextLines parsedReport;        // the report block at the top of the display
    std::shared_ptr<const TextLines> parsedAscii;   // the program below it, converted when asked for
    ParseResult parsedResult;      // the problems of the report at the top of the display lines
    ParseResult openedDamage;      // of the opened program's source; heads every report of it
    AsciiCache asciiCache;         // of the opened program
    AsciiCache pendingCache;       // made by detection, taken over when the file it detected is opened
    PsFileInfo stoppedData;        // the file OpenData refused last when its reading stopped; else none
    ParseResult stoppedDamage;     // the damage that file's source was read around
    mutable CodeMapTable charTable;
    // The character table file until its items are read, and the section that was current before its
    // headers were read (none in a new table), which takes the entries before its first header.
    struct UnreadItems {
        std::string bytes;
        std::optional<std::string> sectionBefore;
    };
    mutable std::optional<UnreadItems> unreadCharItems;
    CodeMapTable basicTable;
    std::optional<std::string> listingBasicType;   // the BASIC type named for listings; none to choose it
    mutable std::map<std::string, std::unique_ptr<KeywordSections>> keywordSections;   // by BASIC type
    mutable std::map<std::string, bool> dragonBasicTypes;   // IsDragonBasicType's answers so far, by BASIC type
    mutable std::map<std::string, std::unique_ptr<CharacterCodes>> characterCodes;     // by character type
    bool outWriteFailed;           // a write of the output file failed during the current export
    int outDirect;                 // the open device or FIFO that the export writes to; -1 for none
    bool exportAborted;            // the last export's conversion stopped; nothing was written
};
