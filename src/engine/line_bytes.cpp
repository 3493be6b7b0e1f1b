// The bytes of each program line: split from intermediate code as read, or made by tokenising the listing
// that is open, for the bytes view of the window.
#include "line_bytes.h"

#include "parse.h"
#include "parse_intermediate.h"

#include <algorithm>

std::vector<std::string> SplitProgramLines(std::string_view program)
{
    std::vector<std::string> lines;
    const size_t size = program.size();
    for (size_t pos = 0; pos < size;) {
        const unsigned char high = static_cast<unsigned char>(program[pos]);
        const unsigned char low = pos + 1 < size ? static_cast<unsigned char>(program[pos + 1]) : 0;
        if ((high << 8 | low) == 0)
            break;
        const size_t textStart = std::min(pos + intermediate::LinkSize + intermediate::LineNumberSize, size);
        const size_t terminator = program.find(static_cast<char>(intermediate::LineEnd), textStart);
        const size_t end = terminator == std::string_view::npos ? size : terminator + 1;
        lines.emplace_back(program.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::vector<std::string> Parse::GetParsedLineBytes(const std::string& basicType)
{
    if (!IsOpenedDataFile() || !parsedAscii)
        return {};
    if (!openedData.type.GetFlag(psFlagText)) {
        const size_t start = std::min(static_cast<size_t>(openedData.dataOffset), openedData.bytes.size());
        return SplitProgramLines(std::string_view(openedData.bytes).substr(start));
    }
    // A listing: the lines as its export to intermediate code would write them.
    PsFileType type;
    type.SetBasicType(basicType);
    PsFileInfo tokenised;
    tokenised.opened = true;
    ParseAsciiToBinary(type, *parsedAscii, tokenised, nullptr);
    return SplitProgramLines(std::string_view(tokenised.bytes).substr(
        std::min(intermediate::HeaderSize, tokenised.bytes.size())));
}
