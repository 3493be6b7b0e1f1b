// The program tools on the shipped tables: the reference spellings the line scanner takes and leaves, renumbering
// with its refusals and reported problems, the walk of every corpus program renumbered and back, and the bytes
// after the end-of-program marker.
#include "parse.h"
#include "program_refs.h"
#include "program_tools.h"
#include "session.h"
#include "testutil.h"

#include "parse_intermediate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The BASIC type that the session, the keyword sections and the renumbering are given; its
// keywords come from the shipped tables in testutil::AppDir().
const std::string superType = "Super Extended Color BASIC";

// The session is created only after Init succeeds: an ASSERT failure in SetUp ends the test before
// the session would be built on a parser that failed to initialise.
class ProgramTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parser.Init());
        session = std::make_unique<Session>(parser);
    }

    // Opens the Ascii listing `text` read with the Super Extended keywords and returns its intermediate code.
    std::string Tokens(const std::string& text)
    {
        EXPECT_TRUE(session->OpenData("listing.txt", text));
        // Makes the session read the listing as Ascii text with the keywords of superType,
        // whatever the open detected.
        session->SelectAscii();
        session->SelectBasicType(superType);
        std::string bytes;
        size_t dataStart = 0;
        ParseResult problems;
        // OpenedProgramTokens gives the intermediate code and where its lines start; the check
        // below expects them to start right after the header, so offsets in the returned bytes
        // count from the start of the file.
        EXPECT_TRUE(OpenedProgramTokens(*session, bytes, dataStart, problems));
        EXPECT_EQ(dataStart, intermediate::HeaderSize);
        // EXPECT rather than ASSERT, so a failure still returns whatever bytes there are and the
        // caller's own checks report it.
        return bytes;
    }

    std::vector<LineFacts> Facts(const std::string& bytes)
    {
        const KeywordSections sections(parser.GetBasicTable(), superType);
        // The layout is read from the end of the header, then the facts of each line are read with
        // the keyword sections of superType.
        return ReadLineFacts(bytes, ReadProgramLayout(bytes, intermediate::HeaderSize), sections);
    }

    // The listing of the opened program.
    std::string Listing()
    {
        std::string text;
        for (std::string_view line : session->ProgramLines())
            text += std::string(line) + "\n";
        return text;
    }

    // Declared before the parser, so it is constructed first and destroyed last.
    testutil::MessageCapture messages;
    Parse parser{testutil::AppDir()};
    // Built in SetUp rather than here, because it needs the parser after Init.
    std::unique_ptr<Session> session;
};

// The same, for the tests that read every program of the outside corpus (labelled `corpus`).
using ProgramToolsCorpus = ProgramTools;

// "KEYWORD TARGET" for each reference.
std::vector<std::string> Spelled(const std::vector<LineReference>& references)
{
    std::vector<std::string> spelled;
    for (const LineReference& reference : references)
        spelled.push_back(reference.keyword + " " + std::to_string(reference.target));
    return spelled;
}

// One line of input, the references expected in order as Spelled writes them, and the line numbers
// read inside expressions.
struct SpellingCase {
    const char* line;
    std::vector<std::string> references;
    std::vector<std::string> inExpressions;
};

