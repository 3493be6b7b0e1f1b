// The check command: runs the engine's round-trip check on each file and prints one line for it, "ok" or
// where the program first came back different (or which conversion could not be done).
#include "cli_commands.h"

#include "roundtrip.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* ViaName(RoundTripVia via)
{
    return via == RoundTripVia::AsciiText ? "through Ascii text" : "through intermediate code";
}

std::string HexBytes(const std::string& bytes)
{
    std::string hex;
    for (unsigned char b : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", b);
        hex += (hex.empty() ? "" : " ") + std::string(digits);
    }
    return hex;
}

// The bytes of one side, or what stands where there are none.
std::string SideText(const std::string& bytes, RoundTripPart part, bool intermediate)
{
    if (!bytes.empty())
        return HexBytes(bytes);
    if (part != RoundTripPart::Lines)
        return "end of line";
    return intermediate ? "end of program" : "end of listing";
}

// "line 10 (row 1), column 3", "line 20 (row 2), link field", "header, length field".
std::string Place(const RoundTripDifference& d)
{
    if (d.part == RoundTripPart::LengthField)
        return "header, length field";
    std::string place = "line " + std::to_string(d.lineNumber) + " (row " + std::to_string(d.row) + ")";
    switch (d.part) {
    case RoundTripPart::Tokens:
    case RoundTripPart::Text: return place + ", column " + std::to_string(d.column);
    case RoundTripPart::LineNumber: return place + ", line number field";
    case RoundTripPart::LinkField: return place + ", link field";
    case RoundTripPart::LengthField:
    case RoundTripPart::Lines: break;
    }
    return place;
}

std::string Describe(const RoundTripResult& result, bool intermediate)
{
    if (result.survives)
        return "ok";
    if (!result.difference) {
        const std::string via = result.failedVia ? std::string(" ") + ViaName(*result.failedVia) : std::string();
        const std::string reason =
            result.failure.empty() ? "the export is not read back in the form it was made in" : result.failure;
        return "fails" + via + ": " + reason;
    }
    const RoundTripDifference& d = *result.difference;
    return std::string("differs ") + ViaName(d.via) + ": " + Place(d) + ": expected " +
           SideText(d.expected, d.part, intermediate) + ", found " + SideText(d.found, d.part, intermediate);
}

std::string LastMessage(const ErrorWatch& errors, unsigned before)
{
    return errors.Count() > before ? errors.Messages().back() : std::string("the file cannot be opened");
}

CliStatus CheckOne(Session& session, const std::string& file, const CliRequest& request, const ErrorWatch& errors)
{
    const unsigned errorsBefore = errors.Count();
    if (!OpenWithReadOptions(session, file, request.readActions)) {
        std::cout << file << ": refused: " << LastMessage(errors, errorsBefore) << "\n";
        return cliRefused;
    }
    const bool intermediate = !session.OpenedType().GetFlag(psFlagText);
    const RoundTripResult result = CheckRoundTrip(session);
    std::cout << file << ": " << Describe(result, intermediate) << "\n";
    return result.survives ? cliDone : cliProblems;
}

}  // namespace

CliStatus CheckFiles(Session& session, const CliRequest& request, const ErrorWatch& errors)
{
    CliStatus worst = cliDone;
    for (const std::string& file : request.files) {
        CliStatus status;
        try {
            status = CheckOne(session, file, request, errors);
        } catch (const UsageError& error) {
            PrintUsageError(std::cerr, error.what());
            status = cliUsage;
        }
        worst = WorseStatus(worst, status);
    }
    return worst;
}
