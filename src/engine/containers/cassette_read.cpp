// Reading a tape: the bit stream, the blocks found bit by bit, the files they form, and the tape as a
// container that lists and reads them.
#include "cassette.h"

#include "cassette_layout.h"
#include "ascii_text.h"
#include "parse_intermediate.h"
#include "translate.h"

#include <algorithm>
#include <map>

using namespace tape;

TapeBits::TapeBits(std::vector<unsigned char> bytes) : packed_(std::move(bytes)), count_(packed_.size() * 8)
{
}

void TapeBits::Append(bool bit)
{
    if ((count_ & 7) == 0)
        packed_.push_back(0);
    if (bit)
        packed_.back() |= static_cast<unsigned char>(1u << (count_ & 7));
    ++count_;
}

void TapeBits::AppendByte(unsigned char value)
{
    if ((count_ & 7) == 0) {
        packed_.push_back(value);
        count_ += 8;
        return;
    }
    for (int i = 0; i < 8; ++i)
        Append((value >> i) & 1);
}

void TapeBits::AppendRange(const TapeBits& other, std::size_t from, std::size_t to)
{
    auto nextBreak = std::upper_bound(other.breaks_.begin(), other.breaks_.end(), from);
    for (std::size_t i = from; i < to; ++i) {
        if (nextBreak != other.breaks_.end() && *nextBreak == i) {
            MarkBreak();
            ++nextBreak;
        }
        Append(other.Bit(i));
    }
}

void TapeBits::MarkBreak()
{
    if (breaks_.empty() || breaks_.back() != count_)
        breaks_.push_back(count_);
}