// Cases where the number is left alone: a number after THEN PRINT, a RUN of a name, a GOTO inside
// a string, REM, the apostrophe or DATA (up to the next ':'), FOR limits and arithmetic. For RENUM
// only the second number is taken; a LIST or DEL range gives each end that is present.
const SpellingCase spellingCases[] = {
    {"10 GOTO 100", {"GOTO 100"}, {}},
    {"10 GO TO 100", {"GO TO 100"}, {}},
    {"10 GO  SUB 100", {"GO  SUB 100"}, {}},
    {"10 GOSUB100:GOTO 20", {"GOSUB 100", "GOTO 20"}, {}},
    {"10 ON X GOTO 100,200, 300", {"GOTO 100", "GOTO 200", "GOTO 300"}, {}},
    {"10 ON ERR GOTO 500", {"GOTO 500"}, {}},
    {"10 IF A THEN 100 ELSE 200", {"THEN 100", "ELSE 200"}, {}},
    {"10 IF A THEN PRINT 100 ELSE GOTO 200", {"GOTO 200"}, {}},
    {"10 LIST 100-200", {"LIST 100", "LIST 200"}, {}},
    {"10 LLIST 100-", {"LLIST 100"}, {}},
    {"10 DEL -50", {"DEL 50"}, {}},
    {"10 RUN 100:RUN \"PROG\"", {"RUN 100"}, {}},
    {"10 RESTORE 100:EDIT 20", {"RESTORE 100", "EDIT 20"}, {}},
    {"10 RENUM 1000,100,10", {"RENUM 100"}, {}},
    {"10 IF ERLIN=100 THEN 200", {"THEN 200"}, {"ERLIN 100"}},
    {"10 PRINT \"GOTO 100\";:GOTO 30", {"GOTO 30"}, {}},
    {"10 REM GOTO 100", {}, {}},
    {"10 ' GOTO 100", {}, {}},
    {"10 DATA GOTO 100:GOTO 40", {"GOTO 40"}, {}},
    {"10 FOR I=1 TO 100:X=100", {}, {}},
    {"10 A=B-100:PRINT 200", {}, {}},
};

TEST_F(ProgramTools, ReferenceSpellingsAreTakenOrLeftAsTheMachineReadsThem)
{
    for (const SpellingCase& spelling : spellingCases) {
        // Each line is tokenised on its own, so exactly one line of facts is expected.
        const std::vector<LineFacts> facts = Facts(Tokens(std::string(spelling.line) + "\n"));
        ASSERT_EQ(facts.size(), 1u) << spelling.line;
        EXPECT_EQ(Spelled(facts[0].references), spelling.references) << spelling.line;
        EXPECT_EQ(Spelled(facts[0].inExpressions), spelling.inExpressions) << spelling.line;
    }
}

TEST_F(ProgramTools, NamesAreSetOrUsedByTheirPlaceInTheStatement)
{
    const std::vector<LineFacts> facts =
        Facts(Tokens("10 A=B+C(I):INPUT \"N\";N$,D(J):FOR K=1 TO L:IF M THEN P=1:DEF FNQ(R)=R\n"));
    ASSERT_EQ(facts.size(), 1u);
    std::vector<std::string> seen;
    for (const NameUse& name : facts[0].names)
        seen.push_back(name.spelling + (name.kind == NameKind::String ? "$" : "") + (name.array ? "()" : "") +
                       (name.sets ? " set" : " used"));
    // Names come in the order they appear. Array indexes are used even where the element is set,
    // and the DEF FN parameter R counts as used both in the head and in the body.
    const std::vector<std::string> expected = {"A set", "B used", "C() used", "I used", "N$ set", "D() set",
                                               "J used", "K set", "L used", "M used", "P set", "R used", "R used"};
    EXPECT_EQ(seen, expected);
}

const char renumberFixture[] = "10 GOSUB 100\n"
                               "20 ON X GOTO 30,40\n"
                               "30 IF ERLIN=40 THEN 999\n"
                               "40 GO TO 10\n"
                               "100 RETURN\n";

TEST_F(ProgramTools, RenumberMovesEveryReferenceKeepsMissingOnesAndLeavesExpressions)
{
    Tokens(renumberFixture);
    RenumberOptions options;
    options.start = 1000;
    options.step = 5;
    const RenumberOutcome outcome = RenumberOpenedProgram(*session, options);
    ASSERT_TRUE(outcome.done);
    // With start 1000 and step 5: 10→1000, 20→1005, 30→1010, 40→1015, 100→1020. Every reference
    // moves with its target; THEN 999 keeps its missing number and ERLIN=40 stays as written.
    EXPECT_EQ(Listing(), "1000 GOSUB 1020\n"
                         "1005 ON X GOTO 1010,1015\n"
                         "1010 IF ERLIN=40 THEN 999\n"
                         "1015 GO TO 1000\n"
                         "1020 RETURN\n");
    // Both problems are reported under the old number 30: the missing target and the line number
    // inside an expression.
    ASSERT_EQ(outcome.problems.GetCount(), 2u);
    EXPECT_EQ(outcome.problems.Item(0).code, prErrMissingLine);
    EXPECT_EQ(outcome.problems.Item(0).lineNumber, 30);
    EXPECT_EQ(outcome.problems.Item(1).code, prErrLineInExpression);
    EXPECT_EQ(outcome.problems.Item(1).lineNumber, 30);
    // The renumbered program is still opened as text, as the listing opened by Tokens was.
    EXPECT_TRUE(session->OpenedType().GetFlag(psFlagText));
}

