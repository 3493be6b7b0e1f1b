// Our own fixture programs (tests/fixtures/, written by scripts/make-fixtures.py from the shipped tables)
// through the paths the outside corpus takes: detection of the highest dialect, the listing, encoding the
// listing back byte for byte, UTF-8 text in every character type; and every character of every character type.
#include "program_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace programcheck;

std::string Fixture(const std::string& name)
{
    return testutil::FixturesDir() + name;
}

struct FixtureProgram {
    const char* name;        // NAME.bas
    const char* listing;     // the listing it must give, in the machine's text form
    const char* basicType;   // its highest dialect
    std::vector<long> changedLines;
    bool complete;           // header, lines and end marker as the machine saves them, nothing else
};

const FixtureProgram fixturePrograms[] = {
    // Every keyword and function of each BASIC type, in the order of its code.
    {"keywords-color-basic", "keywords-color-basic.txt", ColorBasic, {}, true},
    {"keywords-extended", "keywords-extended.txt", Extended, {}, true},
    {"keywords-disk", "keywords-disk.txt", Disk, {}, true},
    {"keywords-super", "keywords-super.txt", Super, {}, true},
    // Every code that a character type shows, in string constants.
    {"chars-screen32", "chars-screen32.txt", ColorBasic, {}, true},
    {"chars-screen40", "chars-screen40.txt", ColorBasic, {}, true},
    {"chars-plain", "chars-plain.txt", ColorBasic, {}, true},
    // DATA kept verbatim up to a colon outside quotes, remarks, the colon stored before ELSE and ', lines 0
    // and 63999; the same program padded with zeros, without its end marker and with only its first byte:
    // all three list every line and report nothing.
    {"rules", "rules.txt", ColorBasic, {}, true},
    {"rules-padded", "rules.txt", ColorBasic, {}, false},
    {"rules-no-end-marker", "rules.txt", ColorBasic, {}, false},
    {"rules-half-end-marker", "rules.txt", ColorBasic, {}, false},
    // Line text of 249 characters, the longest the machine lists whole, and lines of 512 and 513 token bytes:
    // the encoder keeps 512, so line 30 loses its last byte.
    {"long-lines", "long-lines.txt", ColorBasic, {30}, true},
};

ProgramCase CaseOf(const FixtureProgram& program)
{
    return {Fixture(std::string(program.name) + ".bas"), program.basicType, program.changedLines};
}

// A character type's fixture: the program of every code it shows, its UTF-8 listing in that type, and the
// listing of what that UTF-8 text reads back as (codes that only show become the code their glyph reads as).
struct CharTypeFixture {
    const char* charType;
    const char* name;
};

const CharTypeFixture charTypeFixtures[] = {
    {Screen32, "chars-screen32"},
    {Screen40, "chars-screen40"},
    {PlainBytes, "chars-plain"},
};

class FixtureTest : public ProgramTest {};

TEST_F(FixtureTest, EveryProgramIsDetectedInItsHighestDialectAndListedAsExpected)
{
    for (const FixtureProgram& program : fixturePrograms) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(DetectedListing(CaseOf(program)), testutil::ReadFile(Fixture(program.listing)));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FixtureTest, EveryListingEncodesBackIntoTheOriginalBytes)
{
    for (const FixtureProgram& program : fixturePrograms) {
        SCOPED_TRACE(program.name);
        const std::string encoded = CheckListingEncodesBack(CaseOf(program));
        if (program.complete && program.changedLines.empty()) {
            EXPECT_EQ(encoded, testutil::ReadFile(CaseOf(program).file));
        }
    }
}

TEST_F(FixtureTest, EveryKeywordListingComesBackFromUtf8InEveryCharacterType)
{
    for (const FixtureProgram& program : fixturePrograms) {
        if (std::string(program.name).rfind("chars-", 0) == 0)
            continue;   // codes that only show read back as another code: the next test
        SCOPED_TRACE(program.name);
        CheckListingComesBackFromUtf8(CaseOf(program));
    }
}

TEST_F(FixtureTest, EveryCharacterOfEachTypeShowsAndReadsBackAsExpected)
{
    for (const CharTypeFixture& fixture : charTypeFixtures) {
        SCOPED_TRACE(fixture.charType);
        const std::string name = fixture.name;
        ASSERT_TRUE(Open(Fixture(name + ".bas")));
        EXPECT_EQ(Export(Utf8TextType(fixture.charType), "shown.txt"), testutil::ReadFile(Fixture(name + ".utf8.txt")));

        // The UTF-8 listing reads back without problems in its own type, and in no type tried before it.
        ASSERT_TRUE(Open(Fixture(name + ".utf8.txt")));
        const PsFileType& detected = *parser.GetOpenedDataTypePtr();
        EXPECT_TRUE(detected.GetFlag(psFlagUtf8));
        EXPECT_EQ(detected.GetCharType(), fixture.charType);
        EXPECT_EQ(Export(AsciiTextType(ColorBasic), "back.txt"), testutil::ReadFile(Fixture(name + ".back.txt")));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