namespace {

// Leader bytes before a damaged block that make it count as a block.
constexpr std::size_t CredibleLeader = 8;

// The first break at or after `from`, or the end of the bits.
std::size_t ContiguousEnd(const TapeBits& bits, std::size_t from)
{
    const auto& breaks = bits.Breaks();
    const auto found = std::lower_bound(breaks.begin(), breaks.end(), from);
    return found == breaks.end() ? bits.Count() : std::min(*found, bits.Count());
}

unsigned char ByteAt(const TapeBits& bits, std::size_t from)
{
    unsigned value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<unsigned>(bits.Bit(from + i)) << i;
    return static_cast<unsigned char>(value);
}

// The bit just after the next 55 3C at or after `from`, not counting bits across a break; none at the end.
// The earliest bit of the 55 may be lost in a break (a stretched or lost first cycle).
std::optional<std::size_t> FindSync(const TapeBits& bits, std::size_t from)
{
    const auto& breaks = bits.Breaks();
    auto nextBreak = std::lower_bound(breaks.begin(), breaks.end(), from);
    unsigned window = 0;
    std::size_t filled = 0;
    for (std::size_t i = from; i < bits.Count(); ++i) {
        if (nextBreak != breaks.end() && *nextBreak == i) {
            window = 0;
            filled = i > from ? 1 : 0;
            ++nextBreak;
        }
        window = (window >> 1) | (static_cast<unsigned>(bits.Bit(i)) << 15);
        if (++filled >= 16 && (window & 0xFFFE) == ((unsigned{SyncByte} << 8) | (LeaderByte & 0xFE)))
            return i + 1;
    }
    return std::nullopt;
}

// The block whose header starts at bit `header` (right after its sync byte), or none when the type is not
// one a block has.
std::optional<TapeBlock> BlockAt(const TapeBits& bits, std::size_t header)
{
    const std::size_t end = ContiguousEnd(bits, header);
    if (header + 8 > end)
        return std::nullopt;
    TapeBlock block;
    block.type = ByteAt(bits, header);
    if (block.type != NameBlock && block.type != DataBlock && block.type != EndBlock)
        return std::nullopt;
    block.startBit = header - 16;
    std::size_t at = header + 8;
    block.endBit = at;
    if (at + 8 > end)
        return block;
    block.declaredLength = ByteAt(bits, at);
    at += 8;
    unsigned sum = block.type + block.declaredLength;
    while (block.data.size() < block.declaredLength && at + 8 <= end) {
        block.data.push_back(ByteAt(bits, at));
        sum += block.data.back();
        at += 8;
    }
    block.endBit = at;
    if (block.data.size() == block.declaredLength && at + 8 <= end) {
        block.complete = true;
        block.checksumGood = ByteAt(bits, at) == (sum & 0xFF);
        block.endBit = at + 8;
    }
    return block;
}

// The next block whose header starts at or after `from`.
std::optional<TapeBlock> NextBlock(const TapeBits& bits, std::size_t from)
{
    while (const auto header = FindSync(bits, from)) {
        if (auto block = BlockAt(bits, *header))
            return block;
        from = std::max(from + 1, *header - 15);   // past this 55 3C: another may still begin inside it
    }
    return std::nullopt;
}

// A block with a good checksum whose sync ends inside (from, to), or none.
std::optional<TapeBlock> GoodBlockWithin(const TapeBits& bits, std::size_t from, std::size_t to)
{
    while (auto block = NextBlock(bits, from)) {
        if (block->startBit + 16 >= to)
            break;
        if (block->checksumGood)
            return block;
        from = std::max(from + 1, block->startBit + 1);
    }
    return std::nullopt;
}

// `block` cut where `next` begins: only the bytes read before it stay.
void CutBefore(TapeBlock& block, const TapeBlock& next)
{
    const std::size_t dataStart = block.startBit + 32;
    const std::size_t kept = next.startBit > dataStart ? (next.startBit - dataStart) / 8 : 0;
    if (kept < block.data.size())
        block.data.resize(kept);
    block.complete = false;
    block.checksumGood = false;
    block.endBit = next.startBit;
}

std::string Number(std::size_t value)
{
    return std::to_string(value);
}

// The name bytes as shown: trailing blanks removed, spelt as every container spells names.
std::string ShownName(const TapeFile& file)
{
    if (!file.nameBlock)
        return {};
    std::string raw;
    for (std::size_t i = 0; i < NameSize && NameOffset + i < file.nameBlock->data.size(); ++i)
        raw += static_cast<char>(file.nameBlock->data[NameOffset + i]);
    raw.erase(raw.find_last_not_of(' ') + 1);
    return EscapedEntryName(raw);
}

// How a file is named in its problems.
std::string Called(const TapeFile& file, std::size_t index)
{
    const std::string name = ShownName(file);
    if (!file.nameBlock)
        return FillIn(_("the file without a name block (file %s of the tape)"), {Number(index + 1)});
    if (name.empty())
        return FillIn(_("the file with a blank name (file %s of the tape)"), {Number(index + 1)});
    return FillIn(_("file %s"), {name});
}

void AddBlockProblems(TapeFile& file, const std::string& called)
{
    if (file.nameBlock && file.nameBlock->declaredLength != NameBlockSize)
        file.problems.push_back({"BadNameBlock", FillIn(_("The name block of %s holds %s bytes instead of %s."),
                                                        {called, Number(file.nameBlock->declaredLength),
                                                         Number(NameBlockSize)})});
    std::vector<const TapeBlock*> blocks;
    if (file.nameBlock)
        blocks.push_back(&*file.nameBlock);
    for (const TapeBlock& block : file.dataBlocks)
        blocks.push_back(&block);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const TapeBlock& block = *blocks[i];
        const std::string which = block.type == NameBlock ? _("The name block") :
            FillIn(_("Data block %s"), {Number(file.nameBlock ? i : i + 1)});
        if (!block.complete)
            file.problems.push_back({"BlockCutShort", FillIn(_("%s of %s is cut short: %s of its %s bytes were "
                                                               "read and are kept."),
                                                             {which, called, Number(block.data.size()),
                                                              Number(block.declaredLength)})});
        else if (!block.checksumGood)
            file.problems.push_back({"BadChecksum", FillIn(_("%s of %s has a bad checksum; its bytes are kept."),
                                                           {which, called})});
        const bool lastData = &block == blocks.back();
        if (block.type == DataBlock && !lastData && block.complete && block.declaredLength < MaxBlockData)
            file.problems.push_back({"ShortBlock", FillIn(_("%s of %s holds %s bytes but is not the last; a block "
                                                            "after it may be missing."),
                                                          {which, called, Number(block.declaredLength)})});
    }
    if (!file.nameBlock)
        file.problems.push_back({"MissingNameBlock", FillIn(_("Data blocks were found without a name block before "
                                                              "them; they are kept as %s."),
                                                            {called})});
    if (!file.ended)
        file.problems.push_back({"MissingEndBlock", FillIn(_("%s has no end block: the tape ends or another file "
                                                             "begins before it."),
                                                           {called})});
}

// Where the leader before the block starting at `start` begins: whole 55 bytes back from it.
std::size_t LeaderStart(const TapeBits& bits, std::size_t start)
{
    while (start >= 8 && ByteAt(bits, start - 8) == LeaderByte && ContiguousEnd(bits, start - 7) >= start)
        start -= 8;
    return start;
}

