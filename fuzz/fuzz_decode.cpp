// Fuzz target of the intermediate-code decoder: any bytes after the 0xFF header, decoded with every BASIC
// type. An input that starts with 0xFF is taken as a whole file, header included, so real programs seed it.
#include "fuzz_support.h"

namespace {

// Three 0xFF bytes are placed before an input that lacks them, and decoding always starts right
// after them.
const std::string Header("\xFF\xFF\xFF", 3);
const long MaxInvalidCodes = 20;

// What one decode yields: whether it completed, the listed lines, the recorded problems, and where
// reading ended.
struct Decoding {
    bool completed;
    TextLines lines;
    ParseResult result;
    size_t endPosition;
};

// Resets `info.position` to just past the header on each call, so one opened file can be decoded
// again and again. Without `recordProblems` the decoder gets no result list, and `result` stays
// empty.
Decoding Decode(Parse& parser, PsFileInfo& info, PsFileType& type, bool recordProblems)
{
    Decoding decoding;
    info.position = Header.size();
    decoding.completed =
        parser.ReadBinaryToAscii(info, type, decoding.lines, recordProblems ? &decoding.result : nullptr);
    decoding.endPosition = info.position;
    return decoding;
}

size_t CountProblems(const ParseResult& result, enumPrErrCode code)
{
    size_t count = 0;
    for (size_t i = 0; i < result.GetCount(); ++i)
        count += result.Item(i).code == code;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzzing::Require;
    const std::string input = fuzzing::AsBytes(data, size);
    Parse& parser = fuzzing::ShippedParser();
    PsFileInfo info;
    // Example: the input "AB" is 2 bytes, so it becomes FF FF FF 'A' 'B', 5 bytes. An input of 3
    // or more bytes starting with 0xFF is taken as it is.
    info.Open(size >= Header.size() && data[0] == 0xFF ? input : Header + input);
    info.dataOffset = static_cast<int>(Header.size());
    const size_t fileSize = info.bytes.size();

    for (const std::string& basicType : fuzzing::BasicTypes(parser)) {
        PsFileType type;
        type.SetBasicType(basicType);
        const Decoding recorded = Decode(parser, info, type, true);
        Require(recorded.endPosition >= Header.size() && recorded.endPosition <= fileSize,
                "the decoder never reads beyond the file");
        fuzzing::RequireStopRecorded(recorded.completed, recorded.result, prErrTooManyInvalidBasicCode);
        const size_t invalid = CountProblems(recorded.result, prErrInvalidBasicCode);
        // A completed decode may hold up to 21 invalid codes, since the file can end right at the
        // 21st. A stopped decode must hold exactly 21.
        Require(recorded.completed ? invalid <= MaxInvalidCodes + 1 : invalid == MaxInvalidCodes + 1,
                "the decoder stops right after the 21st invalid code (unless the file ends there), not before");
        for (std::string_view line : recorded.lines)
            Require(!line.empty() && line[0] >= '0' && line[0] <= '9' && line.find(' ') != std::string_view::npos,
                    "every listed line begins with its number and a blank");

        // Runs the same file and type again without recording, so the result list must not change
        // how decoding proceeds.
        const Decoding unrecorded = Decode(parser, info, type, false);
        Require(unrecorded.completed == recorded.completed && unrecorded.lines == recorded.lines &&
                    unrecorded.endPosition == recorded.endPosition,
                "decoding without a result list counts, stops and lists the same");
    }
    return 0;
}
