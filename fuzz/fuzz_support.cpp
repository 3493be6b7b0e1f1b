// Shared parts of the fuzz targets (see fuzz_support.h).
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace fuzzing {

namespace {

// Registered with atexit by ScratchDir; it uses the error_code overload, so a folder that cannot
// be removed does not throw while the process ends.
void RemoveScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDir(), ignored);
}

// Length of the well-formed UTF-8 sequence at `pos` of `text`, or 0.
size_t Utf8SequenceLength(std::string_view text, size_t pos)
{
    // The caller keeps pos below text.size(); only pos + 1 up to pos + following are read, and
    // only after the length check below.
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    size_t following = 0;
    // The second byte defaults to the continuation range and is narrowed for four leads: E0 and F0
    // refuse overlong forms, ED refuses surrogates (ED A0 80 fails, since A0 > 9F), and F4 refuses
    // values above U+10FFFF.
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    // C0 and C1 would only begin overlong two-byte forms, so they fall to the else branch along
    // with F5 to FF and continuation bytes, and the result is 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Refuses a sequence cut off by the end: E2 two bytes before the end gives size - pos = 2,
    // which is not more than 2 following bytes.
    if (text.size() - pos <= following || byte(pos + 1) < secondMin || byte(pos + 1) > secondMax)
        return 0;
    for (size_t i = 2; i <= following; ++i)
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF)
            return 0;
    return following + 1;
}

}  // namespace

std::string ShippedAppDir()
{
    return TOKENAR_APP_DIR;
}

Parse& ShippedParser()
{
    static std::unique_ptr<Parse> parser;
    if (!parser) {
        parser = std::make_unique<Parse>(ShippedAppDir());
        Require(parser->Init(), "the shipped code tables load");
    }
    return *parser;
}

const std::string& ScratchDir()
{
    static std::string path;
    // The empty path marks the first call, so the folder is made and the atexit handler registered
    // only once.
    if (path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tokenar-fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, which is why pattern is passed as
        // writable characters.
        Require(mkdtemp(&pattern[0]) != nullptr, "the scratch folder can be made");
        path = pattern + '/';
        std::atexit(RemoveScratch);
    }
    return path;
}

std::string WriteScratch(const std::string& name, const std::string& bytes)
{
    const std::string path = ScratchDir() + name;
    // Truncation drops whatever an earlier input left in a longer file of the same name.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    Require(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush(),
            "a scratch file is written");
    return path;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Require(file.is_open(), "a file can be opened");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reading to the end sets failbit and eofbit, so only bad() shows a real read error.
    Require(!file.bad(), "a file is read");
    return bytes;
}

std::string AsBytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string utf8;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Two bytes carry the eight bits: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

TextLines SplitLines(const std::string& bytes, bool utf8)
{
    TextLines lines;
    size_t start = 0;
    // Using <= yields one empty line for empty input and a final empty line after a trailing
    // break; "A\n" gives "A" and "".
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        lines.push_back(!utf8 || IsValidUtf8(line) ? line : Latin1ToUtf8(line));
        // Skips the LF of a CR LF pair so it counts as one break: "A\r\nB" gives "A" and "B".
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> BasicTypes(const Parse& parser)
{
    std::vector<std::string> names;
    parser.GetBasicTypes(names);
    return names;
}

std::vector<std::string> CharTypes(const Parse& parser)
{
    std::vector<std::string> names;
    parser.GetCharTypes(names);
    return names;
}

void Require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

void RequireStopRecorded(bool completed, const ParseResult& result, enumPrErrCode stopCode)
{
    if (completed)
        return;
    // Both conditions must hold: at least one problem is recorded, and the last one carries
    // stopCode.
    Require(result.GetCount() > 0 && result.Item(result.GetCount() - 1).code == stopCode,
            "a conversion that stops records why as its last problem");
}

}  // namespace fuzzing

// Called by libFuzzer once before the first input: silences the engine's messages and loads the shipped
// tables.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The presenter discards every engine message.
    SetPsErrPresenter([](enumPsErrType, enumPsErrCode, const std::string&, const std::string&) {});
    // Builds the shared parser before the first input, so loading the shipped tables happens once
    // and is not repeated by each input.
    fuzzing::ShippedParser();
    return 0;
}
