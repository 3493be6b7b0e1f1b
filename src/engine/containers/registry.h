// The container formats tokenar knows, in the order they are tried, and the one way to open a container:
// recognised by its content, whatever its file is called; the suffix only names the kind of a new file.
#pragma once

#include "container.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ContainerFormat {
    ContainerKind kind;
    std::vector<std::string> suffixes;   // lower case with the dot (".dsk"); for naming a new file only
    // The container these bytes are, or null when they are not one of this kind.
    std::unique_ptr<Container> (*recognise)(const std::vector<unsigned char>& bytes);
    ContainerResult<std::vector<unsigned char>> (*makeBlank)(const BlankOptions& options);
    // For a kind too large to hold in memory whole (a recording): whether a file's first RecognitionHeadSize
    // bytes (fewer for a shorter file) are of this kind, and the opening of such a file, read as it goes.
    // Null for a kind opened from its bytes; when set, OpenContainerFile reads only the head to recognise it.
    bool (*claimsHead)(const std::vector<unsigned char>& head) = nullptr;
    ContainerResult<std::unique_ptr<Container>> (*openFile)(const std::string& path) = nullptr;
};

// What a format that opens its files itself is recognised from.
const std::size_t RecognitionHeadSize = 4096;

const std::vector<ContainerFormat>& ContainerFormats();
// Recognition by content only, trying each format in table order.
ContainerResult<std::unique_ptr<Container>> OpenContainer(const std::vector<unsigned char>& bytes);
// A file's container: reads the file (file functions are thin wrappers over the bytes functions).
ContainerResult<std::unique_ptr<Container>> OpenContainerFile(const std::string& path);
// The same for the file `path` already read whole into `whole`: nothing is read again, except by a format
// that opens its files itself once its head has been recognised.
ContainerResult<std::unique_ptr<Container>> OpenContainerFileRead(const std::string& path, const std::string& whole);
// A blank container, in memory, of the kind a new file `path` would be by its suffix, made with `options`;
// an error names why there is none (no kind claims the suffix, options the kind does not take).
ContainerResult<std::unique_ptr<Container>> MakeBlankContainer(const std::string& path, const BlankOptions& options);
// The kind a NEW file of this name would be, by its suffix; nothing when no kind claims it.
std::optional<ContainerKind> ContainerKindForNewFile(const std::string& path);
// The format of `kind` in the table; null when it has none.
const ContainerFormat* FormatOf(ContainerKind kind);