EntryType TypeOf(const TapeFile& file)
{
    if (!file.nameBlock)
        return EntryType::Other;
    switch (file.NameByte(FileTypeOffset)) {
    case BasicFile: return EntryType::BasicProgram;
    case DataFile: return EntryType::BasicData;
    case MachineCodeFile: return EntryType::MachineCode;
    case TextSourceFile: return EntryType::TextSource;
    default: return EntryType::Other;
    }
}

}  // namespace

std::vector<unsigned char> TapeFile::Payload() const
{
    std::vector<unsigned char> payload;
    for (const TapeBlock& block : dataBlocks)
        payload.insert(payload.end(), block.data.begin(), block.data.end());
    return payload;
}

unsigned TapeFile::NameByte(std::size_t offset, unsigned fallback) const
{
    return nameBlock && offset < nameBlock->data.size() ? nameBlock->data[offset] : fallback;
}

bool TapeFile::Gapped() const
{
    return NameByte(GapFlagOffset) != 0;
}

std::vector<TapeBlock> FindTapeBlocks(const TapeBits& bits)
{
    std::vector<TapeBlock> blocks;
    std::size_t from = 0;
    while (auto block = NextBlock(bits, from)) {
        from = std::max(block->endBit, block->startBit + 1);
        if (!block->checksumGood) {
            if (const auto inner = GoodBlockWithin(bits, block->startBit + 1, block->endBit)) {
                CutBefore(*block, *inner);
                from = inner->startBit;
            }
        }
        blocks.push_back(std::move(*block));
    }
    return blocks;
}

std::vector<TapeFile> GroupTapeFiles(const std::vector<TapeBlock>& blocks, const TapeBits& bits)
{
    std::vector<TapeFile> files;
    std::size_t lastEnd = 0;
    for (const TapeBlock& block : blocks) {
        // A damaged block counts only after a leader or right after the block before it: noise between
        // files of a recording now and then looks like the start of a block.
        const bool credible = block.checksumGood || block.startBit <= lastEnd + 16 ||
                              block.startBit - LeaderStart(bits, block.startBit) >= CredibleLeader * 8;
        const bool open = !files.empty() && !files.back().ended;
        if (!credible || (block.type == EndBlock && !open))
            continue;   // an end block with no file before it holds nothing
        if (block.type == NameBlock || !open) {
            const std::size_t previousEnd = files.empty() ? 0 : files.back().endBit;
            files.emplace_back();
            files.back().startBit = std::max(LeaderStart(bits, block.startBit), previousEnd);
        }
        if (block.type == NameBlock)
            files.back().nameBlock = block;
        else if (block.type == DataBlock)
            files.back().dataBlocks.push_back(block);
        else
            files.back().ended = true;
        lastEnd = block.endBit;
        files.back().endBit = block.endBit;
        if (block.type == EndBlock && block.complete && block.endBit + 8 <= ContiguousEnd(bits, block.endBit) &&
            ByteAt(bits, block.endBit) == LeaderByte)
            files.back().endBit = block.endBit + 8;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        AddBlockProblems(files[i], Called(files[i], i));
    return files;
}

ContainerFile ReadTapeFile(const TapeFile& file)
{
    ContainerFile read;
    std::vector<unsigned char> payload = file.Payload();
    const bool tokenised = file.nameBlock && file.NameByte(FileTypeOffset) == BasicFile &&
                           file.NameByte(AsciiFlagOffset) == 0;
    // Intact lines go as the tape holds them, so that the parser picks the machine by how they read; lines
    // whose links are broken get a file header, so that a damaged program still opens.
    if (tokenised && !intermediate::IsBareProgram(payload.data(), payload.size())) {
        payload.insert(payload.begin(), {intermediate::HeaderByte, static_cast<unsigned char>(payload.size() >> 8),
                                         static_cast<unsigned char>(payload.size() & 0xFF)});
    }
    read.bytes = std::move(payload);
    read.problems = file.problems;
    return read;
}

ContainerEntry DescribeTapeFile(const TapeFile& file)
{
    ContainerEntry entry;
    entry.name = ShownName(file);
    entry.type = TypeOf(file);
    entry.rawType = file.nameBlock ? static_cast<int>(file.NameByte(FileTypeOffset)) : -1;
    entry.ascii = file.NameByte(AsciiFlagOffset) != 0;
    entry.gapped = file.Gapped();
    entry.blocks = (file.nameBlock ? 1 : 0) + file.dataBlocks.size() + (file.ended ? 1 : 0);
    entry.size = ReadTapeFile(file).bytes.size();
    if (file.NameByte(FileTypeOffset, ~0u) == MachineCodeFile) {
        entry.execAddress = file.NameByte(ExecAddressOffset) << 8 | file.NameByte(ExecAddressOffset + 1);
        entry.loadAddress = file.NameByte(LoadAddressOffset) << 8 | file.NameByte(LoadAddressOffset + 1);
    }
    entry.problems = file.problems;
    return entry;
}

Cassette::Cassette(TapeBits bits) : bits_(std::move(bits)), files_(GroupTapeFiles(FindTapeBlocks(bits_), bits_))
{
    std::map<std::string, std::size_t> uses;
    for (const TapeFile& file : files_) {
        entries_.push_back(DescribeTapeFile(file));
        ++uses[AsciiUpperCase(entries_.back().name)];
    }
    std::map<std::string, std::size_t> seen;
    for (ContainerEntry& entry : entries_) {
        const std::string key = AsciiUpperCase(entry.name);
        const std::size_t place = ++seen[key];
        entry.reference = uses[key] == 1 && !entry.name.empty() ? entry.name : entry.name + "#" + Number(place);
    }
}

std::optional<std::size_t> Cassette::FindFile(const std::string& reference) const
{
    const std::string wanted = AsciiUpperCase(reference);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (AsciiUpperCase(entries_[i].reference) == wanted)
            return i;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].name.empty() && AsciiUpperCase(entries_[i].name) == wanted)
            return i;
    return std::nullopt;
}

