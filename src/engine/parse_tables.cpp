// The code table loader: reads basic_code.dat and char_code.dat into the parser's two code tables.
#include "parse.h"

#include "charset_codes.h"
#include "fileio.h"
#include "parse_intermediate.h"
#include "table_file.h"

int Parse::LoadCharCodeTable()
{
    characterCodes.clear();
    if (LoadCodeTable(charTable, CharTableFileName, false, true, psLocLoadCharCodeTable) != 0)
        return 1;
    if (charTable.GetSectionCount() == 0) {
        // Detection and the display fall back to the first character type, so a table without one is
        // refused here rather than failing later.
        errInfo.SetInfo(psLocNoCharType, psErrTypeError, psErrNoCharType, CharTableFileName);
        errInfo.ShowMsgBox();
        return 1;
    }
    return 0;
}

int Parse::LoadBasicCodeTable()
{
    keywordSections.clear();
    return LoadCodeTable(basicTable, BasicTableFileName, true, false, psLocLoadBasicCodeTable);
}

int Parse::LoadCodeTable(CodeMapTable& table, const std::string& fileName, bool allowEmptyName, bool quotedText,
                         int location)
{
    std::string bytes;
    const std::string path = tableFolder + fileName;
    const enumPsErrCode readError = ReadWholeFile(path, bytes);
    if (readError != psErrUnknown) {
        ShowTableError(location, readError, path);
        return 1;
    }
    TableDecoding decoding;
    ForEachTableLine(bytes, TableSyntax{allowEmptyName, quotedText}, decoding,
                     [&table](unsigned long, const TableLineView& line) {
                         if (line.kind == TableLineKind::SectionHeader)
                             table.AddSection(std::string(line.sectionName));
                         else if (line.kind == TableLineKind::Entry)
                             table.AddItem(line.entry.code.data(), line.entry.codeLength, line.entry.text,
                                           line.entry.attributes);
                     });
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
