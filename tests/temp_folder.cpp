// Temporary folders for the tests (see temp_folder.h).
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

// Opens in binary mode so the bytes come back exactly as stored, with no newline translation, and
// throws if the file cannot be opened.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    // The extra parentheses around the first iterator keep this a variable definition rather than
    // a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Stopping at the end of the file is expected, so only the bad bit is treated as a read error.
    if (file.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The flush makes a buffered write error show up here instead of being lost when the stream
    // closes.
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
        throw std::runtime_error("cannot write " + path);
}

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tokenar-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it is given the string's own writable
    // buffer.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot create a temporary folder like " + pattern);
    // The trailing '/' lets File append a name directly.
    path = pattern + '/';
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string file = File(name);
    // A name such as "data/basic_code.dat" creates data/ first; a bare name's parent is the folder
    // itself, which already exists.
    fs::create_directories(fs::path(file).parent_path());
    WriteFile(file, bytes);
    return file;
}

std::string TempFolder::Read(const std::string& name) const
{
    return ReadFile(File(name));
}

bool TempFolder::Exists(const std::string& name) const
{
    // symlink_status does not follow links, so a link whose target is gone still counts as there.
    return fs::exists(fs::symlink_status(File(name)));
}

void TempFolder::WriteTables(const std::string& basicCode, const std::string& charCode) const
{
    Write("data/basic_code.dat", basicCode);
    Write("data/char_code.dat", charCode);
}
