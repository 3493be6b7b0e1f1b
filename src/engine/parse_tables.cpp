// The code table loader: reads basic_code.dat and char_code.dat into the parser's two code tables.
#include "parse.h"

#include "charset_codes.h"
#include "fileio.h"
#include "parse_intermediate.h"
#include "table_file.h"

namespace {

// Adds the sections of the table file `bytes` to `table`, with their items.
void FillCodeTable(CodeMapTable& table, std::string_view bytes, const TableSyntax& syntax)
{
    TableDecoding decoding;
    ForEachTableLine(bytes, syntax, decoding, [&table](unsigned long, const TableLineView& line) {
        if (line.kind == TableLineKind::SectionHeader)
            table.AddSection(std::string(line.sectionName));
        else if (line.kind == TableLineKind::Entry)
            table.AddItem(line.entry.code.data(), line.entry.codeLength, line.entry.text, line.entry.attributes);
    });
}

}  // namespace

int Parse::LoadCharCodeTable()
{
    // The items of a table loaded before come first, as they did when they were read at once.
    CharTableItems();
    characterCodes.clear();
    std::string bytes;
    if (ReadCodeTableFile(CharTableFileName, psLocLoadCharCodeTable, bytes) != 0)
        return 1;
    const CodeMapSection* current = charTable.GetCurrentSection();
    std::optional<std::string> sectionBefore = current ? std::optional(current->GetName()) : std::nullopt;
    TableDecoding decoding;
    ForEachSectionName(bytes, CharTableSyntax, decoding,
                       [this](std::string_view name) { charTable.AddSection(std::string(name)); });
    if (charTable.GetSectionCount() == 0) {
        // Detection and the display fall back to the first character type, so a table without one is
        // refused here rather than failing later.
        errInfo.SetInfo(psLocNoCharType, psErrTypeError, psErrNoCharType, CharTableFileName);
        errInfo.ShowMsgBox();
        return 1;
    }
    unreadCharItems = UnreadItems{std::move(bytes), std::move(sectionBefore)};
    return 0;
}

const CodeMapTable& Parse::CharTableItems() const
{
    if (unreadCharItems) {
        // The sections are there already: each header makes its own current again for its items. Before the
        // first, the section current before the headers were read takes the entries; without one, none does
        // (no character type has the empty name, which the character table's syntax does not allow).
        charTable.SelectSection(unreadCharItems->sectionBefore.value_or(std::string()));
        FillCodeTable(charTable, unreadCharItems->bytes, CharTableSyntax);
        unreadCharItems.reset();
    }
    return charTable;
}

int Parse::LoadBasicCodeTable()
{
    keywordSections.clear();
    dragonBasicTypes.clear();
    return LoadCodeTable(basicTable, BasicTableFileName, true, false, psLocLoadBasicCodeTable);
}

int Parse::LoadCodeTable(CodeMapTable& table, const std::string& fileName, bool allowEmptyName, bool quotedText,
                         int location)
{
    std::string bytes;
    if (ReadCodeTableFile(fileName, location, bytes) != 0)
        return 1;
    FillCodeTable(table, bytes, TableSyntax{allowEmptyName, quotedText});
    return 0;
}

int Parse::ReadCodeTableFile(const std::string& fileName, int location, std::string& bytes)
{
    const std::string path = tableFolder + fileName;
    const enumPsErrCode readError = ReadWholeFile(path, bytes);
    if (readError != psErrUnknown) {
        ShowTableError(location, readError, path);
        return 1;
    }
    return 0;
}

void Parse::ShowTableError(int location, enumPsErrCode code, const std::string& path)
{
    if (tableFolderChosen) {
        errInfo.SetInfo(location, psErrTypeError, code, path);
        errInfo.message += "\n" + errInfo.ErrMsg(psErrTableFolder) + " (" + tableFolder + ")";
    } else {
        errInfo.SetInfo(location, psErrTypeError, code, psErrFilePlacement, path);
    }
    errInfo.ShowMsgBox();
}

int Parse::HexStrToBytes(const std::string& text, unsigned char* buf, unsigned long len)
{
    return ::HexStrToBytes(text, buf, len);
}
