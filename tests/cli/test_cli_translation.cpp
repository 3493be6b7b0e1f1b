// tokenar-cli in the user's language: under LANGUAGE=ja it prints the engine's errors and reports from the
// Japanese catalog that the build compiles beside it; a language without a catalog keeps the English texts.
#include "cli_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace clitest;

namespace {

class CliTranslation : public CliTest {
protected:
    // Runs the program with `language` as the preferred language, in a UTF-8 locale that every system has.
    CliResult RunIn(const std::string& language, const std::vector<std::string>& args) const
    {
        RunOptions options;
        options.environment = {{"LANGUAGE", language}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
        std::vector<std::string> withTables = {"--data", Tables()};
        withTables.insert(withTables.end(), args.begin(), args.end());
        return RunCli(withTables, options);
    }
};

TEST_F(CliTranslation, ErrorsComeInTheLanguageOfTheEnvironment)
{
    const std::string empty = dir.Write("empty", "");
    const struct {
        const char* language;
        std::string err;
    } cases[] = {
        {"ja", "エラー: ファイルが空です。 (" + empty + ")\n"},
        {"ja_JP", "エラー: ファイルが空です。 (" + empty + ")\n"},
        {"fr", "Error: File is empty. (" + empty + ")\n"},   // no French catalog: the English texts
    };
    for (const auto& c : cases) {
        const CliResult result = RunIn(c.language, {"show", empty});
        EXPECT_EQ(result.status, 2) << c.language;
        EXPECT_EQ(result.err, c.err) << c.language;
        EXPECT_EQ(result.out, "") << c.language;
    }
}

TEST_F(CliTranslation, ReportOfProblemsIsInJapanese)
{
    const CliResult result = RunIn("ja", {"show", dir.Write("input", Program({{10, "\x01"}}))});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out.rfind("----- 結果レポート -----\n行番号:10 (行:1 桁:", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("無効なBASICコードがあります。"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Invalid"), std::string::npos) << result.out;
}

}  // namespace