TEST_F(ProgramTools, RenumberFromALineKeepsTheLinesBefore)
{
    Tokens(renumberFixture);
    RenumberOptions options;
    options.start = 50;
    options.step = 1;
    options.from = 30;
    ASSERT_TRUE(RenumberOpenedProgram(*session, options).done);
    // Lines before 30 keep their numbers; from 30 on, 30→50, 40→51, 100→52. References from the
    // kept lines follow their targets (GOSUB 100→52), and GO TO 10 keeps its number.
    EXPECT_EQ(Listing(), "10 GOSUB 52\n"
                         "20 ON X GOTO 50,51\n"
                         "50 IF ERLIN=40 THEN 999\n"
                         "51 GO TO 10\n"
                         "52 RETURN\n");
}

TEST_F(ProgramTools, RenumberIsRefusedBeforeAnythingChanges)
{
    struct Refusal {
        long start, step, from;
        enumPrErrCode code;
    };
    // For the five lines from 63980 in steps of 5 the last would be 64000, which is expected to
    // pass the limit. Renumbering from 30 with start 15 gives 15, 25, 35, mixing with the kept 10
    // and 20; start 20 repeats the kept 20.
    for (const Refusal& refusal : {Refusal{63980, 5, 0, prErrLineNumberPastLimit},
                                   Refusal{15, 10, 30, prErrRenumberOverlap}, Refusal{20, 10, 30, prErrRenumberOverlap}}) {
        // Each case tokenises the fixture again, so it starts from the original program.
        const std::string before = Tokens(renumberFixture);
        RenumberOptions options;
        options.start = refusal.start;
        options.step = refusal.step;
        options.from = refusal.from;
        const RenumberOutcome outcome = RenumberOpenedProgram(*session, options);
        EXPECT_FALSE(outcome.done) << refusal.start;
        ASSERT_EQ(outcome.problems.GetCount(), 1u) << refusal.start;
        EXPECT_EQ(outcome.problems.Item(0).code, refusal.code) << refusal.start;
        // The unchanged listing shows that a refused renumbering changes nothing.
        EXPECT_EQ(Listing(), renumberFixture) << refusal.start;
    }
}

// The line numbers of a program, and its references as (row of the referring line, row of the target or -1 with
// the missing number), so that two numberings of one program compare equal.
struct Shape {
    std::vector<std::string> texts;   // each line's bytes with the digits of its references taken out
    // Each entry is (row of the referring line, row of its target), or -1 - number when the target
    // is missing.
    std::vector<std::pair<size_t, long>> references;
};

Shape ShapeOf(const std::string& bytes, const KeywordSections& sections)
{
    const ProgramLayout layout = ReadProgramLayout(bytes, intermediate::HeaderSize);
    const std::vector<LineFacts> facts = ReadLineFacts(bytes, layout, sections);
    // emplace keeps the first row when a number occurs twice.
    std::map<long, size_t> rowOf;
    for (size_t row = 0; row < layout.lines.size(); ++row)
        rowOf.emplace(layout.lines[row].number, row);
    Shape shape;
    for (size_t row = 0; row < layout.lines.size(); ++row) {
        std::string text = bytes.substr(layout.lines[row].textStart, layout.lines[row].end - layout.lines[row].textStart);
        // References are taken from last to first, so erasing one reference's digits does not
        // shift the offsets of those still to come. Both shapes use the same order, so they still
        // compare equal.
        for (auto reference = facts[row].references.rbegin(); reference != facts[row].references.rend(); ++reference) {
            const auto target = rowOf.find(reference->target);
            // Reference offsets count from the start of the file; subtracting textStart turns them
            // into positions in this line's text.
            text.erase(reference->offset - layout.lines[row].textStart, reference->length);
            shape.references.push_back(
                {row, target == rowOf.end() ? -1 - reference->target : static_cast<long>(target->second)});
        }
        shape.texts.push_back(text);
    }
    return shape;
}

