// tokenar-cli's report in JSON (--report json on info, show and export): every report, of every corpus file
// too, is one document that follows the layout the manual page documents, checked here field by field.
#include "cli_testutil.h"
#include "outside_corpus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace clitest;
using nlohmann::json;

namespace {

// --- The documented layout, version 1 ---

using Validity = std::function<bool(const json&)>;

// One documented member: its name and the predicate its value must pass. CheckObject needs every
// Field present and valid, and refuses any member not named by a Field.
struct Field {
    const char* name;
    Validity valid;
};

// The set is captured by value, so the returned check outlives its argument. Only a string in the
// set passes; a number or null fails.
Validity OneOf(std::set<std::string> names)
{
    return [names](const json& v) { return v.is_string() && names.count(v.get<std::string>()) > 0; };
}

// Null is accepted before `valid` runs, so the wrapped check never sees null.
Validity OrNull(Validity valid)
{
    return [valid](const json& v) { return v.is_null() || valid(v); };
}

const Validity isString = [](const json& v) { return v.is_string(); };
const Validity isInteger = [](const json& v) { return v.is_number_integer(); };
const Validity isArray = [](const json& v) { return v.is_array(); };

// Every problem's `code` must be one of these names. A code the tool reports that is missing here
// fails every test whose report lists it.
const std::set<std::string> codeNames = {
    "Unknown",          "InvalidChar",           "InvalidUtf8",
    "CannotConvUtf8",   "InvalidBasicCode",      "TooManyInvalidUtf8",
    "TooManyCannotConvUtf8", "TooManyInvalidBasicCode", "LineTooLong",
    "LineNumberRange",  "LinkOverflow",          "NoLineNumber",
    "CutLine",          "KeywordAsLetters",      "NoCodeForChar",
    "KeywordNotAscii",
    "MissingLine",      "LineInExpression",      "BytesAfterEnd",
    "LineNumberPastLimit", "RenumberOverlap",    "LengthCountsHeader",
    "ContainerDamage",  "ProgramEndsEarly",
};
// A problem with one of these codes is what makes CheckFileRules expect the result "aborted",
// unless the result is "error".
const std::set<std::string> abortingCodeNames = {"TooManyInvalidUtf8", "TooManyCannotConvUtf8",
                                                 "TooManyInvalidBasicCode"};

// `version` must compare equal to 1, and `command` is limited to the four names; the document's
// own `error` is null or a string.
const std::vector<Field> documentFields = {
    {"version", [](const json& v) { return v == 1; }},
    {"command", OneOf({"info", "show", "export", "xref"})},
    {"files", isArray},
    {"error", OrNull(isString)},
};
// `status` allows only 0, 1, 2 and 64. `problems_not_listed` must be a non-negative integer, since
// the parser stores those as unsigned; -1 fails. `after_end` is null or an object.
const std::vector<Field> fileFields = {
    {"path", isString},
    {"form", OrNull(OneOf({"intermediate", "ascii", "utf8"}))},
    {"basic_type", OrNull(isString)},
    {"char_type", OrNull(isString)},
    {"status", [](const json& v) { return v == 0 || v == 1 || v == 2 || v == 64; }},
    {"result", OneOf({"complete", "problems", "aborted", "error"})},
    {"error", OrNull(isString)},
    {"problems", isArray},
    {"problems_not_listed", [](const json& v) { return v.is_number_unsigned(); }},
    {"after_end", OrNull([](const json& v) {
         // Exactly two members. A missing `offset` falls back to -1 and fails, and a missing
         // `size` falls back to 0 and fails, so both must be present; `size` must also be at least
         // 1.
         return v.is_object() && v.size() == 2 && v.value("offset", -1) >= 0 && v.value("size", 0) > 0;
     })},
};
const std::vector<Field> problemFields = {
    {"line_number", isInteger}, {"row", isInteger},     {"column", isInteger},
    {"code", OneOf(codeNames)}, {"message", isString}, {"offending", OrNull(isString)},
    {"detail", OrNull(isString)}, {"damage", OrNull(isString)},
};

// Adds to `faults` what in `value` is not an object with exactly `fields`, each valid.
void CheckObject(const json& value, const std::vector<Field>& fields, const std::string& where,
                 std::vector<std::string>& faults)
{
    // A value that is no object gets this one fault and no field checks, so the caller still sees
    // a single fault per bad entry.
    if (!value.is_object()) {
        faults.push_back(where + " is no object");
        return;
    }
    // A missing field is reported once, as lacking, and is never also reported as invalid.
    for (const Field& field : fields) {
        if (!value.contains(field.name))
            faults.push_back(where + " lacks " + field.name);
        else if (!field.valid(value[field.name]))
            faults.push_back(where + "." + field.name + " is invalid: " + value[field.name].dump());
    }
    // This second pass makes the match exact: a member beyond the documented ones is a fault, even
    // if every documented one is valid.
    for (const auto& item : value.items()) {
        const bool known = std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return item.key() == f.name; });
        if (!known)
            faults.push_back(where + " has the undocumented field " + item.key());
    }
}

