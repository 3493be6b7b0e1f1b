// The round-trip check: a program is exported to another form and back through the session, in memory, and
// the result compared with the original, program line by program line or listing line by listing line.
#include "roundtrip.h"

#include "parse_intermediate.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// While it lives, the messages that the parser shows are kept instead of shown.
class MessageKeeper {
public:
    MessageKeeper()
        : previous(SetPsErrPresenter([this](enumPsErrType, enumPsErrCode, const std::string&,
                                            const std::string& message) { messages.push_back(message); }))
    {
    }
    ~MessageKeeper() { SetPsErrPresenter(previous); }
    MessageKeeper(const MessageKeeper&) = delete;
    MessageKeeper& operator=(const MessageKeeper&) = delete;

    bool Any() const { return !messages.empty(); }
    std::string All() const
    {
        std::string all;
        for (const std::string& message : messages)
            all += (all.empty() ? "" : " ") + message;
        return all;
    }

private:
    std::vector<std::string> messages;
    PsErrPresenter previous;
};

// The output settings in force during the check: the defaults, with the start address chosen for it; the
// user's are back afterwards.
class DefaultSettings {
public:
    explicit DefaultSettings(Session& session) : settings(session.Settings()), saved(settings)
    {
        settings = OutputSettings();
    }
    ~DefaultSettings() { settings = saved; }
    DefaultSettings(const DefaultSettings&) = delete;
    DefaultSettings& operator=(const DefaultSettings&) = delete;

    void SetStartAddr(int index) { settings.StartAddr = index; }

private:
    OutputSettings& settings;
    const OutputSettings saved;
};

// How a program is read: the bytes as opened and the selections that were made on them.
struct Reading {
    std::string name;
    std::string bytes;
    ExportForm form;
    std::string basicType;
    std::string charType;   // of UTF-8 text
};

ExportForm FormOf(const PsFileType& type)
{
    if (!type.GetFlag(psFlagText))
        return ExportForm::Intermediate;
    return type.GetFlag(psFlagUtf8) ? ExportForm::Utf8 : ExportForm::Ascii;
}

// Opens the bytes of `reading` in the session and selects its form and types as the panel's controls do;
// false when the parser refused them or they are not read in that form. A reading made on the way is moved
// in rather than copied: a listing of a large program is many times its size.
bool OpenAs(Session& session, Reading reading)
{
    if (!session.OpenData(reading.name, std::move(reading.bytes)))
        return false;
    bool selected = true;
    if (reading.form == ExportForm::Ascii)
        selected = session.SelectAscii();
    else if (reading.form == ExportForm::Utf8)
        selected = session.SelectInputCharType(reading.charType);
    session.SelectBasicType(reading.basicType);
    return selected && FormOf(session.OpenedType()) == reading.form;
}

// One conversion of the way: the export of the opened program into `form`, in memory.
std::string ExportOpened(Session& session, ExportForm form, const std::string& charType)
{
    PsFileType type = session.ExportType(form, charType);
    std::string bytes;
    session.Parser().ExportToMemory(type, bytes);
    return bytes;
}

// Exports the program as `reading` reads it into the form `via`, opens that export and exports it back
// into the reading's form. Empty when a step showed an error; `messages` holds it.
std::optional<std::string> ThereAndBack(Session& session, const Reading& reading, ExportForm via,
                                        const MessageKeeper& messages)
{
    // What the session holds is let go before each reading, so that a large program is never held twice.
    session.Close();
    if (!OpenAs(session, reading))
        return std::nullopt;
    std::string there = ExportOpened(session, via, reading.charType);
    if (messages.Any())
        return std::nullopt;
    session.Close();
    if (!OpenAs(session, Reading{reading.name, std::move(there), via, reading.basicType, reading.charType}))
        return std::nullopt;
    std::string back = ExportOpened(session, reading.form, reading.charType);
    if (messages.Any())
        return std::nullopt;
    return back;
}

std::string Shown(std::string_view bytes, size_t from)
{
    return from < bytes.size() ? std::string(bytes.substr(from, RoundTripShownBytes)) : std::string();
}

// Where `expected` and `found` first differ, from 0; npos when they are equal.
size_t FirstDifference(std::string_view expected, std::string_view found)
{
    if (expected == found)
        return std::string::npos;
    const auto where = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
    return static_cast<size_t>(where.first - expected.begin());
}

RoundTripDifference DifferenceAt(RoundTripPart part, long row, long lineNumber, std::string_view expected,
                                 std::string_view found, size_t from)
{
    RoundTripDifference difference;
    difference.part = part;
    difference.row = row;
    difference.lineNumber = lineNumber;
    difference.column = part == RoundTripPart::Tokens || part == RoundTripPart::Text ? static_cast<long>(from) + 1 : 0;
    difference.expected = Shown(expected, from);
    difference.found = Shown(found, from);
    return difference;
}