// The step between the line numbers when they are evenly spaced; 0 otherwise.
long EvenStep(const ProgramLayout& layout)
{
    // Fewer than two lines have no step.
    if (layout.lines.size() < 2)
        return 0;
    const long step = layout.lines[1].number - layout.lines[0].number;
    // For example 10, 20, 30 gives 10; 10, 20, 35 gives 0. A step that is not positive gives 0 as
    // well.
    for (size_t row = 1; row < layout.lines.size(); ++row)
        if (layout.lines[row].number - layout.lines[row - 1].number != step)
            return 0;
    return step > 0 ? step : 0;
}

TEST_F(ProgramToolsCorpus, EveryCorpusProgramKeepsItsBehaviourRenumberedAndComesBackRenumberedBack)
{
    // Without the outside corpus the test is skipped instead of failing.
    if (!outside_corpus::Present())
        GTEST_SKIP() << outside_corpus::Absence();
    size_t walked = 0, restored = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testutil::CorpusDir())) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".bas")
            continue;
        const std::string bytes = testutil::ReadFile(path);
        // The empty check comes first, so bytes[0] is only read when there is a byte; only files
        // that start with the header byte are taken as programs.
        if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != intermediate::HeaderByte)
            continue;
        const KeywordSections sections(parser.GetBasicTable(), superType);
        RenumberOptions options;
        options.start = 7;
        options.step = 3;
        // Start 7 and step 3 give numbers that almost no program has already, so the renumbering
        // really moves the lines.
        const RenumberOutcome renumbered =
            RenumberProgram(parser.GetBasicTable(), superType, bytes, intermediate::HeaderSize, options);
        ASSERT_TRUE(renumbered.done) << path;
        const Shape before = ShapeOf(bytes, sections);
        const Shape after = ShapeOf(renumbered.bytes, sections);
        // Equal texts and references by row mean only line numbers and reference digits changed,
        // and every reference still points to the same line or the same missing number.
        EXPECT_EQ(after.texts, before.texts) << path;
        EXPECT_EQ(after.references, before.references) << path;
        ++walked;

        const ProgramLayout layout = ReadProgramLayout(bytes, intermediate::HeaderSize);
        const long step = EvenStep(layout);
        // Only evenly spaced programs can be given back their numbers with one start and one step.
        if (step == 0)
            continue;
        RenumberOptions back;
        back.start = layout.lines.front().number;
        back.step = step;
        const RenumberOutcome again = RenumberProgram(parser.GetBasicTable(), superType, renumbered.bytes,
                                                      intermediate::HeaderSize, back);
        ASSERT_TRUE(again.done) << path;
        // Renumbering back must give the original file byte for byte.
        EXPECT_EQ(again.bytes, bytes) << path;
        ++restored;
    }
    // At least one corpus program must have been walked, so an empty or mismatched corpus folder
    // fails.
    EXPECT_GT(walked, 0u);
    std::cout << "renumbered " << walked << " corpus programs, " << restored << " renumbered back\n";
}

TEST_F(ProgramTools, TailIsFoundAfterTheEndMarkerAndKeptByRenumbering)
{
    const std::string program = Tokens("10 GOTO 20\n20 END\n");
    // Arbitrary bytes appended after the program's end marker.
    const std::string machineCode = testutil::Bytes({0x00, 0x00, 0x8E, 0x12, 0x34, 0x39});
    ASSERT_TRUE(session->OpenData("program.bas", program + machineCode));
    const ProgramTail tail = OpenedProgramTail(*session);
    EXPECT_EQ(tail.bytes, machineCode);
    // The tail begins right after the tokenised program, including its end marker.
    EXPECT_EQ(tail.offset, program.size());

    RenumberOptions options;
    options.start = 100;
    ASSERT_TRUE(RenumberOpenedProgram(*session, options).done);
    // Renumbering rewrites the program lines but carries the tail over unchanged.
    EXPECT_EQ(OpenedProgramTail(*session).bytes, machineCode);
    EXPECT_EQ(Listing(), "100 GOTO 110\n110 END\n");
}

}  // namespace