ContainerResult<ContainerFile> Cassette::Read(const std::string& reference) const
{
    const auto index = FindFile(reference);
    if (!index)
        return ContainerResult<ContainerFile>::Failure(FillIn(_("There is no file %s on the tape."), {reference}));
    return {ReadTapeFile(files_[*index]), {}};
}

std::unique_ptr<Cassette> OpenCassette(const std::vector<unsigned char>& bytes)
{
    return std::make_unique<Cassette>(TapeBits(bytes));
}

namespace {

// Whether `length` bytes in a row within [begin, end) are all 0x55 or all 0xAA: a leader's alternating bits
// read at some bit offset hold such a run of whole bytes. Such a run holds a byte at every `length`th
// position, so only those are looked at until one is 0x55 or 0xAA; then the bytes alike around it are
// counted, and the next run can only end `length` bytes past them. A file of text is passed over in steps.
bool HoldsLeaderRun(const unsigned char* begin, const unsigned char* end, std::size_t length)
{
    const unsigned char shifted = static_cast<unsigned char>(LeaderByte << 1);
    const std::size_t size = static_cast<std::size_t>(end - begin);
    if (length == 0)
        return true;
    for (std::size_t probe = length - 1; probe < size;) {
        const unsigned char b = begin[probe];
        if (b != LeaderByte && b != shifted) {
            probe += length;
            continue;
        }
        std::size_t first = probe;
        while (first > 0 && begin[first - 1] == b)
            --first;
        std::size_t last = probe;
        while (last - first + 1 < length && last + 1 < size && begin[last + 1] == b)
            ++last;
        if (last - first + 1 >= length)
            return true;
        probe = last + length;
    }
    return false;
}

}  // namespace

std::unique_ptr<Container> RecogniseCassette(const std::vector<unsigned char>& bytes)
{
    const std::size_t searchedBytes = 64 * 1024;
    const std::size_t minimumLeader = 16;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && (bytes[1] << 8 | bytes[2]) == static_cast<int>(bytes.size() - 3))
        return nullptr;
    // Only the start is searched, so that a large file of another kind is turned down quickly.
    const std::size_t searched = std::min(bytes.size(), searchedBytes + minimumLeader + MaxBlockData + 6);
    // A block counts only after `minimumLeader` bytes of leader at the same bit offset, which hold at least
    // one byte fewer whole bytes: a file without such a run (any listing) is turned down before its bits
    // are searched.
    if (!HoldsLeaderRun(bytes.data(), bytes.data() + searched, minimumLeader - 1))
        return nullptr;
    const TapeBits start(std::vector<unsigned char>(bytes.begin(), bytes.begin() + searched));
    for (const TapeBlock& block : FindTapeBlocks(start)) {
        const std::size_t leader = LeaderStart(start, block.startBit);
        if (leader >= searchedBytes * 8)
            break;
        if (block.checksumGood && block.startBit - leader >= minimumLeader * 8)
            return std::make_unique<Cassette>(TapeBits(bytes));
    }
    return nullptr;
}
