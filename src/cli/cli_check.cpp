// The check command: runs the engine's round-trip check on each file and prints one line for it, "ok" or
// where the program first came back different (or which conversion could not be done).
#include "cli_commands.h"

#include "ascii_text.h"
#include "roundtrip.h"
#include "translate.h"

#include <iostream>
#include <string>

namespace {

std::string ViaName(RoundTripVia via)
{
    return via == RoundTripVia::AsciiText ? _("through Ascii text") : _("through intermediate code");
}

// Joins each byte's HexByte text with single spaces and nothing before the first, so two bytes
// give two hex texts with one space between.
std::string HexBytes(const std::string& bytes)
{
    std::string hex;
    for (unsigned char b : bytes)
        hex += (hex.empty() ? "" : " ") + HexByte(b);
    return hex;
}

// The bytes of one side, or what stands where there are none.
std::string SideText(const std::string& bytes, RoundTripPart part, bool intermediate)
{
    // An empty side means that side had already run out: inside a line that is the end of the
    // line, and for the Lines part it is the end of the whole program, worded for intermediate
    // code or for a text listing.
    if (!bytes.empty())
        return HexBytes(bytes);
    if (part != RoundTripPart::Lines)
        return _("end of line");
    return intermediate ? _("end of program") : _("end of listing");
}

// "line 10 (row 1), column 3", "line 20 (row 2), link field", "header, length field".
std::string Place(const RoundTripDifference& d)
{
    // The length field belongs to the header and has no line, so it returns before the line number
    // and row are read.
    if (d.part == RoundTripPart::LengthField)
        return _("header, length field");
    const std::vector<std::string> line = {std::to_string(d.lineNumber), std::to_string(d.row)};
    switch (d.part) {
    case RoundTripPart::Tokens:
    case RoundTripPart::Text:
        return FillIn(_("line %s (row %s), column %s"), {line[0], line[1], std::to_string(d.column)});
    case RoundTripPart::LineNumber: return FillIn(_("line %s (row %s), line number field"), line);
    case RoundTripPart::LinkField: return FillIn(_("line %s (row %s), link field"), line);
    // LengthField was handled above and Lines has no field, so both fall through to the bare "line
    // N (row R)" form.
    case RoundTripPart::LengthField:
    case RoundTripPart::Lines: break;
    }
    return FillIn(_("line %s (row %s)"), line);
}

std::string Describe(const RoundTripResult& result, bool intermediate)
{
    if (result.survives)
        return _("ok");
    // Without a difference the check failed before any comparison; an empty failure text means the
    // export was read back in another form.
    if (!result.difference) {
        const std::string reason =
            result.failure.empty() ? _("the export is not read back in the form it was made in") : result.failure;
        if (!result.failedVia)
            return FillIn(_("fails: %s"), {reason});
        return FillIn(_("fails %s: %s"), {ViaName(*result.failedVia), reason});
    }
    const RoundTripDifference& d = *result.difference;
    return FillIn(_("differs %s: %s: expected %s, found %s"),
                  {ViaName(d.via), Place(d), SideText(d.expected, d.part, intermediate),
                   SideText(d.found, d.part, intermediate)});
}

// Only a message added since `before` belongs to this file; when the open added none, a generic
// refusal stands in.
std::string LastMessage(const ErrorWatch& errors, unsigned before)
{
    return errors.Count() > before ? errors.Messages().back() : _("the file cannot be opened");
}

CliStatus CheckOne(Session& session, const std::string& file, const CliRequest& request, const ErrorWatch& errors)
{
    // Counting before the open keeps messages left by earlier files out of this file's line.
    const unsigned errorsBefore = errors.Count();
    if (!OpenWithReadOptions(session, file, request.readActions)) {
        std::cout << ForStream(std::cout, file + ": " + FillIn(_("refused: %s"), {LastMessage(errors, errorsBefore)}))
                  << "\n";
        return cliRefused;
    }
    const bool intermediate = !session.OpenedType().GetFlag(psFlagText);
    const RoundTripResult result = CheckRoundTrip(session);
    std::cout << ForStream(std::cout, file + ": " + Describe(result, intermediate)) << "\n";
    return result.survives ? cliDone : cliProblems;
}

}  // namespace

CliStatus CheckFiles(Session& session, const CliRequest& request, const ErrorWatch& errors)
{
    CliStatus worst = cliDone;
    for (const std::string& file : request.files) {
        CliStatus status;
        // A UsageError from this file's read options ends only this file; the loop goes on with
        // the next one.
        try {
            status = CheckOne(session, file, request, errors);
        } catch (const UsageError& error) {
            PrintUsageError(std::cerr, error.what());
            status = cliUsage;
        }
        // The batch keeps the worst status: files ending 0, 1 and 2 give 2, and any usage error
        // gives 64.
        worst = WorseStatus(worst, status);
    }
    return worst;
}
