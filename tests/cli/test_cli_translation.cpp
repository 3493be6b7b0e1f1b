// tokenar-cli in the user's language: under LANGUAGE=ja it prints the engine's errors, reports, disk image
// errors and code table warnings, and its own help, usage errors and verdicts, from the Japanese catalog that
// the build compiles beside it; a language without a catalog keeps the English texts.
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
    EXPECT_EQ(result.out.rfind("----- 結果レポート -----\n行番号:10 (通し番号:1 桁:", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("無効なBASICコードがあります。"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Invalid"), std::string::npos) << result.out;
}

TEST_F(CliTranslation, TextsOfTheCommandsComeInTheLanguageOfTheEnvironment)
{
    const std::string text = dir.Write("prog.bas", "\r10 A=\"\x80\"\r20 b\r");
    const std::string empty = dir.Write("empty", "");
    const std::string shortImage = dir.Write("short.dsk", std::string(100, '\0'));
    const std::string blankImage = dir.Write("blank.dsk", std::string(35 * 18 * 256, '\xFF'));
    // A second DIR in the last section (line 14), which tables check reports and the loader passes over.
    WriteTables(std::string(basicTable) + "FF91,DIR\n", charTable);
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
        {"a file too short for a disk image", {"ls", shortImage}, 2, true,
         shortImage + ": ディスクイメージでも、プログラムを収めるほかのコンテナでもありません",
         shortImage + ": it is neither a disk image nor another container of programs"},
        {"a name missing from a disk image", {"show", blankImage + ",NOPE.BAS"}, 2, true,
         "ディスクに NOPE.BAS という名前のファイルはありません。", "There is no file named NOPE.BAS on the disk."},
        {"a code table warning", {"tables", "check"}, 1, false,
         "/basic_code.dat: 14 行目: キーワード \"DIR\" はすでに 13 行目にコード FF90 としてあるため、"
         "FF91 に変換されることはありません\n",
         "/basic_code.dat: line 14: the keyword \"DIR\" is already on line 13 with code FF90, so it is never tokenised "
         "as FF91\n"},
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