// The rules between the fields of one file's entry.
void CheckFileRules(const json& file, const std::string& where, std::vector<std::string>& faults)
{
    // Reads fields without checking them, so it relies on SchemaFaults calling it only for an
    // entry that passed CheckObject against fileFields; the `problems` items themselves are not
    // checked yet at this point.
    const json& problems = file["problems"];
    const std::string result = file["result"];
    // The `is_object` guard and the empty default for `code` keep a malformed problem from
    // throwing here; it is reported later by CheckObject.
    const bool anyAborting = std::any_of(problems.begin(), problems.end(), [](const json& p) {
        return p.is_object() && abortingCodeNames.count(p.value("code", "")) > 0;
    });
    // An entry with no form must also have no basic type, no character type and no problems, as in
    // the refused case below.
    if (file["form"].is_null() && !(file["basic_type"].is_null() && file["char_type"].is_null() && problems.empty()))
        faults.push_back(where + ": a file without a form has types or problems");
    if (!file["char_type"].is_null() && file["form"] != "utf8")
        faults.push_back(where + ": a character type for a form other than utf8");
    // The error result goes with an error message or a status of 2 or 64. Example: status 64 with
    // a message gives "error"; status 1 without one must not be "error".
    if ((result == "error") != (!file["error"].is_null() || file["status"] >= 2))
        faults.push_back(where + ": result error without an error, or an error with another result");
    // Status 0 and "complete" go together in both directions, so "problems" with status 0 is a
    // fault too.
    if ((result == "complete") != (file["status"] == 0))
        faults.push_back(where + ": result complete exactly when the status is 0");
    if (result == "complete" && !problems.empty())
        faults.push_back(where + ": complete with problems");
    if ((result == "problems" || result == "aborted") && problems.empty())
        faults.push_back(where + ": " + result + " without problems");
    // Aborted goes with an aborting code unless the result is error: an error entry may list
    // TooManyInvalidBasicCode, but a "problems" entry that lists it is a fault, and so is
    // "aborted" without one.
    if ((result == "aborted") != (anyAborting && result != "error"))
        faults.push_back(where + ": aborted exactly when a problem ends its conversion");
}

// What in `report` departs from the documented layout.
std::vector<std::string> SchemaFaults(const json& report)
{
    std::vector<std::string> faults;
    // Document faults end the check, because `files` may be missing or may not be an array.
    CheckObject(report, documentFields, "document", faults);
    if (!faults.empty())
        return faults;
    for (size_t i = 0; i < report["files"].size(); ++i) {
        const json& file = report["files"][i];
        const std::string where = "files[" + std::to_string(i) + "]";
        // Counting faults before and after lets a file entry with layout faults skip its rules and
        // problems, which would read fields that may be absent.
        const size_t before = faults.size();
        CheckObject(file, fileFields, where, faults);
        if (faults.size() != before)
            continue;
        CheckFileRules(file, where, faults);
        for (size_t p = 0; p < file["problems"].size(); ++p)
            CheckObject(file["problems"][p], problemFields, where + ".problems[" + std::to_string(p) + "]", faults);
    }
    return faults;
}

