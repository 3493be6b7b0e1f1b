// Anything that holds programs (disk images, cassette images and recordings): one interface to recognise a
// container by its bytes, list its entries, read one, store a program into it and make a blank one.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class ContainerKind {
    RsDosDisk,       // Color Computer Disk BASIC image (JVC ".dsk", optional header)
    DragonDosDisk,   // DragonDOS disk, headerless or in a VDK image
    Cassette,        // ".cas" bit image of a tape
    Recording,       // ".wav" recording of a tape
};

// What an entry holds, whatever the container calls it.
enum class EntryType { BasicProgram, BasicData, MachineCode, TextSource, Other };

// Damage met while reading a container, or why a write was refused; `code` is a stable name for reports
// ("ContainerCutShort", "BrokenChain", "BadChecksum", ...: a name once given never changes), `message` is in
// the user's language and names what is damaged.
struct ContainerProblem {
    std::string code;
    std::string message;
};

// One file of a container, as found.
struct ContainerEntry {
    std::string name;          // as the container shows it: "ANTS.BAS" on a disk, "ANTS" on a tape
    std::string reference;     // what follows "CONTAINER," to reach exactly this entry; the name itself where
                               // that is unique and printable, otherwise a spelling that is (documented per kind)
    EntryType type = EntryType::Other;
    int rawType = 0;           // the type byte as stored
    bool ascii = false;        // saved as text
    bool gapped = false;       // a tape's gap flag
    std::optional<std::size_t> blocks;     // a tape file's blocks as found: name block, data blocks, end block
    bool isProtected = false;  // DragonDOS protection
    std::size_t size = 0;      // the bytes Read gives
    std::optional<unsigned> loadAddress;   // where the container stores them (machine code, DragonDOS, tape)
    std::optional<unsigned> execAddress;
    std::vector<ContainerProblem> problems;   // damage of this entry
};

// An entry's bytes, with the damage read around. A BASIC program comes in the form the parser opens: a
// tokenised program with its file header (FF + length on a Color Computer disk; the 9-byte DragonDOS header
// as stored on a DragonDOS disk) or, from a tape, as the bare program lines the tape holds (with an FF + length
// header only when the lines' links are broken); an ASCII program as its listing; other files as stored.
struct ContainerFile {
    std::vector<unsigned char> bytes;
    std::vector<ContainerProblem> problems;
};

// A value, or a message in the user's language naming why there is none.
template <typename T>
struct ContainerResult {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
    static ContainerResult Failure(std::string message) { return {std::nullopt, std::move(message)}; }
};

// A program to store: bytes in the form an export to memory makes (a tokenised program with its FF + length
// header, or Ascii text with CR line ends), and whether it is Ascii text. Each container converts it to what
// it stores (a tape drops the header, a DragonDOS disk writes its own).
struct StoredProgram {
    std::vector<unsigned char> bytes;
    bool ascii = false;
};

class Container {
public:
    virtual ~Container() = default;

    virtual ContainerKind Kind() const = 0;
    // The entries in container order (deleted ones left out).
    virtual std::vector<ContainerEntry> Entries() const = 0;
    // Damage of the container as a whole (cut short, a broken directory).
    virtual const std::vector<ContainerProblem>& Problems() const = 0;
    // The entry `reference` reaches (as listed in ContainerEntry::reference; names match ignoring case).
    virtual ContainerResult<ContainerFile> Read(const std::string& reference) const = 0;
    // Whether `name` may be given to a new entry, and the rule in the user's language for a message.
    virtual bool IsValidName(const std::string& name) const = 0;
    virtual std::string NameRule() const = 0;
    // Whether a name carries an extension after a dot ("GAME.BAS" on a disk); a tape's names have none.
    virtual bool NamesHaveExtension() const { return true; }
    // The whole container with `program` stored as `name` (replacing an entry of that name only with
    // `replace`), checked by reading it back; an error leaves nothing written.
    virtual ContainerResult<std::vector<unsigned char>> Write(const std::string& name, const StoredProgram& program,
                                                              bool replace) const = 0;
};

// The spelling of an entry's name that CONTAINER,REFERENCE reaches, the same for every kind of container:
// each byte that cannot be typed or would be read as something else (a control code, an 8-bit byte, "\",
// ",", "#", a blank at either end) as \xHH in upper-case hex. Where a damaged directory or a tape lists one
// name twice, the later entries get "#2", "#3" ... behind it.
std::string EscapedEntryName(const std::string& raw);

// How a blank container is made; 0 takes the kind's default.
struct BlankOptions {
    int tracks = 0;          // disks
    int sides = 0;           // disks
    int sampleRate = 0;      // recordings, in Hz
    int bitsPerSample = 0;   // recordings
};
