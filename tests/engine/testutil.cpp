// Helpers shared by the engine tests (see testutil.h).
#include "testutil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace testutil {

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
        throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tokenar-test-XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot create a temporary folder like " + pattern);
    path = pattern + '/';
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    WriteFile(File(name), bytes);
    return File(name);
}

void TempDir::WriteTables(const std::string& basicCode, const std::string& charCode) const
{
    std::filesystem::create_directory(path + "data");
    WriteFile(path + "data/basic_code.dat", basicCode);
    WriteFile(path + "data/char_code.dat", charCode);
}

MessageCapture::MessageCapture()
{
    previous = SetPsErrPresenter([this](enumPsErrType type, enumPsErrCode code, const std::string& caption,
                                        const std::string& message) {
        shown.push_back({type, code, caption, message});
    });
}

MessageCapture::~MessageCapture()
{
    SetPsErrPresenter(previous);
}

}  // namespace testutil