// --- Intermediate code ---

std::string FieldBytes(unsigned long value)
{
    unsigned char field[intermediate::LinkSize];
    Parse::LongToBytes(static_cast<long>(value), field, intermediate::LinkSize);
    return std::string(std::begin(field), std::end(field));
}

// One program line as stored; its tokens are a view into the program's bytes.
struct StoredLine {
    unsigned long link;
    unsigned long number;
    std::string_view tokens;

    std::string Bytes() const { return FieldBytes(number) + std::string(tokens); }
};

// The stored program: the header's length field and the lines up to the end-of-program marker (a zero link
// field, also one that the end of the file cuts short) or the end of the bytes. A line that the end of the
// bytes cuts off before its terminator is kept, as the decoder loses it. It views the bytes it was read
// from, which must outlive it.
struct StoredProgram {
    std::string lengthField;
    std::vector<StoredLine> lines;
};

// A two-byte field at `pos`; bytes past the end read as zeros, as the decoder reads them.
unsigned long FieldAt(const std::string& bytes, size_t pos)
{
    unsigned char field[intermediate::LinkSize] = {};
    for (size_t i = 0; i < sizeof field && pos + i < bytes.size(); ++i)
        field[i] = static_cast<unsigned char>(bytes[pos + i]);
    return static_cast<unsigned long>(Parse::BytesToLong(field, sizeof field));
}

StoredProgram ReadStoredProgram(std::string&& bytes) = delete;
StoredProgram ReadStoredProgram(const std::string& bytes)
{
    StoredProgram program;
    program.lengthField = bytes.substr(std::min<size_t>(1, bytes.size()), intermediate::LinkSize);
    size_t pos = intermediate::HeaderSize;
    while (pos < bytes.size()) {
        const unsigned long link = FieldAt(bytes, pos);
        if (link == 0)
            break;
        const unsigned long number = FieldAt(bytes, pos + intermediate::LinkSize);
        const size_t begin = std::min(pos + intermediate::LinkSize + intermediate::LineNumberSize, bytes.size());
        const size_t end = std::min(bytes.find(static_cast<char>(intermediate::LineEnd), begin), bytes.size());
        program.lines.push_back({link, number, std::string_view(bytes).substr(begin, end - begin)});
        pos = end + 1;
    }
    return program;
}

// The index into iStartAddr of the address at which the first line lay: its link field less its size.
std::optional<int> StartAddrIndex(const StoredProgram& program)
{
    if (program.lines.empty())
        return std::nullopt;
    const StoredLine& first = program.lines.front();
    const long address = static_cast<long>(first.link) -
                         static_cast<long>(first.tokens.size() + intermediate::LineOverhead);
    const int* found = std::find(std::begin(iStartAddr), std::end(iStartAddr), address);
    if (found == std::end(iStartAddr))
        return std::nullopt;
    return static_cast<int>(found - std::begin(iStartAddr));
}

std::optional<RoundTripDifference> CompareLine(const StoredLine& expected, const StoredLine& found, long row,
                                               bool compareLinks)
{
    const long number = static_cast<long>(expected.number);
    if (expected.number != found.number)
        return DifferenceAt(RoundTripPart::LineNumber, row, number, FieldBytes(expected.number),
                            FieldBytes(found.number), 0);
    const size_t column = FirstDifference(expected.tokens, found.tokens);
    if (column != std::string::npos)
        return DifferenceAt(RoundTripPart::Tokens, row, number, expected.tokens, found.tokens, column);
    if (compareLinks && expected.link != found.link)
        return DifferenceAt(RoundTripPart::LinkField, row, number, FieldBytes(expected.link),
                            FieldBytes(found.link), 0);
    return std::nullopt;
}

// The first difference of the program lines, then of their number, then of the header.
std::optional<RoundTripDifference> CompareStored(const StoredProgram& expected, const StoredProgram& found,
                                                 bool compareLinks)
{
    const size_t common = std::min(expected.lines.size(), found.lines.size());
    for (size_t i = 0; i < common; ++i) {
        if (auto difference = CompareLine(expected.lines[i], found.lines[i], static_cast<long>(i) + 1, compareLinks))
            return difference;
    }
    if (expected.lines.size() != found.lines.size()) {
        const bool extra = found.lines.size() > common;
        const StoredLine& line = extra ? found.lines[common] : expected.lines[common];
        return DifferenceAt(RoundTripPart::Lines, static_cast<long>(common) + 1, static_cast<long>(line.number),
                            extra ? std::string() : line.Bytes(), extra ? line.Bytes() : std::string(), 0);
    }
    if (compareLinks && expected.lengthField != found.lengthField)
        return DifferenceAt(RoundTripPart::LengthField, 0, 0, expected.lengthField, found.lengthField, 0);
    return std::nullopt;
}

