// Color Computer and Dragon cassette tapes as containers: the bit stream of a tape, the blocks and files found
// in it, and `.cas` bit images read, written and rewritten clean. The layout is in cassette_layout.h.
#pragma once

#include "container.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The bits of a tape in the order recorded, packed eight to a byte, least significant bit first (so the bytes
// of a `.cas` image are this packing as it is). A recording may break off (silence, a long cycle): `breaks`
// holds, in rising order, every bit position before which the signal was interrupted.
class TapeBits {
public:
    TapeBits() = default;
    explicit TapeBits(std::vector<unsigned char> bytes);

    std::size_t Count() const { return count_; }
    bool Bit(std::size_t index) const { return (packed_[index >> 3] >> (index & 7)) & 1; }
    const std::vector<std::size_t>& Breaks() const { return breaks_; }

    void Append(bool bit);
    void AppendByte(unsigned char value);
    // Bits [from, to) of `other`, its breaks inside that span kept.
    void AppendRange(const TapeBits& other, std::size_t from, std::size_t to);
    void MarkBreak();
    // The packed bytes; a last partial byte is filled up with zero bits.
    const std::vector<unsigned char>& Packed() const { return packed_; }

private:
    std::vector<unsigned char> packed_;
    std::size_t count_ = 0;
    std::vector<std::size_t> breaks_;
};

// One block as found: its type, the data bytes that could be read, and where it lies in the bit stream.
struct TapeBlock {
    unsigned char type = 0;
    std::size_t declaredLength = 0;
    std::vector<unsigned char> data;   // fewer than declaredLength when the block is cut short
    bool checksumGood = false;
    bool complete = false;             // every declared byte and the checksum were read
    std::size_t startBit = 0;          // the 55 right before the sync byte
    std::size_t endBit = 0;            // just after the last bit read (the checksum of a complete block)
};

// One file of a tape: its name block (absent when blocks turn up without one), its data blocks in order,
// whether its end block was found, the bits it spans (leader to end block) and its damage.
struct TapeFile {
    std::optional<TapeBlock> nameBlock;
    std::vector<TapeBlock> dataBlocks;
    bool ended = false;
    std::size_t startBit = 0;
    std::size_t endBit = 0;
    std::vector<ContainerProblem> problems;

    std::vector<unsigned char> Payload() const;
    // The name block byte at `offset`, or `fallback` where the name block is absent or too short.
    unsigned NameByte(std::size_t offset, unsigned fallback = 0) const;
    bool Gapped() const;
};

// Every block in the bit stream, found bit by bit: a block is 55 3C (the first bit of the 55 may be damaged)
// followed by a type 00, 01 or FF; anything else between blocks (silence, junk, markup) is passed over. A block
// with a bad checksum that hides a good block inside it (its length byte was damaged) ends where that one starts.
std::vector<TapeBlock> FindTapeBlocks(const TapeBits& bits);
// The blocks grouped into files in tape order, with each file's damage.
std::vector<TapeFile> GroupTapeFiles(const std::vector<TapeBlock>& blocks, const TapeBits& bits);

// Receives a tape as written: bytes in recorded order and the pauses where the motor stops.
class TapeSink {
public:
    virtual ~TapeSink() = default;
    virtual void Pause() = 0;
    virtual void Byte(unsigned char value) = 0;
};
// Writes `file` clean: a full leader before the name block and the first data block, and in a gapped file
// before every further block; pauses where the machine stops the motor; checksums computed; an end block.
void EncodeTapeFile(const TapeFile& file, TapeSink& sink);

// A tape as a container. Entries are the files in tape order. Names are shown with trailing blanks removed and
// every byte outside printable ASCII, and the characters backslash, comma and '#', spelt \xHH (two upper-case
// hex digits). A file's reference is that name where no other file on the tape has it (ignoring case) and it
// is not empty; otherwise it is the name followed by '#' and the file's place among the files of that name,
// counted from 1 ("HELLO#2"; "#1" for the first file with a blank name or without a name block). Reading a
// plain name shared by several files gives the first, as the machine's CLOAD does. A file whose name block is
// missing has the raw type -1.
class Cassette : public Container {
public:
    explicit Cassette(TapeBits bits);

    ContainerKind Kind() const override { return ContainerKind::Cassette; }
    std::vector<ContainerEntry> Entries() const override { return entries_; }
    const std::vector<ContainerProblem>& Problems() const override { return problems_; }
    ContainerResult<ContainerFile> Read(const std::string& reference) const override;
    bool IsValidName(const std::string& name) const override;
    std::string NameRule() const override;
    bool NamesHaveExtension() const override { return false; }
    // The tape with the program added at the end, or put where the first file of that name was (see Render).
    ContainerResult<std::vector<unsigned char>> Write(const std::string& name, const StoredProgram& program,
                                                      bool replace) const override;

    const std::vector<TapeFile>& Files() const { return files_; }
    // Damage of the tape as a whole, found by what read it (a recording cut short).
    void AddProblem(ContainerProblem problem) { problems_.push_back(std::move(problem)); }

protected:
    // The bytes of this tape with `files` on it, `files[stored]` new (in place of the file of that index when
    // `replacing`). A `.cas` image keeps the rest of its bits as they are.
    virtual std::vector<unsigned char> Render(const std::vector<TapeFile>& files, std::size_t stored,
                                              bool replacing) const;
    // The tape that rendered bytes read back as, or why they do not read.
    virtual ContainerResult<std::unique_ptr<Cassette>> Reread(const std::vector<unsigned char>& bytes) const;

private:
    std::optional<std::size_t> FindFile(const std::string& reference) const;

    TapeBits bits_;
    std::vector<TapeFile> files_;
    std::vector<ContainerEntry> entries_;
    std::vector<ContainerProblem> problems_;
};

// The bytes a file of the tape reads as (a tokenised program with its FF + length header added).
ContainerFile ReadTapeFile(const TapeFile& file);
// A file as shown in a listing (reference left empty).
ContainerEntry DescribeTapeFile(const TapeFile& file);
// The file that `program` becomes on a tape, named `name`; the error when it is not a program we can store.
ContainerResult<TapeFile> TapeFileOfProgram(const std::string& name, const StoredProgram& program);

// A `.cas` image, or null: the bytes must hold a block with a good checksum after a leader of at least 16
// bytes, starting in the first 64 KB, and must not be a tokenised program (FF + its own length).
std::unique_ptr<Container> RecogniseCassette(const std::vector<unsigned char>& bytes);
// Any bytes as a `.cas` image (a blank tape is empty), for writing into a tape named by the user.
std::unique_ptr<Cassette> OpenCassette(const std::vector<unsigned char>& bytes);
// A blank `.cas` image: no bytes at all.
ContainerResult<std::vector<unsigned char>> MakeBlankCassette(const BlankOptions& options);

// A damaged tape (a `.cas` image or a recording) written again as a clean `.cas`: full leaders, good
// checksums, an end block for every file, every byte that could be read kept; `problems` is the damage found
// in reading, which tells what the rewritten tape may still lack or hold wrongly.
struct CassetteRewrite {
    std::vector<unsigned char> bytes;
    std::vector<ContainerProblem> problems;
};
ContainerResult<CassetteRewrite> RewriteCassette(const Container& tape);
