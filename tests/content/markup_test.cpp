/*
 * Tests the text forms of attachments and the editor's drop handling. A file column is a run of
 * "[file=PATH]\r\n" tokens. The functions build it, parse it together with older "[img=...]"
 * tokens, count it, pick its first path, list its paths and summarise it with a phrase's text.
 * SplitAttachments pulls tokens out of converted text, and the save rule trims trailing CRLFs.
 * AcceptDroppedFiles filters a CRLF-separated drop against a real temporary tree and reports
 * refusals as a FakeShell message.
 */
#include "content/markup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/dropped_files.h"
#include "platform/fake/fake_shell.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

using Paths = std::vector<std::string>;

TEST(FileColumn, BuildsOneTokenAndLineBreakPerPath) {
  EXPECT_EQ(BuildFileColumn({}), "");
  EXPECT_EQ(BuildFileColumn({"/home/a/报价.xlsx"}), "[file=/home/a/报价.xlsx]\r\n");
  // Duplicates are kept: each path gives its own token, in order.
  EXPECT_EQ(BuildFileColumn({"/a", "/a"}), "[file=/a]\r\n[file=/a]\r\n");
}

TEST(FileColumn, ParsesFileAndLegacyTokensButCountsOnlyFileTokens) {
  struct Case {
    std::string column;
    Paths paths;
    int count;
  };
  // ParseFileColumn yields [img=] and [file=] paths in column order. CountAttachments counts
  // [file= openings even when the token never closes; an empty path still parses and counts as
  // one.
  const Case cases[] = {
      {"", {}, 0},
      {"[img=/old.png]\r\n[file=/new.doc]\r\n", {"/old.png", "/new.doc"}, 1},
      {"[file=/a😀b.txt]\r\n", {"/a😀b.txt"}, 1},  // GBK cannot hold the emoji: kept
      {"[file=a]b]", {"a"}, 1},                  // a path ends at the first "]"
      {"[FILE=x]\r\n[Img=y]", {}, 0},            // tags are exact
      {"[file=/no/close\r\n", {}, 1},            // malformed: counted, not parsed
      {"[=x][file=]", {""}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFileColumn(c.column), c.paths) << c.column;
    EXPECT_EQ(CountAttachments(c.column), c.count) << c.column;
  }
}

TEST(FileColumn, FirstAttachmentAndPathList) {
  std::string column = BuildFileColumn({"/home/a/x.doc", "/home/a/y.png"});
  EXPECT_EQ(FirstAttachment(column), "/home/a/x.doc");
  EXPECT_EQ(FirstAttachment(""), "");
  // An unclosed token names no first attachment.
  EXPECT_EQ(FirstAttachment("[file=/open"), "");
  // Lists only the paths, each followed by CRLF, without their tags.
  EXPECT_EQ(PathListText(column), "/home/a/x.doc\r\n/home/a/y.png\r\n");
}

TEST(Summary, NamesTheTextAndTheFiles) {
  std::string two = BuildFileColumn({"/d/a.doc", "/d/b.png"});
  // With text, the summary is the text, a blank line, a header carrying the file count (2 here)
  // and one path per line. With no text a different lead line comes first, and with no files the
  // text comes back unchanged.
  EXPECT_EQ(SummaryText("你好", two), "你好\r\n\r\n包含2个文件：\r\n/d/a.doc\r\n/d/b.png\r\n");
  EXPECT_EQ(SummaryText("", BuildFileColumn({"/d/a.doc"})),
            "没有文字内容\r\n只有1个文件：\r\n/d/a.doc\r\n");
  EXPECT_EQ(SummaryText("只有文字 😀", ""), "只有文字 😀");
}

TEST(SplitAttachments, SeparatesTokensFromConvertedText) {
  struct Case {
    std::string converted;
    Paths paths;
    std::string text;
  };
  // Tokens are cut out wherever they stand and their paths collected. Other bracketed names stay
  // as text, an empty path vanishes without becoming an attachment, and an unclosed token stays as
  // text.
  const Case cases[] = {
      {"before[file=/p/a.doc]after", {"/p/a.doc"}, "beforeafter"},
      {"没有附件[微笑]", {}, "没有附件[微笑]"},
      {"[file=/a.png][file=/b.txt]\r\n好", {"/a.png", "/b.txt"}, "\r\n好"},
      {"x[file=]y", {}, "xy"},  // an empty path is no attachment
      {"x[file=/open", {}, "x[file=/open"},
  };
  for (const Case& c : cases) {
    SplitContent split = SplitAttachments(c.converted);
    EXPECT_EQ(split.paths, c.paths) << c.converted;
    EXPECT_EQ(split.text, c.text) << c.converted;
  }
}

