// Checks of whole tokenised programs with the shipped code tables (see program_checks.h).
#include "program_checks.h"

#include "dragondos_file.h"

#include <algorithm>

namespace programcheck {

std::vector<std::string> ListingLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    // Appending a new line flushes a last line that has no line end. A "\r\n" pair ends the line
    // at "\r", and the "\n" then finds the line empty, so "A\r\n\r\nB" gives {"A", "B"}. A line of
    // blanks is not empty and is kept.
    for (char c : text + '\n') {
        if (c != '\r' && c != '\n') {
            line += c;
        } else if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

long Field(const std::string& file, size_t pos)
{
    // Both bytes are read as unsigned, so 0x01 0x02 gives 258 and 0xFF 0xFF gives 65535, never a
    // negative value. The caller must leave at least two bytes at `pos`.
    return static_cast<unsigned char>(file[pos]) * 256L + static_cast<unsigned char>(file[pos + 1]);
}

SavedProgram ReadProgram(const std::string& file)
{
    SavedProgram program;
    // The lines follow the Color Computer's 3-byte header or the DragonDOS 9-byte one.
    size_t pos = !file.empty() && static_cast<unsigned char>(file[0]) == dragondos::HeadMarker ? dragondos::HeaderSize : 3;
    // A line needs its link and number (4 bytes). A zero link is the end-of-program marker and
    // ends the loop.
    while (pos + 4 <= file.size() && (file[pos] != 0 || file[pos + 1] != 0)) {
        // The search starts after the link and number, so their zero bytes do not end the text. A
        // last line with no terminating zero runs to the end of the bytes, because min clamps
        // npos.
        const size_t end = std::min(file.find('\0', pos + 4), file.size());
        program.lines.push_back({Field(file, pos), Field(file, pos + 2), file.substr(pos + 4, end - pos - 4)});
        // Without a terminator, pos passes the end of the bytes and the loop condition stops the
        // loop.
        pos = end + 1;
    }
    // This is the position where the loop stopped. It is the marker's first byte when a zero link
    // was found, and otherwise wherever the bytes ran out.
    program.markerAt = pos;
    return program;
}

std::vector<ProgramLine> ProgramLines(const std::string& file)
{
    return ReadProgram(file).lines;
}

bool IsCut(const ProgramLine& line)
{
    // Exactly 512 token bytes fit the buffer; 513 are cut.
    return line.tokens.size() > EncoderLineBuffer;
}

PsFileType AsciiTextType(const std::string& basicType)
{
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetBasicType(basicType);
    return type;
}

PsFileType IntermediateType(const std::string& basicType)
{
    PsFileType type;
    type.SetBasicType(basicType);
    return type;
}

PsFileType Utf8TextType(const std::string& charType)
{
    PsFileType type;
    type.SetFlag(psFlagText, true);
    type.SetCharType(charType);
    return type;
}

std::string ProgramTest::Export(PsFileType type, const std::string& fileName, bool clean)
{
    const std::string path = out.File(fileName);
    // These are EXPECTs rather than ASSERTs, so a failed open or export still returns whatever the
    // path holds. The parsed text is added to a failed export's message.
    EXPECT_TRUE(parser.OpenOutFile(path, type));
    EXPECT_EQ(parser.ExportData(), clean) << DisplayText();
    return testutil::ReadFile(path);
}

std::string ProgramTest::ExportListing(const std::string& fileName)
{
    // The listing takes the BASIC type detected for the opened file.
    return Export(AsciiTextType(parser.GetOpenedBasicType()), fileName);
}

std::string ProgramTest::DisplayText()
{
    TextLines lines;
    parser.GetParsedData(lines);
    std::string text;
    for (std::string_view line : lines) {
        text += text.empty() ? "" : "\n";
        text += line;
    }
    return text;
}

std::string ProgramTest::Encoded(const std::string& basicType, const TextLines& lines)
{
    PsFileType type = IntermediateType(basicType);
    PsFileInfo file;
    file.Open(std::string());
    ParseResult result;
    // The encoder's output collects in file.bytes, and each problem it reports is checked in the
    // loop below.
    parser.ParseAsciiToBinary(type, lines, file, &result);
    // A keyword of a later dialect stored as letters is reported; nothing else may be.
    for (unsigned long i = 0; i < result.GetCount(); ++i)
        EXPECT_EQ(result.Item(i).code, prErrKeywordAsLetters);
    return file.bytes;
}

std::string ProgramTest::StoredTokens(const std::string& basicType, const std::string& typed)
{
    const std::vector<ProgramLine> stored = ProgramLines(Encoded(basicType, {typed}));
    // If the encoder gives no line or several lines, an empty string comes back and fails the
    // comparison instead of indexing. `typed` must carry its own line number.
    return stored.size() == 1 ? stored[0].tokens : std::string();
}

std::string ProgramTest::DetectedListing(const ProgramCase& program)
{
    EXPECT_TRUE(Open(program.file));
    EXPECT_EQ(parser.GetOpenedBasicType(), program.basicType);
    // The fixed name matters: CheckListingEncodesBack reopens "listing.txt" from the output
    // folder.
    return ExportListing("listing.txt");
}

namespace {

bool IsChanged(const ProgramCase& program, const ProgramLine& line)
{
    const std::vector<long>& changed = program.changedLines;
    return std::find(changed.begin(), changed.end(), line.number) != changed.end();
}


}  // namespace

std::string ProgramTest::CheckListingEncodesBack(const ProgramCase& program)
{
    const std::vector<std::string> listing = ListingLines(DetectedListing(program));
    // The lines before are read from the raw file bytes, so they are independent of the parser. If
    // any line is cut, the export below must report problems.
    const std::vector<ProgramLine> before = ProgramLines(testutil::ReadFile(program.file));
    const bool anyCut = std::any_of(before.begin(), before.end(), IsCut);
    if (listing.empty())
        return std::string();   // an empty listing is an empty file, which is not opened

    // Reopening the listing makes it the opened file to encode. The encoded file is then reopened
    // so that it can be relisted, and its dialect must be detected again.
    EXPECT_TRUE(Open(out.File("listing.txt")));
    const std::string encoded = Export(IntermediateType(program.basicType), "encoded.bas", !anyCut);
    const std::vector<ProgramLine> after = ProgramLines(encoded);
    EXPECT_TRUE(Open(out.File("encoded.bas")));
    EXPECT_EQ(parser.GetOpenedBasicType(), program.basicType);
    const std::vector<std::string> relisted = ListingLines(ExportListing("relisted.txt"));

    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(relisted.size(), listing.size());
    // The per-line loop indexes all four vectors, so it runs only when the counts agree.
    if (after.size() != before.size() || relisted.size() != listing.size())
        return encoded;
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].number);
        EXPECT_EQ(after[i].number, before[i].number);
        // A line's tokens may differ exactly when its number is in changedLines, so cut lines must
        // be listed there too.
        EXPECT_EQ(IsChanged(program, before[i]), after[i].tokens != before[i].tokens);
        if (IsCut(before[i])) {
            // A cut line keeps its first 512 token bytes. Its relisting is a strict prefix of the
            // original listing line.
            EXPECT_EQ(after[i].tokens, before[i].tokens.substr(0, EncoderLineBuffer));
            EXPECT_EQ(listing[i].compare(0, relisted[i].size(), relisted[i]), 0);
            EXPECT_LT(relisted[i].size(), listing[i].size());
        } else {
            EXPECT_EQ(relisted[i], listing[i]);
        }
    }
    return encoded;
}

void ProgramTest::CheckListingComesBackFromUtf8(const ProgramCase& program)
{
    std::vector<std::string> charTypes;
    parser.GetCharTypes(charTypes);
    // The test stops unless exactly three character types exist.
    ASSERT_EQ(charTypes.size(), 3u);
    const std::vector<std::string> listing = ListingLines(DetectedListing(program));
    const TextLines asciiLines(listing.begin(), listing.end());
    for (const std::string& charType : charTypes) {
        SCOPED_TRACE(charType);
        PsFileType type = Utf8TextType(charType);
        TextLines utf8Lines, back;
        ParseResult shown, read;
        // Every character type must take the listing to UTF-8 and back with no problem in either
        // direction, and give the same lines.
        ASSERT_TRUE(parser.ConvAsciiToUTF8(asciiLines, type, &utf8Lines, &shown));
        ASSERT_TRUE(parser.ConvUTF8ToAscii(type, utf8Lines, &back, &read));
        EXPECT_EQ(shown.GetCount() + read.GetCount(), 0u);
        EXPECT_EQ(back, asciiLines);
    }
}

}  // namespace programcheck
