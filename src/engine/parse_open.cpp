// Opening an input file and the reload pipeline that rebuilds the display lines whenever the user changes
// how the opened file is read or shown; the opened program's Ascii text lines are read once per reading.
#include "parse.h"
#include "dragondos_file.h"
#include "translate.h"

#include "fileio.h"

namespace {

// Flags are changed before names, so that the name setters have the last word on their flags.
void ChangeFlags(PsFileType& type, int setFlags, int clearFlags)
{
    type.SetFlag(clearFlags, false);
    type.SetFlag(setFlags, true);
}

}  // namespace

bool Parse::OpenDataFile(const std::string& path)
{
    std::string bytes;
    const enumPsErrCode readError = ReadWholeFile(path, bytes);
    if (readError != psErrUnknown)
        return ShowError(psLocFileNotFound, readError, path);
    return OpenData(path, std::move(bytes));
}

bool Parse::OpenData(const std::string& name, std::string bytes)
{
    PsFileInfo fresh;
    fresh.name = name;
    fresh.Open(std::move(bytes));
    if (!CheckDataFormat(fresh))
        return false;

    CloseDataFile();
    openedData = std::move(fresh);
    asciiCache = std::move(pendingCache);
    pendingCache = AsciiCache();
    return true;
}

std::string Parse::CacheKey(const PsFileInfo& info, const PsFileType& type)
{
    if (!info.type.GetFlag(psFlagText))
        return "basic:" + (type.GetFlag(psFlagBasicType) ? type.GetBasicType() : std::string());
    if (!info.type.GetFlag(psFlagUtf8))
        return "ascii";
    return "utf8:" + info.type.GetCharType();
}

void Parse::ReportDragonDosLength(const PsFileInfo& info, ParseResult& result)
{
    if (info.dataOffset != static_cast<int>(dragondos::HeaderSize))
        return;
    const auto header =
        dragondos::ReadFileHeader(reinterpret_cast<const unsigned char*>(info.bytes.data()), info.bytes.size());
    if (header && dragondos::LengthCountsHeader(*header, info.bytes.size()))
        result.Add(0, 0, 0, _("Binary->Ascii"), prErrLengthCountsHeader);
}

Parse::AsciiCache Parse::ReadOpenedAscii(PsFileInfo& info, const PsFileType& type, ParseResult& result)
{
    AsciiCache read;
    read.valid = true;
    read.key = CacheKey(info, type);
    auto lines = std::make_shared<TextLines>();
    info.position = static_cast<size_t>(info.dataOffset);
    if (!info.type.GetFlag(psFlagText)) {
        ReportDragonDosLength(info, read.result);
        PsFileType decodeType(type);
        read.complete = ReadBinaryToAscii(info, decodeType, *lines, &read.result);
    } else if (!info.type.GetFlag(psFlagUtf8)) {
        ReadAsciiText(info, *lines, false);
    } else {
        TextLines textLines;
        ReadAsciiText(info, textLines, true);
        read.complete = ConvUTF8ToAscii(info.type, textLines, lines.get(), &read.result);
    }
    read.lines = std::move(lines);
    result.Append(read.result);
    return read;
}

std::shared_ptr<const TextLines> Parse::OpenedAsciiLines(PsFileInfo& info, const PsFileType& type,
                                                         ParseResult& result, bool* complete)
{
    if (&info != &openedData) {
        AsciiCache read = ReadOpenedAscii(info, type, result);
        if (complete)
            *complete = read.complete;
        return read.lines;
    }
    if (asciiCache.valid && asciiCache.key == CacheKey(info, type))
        result.Append(asciiCache.result);
    else
        asciiCache = ReadOpenedAscii(info, type, result);
    if (complete)
        *complete = asciiCache.complete;
    return asciiCache.lines;
}

bool Parse::ReloadOpendAsciiData(int setFlags, int clearFlags, const std::string& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(openedData.type, setFlags, clearFlags);
    openedData.type.SetCharType(charType);
    if (!ReloadAsciiData(openedData, displayType))
        return false;
    // Read in another form the listing may hold other words: its BASIC type is chosen again.
    if (parsedAscii)
        openedData.type.SetBasicType(ListingBasicType(*parsedAscii));
    return true;
}

bool Parse::ReloadOpenedBinaryData(int setFlags, int clearFlags, const std::string& basicType)
{
    if (!IsOpenedDataFile() || openedData.type.GetFlag(psFlagText))
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(openedData.type, setFlags, clearFlags);
    openedData.type.SetBasicType(basicType);
    displayType.SetBasicType(basicType);
    return ReloadBinaryData(openedData, displayType);
}

bool Parse::ReloadParsedData(int setFlags, int clearFlags, const std::string& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(displayType, setFlags, clearFlags);
    displayType.SetCharType(charType);
    if (openedData.type.GetFlag(psFlagText))
        return ReloadAsciiData(openedData, displayType);
    return ReloadBinaryData(openedData, displayType);
}

bool Parse::ReloadBinaryData(PsFileInfo& info, PsFileType& displayType)
{
    ParseResult result;
    ClearDisplay();
    std::shared_ptr<const TextLines> asciiLines = OpenedAsciiLines(info, displayType, result);
    ReportToDisplay(result);
    parsedType = displayType;
    ShowAsciiLines(std::move(asciiLines));
    return true;
}

bool Parse::ReloadAsciiData(PsFileInfo& info, PsFileType& displayType)
{
    ParseResult result;
    ClearDisplay();
    std::shared_ptr<const TextLines> asciiLines = OpenedAsciiLines(info, info.type, result);
    ReportToDisplay(result);
    parsedType = displayType;
    ShowAsciiLines(std::move(asciiLines));
    return true;
}