TEST(SaveRule, TrailingLineBreaksGoAndAnEmptyPhraseCannotBeSaved) {
  // Only trailing CRLF pairs are stripped, all of them; a bare "\n" stays, and "\r\n" alone
  // becomes empty.
  EXPECT_EQ(NormaliseForSaving("你好\r\n\r\n"), "你好");
  EXPECT_EQ(NormaliseForSaving("a\r\nb\r\n"), "a\r\nb");
  EXPECT_EQ(NormaliseForSaving("a\n"), "a\n");
  EXPECT_EQ(NormaliseForSaving("\r\n"), "");

  // Saving needs either non-empty text or at least one file token. Trimmed "\r\n" with an empty
  // column fails, and kNothingToSave is fixed to this exact wording.
  EXPECT_TRUE(CanSave("你好", ""));
  EXPECT_TRUE(CanSave("", BuildFileColumn({"/a.doc"})));
  EXPECT_FALSE(CanSave(NormaliseForSaving("\r\n"), BuildFileColumn({})));
  EXPECT_EQ(kNothingToSave, "需要输入内容或插入文件后才能保存");
}

// Drops onto the editor, against a real tree: files, a directory and a shortcut.
class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tree: one directory, two plain files (one with a space and non-ASCII characters in its
    // name) and two shortcuts differing only in extension case.
    std::filesystem::create_directory(Path("folder"));
    for (const char* name : {"a.txt", "b 图.png", "link.lnk", "UPPER.LNK"}) {
      std::ofstream(Path(name)) << "x";
    }
  }
  // The absolute path of `name` inside the fixture's directory, as a string.
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // True only when the shell received exactly one message, with the fixed refusal title, text and
  // button and owner 0. No message or a repeated one both count as false.
  bool Refused() const {
    auto messages = shell_.Messages();
    if (messages.size() != 1) return false;
    const MessageRequest& m = messages[0];
    return m.title == "提示" && m.text == "不支持添加目录或快捷方式，只能插入文件" &&
           m.buttons == "确定" && m.owner == 0;
  }

  testing::TempDir dir_;
  FakeShell shell_;
};

TEST_F(DropTest, OneFileIsAdded) {
  // A single file comes back as itself and shows no message.
  EXPECT_EQ(AcceptDroppedFiles(Path("b 图.png"), shell_), Paths{Path("b 图.png")});
  EXPECT_TRUE(shell_.Messages().empty());
}

TEST_F(DropTest, ADirectoryAloneIsRefused) {
  // A lone directory yields no paths and the refusal message.
  EXPECT_EQ(AcceptDroppedFiles(Path("folder"), shell_), Paths{});
  EXPECT_TRUE(Refused());
}

TEST_F(DropTest, AShortcutIsRefusedOnlyWithItsExactExtension) {
  EXPECT_EQ(AcceptDroppedFiles(Path("link.lnk"), shell_), Paths{});
  EXPECT_TRUE(Refused());
  // Only the exact ".lnk" counts as a shortcut, so "UPPER.LNK" is accepted as a file.
  EXPECT_EQ(AcceptDroppedFiles(Path("UPPER.LNK"), shell_), Paths{Path("UPPER.LNK")});
}

TEST_F(DropTest, DirectoriesAmongSeveralItemsAreSkippedSilently) {
  std::string drop = Path("a.txt") + "\r\n" + Path("folder") + "\r\n" + Path("b 图.png") + "\r\n";
  // Among several items, directories are dropped from the result without any message.
  EXPECT_EQ(AcceptDroppedFiles(drop, shell_), (Paths{Path("a.txt"), Path("b 图.png")}));
  EXPECT_TRUE(shell_.Messages().empty());
}

TEST_F(DropTest, OnlyTheLastOfSeveralItemsIsTestedForAShortcut) {
  // A shortcut that is not last passes as a file. A shortcut in last place refuses the whole drop,
  // the earlier a.txt included.
  EXPECT_EQ(AcceptDroppedFiles(Path("link.lnk") + "\r\n" + Path("a.txt"), shell_),
            (Paths{Path("link.lnk"), Path("a.txt")}));
  EXPECT_TRUE(shell_.Messages().empty());
  EXPECT_EQ(AcceptDroppedFiles(Path("a.txt") + "\r\n" + Path("link.lnk"), shell_), Paths{});
  EXPECT_TRUE(Refused());
}

TEST_F(DropTest, EmptyPiecesNameNoFile) {
  // An empty drop, and the empty piece between two CRLFs, name no file and raise no message.
  EXPECT_EQ(AcceptDroppedFiles("", shell_), Paths{});
  EXPECT_EQ(AcceptDroppedFiles(Path("a.txt") + "\r\n\r\n" + Path("b 图.png"), shell_),
            (Paths{Path("a.txt"), Path("b 图.png")}));
  EXPECT_TRUE(shell_.Messages().empty());
}

}  // namespace
}  // namespace velquo
