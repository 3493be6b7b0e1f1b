// Opening an input file and the reload pipeline that rebuilds the display lines whenever the user changes
// how the opened file is read or shown; the opened program's Ascii text lines are read once per reading.
#include "parse.h"
#include "dragondos_file.h"
#include "parse_intermediate.h"
#include "program_refs.h"
#include "translate.h"

#include "fileio.h"

#include <utility>

namespace {

// Flags are changed before names, so that the name setters have the last word on their flags.
void ChangeFlags(PsFileType& type, int setFlags, int clearFlags)
{
    // Clearing runs before setting, so a bit named in both masks ends up set: with clearFlags
    // psFlagText|psFlagUtf8 and setFlags psFlagText, the text flag stays on and the UTF-8 flag
    // goes off.
    type.SetFlag(clearFlags, false);
    type.SetFlag(setFlags, true);
}

}  // namespace

bool Parse::OpenDataFile(const std::string& path)
{
    std::string bytes;
    // ReadWholeFile reports success as psErrUnknown; any other code is shown as a file-not-found
    // error and nothing is opened.
    const enumPsErrCode readError = ReadWholeFile(path, bytes);
    if (readError != psErrUnknown)
        return ShowError(psLocFileNotFound, readError, path);
    return OpenData(path, std::move(bytes));
}

bool Parse::OpenData(const std::string& name, std::string bytes, const ParseResult& sourceDamage)
{
    // A file kept from an earlier refused open is dropped on every attempt, whether or not this
    // one succeeds.
    stoppedData = PsFileInfo();
    PsFileInfo fresh;
    fresh.name = name;
    fresh.Open(std::move(bytes));
    // Detection reports into the display already: the damage must head that report.
    ParseResult previousDamage = std::exchange(openedDamage, sourceDamage);
    // On refusal the old damage goes back, since the old file stays open. Only the two
    // too-many-invalid errors keep the refused file and its damage aside in stoppedData and
    // stoppedDamage.
    if (!CheckDataFormat(fresh)) {
        openedDamage = std::move(previousDamage);
        if (errInfo.code == psErrTooManyInvalidBasicCodes || errInfo.code == psErrTooManyInvalidChars) {
            stoppedData = std::move(fresh);
            stoppedDamage = sourceDamage;
        }
        return false;
    }

    CloseDataFile();
    // The damage is assigned again after the old file is closed, so the new file's damage is what
    // remains.
    openedDamage = sourceDamage;
    openedData = std::move(fresh);
    // The Ascii lines read during detection become the opened file's cache. pendingCache is
    // emptied so that a later open cannot take them.
    asciiCache = std::move(pendingCache);
    pendingCache = AsciiCache();
    return true;
}

std::string Parse::CacheKey(const PsFileInfo& info, const PsFileType& type)
{
    // The key holds only what changes the Ascii reading. Binary programs are keyed by the BASIC
    // type of `type`, which gives just "basic:" when psFlagBasicType is clear. Plain Ascii text
    // has a single key. UTF-8 text is keyed by the file's own character type, not by `type`.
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

namespace {

// The length of the program that the file header of `info` gives (FF + length, or DragonDOS); nothing for a
// program without one.
std::optional<size_t> HeaderProgramLength(const PsFileInfo& info)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(info.bytes.data());
    if (info.dataOffset == static_cast<int>(dragondos::HeaderSize)) {
        const auto header = dragondos::ReadFileHeader(bytes, info.bytes.size());
        return header ? std::optional<size_t>(header->length) : std::nullopt;
    }
    if (info.dataOffset == static_cast<int>(intermediate::HeaderSize))
        return size_t{bytes[intermediate::LengthOffset]} << 8 | bytes[intermediate::LengthOffset + 1];
    return std::nullopt;
}

}  // namespace

void Parse::ReportProgramEndsEarly(const PsFileInfo& info, const std::optional<ProgramLayout>& listed,
                                   ParseResult& result)
{
    const std::optional<size_t> length = HeaderProgramLength(info);
    if (!length)
        return;
    const size_t dataStart = static_cast<size_t>(info.dataOffset);
    // The layout found while decoding is reused when given; otherwise the lines are walked again
    // from the data start.
    const ProgramLayout layout = listed ? *listed : ReadProgramLayout(info.bytes, dataStart, ProgramLines::Counted);
    // The declared end is clamped to the file size. For example, dataStart 9, length 100 and a
    // 200-byte file give 109. If the listing ends at 80 and a nonzero byte lies at 85, the report
    // reads 29 bytes at offset 80, placed one line past the last listed line.
    const size_t declaredEnd = std::min(dataStart + *length, info.bytes.size());
    const size_t listedEnd = layout.TailOffset();
    if (!layout.endMarker || listedEnd >= declaredEnd)
        return;
    // Zeros up to the declared length are padding, not a program that a zeroed link cut off.
    const size_t unlisted = info.bytes.find_first_not_of('\0', listedEnd);
    if (unlisted == std::string::npos || unlisted >= declaredEnd)
        return;
    result.Add(static_cast<long>(layout.lineCount + 1), 0, 0, _("Binary->Ascii"), prErrProgramEndsEarly,
               FillIn(_("(%s bytes at offset %s)"),
                      {std::to_string(declaredEnd - listedEnd), std::to_string(listedEnd)}));
}

