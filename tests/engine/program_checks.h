// Checks of whole tokenised programs with the shipped code tables, shared by the tests of the outside corpus
// of real programs and of our own fixtures: detection and listing, encoding the listing back, and the listing
// through UTF-8 text in every character type.
#pragma once

#include "parse.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace programcheck {

inline const char* const ColorBasic = "";   // the common section
inline const char* const Extended = "Extended Color BASIC";
inline const char* const Disk = "Disk Extended Color BASIC";
inline const char* const Super = "Super Extended Color BASIC";

inline const char* const Screen32 = "Color Computer 32-column screen";
inline const char* const Screen40 = "Color Computer 3 40/80-column screen";
inline const char* const PlainBytes = "Plain bytes (ISO-8859-1)";

const size_t EncoderLineBuffer = 512;   // token bytes of one encoded line

// The lines of a text in any line-end convention; empty lines (the leading new line) are left out.
std::vector<std::string> ListingLines(const std::string& text);

// One program line of an intermediate-code file; the header is not kept.
struct ProgramLine {
    long link;
    long number;
    std::string tokens;
};

// The 16-bit number, most significant byte first, at `pos` of `file`.
long Field(const std::string& file, size_t pos);

// An intermediate-code file (either machine's header) read byte by byte: its lines up to the end-of-program marker or the end of the
// bytes, and where the marker begins.
struct SavedProgram {
    std::vector<ProgramLine> lines;
    size_t markerAt;
};
SavedProgram ReadProgram(const std::string& file);

// The lines of intermediate code up to the end-of-program marker or the end of the bytes.
std::vector<ProgramLine> ProgramLines(const std::string& file);

// A line too long for the encoder's line buffer, which the encoder cuts.
bool IsCut(const ProgramLine& line);

PsFileType AsciiTextType(const std::string& basicType);
PsFileType IntermediateType(const std::string& basicType);
PsFileType Utf8TextType(const std::string& charType);

// A tokenised program and what it must give: its highest dialect, and the program lines that do not come back
// byte for byte through listing and encoding (longer than the encoder's line buffer, or listed why).
struct ProgramCase {
    std::string file;
    std::string basicType;
    std::vector<long> changedLines;
};

// A parser on the shipped tables whose messages are captured, with a folder for its output files.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parser.Init()); }

    bool Open(const std::string& path) { return parser.OpenDataFile(path); }

    // Exports the opened file as `type` into the output folder and returns the bytes written. The export
    // reports problems exactly when `clean` is false.
    std::string Export(PsFileType type, const std::string& fileName, bool clean = true);

    // The listing of the opened intermediate code in its detected BASIC type, as an Ascii text file.
    std::string ExportListing(const std::string& fileName);

    std::string DisplayText();

    // The intermediate code that the encoder writes for Ascii text lines in `basicType`, which must convert
    // without problems.
    std::string Encoded(const std::string& basicType, const TextLines& lines);

    // The token stream that the encoder stores for one typed program line in `basicType`.
    std::string StoredTokens(const std::string& basicType, const std::string& typed);

    // Opens the program, expects its highest dialect to be detected and returns its listing as exported.
    std::string DetectedListing(const ProgramCase& program);

    // Lists the program, encodes the listing again and lists that: the same line numbers, the same tokens
    // except in the changed lines (a line cut to the line buffer keeps its first bytes), and the same
    // listing. Returns the encoded file.
    std::string CheckListingEncodesBack(const ProgramCase& program);

    // The program's listing read back from UTF-8 text in every character type is the listing.
    void CheckListingComesBackFromUtf8(const ProgramCase& program);

    testutil::MessageCapture messages;
    TempFolder out;
    Parse parser{testutil::AppDir()};
};

}  // namespace programcheck