// Standard error read as one JSON document that follows the layout; null (after a failure) otherwise.
json ReportOf(const CliResult& result)
{
    // Parsing without exceptions returns a discarded value instead of throwing. Any text outside
    // the one document, before or after it, makes the parse fail.
    const json report = json::parse(result.err, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << "standard error is no JSON document:\n" << result.err;
    if (report.is_discarded())
        return json();
    // EXPECT rather than ASSERT lets the caller go on. A null return tells it the report failed,
    // which is why callers ASSERT on it.
    const std::vector<std::string> faults = SchemaFaults(report);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults) << "\n" << result.err;
    return faults.empty() ? report : json();
}

// --- The corpus ---

std::vector<std::string> CorpusPaths()
{
    // Each name is appended directly to `outside_corpus::Dir()`, with no separator added in
    // between.
    std::vector<std::string> paths;
    for (const std::string& name : CorpusFileNames())
        paths.push_back(outside_corpus::Dir() + name);
    return paths;
}

TEST(CliReportCorpus, InfoAndShowOfEveryCorpusFileFollowTheLayout)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const std::vector<std::string> paths = CorpusPaths();
    // Guards against a corpus folder that is found but nearly empty, which would let the loop pass
    // while checking little.
    ASSERT_GT(paths.size(), 50u);
    std::set<std::string> results;
    for (const std::string& path : paths) {
        for (const char* command : {"info", "show"}) {
            SCOPED_TRACE(path + " " + command);
            const CliResult run = RunCli({command, path, "--report", "json"});
            const json report = ReportOf(run);
            ASSERT_FALSE(report.is_null());
            EXPECT_EQ(report["command"], command);
            ASSERT_EQ(report["files"].size(), 1u);
            EXPECT_EQ(report["files"][0]["path"], path);
            // For a single file, the entry's status must equal the process exit status.
            EXPECT_EQ(report["files"][0]["status"], run.status);
            // With the JSON report, the text result report must not appear on standard output.
            EXPECT_EQ(run.out.find("----- Result Report -----"), std::string::npos);
            // The results seen are collected across all runs, so the checks after the loop cover
            // the corpus as a whole.
            results.insert(report["files"][0]["result"].get<std::string>());
        }
    }
    // The corpus holds clean programs, and ones that are refused.
    EXPECT_TRUE(results.count("complete"));
    EXPECT_TRUE(results.count("error"));
}

TEST(CliReportCorpus, ABatchExportOfTheWholeCorpusFollowsTheLayout)
{
    SKIP_WITHOUT_OUTSIDE_CORPUS();
    const TempFolder out;
    const std::vector<std::string> paths = CorpusPaths();
    std::vector<std::string> args = {"export"};
    // The whole corpus goes into one run, once for each target form.
    args.insert(args.end(), paths.begin(), paths.end());
    for (const char* form : {"bin", "utf8"}) {
        SCOPED_TRACE(form);
        std::vector<std::string> withOptions = args;
        withOptions.insert(withOptions.end(), {"--to", form, "-o", out.Path(), "--report", "json"});
        const CliResult run = RunCli(withOptions);
        const json report = ReportOf(run);
        ASSERT_FALSE(report.is_null());
        ASSERT_EQ(report["files"].size(), paths.size());
        // The exit status of a batch is the largest per-file status. Example: entries with 0, 1
        // and 2 give 2; a 64 outranks them all.
        int worst = 0;
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(report["files"][i]["path"], paths[i]);
            worst = std::max(worst, report["files"][i]["status"].get<int>());
        }
        EXPECT_EQ(run.status, worst);
    }
}

// --- What the entries hold ---

class CliReport : public CliTest {
protected:
    // The only file entry of the report of `command` on `bytes`.
    json FileEntry(const std::string& command, const std::string& bytes, std::vector<std::string> options,
                   CliResult* run = nullptr)
    {
        // `options` is taken by value, so appending the report option leaves the caller's vector
        // unchanged.
        options.insert(options.end(), {"--report", "json"});
        const CliResult result = RunOnInput(command, bytes, options);
        if (run)
            *run = result;
        const json report = ReportOf(result);
        EXPECT_EQ(report.value("files", json::array()).size(), 1u);
        // Returns null when the report failed, so callers ASSERT that the entry is an object
        // before reading it.
        return report.is_null() ? json() : report["files"][0];
    }
};

