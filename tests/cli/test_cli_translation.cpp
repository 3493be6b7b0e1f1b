// tokenar-cli in the user's language: under LANGUAGE=ja it prints the engine's errors and reports, and its own
// help, usage errors and verdicts, from the Japanese catalog that the build compiles beside it; a language
// without a catalog keeps the English texts.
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

TEST_F(CliTranslation, OwnTextsComeInTheLanguageOfTheEnvironment)
{
    const std::string text = dir.Write("prog.bas", "\r10 A=\"\x80\"\r20 b\r");
    const std::string empty = dir.Write("empty", "");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        bool onStandardError;
        std::string japanese;
        std::string english;
    } cases[] = {
        {"an unknown command", {"list"}, 64, true,
         "tokenar-cli: \"list\" というコマンドはありません\n使い方: tokenar-cli ",
         "tokenar-cli: unknown command \"list\"\nUsage: tokenar-cli "},
        {"a refusal that the option parser composes", {"export", text, "-o", dir.File("out")}, 64, true,
         "tokenar-cli: --to を指定してください\n", "tokenar-cli: --to is required\n"},
        // The descriptions begin in the same column whether the label before them is wide or not.
        {"a command's help", {"info", "--help"}, 0, false,
         "使い方: tokenar-cli info [オプション] FILE\n\n引数:\n  FILE 必須                   入力ファイル\n",
         "Usage: tokenar-cli info [OPTIONS] FILE\n\nPositionals:\n"
         "  FILE REQUIRED               The input file\n"},
        {"check's verdict", {"check", text}, 1, false,
         text + ": 中間コード経由で相違: 行番号 20 (2 行目)、4 桁目: 期待値 62、実際 42\n",
         text + ": differs through intermediate code: line 20 (row 2), column 4: expected 62, found 42\n"},
        {"check's refusal", {"check", empty}, 2, false, empty + ": 拒否: ファイルが空です。",
         empty + ": refused: File is empty."},
    };
    for (const auto& c : cases) {
        for (const std::string language : {"ja", "fr"}) {
            const bool japanese = language == "ja";
            const CliResult result = RunIn(language, c.args);
            const std::string& shown = c.onStandardError ? result.err : result.out;
            EXPECT_EQ(result.status, c.status) << c.what << ", " << language;
            EXPECT_NE(shown.find(japanese ? c.japanese : c.english), std::string::npos)
                << c.what << ", " << language << ":\n" << shown;
            EXPECT_EQ(shown.find(japanese ? c.english : c.japanese), std::string::npos)
                << c.what << ", " << language << ":\n" << shown;
        }
    }
}

}  // namespace