Parse::AsciiCache Parse::ReadOpenedAscii(PsFileInfo& info, const PsFileType& type, ParseResult& result)
{
    AsciiCache read;
    read.valid = true;
    read.key = CacheKey(info, type);
    auto lines = std::make_shared<TextLines>();
    // Each read restarts at the program's first byte, so rereading the same PsFileInfo gives the
    // same lines.
    info.position = static_cast<size_t>(info.dataOffset);
    if (!info.type.GetFlag(psFlagText)) {
        ReportDragonDosLength(info, read.result);
        // Decoding works on a copy, so the caller's type is left as it was.
        PsFileType decodeType(type);
        std::optional<ProgramLayout> listed;
        read.complete = ReadBinaryToAscii(info, decodeType, *lines, &read.result, &read.invalidCodes, &listed);
        ReportProgramEndsEarly(info, listed, read.result);
    } else if (!info.type.GetFlag(psFlagUtf8)) {
        ReadAsciiText(info, *lines, false);
    } else {
        TextLines textLines;
        ReadAsciiText(info, textLines, true);
        read.complete = ConvUTF8ToAscii(info.type, textLines, lines.get(), &read.result);
    }
    read.lines = std::move(lines);
    // The messages are stored with the lines and also passed to the caller, so a later cache hit
    // can replay them.
    result.Append(read.result);
    return read;
}

std::shared_ptr<const TextLines> Parse::OpenedAsciiLines(PsFileInfo& info, const PsFileType& type,
                                                         ParseResult& result, bool* complete)
{
    // Only the opened file is cached; any other PsFileInfo is read afresh on each call.
    if (&info != &openedData) {
        AsciiCache read = ReadOpenedAscii(info, type, result);
        if (complete)
            *complete = read.complete;
        return read.lines;
    }
    // A hit replays the stored messages, so the display reports the same problems as a fresh read
    // would.
    if (asciiCache.valid && asciiCache.key == CacheKey(info, type)) {
        result.Append(asciiCache.result);
    } else {
        // The lines read before are let go first, so that a large program is not held twice.
        asciiCache = AsciiCache();
        asciiCache = ReadOpenedAscii(info, type, result);
    }
    if (complete)
        *complete = asciiCache.complete;
    return asciiCache.lines;
}

bool Parse::ReloadOpendAsciiData(int setFlags, int clearFlags, const std::string& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    // This changes how the file itself is read, while the display type stays as it was.
    // ReloadAsciiData reads with info.type, so the new flags and character type change the cache
    // key.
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
    // Refused for text files, whose reading does not depend on a BASIC type.
    if (!IsOpenedDataFile() || openedData.type.GetFlag(psFlagText))
        return false;
    PsFileType displayType(parsedType);
    ChangeFlags(openedData.type, setFlags, clearFlags);
    openedData.type.SetBasicType(basicType);
    // The display type also takes the BASIC type because ReloadBinaryData keys the cache with it.
    // A new BASIC type therefore misses the cache and decodes again.
    displayType.SetBasicType(basicType);
    return ReloadBinaryData(openedData, displayType);
}

bool Parse::ReloadParsedData(int setFlags, int clearFlags, const std::string& charType)
{
    if (!IsOpenedDataFile())
        return false;
    PsFileType displayType(parsedType);
    // Only the display type changes. For a text file the cache key comes from the file's type, so
    // the cached lines are reused.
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
    // parsedType follows the display type only after the read, so the read's report is made before
    // the shown type changes.
    parsedType = displayType;
    ShowAsciiLines(std::move(asciiLines));
    return true;
}

bool Parse::ReloadAsciiData(PsFileInfo& info, PsFileType& displayType)
{
    ParseResult result;
    ClearDisplay();
    // The file's own type drives the reading; displayType only becomes parsedType.
    std::shared_ptr<const TextLines> asciiLines = OpenedAsciiLines(info, info.type, result);
    ReportToDisplay(result);
    parsedType = displayType;
    ShowAsciiLines(std::move(asciiLines));
    return true;
}
