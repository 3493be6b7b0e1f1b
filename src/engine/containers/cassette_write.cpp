// Writing a tape: files encoded with leaders, blocks and pauses, a program stored into a `.cas` image, a blank
// image, and a damaged tape rewritten clean.
#include "cassette.h"

#include "cassette_layout.h"
#include "ascii_text.h"
#include "translate.h"

#include <algorithm>

using namespace tape;

namespace {

// Collects the bytes of a tape as a `.cas` image holds them: pauses leave no trace.
class BitsSink : public TapeSink {
public:
    explicit BitsSink(TapeBits& bits) : bits_(bits) {}
    void Pause() override {}
    void Byte(unsigned char value) override { bits_.AppendByte(value); }

private:
    TapeBits& bits_;
};

void WriteLeader(TapeSink& sink)
{
    // The leader takes `FullLeader` bytes of `LeaderByte`, with no pause inside it; the caller
    // adds any pause before it.
    for (std::size_t i = 0; i < FullLeader; ++i)
        sink.Byte(LeaderByte);
}

// A block goes out as leader byte, sync byte, type, length, data, checksum and a closing leader
// byte; the length is a single byte, so callers keep `data` within what one byte can count.
void WriteBlock(TapeSink& sink, unsigned char type, const std::vector<unsigned char>& data)
{
    sink.Byte(LeaderByte);
    sink.Byte(SyncByte);
    sink.Byte(type);
    sink.Byte(static_cast<unsigned char>(data.size()));
    // The checksum covers the type, the length and every data byte, keeping the low 8 bits: type 1
    // with data {2, 3} gives 1 + 2 + 2 + 3 = 8.
    unsigned sum = type + static_cast<unsigned>(data.size());
    for (const unsigned char value : data) {
        sink.Byte(value);
        sum += value;
    }
    sink.Byte(static_cast<unsigned char>(sum & 0xFF));
    sink.Byte(LeaderByte);
}

TapeBlock MakeBlock(unsigned char type, std::vector<unsigned char> data)
{
    // Blocks built here are marked good and complete, and their declared length always equals the
    // data size, as if they had been read without damage.
    TapeBlock block;
    block.type = type;
    block.declaredLength = data.size();
    block.data = std::move(data);
    block.checksumGood = true;
    block.complete = true;
    return block;
}

// Ascii text as a tape holds it: a CR before every line and after the last (LF and CR LF ends accepted,
// empty lines left out).
std::vector<unsigned char> AsciiTapeText(const std::vector<unsigned char>& text)
{
    std::vector<unsigned char> stored;
    std::vector<unsigned char> line;
    // An empty line is dropped, so in a CR LF pair the LF ends nothing: "A\r\nB" gives CR A CR B
    // and then the final CR.
    auto endLine = [&] {
        if (line.empty())
            return;
        stored.push_back('\r');
        stored.insert(stored.end(), line.begin(), line.end());
        line.clear();
    };
    for (const unsigned char c : text) {
        if (c == '\r' || c == '\n')
            endLine();
        else
            line.push_back(c);
    }
    endLine();
    // Empty text gives an empty payload, with no lone CR.
    if (!stored.empty())
        stored.push_back('\r');
    return stored;
}

bool IsTapeNameCharacter(unsigned char c)
{
    // Printable ASCII except the three signs that the entry reference spelling escapes.
    return c >= 0x20 && c <= 0x7E && c != '\\' && c != ',' && c != '#';
}

bool IsTapeName(const std::string& name)
{
    // Blanks at either end are refused because the reference spelling would escape them.
    return !name.empty() && name.size() <= NameSize && name.front() != ' ' && name.back() != ' ' &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsTapeNameCharacter(c); });
}

}  // namespace

void EncodeTapeFile(const TapeFile& file, TapeSink& sink)
{
    // A gapped file has a pause and a leader between its data blocks and before its end block.
    // Otherwise the blocks run back to back after the leader that follows the name block.
    const bool gapped = file.Gapped();
    sink.Pause();
    WriteLeader(sink);
    if (file.nameBlock) {
        std::vector<unsigned char> name = file.nameBlock->data;
        // Short name data is padded with zeros, so the name block always has at least
        // `NameBlockSize` bytes.
        if (name.size() < NameBlockSize)
            name.resize(NameBlockSize, 0);
        WriteBlock(sink, NameBlock, name);
        sink.Pause();
        WriteLeader(sink);
    }
    for (std::size_t i = 0; i < file.dataBlocks.size(); ++i) {
        if (i > 0 && gapped) {
            sink.Pause();
            WriteLeader(sink);
        }
        WriteBlock(sink, DataBlock, file.dataBlocks[i].data);
    }
    if (gapped && !file.dataBlocks.empty()) {
        sink.Pause();
        WriteLeader(sink);
    }
    WriteBlock(sink, EndBlock, {});
}