// --- Listings ---

// The lines of a listing as the line reader reads them, from `offset` on.
TextLines ListingLines(Parse& parser, const std::string& bytes, size_t offset)
{
    PsFileInfo file;
    file.Open(bytes);
    file.position = offset;
    TextLines lines;
    parser.ReadAsciiText(file, lines, false);
    return lines;
}

std::optional<RoundTripDifference> CompareListings(const TextLines& expected, const TextLines& found)
{
    const size_t common = std::min(expected.size(), found.size());
    for (size_t i = 0; i < common; ++i) {
        const size_t column = FirstDifference(expected[i], found[i]);
        if (column != std::string::npos)
            return DifferenceAt(RoundTripPart::Text, static_cast<long>(i) + 1, Parse::GetLineNumber(expected[i], nullptr),
                                expected[i], found[i], column);
    }
    if (expected.size() == found.size())
        return std::nullopt;
    const bool extra = found.size() > common;
    const std::string_view line = extra ? found[common] : expected[common];
    return DifferenceAt(RoundTripPart::Lines, static_cast<long>(common) + 1, Parse::GetLineNumber(line, nullptr),
                        extra ? std::string_view() : line, extra ? line : std::string_view(), 0);
}

// --- The ways ---

class RoundTrip {
public:
    explicit RoundTrip(Session& session) : session(session), settings(session) {}

    RoundTripResult Run()
    {
        const PsFileInfo& opened = *session.Parser().GetOpenedDataInfoPtr();
        const Reading original{opened.name, opened.bytes, FormOf(opened.type), session.BasicTypeSelection(),
                               opened.type.GetCharType()};
        const size_t dataOffset = static_cast<size_t>(opened.dataOffset);
        switch (original.form) {
        case ExportForm::Intermediate:
            return ThroughAsciiText(original);
        case ExportForm::Ascii:
            return ThroughIntermediateCode(original, dataOffset);
        case ExportForm::Utf8: {
            RoundTripResult result = ListingThrough(RoundTripVia::AsciiText, original, dataOffset);
            return result.survives ? ThroughIntermediateCode(original, dataOffset) : result;
        }
        }
        return RoundTripResult();
    }

private:
    RoundTripResult ThroughAsciiText(const Reading& original)
    {
        const StoredProgram before = ReadStoredProgram(original.bytes);
        const std::optional<int> startAddr = StartAddrIndex(before);
        if (startAddr)
            settings.SetStartAddr(*startAddr);
        const std::optional<std::string> back = ThereAndBack(session, original, ExportForm::Ascii, messages);
        if (!back)
            return Failed(RoundTripVia::AsciiText);
        return Compared(RoundTripVia::AsciiText, CompareStored(before, ReadStoredProgram(*back), startAddr.has_value()));
    }

    RoundTripResult ThroughIntermediateCode(const Reading& original, size_t dataOffset)
    {
        return ListingThrough(RoundTripVia::IntermediateCode, original, dataOffset);
    }

    RoundTripResult ListingThrough(RoundTripVia via, const Reading& original, size_t dataOffset)
    {
        const ExportForm form = via == RoundTripVia::AsciiText ? ExportForm::Ascii : ExportForm::Intermediate;
        const std::optional<std::string> back = ThereAndBack(session, original, form, messages);
        if (!back)
            return Failed(via);
        Parse& parser = session.Parser();
        return Compared(via, CompareListings(ListingLines(parser, original.bytes, dataOffset),
                                             ListingLines(parser, *back, 0)));
    }

    RoundTripResult Failed(RoundTripVia via) const
    {
        RoundTripResult result;
        result.failedVia = via;
        result.failure = messages.All();
        return result;
    }

    static RoundTripResult Compared(RoundTripVia via, std::optional<RoundTripDifference> difference)
    {
        RoundTripResult result;
        result.survives = !difference;
        if (difference) {
            difference->via = via;
            result.difference = std::move(difference);
        }
        return result;
    }

    Session& session;
    DefaultSettings settings;
    MessageKeeper messages;
};

}  // namespace

RoundTripResult CheckRoundTrip(Session& session)
{
    if (!session.IsOpen())
        return RoundTripResult();
    return RoundTrip(session).Run();
}