TEST_F(CliReport, EntriesOfEachResult)
{
    const std::string circle = Program({{10, "\x90"}});   // Ext's CIRCLE; an invalid code elsewhere
    const json invalidCode = {{"line_number", 10}, {"row", 1}, {"column", 0}, {"code", "InvalidBasicCode"},
                              {"message", "Invalid BASIC code exists."}, {"offending", nullptr},
                              {"detail", "(&H90)"}, {"damage", nullptr}};
    // Each case gives the whole entry except `path`, which depends on the temporary folder and is
    // checked separately.
    const struct {
        const char* why;
        std::string command;
        std::string bytes;
        std::vector<std::string> options;
        json entry;   // without the path
    } cases[] = {
        {"complete", "info", circle, {},
         {{"form", "intermediate"}, {"basic_type", "Ext"}, {"char_type", nullptr}, {"status", 0},
          {"result", "complete"}, {"error", nullptr}, {"problems", json::array()}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
        {"problems", "show", circle, {"--basic-type", ""},
         {{"form", "intermediate"}, {"basic_type", ""}, {"char_type", nullptr}, {"status", 1},
          {"result", "problems"}, {"error", nullptr}, {"problems", {invalidCode}}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
        {"UTF-8 text", "info", "10 PRINT \"\xC3\xA9\"\n", {},
         {{"form", "utf8"}, {"basic_type", ""}, {"char_type", "Latin"}, {"status", 0}, {"result", "complete"},
          {"error", nullptr}, {"problems", json::array()}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
        {"Ascii text", "info", "10 A=\xE9\n", {},
         {{"form", "ascii"}, {"basic_type", ""}, {"char_type", nullptr}, {"status", 0}, {"result", "complete"},
          {"error", nullptr}, {"problems", json::array()}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
        {"refused", "show", Bytes({0x01, 'A'}), {},
         {{"form", nullptr}, {"basic_type", nullptr}, {"char_type", nullptr}, {"status", 2}, {"result", "error"},
          {"error", "File is probably no BASIC data. (" + dir.File("input") + ")"}, {"problems", json::array()}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
        {"a read option that does not fit the file", "info", circle, {"--source", "ascii"},
         {{"form", "intermediate"}, {"basic_type", "Ext"}, {"char_type", nullptr}, {"status", 64},
          {"result", "error"},
          {"error", "--source: the input is BASIC intermediate code; only text input can be read as another form"},
          {"problems", json::array()}, {"problems_not_listed", 0}, {"after_end", nullptr}}},
    };
    for (const auto& c : cases) {
        CliResult run;
        json entry = FileEntry(c.command, c.bytes, c.options, &run);
        ASSERT_TRUE(entry.is_object()) << c.why;
        EXPECT_EQ(entry["path"], dir.File("input")) << c.why;
        // With `path` removed, the comparison covers every other member, so a missing or extra
        // member also fails.
        entry.erase("path");
        EXPECT_EQ(entry, c.entry) << c.why;
        // The exit status must agree with the status the entry reports.
        EXPECT_EQ(run.status, c.entry["status"]) << c.why;
    }
}

TEST_F(CliReport, AnAbortedReadingEndsWithItsAbortProblem)
{
    // Clean in Ext, so it opens; read in the common section its 21st invalid code stops the reading.
    const json entry = FileEntry("show", Program({{10, std::string(21, '\x90')}}), {"--basic-type", ""});
    ASSERT_TRUE(entry.is_object());
    EXPECT_EQ(entry["result"], "aborted");
    // 21 invalid codes give 22 problems, with the abort problem last, at index 21.
    ASSERT_EQ(entry["problems"].size(), 22u);
    EXPECT_EQ(entry["problems"][21]["code"], "TooManyInvalidBasicCode");
}

TEST_F(CliReport, ShowWritesTheProgramWithoutTheReportAndAnExportItsBytes)
{
    CliResult show;
    // Only standard output matters here: with the report on standard error, `show` still writes
    // the listing alone.
    FileEntry("show", Program({{10, "\x90"}}), {"--basic-type", ""}, &show);
    EXPECT_EQ(show.out, "10 \xC2\x90\n");

    CliResult dash;
    // With "-o -" the exported bytes go to standard output, while the report goes to standard
    // error.
    FileEntry("export", "10 FOR\n", {"--to", "bin", "-o", "-"}, &dash);
    // The header holds the program's length; the line lies at &H2601, the default start address.
    EXPECT_EQ(dash.out, Bytes({0xFF, 0x00, 0x08, 0x26, 0x07, 0x00, 0x0A, 0x80, 0x00, 0x00, 0x00}));
}

TEST_F(CliReport, ABatchGivesEveryFileItsEntryAndNothingElseOnStandardError)
{
    // Writing a placeholder file creates the output folder.
    dir.Write("out/.keep", "");
    const std::string program = dir.Write("prog.bas", Program({{10, "\x80"}}));
    const std::string listing = dir.Write("list.txt", "10 FOR\n");
    // Three inputs, each failing or succeeding on its own: intermediate code refused as bin (64),
    // a text listing converted, and a missing file.
    const CliResult run = Run({"export", program, listing, dir.File("missing"), "--to", "bin", "-o", dir.File("out"),
                               "--report", "json"});
    const json report = ReportOf(run);
    ASSERT_EQ(report.value("files", json::array()).size(), 3u);
    EXPECT_EQ(report["files"][0]["status"], 64);
    EXPECT_EQ(report["files"][0]["error"],
              "--to bin: the input is BASIC intermediate code already; export it as ascii or utf8, or with "
              "--basic-type in a BASIC type of the other machine");
    EXPECT_EQ(report["files"][1]["result"], "complete");
    EXPECT_EQ(report["files"][2]["error"], "File not found. (" + dir.File("missing") + ")");
    // The failures belong to the entries, so the document's own error stays null.
    EXPECT_EQ(report["error"], nullptr);
    // The run's status is the worst of the three entries, here 64.
    EXPECT_EQ(run.status, 64);
    // The batch went on after its first input was refused, so the text listing's output was still
    // written.
    EXPECT_TRUE(dir.Exists("out/list.bin"));
}

TEST_F(CliReport, APathThatIsNotUtf8IsStillValidJson)
{
    const std::string path = dir.Write("caf\xE9.bas", Program({{10, "\x80"}}));
    const json report = ReportOf(Run({"info", path, "--report", "json"}));
    ASSERT_EQ(report.value("files", json::array()).size(), 1u);
    // The byte 0xE9 in the name is not UTF-8, so the report shows U+FFFD, encoded as EF BF BD, in
    // its place.
    EXPECT_EQ(report["files"][0]["path"], dir.File("caf\xEF\xBF\xBD.bas"));
}

TEST_F(CliReport, UsageErrorsOfTheWholeCommandLineAndTheTextReportStayText)
{
    const std::string input = dir.Write("input", Program({{10, "\x90"}}));
    // An unknown basic type is a usage error of the command line: it gets the text usage message
    // and status 64, not a JSON document.
    const CliResult unknown = Run({"info", input, "--basic-type", "Nope", "--report", "json"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_NE(unknown.err.find("Usage: tokenar-cli"), std::string::npos);

    // An unknown report format is also a usage error with status 64.
    const CliResult bad = Run({"info", input, "--report", "xml"});
    EXPECT_EQ(bad.status, 64);

    // "--report text" must give exactly the output, errors and status of giving no report option
    // at all.
    for (const char* command : {"info", "show"}) {
        const CliResult plain = Run({command, input, "--basic-type", ""});
        const CliResult text = Run({command, input, "--basic-type", "", "--report", "text"});
        EXPECT_EQ(text.out, plain.out) << command;
        EXPECT_EQ(text.err, plain.err) << command;
        EXPECT_EQ(text.status, plain.status) << command;
    }
}

}  // namespace
