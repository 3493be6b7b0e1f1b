// Color Computer disk images as a container: the Disk BASIC file system of DiskImage behind the interface that
// every container shares. An entry's reference is its name ("NAME.EXT", or "NAME" for a blank extension).
#pragma once

#include "container.h"
#include "diskimage.h"

#include <memory>
#include <vector>

class RsDosDisk : public Container {
public:
    // The image these bytes are, or null. Besides a geometry that Disk BASIC reads (DiskImage::Open), the
    // directory track must look like one: every granule table byte free (FF), a granule of the table or a
    // last-granule mark (C0 to C9), and every listed directory entry of a known type (0 to 3) with an ASCII
    // flag of 00 or FF. A file of another kind that merely has an image's size is thereby refused.
    static std::unique_ptr<Container> Recognise(const std::vector<unsigned char>& bytes);
    // A freshly formatted image of `options.tracks` tracks (DefaultDiskTracks for 0); one side only.
    static ContainerResult<std::vector<unsigned char>> MakeBlank(const BlankOptions& options);

    ContainerKind Kind() const override { return ContainerKind::RsDosDisk; }
    std::vector<ContainerEntry> Entries() const override;
    const std::vector<ContainerProblem>& Problems() const override { return problems; }
    // The file's bytes as stored: a tokenised program with its FF + length header, Ascii text as it is.
    ContainerResult<ContainerFile> Read(const std::string& reference) const override;
    bool IsValidName(const std::string& name) const override;
    std::string NameRule() const override;
    // Stores the program as a BASIC program (type 0), flagged ASCII when it is Ascii text.
    ContainerResult<std::vector<unsigned char>> Write(const std::string& name, const StoredProgram& program,
                                                      bool replace) const override;

    const DiskImage& Image() const { return image; }

private:
    explicit RsDosDisk(DiskImage opened);

    DiskImage image;
    std::vector<ContainerProblem> problems;
};