ContainerResult<TapeFile> TapeFileOfProgram(const std::string& name, const StoredProgram& program)
{
    if (!IsTapeName(name))
        return ContainerResult<TapeFile>::Failure(FillIn(_("%s cannot name a file on a tape."), {name}));
    std::vector<unsigned char> payload;
    if (program.ascii) {
        payload = AsciiTapeText(program.bytes);
    } else {
        const auto& bytes = program.bytes;
        // A tokenised program must start with FF, then a big-endian length equal to the bytes
        // after the 3-byte header: FF 00 05 followed by 5 bytes is accepted.
        if (bytes.size() < 3 || bytes[0] != 0xFF || (bytes[1] << 8 | bytes[2]) != static_cast<int>(bytes.size() - 3))
            return ContainerResult<TapeFile>::Failure(
                _("The program is not a tokenised program with its FF + length header, so it cannot go on a tape."));
        // The tape holds the program without its FF + length header.
        payload.assign(bytes.begin() + 3, bytes.end());
    }
    std::vector<unsigned char> nameData(NameBlockSize, 0);
    // The name is padded with blanks to `NameSize`; `IsTapeName` has already kept it within that
    // size.
    std::fill_n(nameData.begin() + NameOffset, NameSize, ' ');
    std::copy(name.begin(), name.end(), nameData.begin() + NameOffset);
    nameData[FileTypeOffset] = BasicFile;
    nameData[AsciiFlagOffset] = program.ascii ? FlagSet : 0;
    // An ASCII program gets both the ASCII flag and the gap flag, so `EncodeTapeFile` writes it
    // with gaps between its blocks.
    nameData[GapFlagOffset] = program.ascii ? FlagSet : 0;

    TapeFile file;
    file.nameBlock = MakeBlock(NameBlock, nameData);
    // The payload is cut into blocks of at most `MaxBlockData` bytes: 2 × `MaxBlockData` + 1 bytes
    // make three blocks, the last holding one byte. An empty payload makes no data blocks.
    for (std::size_t at = 0; at < payload.size(); at += MaxBlockData) {
        const std::size_t size = std::min(MaxBlockData, payload.size() - at);
        file.dataBlocks.push_back(MakeBlock(DataBlock, {payload.begin() + at, payload.begin() + at + size}));
    }
    file.ended = true;
    return {file, {}};
}

bool Cassette::IsValidName(const std::string& name) const
{
    return IsTapeName(name);
}

std::string Cassette::NameRule() const
{
    return _("A file name on a tape has 1 to 8 characters: letters, digits, blanks inside the name and printable "
             "signs other than \\ , and #.");
}

ContainerResult<std::vector<unsigned char>> Cassette::Write(const std::string& name, const StoredProgram& program,
                                                            bool replace) const
{
    using Result = ContainerResult<std::vector<unsigned char>>;
    auto made = TapeFileOfProgram(name, program);
    if (!made)
        return Result::Failure(made.error);
    // Names are compared ignoring case, so "ants" finds the entry "ANTS".
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const ContainerEntry& entry) {
        return AsciiUpperCase(entry.name) == AsciiUpperCase(name);
    });
    const bool replacing = same != entries_.end();
    if (replacing && !replace)
        return Result::Failure(FillIn(_("There is already a file named %s on the tape."), {name}));
    std::vector<TapeFile> files = files_;
    // The matching entry's position is also used as the index into `files_`.
    const std::size_t stored = replacing ? static_cast<std::size_t>(same - entries_.begin()) : files.size();
    if (replacing)
        files[stored] = std::move(*made.value);
    else
        files.push_back(std::move(*made.value));

    // The image is rendered and then parsed again, so the check below tests the same bytes that
    // are returned.
    std::vector<unsigned char> bytes = Render(files, stored, replacing);
    const auto written = Reread(bytes);
    if (!written)
        return Result::Failure(written.error);
    const auto read = (*written.value)->Read(name);
    if ((*written.value)->Files().size() != files.size() || !read ||
        read.value->bytes != ReadTapeFile(files[stored]).bytes)
        return Result::Failure(
            FillIn(_("The tape written with %s did not read back as written; nothing was written."), {name}));
    return {std::move(bytes), {}};
}

std::vector<unsigned char> Cassette::Render(const std::vector<TapeFile>& files, std::size_t stored,
                                            bool replacing) const
{
    TapeBits out;
    BitsSink sink(out);
    // A replacement is spliced between the old file's `startBit` and `endBit`, keeping the rest of
    // the image bit for bit.
    if (replacing) {
        out.AppendRange(bits_, 0, files_[stored].startBit);
        EncodeTapeFile(files[stored], sink);
        out.AppendRange(bits_, files_[stored].endBit, bits_.Count());
    } else {
        out.AppendRange(bits_, 0, bits_.Count());
        // Zero bits are appended up to a byte boundary, so an appended file's bytes start on a
        // byte boundary in the packed image.
        while (out.Count() % 8 != 0)
            out.Append(false);
        EncodeTapeFile(files[stored], sink);
    }
    return out.Packed();
}

ContainerResult<std::unique_ptr<Cassette>> Cassette::Reread(const std::vector<unsigned char>& bytes) const
{
    return {OpenCassette(bytes), {}};
}

ContainerResult<std::vector<unsigned char>> MakeBlankCassette(const BlankOptions&)
{
    // A blank tape is an empty image; the options are not used.
    return {std::vector<unsigned char>{}, {}};
}

ContainerResult<CassetteRewrite> RewriteCassette(const Container& container)
{
    const auto* tape = dynamic_cast<const Cassette*>(&container);
    if (!tape)
        return ContainerResult<CassetteRewrite>::Failure(_("Only a tape or a recording of one can be rewritten as a tape."));
    CassetteRewrite rewrite;
    rewrite.problems = tape->Problems();
    TapeBits out;
    BitsSink sink(out);
    // Each file is encoded again from its parsed blocks. The image's own problems come first in
    // the list, followed by each file's problems in tape order.
    for (const TapeFile& file : tape->Files()) {
        EncodeTapeFile(file, sink);
        rewrite.problems.insert(rewrite.problems.end(), file.problems.begin(), file.problems.end());
    }
    rewrite.bytes = out.Packed();
    return {std::move(rewrite), {}};
}
