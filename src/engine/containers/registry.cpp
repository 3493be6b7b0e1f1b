// The table of container formats and opening a container by its content.
#include "registry.h"

#include "ascii_text.h"
#include "fileio.h"
#include "cassette.h"
#include "dragondos.h"
#include "recording.h"
#include "rsdos_disk.h"
#include "translate.h"

#include <algorithm>

namespace {

std::vector<unsigned char> AsBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Why the file `path` cannot be read, as the error code's message.
std::string ReadError(enumPsErrCode code)
{
    return PsErrInfo().ErrMsg(code);
}

ContainerResult<std::unique_ptr<Container>> NotAContainer()
{
    return ContainerResult<std::unique_ptr<Container>>::Failure(
        _("it is neither a disk image nor another container of programs"));
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A recording held in memory whole, as a fuzz target or a test gives it.
std::unique_ptr<Container> RecogniseRecording(const std::vector<unsigned char>& bytes)
{
    if (!LooksLikeRecording(bytes))
        return nullptr;
    ContainerResult<std::unique_ptr<Container>> opened = OpenRecording(bytes);
    return opened ? std::move(*opened.value) : nullptr;
}

}  // namespace

// A recording's header and a DragonDOS disk's geometry bytes are tried before the RS-DOS image, which a
// headerless DragonDOS disk of the same size would pass for; a tape is told by its blocks.
const std::vector<ContainerFormat>& ContainerFormats()
{
    static const std::vector<ContainerFormat> formats = {
        {ContainerKind::Recording, {".wav"}, &RecogniseRecording, &MakeBlankRecording, &LooksLikeRecording,
         &OpenRecordingFile},
        {ContainerKind::DragonDosDisk, {".vdk"}, &RecogniseDragonDosDisk, &MakeBlankDragonDosDisk},
        {ContainerKind::RsDosDisk, {".dsk"}, &RsDosDisk::Recognise, &RsDosDisk::MakeBlank},
        {ContainerKind::Cassette, {".cas"}, &RecogniseCassette, &MakeBlankCassette},
    };
    return formats;
}

const ContainerFormat* FormatOf(ContainerKind kind)
{
    for (const ContainerFormat& format : ContainerFormats())
        if (format.kind == kind)
            return &format;
    return nullptr;
}

ContainerResult<std::unique_ptr<Container>> OpenContainer(const std::vector<unsigned char>& bytes)
{
    for (const ContainerFormat& format : ContainerFormats())
        if (std::unique_ptr<Container> container = format.recognise(bytes))
            return {std::move(container), ""};
    return NotAContainer();
}

namespace {

// Tries each format in table order on the file `path`: a format that opens its files itself on the file's
// head, the others on its whole bytes; `read(head, bytes)` reads the one asked for (each once) and gives the
// read's error code, psErrUnknown when done.
template <typename Read>
ContainerResult<std::unique_ptr<Container>> RecogniseFile(const std::string& path, Read read)
{
    using Result = ContainerResult<std::unique_ptr<Container>>;
    std::vector<unsigned char> head;
    bool headRead = false;
    std::vector<unsigned char> whole;
    bool wholeRead = false;
    for (const ContainerFormat& format : ContainerFormats()) {
        const bool headOnly = format.openFile != nullptr;
        std::vector<unsigned char>& bytes = headOnly ? head : whole;
        bool& done = headOnly ? headRead : wholeRead;
        if (!done) {
            const enumPsErrCode error = read(headOnly, bytes);
            if (error != psErrUnknown)
                return Result::Failure(ReadError(error));
            done = true;
        }
        if (headOnly) {
            if (format.claimsHead(bytes))
                return format.openFile(path);
        } else if (std::unique_ptr<Container> container = format.recognise(bytes)) {
            return Result{std::move(container), ""};
        }
    }
    // A tape with nothing on it is a file of no bytes, which its content cannot tell from any other empty
    // file: there, and only there, the suffix decides.
    if (wholeRead && whole.empty() && ContainerKindForNewFile(path) == ContainerKind::Cassette)
        return Result{OpenCassette({}), ""};
    return NotAContainer();
}

}  // namespace

ContainerResult<std::unique_ptr<Container>> OpenContainerFile(const std::string& path)
{
    return RecogniseFile(path, [&](bool headOnly, std::vector<unsigned char>& bytes) {
        std::string text;
        const enumPsErrCode error =
            headOnly ? ReadFileHead(path, RecognitionHeadSize, text) : ReadWholeFile(path, text);
        bytes = AsBytes(text);
        return error;
    });
}

ContainerResult<std::unique_ptr<Container>> OpenContainerFileRead(const std::string& path, const std::string& whole)
{
    return RecogniseFile(path, [&](bool headOnly, std::vector<unsigned char>& bytes) {
        // From unsigned bytes, so that the copy is one block move instead of a conversion byte by byte.
        const auto* first = reinterpret_cast<const unsigned char*>(whole.data());
        bytes.assign(first, first + (headOnly ? std::min(whole.size(), RecognitionHeadSize) : whole.size()));
        return psErrUnknown;
    });
}

ContainerResult<std::unique_ptr<Container>> MakeBlankContainer(const std::string& path, const BlankOptions& options)
{
    using Result = ContainerResult<std::unique_ptr<Container>>;
    const std::optional<ContainerKind> kind = ContainerKindForNewFile(path);
    const ContainerFormat* format = kind ? FormatOf(*kind) : nullptr;
    if (!format)
        return Result::Failure(_("its suffix names no kind of container"));
    const ContainerResult<std::vector<unsigned char>> blank = format->makeBlank(options);
    if (!blank)
        return Result::Failure(blank.error);
    // A blank tape has no bytes to be recognised by.
    if (*kind == ContainerKind::Cassette)
        return Result{OpenCassette(*blank.value), ""};
    if (std::unique_ptr<Container> container = format->recognise(*blank.value))
        return Result{std::move(container), ""};
    return NotAContainer();
}

std::optional<ContainerKind> ContainerKindForNewFile(const std::string& path)
{
    const std::string name = AsciiLowerCase(path.substr(path.rfind('/') + 1));
    for (const ContainerFormat& format : ContainerFormats())
        for (const std::string& suffix : format.suffixes)
            if (EndsWith(name, suffix))
                return format.kind;
    return std::nullopt;
}
