// Fuzz target of the code table loaders: the input (after its first byte) is basic_code.dat when that byte is
// even, char_code.dat when odd, beside the other shipped table; whatever loads then serves every conversion.
// Loading reads the tables from a folder, so they are written to the scratch folder for each input.
#include "fuzz_support.h"

#include <filesystem>
#include <system_error>

namespace {

// A program line holding every byte value from 0x01 up, with two-byte codes after every 0xFF.
std::string EveryByteProgram()
{
    std::string tokens;
    for (int b = 1; b <= 0xFF; ++b) {
        tokens += static_cast<char>(b);
        if (b % 16 == 0)
            tokens += "\xFF" + std::string(1, static_cast<char>(b ^ 0x80));
    }
    return std::string("\xFF\xFF\xFF\x12\x34\x00\x0A", 7) + tokens + std::string("\0\0\0", 3);
}

// Ascii text lines with every character 0x01 to 0xFF and a listing of common keywords.
TextLines SampleListing()
{
    std::string every("10 ");
    for (int c = 1; c <= 0xFF; ++c)
        every += static_cast<char>(c);
    return {every, "20 FOR I=1 TO 10:PRINT \"A:B\";I:NEXT I:DATA 1,2:REM \xE9t\xE9", "30 IF A THEN ELSE 'X"};
}

void UseTables(Parse& parser)
{
    static const std::string program = EveryByteProgram();
    static const TextLines listing = SampleListing();
    for (const std::string& basicType : fuzzing::BasicTypes(parser)) {
        PsFileType type;
        type.SetBasicType(basicType);
        PsFileInfo info;
        info.Open(program);
        info.position = 3;
        TextLines decoded;
        ParseResult decodeResult;
        parser.ReadBinaryToAscii(info, type, decoded, &decodeResult);
        PsFileInfo encoded;
        encoded.Open(std::string());
        ParseResult encodeResult;
        parser.ParseAsciiToBinary(type, listing, encoded, &encodeResult);
    }
    for (const std::string& charType : fuzzing::CharTypes(parser)) {
        PsFileType type;
        type.SetFlag(psFlagText, true);
        type.SetCharType(charType);
        TextLines unicode;
        TextLines ascii;
        ParseResult result;
        parser.ConvAsciiToUTF8(listing, type, &unicode, &result);
        parser.ConvUTF8ToAscii(type, unicode, &ascii, &result);
    }
}

bool MakeDataFolder()
{
    std::error_code error;
    std::filesystem::create_directory(fuzzing::ScratchDir() + "data", error);
    return !error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string shippedBasic = fuzzing::ReadWhole(fuzzing::ShippedAppDir() + "data/basic_code.dat");
    static const std::string shippedChar = fuzzing::ReadWhole(fuzzing::ShippedAppDir() + "data/char_code.dat");
    static const bool dataFolder = MakeDataFolder();
    fuzzing::Require(dataFolder, "the scratch folder takes a data folder");
    if (size == 0)
        return 0;
    const bool fuzzedIsCharTable = data[0] % 2 == 1;
    const std::string fuzzed = fuzzing::AsBytes(data + 1, size - 1);
    fuzzing::WriteScratch("data/basic_code.dat", fuzzedIsCharTable ? shippedBasic : fuzzed);
    fuzzing::WriteScratch("data/char_code.dat", fuzzedIsCharTable ? fuzzed : shippedChar);

    Parse parser(fuzzing::ScratchDir());
    if (parser.Init())
        UseTables(parser);
    return 0;
}
