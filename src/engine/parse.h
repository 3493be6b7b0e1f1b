// The parser: owns the two code tables, the opened input file, the export target and the display lines,
// and performs every conversion between intermediate code, Ascii text and UTF-8 text.
#pragma once

#include "errorinfo.h"
#include "fileinfo.h"
#include "maptable.h"
#include "parseresult.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Memory addresses at which the first program line of written intermediate code may lie.
extern const int iStartAddr[4];
// New-line sequences of text output: CR, LF, CR+LF.
extern const wxString nl_chr[3];

class Parse {
public:
    explicit Parse(const wxString& appFolder);
    ~Parse();
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // Loads char_code.dat, then basic_code.dat; false (after showing the error) when one cannot be opened
    // or the character table defines no character type.
    bool Init();
    // Loads the tables from `folder` instead of the folder "data" of the application folder.
    void SetTableFolder(const wxString& folder);

    // --- Code table files ---
    int LoadCharCodeTable();
    int LoadBasicCodeTable();
    int HexStrToBytes(const wxString& text, unsigned char* buf, unsigned long len);

    // --- Accessors ---
    bool IsOpenedDataFile() const;
    PsFileInfo* GetOpenedDataInfoPtr() { return &openedData; }
    PsFileType* GetOpenedDataTypePtr() { return &openedData.type; }
    const wxString& GetOpenedBasicType() const { return openedData.type.GetBasicType(); }
    PsFileType* GetParsedDataTypePtr() { return &parsedType; }
    const wxString& GetParsedData(wxArrayString& lines) const;
    // Number of conversion problems reported above the display lines.
    unsigned long GetParsedProblemCount() const { return parsedProblems; }
    void GetBasicTypes(wxArrayString& names) const { basicTable.GetAllSectionNames(names); }
    void GetCharTypes(wxArrayString& names) const { charTable.GetAllSectionNames(names); }
    const wxString& GetCharType(size_t index) const { return charTable.GetSectionName(index); }
    const int* GetStartAddrsPtr(size_t* count) const;
    const PsErrInfo& GetErrInfo() const { return errInfo; }
    const CodeMapTable& GetBasicTable() const { return basicTable; }
    const CodeMapTable& GetCharTable() const { return charTable; }

    void CloseDataFile();

    // Appends the report block of `result` (heading, one line per problem, closing line, empty line).
    void Report(ParseResult& result, wxArrayString& lines);

    // --- Input format detection and the text line reader ---
    bool CheckDataFormat(PsFileInfo& info);
    bool CheckBinaryDataFormat(PsFileInfo& info);
    bool CheckAsciiDataFormat(PsFileInfo& info);
    bool ReadAsciiText(PsFileInfo& info, wxArrayString& lines, bool utf8);

    // --- Intermediate code to Ascii text ---
    bool ReadBinaryToAscii(PsFileInfo& info, PsFileType& type, wxArrayString& lines, ParseResult* result);
    static long BytesToLong(const unsigned char* data, unsigned long len);

    // --- Ascii text to intermediate code ---
    bool ParseAsciiToBinary(PsFileType& type, wxArrayString& lines, PsFileInfo& out, ParseResult* result);
    bool ParseAsciiToBinaryOneLine(PsFileType& type, wxString& line, PsFileInfo& out, int row,
                                   ParseResult* result);
    static long GetLineNumber(const wxString& line, unsigned long* start);
    static bool LongToBytes(long value, unsigned char* buf, unsigned long len);
    static long AscStrToBytes(const wxString& text, unsigned char* buf, unsigned long len);

    // --- Character set conversion ---
    bool ConvAsciiToUTF8(wxArrayString& lines, PsFileType& type, wxArrayString* out, ParseResult* result);
    int ConvAsciiToUTF8OneLine(unsigned long index, const wxString& line, const wxString& charType,
                               wxString& converted, ParseResult* result);
    bool ConvUTF8ToAscii(PsFileType& type, wxArrayString& lines, wxArrayString* out, ParseResult* result);
    int ConvUTF8ToAsciiOneLine(const wxString& charType, unsigned long index, const wxString& line,
                               wxString& converted, ParseResult* result);

    // --- Export ---
    bool OpenOutFile(const wxString& path, PsFileType& type);
    bool ExportData();
    bool WriteText(wxArrayString& lines, PsFileInfo& info);
    void CloseOutFile();
    wxString GetFileNameBase() const;

    // --- Opening and reloading ---
    bool OpenDataFile(const wxString& path);
    bool ReloadOpendAsciiData(int setFlags, int clearFlags, const wxString& charType);
    bool ReloadOpenedBinaryData(int setFlags, int clearFlags, const wxString& basicType);
    bool ReloadParsedData(int setFlags, int clearFlags, const wxString& charType);
    bool ReloadAsciiData(PsFileInfo& info, PsFileType& displayType);
    bool ReloadBinaryData(PsFileInfo& info, PsFileType& displayType);

    // --- Output settings (indexes into nl_chr and iStartAddr) ---
    int NewLineAscii;
    int NewLineUtf8;
    bool IncludeBOM;
    int StartAddr;

private:
    // Reads everything from the handle's current position to the end of the file. The handle is left at
    // the end. False when the handle is closed or a read fails.
    static bool ReadRemaining(PsFileInfo& info, std::vector<unsigned char>& bytes);
    // Writes to an open output handle; a short or failed write is remembered in outWriteFailed.
    void WriteBytes(PsFileInfo& info, const void* data, size_t len);
    void WriteString(PsFileInfo& info, const std::string& bytes) { WriteBytes(info, bytes.data(), bytes.size()); }
    // Moves an open handle to the data start offset, where every re-read begins.
    static void SeekToDataStart(PsFileInfo& info);
    // Fills the error information with an error of `code` raised at `location`, shows it; returns false.
    bool ShowError(int location, enumPsErrCode code);
    // Loads one code table file into `table`; 0, or 1 after showing the error when it cannot be read.
    int LoadCodeTable(CodeMapTable& table, const wxString& fileName, bool allowEmptyName, bool quotedText,
                      int location);

    // Empties the display lines; then the report of `result` may head them.
    void ClearDisplay();
    void ReportToDisplay(ParseResult& result);

    wxString appFolder;
    wxString tableFolder;       // holds basic_code.dat and char_code.dat; ends with a separator
    PsErrInfo errInfo;
    PsFileInfo openedData;
    PsFileInfo outData;
    int lineAddr;               // running line address while the encoder writes intermediate code
    PsFileType parsedType;      // the form of the display lines
    wxArrayString parsedData;   // the display lines
    unsigned long parsedProblems;   // problems in the report at the top of the display lines
    CodeMapTable charTable;
    CodeMapTable basicTable;
    bool outWriteFailed;        // a write to the output file failed during the current export
};
