/*
 * Checks the conversion between markup and the clipboard payloads of two chat kinds; markup is
 * plain text with [name] face spans and [file=path] attachment tokens. BuildChatXml splits markup
 * into EditElement runs inside a root element chosen by kind. ToChatFormat puts that payload on a
 * clipboard as its only format, and FilesToClipboard offers the attachment paths as a file list.
 * ReadWeChatXml and FromWeChatClipboard turn a wx payload back into markup. FakeClipboard records
 * what is set and can be told to fail every Set.
 */
#include "content/chat_format.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_clipboard.h"

namespace velquo {
namespace {

// These helpers build the expected XML pieces: the wx and qq roots, a type 0 text run in CDATA, a
// type 2 wx face carrying its span, and a file element whose type digit the caller picks.
std::string Wx(std::string_view body) {
  return "<WeChatRichEditFormat>" + std::string(body) + "</WeChatRichEditFormat>";
}
std::string Qq(std::string_view body) {
  return "<QQRichEditFormat>" + std::string(body) + "</QQRichEditFormat>";
}
std::string Text(std::string_view text) {
  return R"(<EditElement type="0"><![CDATA[)" + std::string(text) + "]]></EditElement>";
}
std::string WxFace(std::string_view span) {
  return R"(<EditElement type="2" shortcut=")" + std::string(span) + R"(" filepath="" />)";
}
std::string File(char type, std::string_view path) {
  return R"(<EditElement type=")" + std::string(1, type) + R"(" filepath=")" + std::string(path) +
         R"(" shortcut="" />)";
}

// One BuildChatXml case: a description printed on failure, the kind, the input markup and the
// expected XML.
struct XmlCase {
  const char* what;
  std::string kind;
  std::string markup;
  std::string xml;
};

TEST(ChatXml, PayloadBytes) {
  // Bracketed spans of 3 to 9 bytes by GBK count are faces. A longer span, such as [四个汉字] at 10
  // bytes, is dropped yet still splits the text. [file=ab], at 9 bytes, yields a face element
  // followed by a file element. For qq, faces become /name text after renaming, and file types are
  // 1 for png, jpeg and bmp but 4 for JPG and doc. The wx files shown are type 3.
  const XmlCase cases[] = {
      {"plain text is one run, line breaks included", "wx", "你好\r\n再见 😀",
       Wx(Text("你好\r\n再见 😀"))},
      {"plain text for qq", "qq", "你好", Qq(Text("你好"))},
      {"any other kind is WeChat", "", "你好", Wx(Text("你好"))},
      {"wx face", "wx", "你好[微笑]", Wx(Text("你好") + WxFace("[微笑]"))},
      {"qq face", "qq", "你好[微笑]", Qq(Text("你好") + Text("/微笑"))},
      {"wx png attachment", "wx", "T\r\n[file=/home/a/图.png]\r\n",
       Wx(Text("T\r\n") + File('3', "/home/a/图.png") + Text("\r\n"))},
      {"qq png attachment is an image", "qq", "T\r\n[file=/home/a/图.png]\r\n",
       Qq(Text("T\r\n") + File('1', "/home/a/图.png") + Text("\r\n"))},
      {"qq image extensions are exact", "qq",
       "[file=/a.jpeg][file=/b.JPG][file=/c.bmp][file=/d.doc]",
       Qq(File('1', "/a.jpeg") + File('4', "/b.JPG") + File('1', "/c.bmp") + File('4', "/d.doc"))},
      {"a 10-byte span is dropped", "wx", "a[四个汉字]b", Wx(Text("a") + Text("b"))},
      {"an empty span is dropped", "wx", "[]x", Wx(Text("x"))},
      {"a short token is a face and a file", "wx", "[file=ab]",
       Wx(WxFace("[file=ab]") + File('3', "ab"))},
      {"qq renames first; renamed faces are text", "qq", "[强]好[弱]", Qq(Text("/赞好/踩"))},
      {"qq keeps other names", "qq", "[左哼哼]", Qq(Text("/左哼哼"))},
      {"wx does not rename", "wx", "[强]", Wx(WxFace("[强]"))},
      {"adjacent spans leave no empty runs", "wx", "[微笑][NO]",
       Wx(WxFace("[微笑]") + WxFace("[NO]"))},
      {"a path holding file= stays whole", "wx", "[file=/x/file=y.txt]",
       Wx(File('3', "/x/file=y.txt"))},
      {"the marker text is ordinary text", "wx", "a<###>b[微笑]c",
       Wx(Text("a<###>b") + WxFace("[微笑]") + Text("c"))},
      {"text GBK cannot hold stays", "wx", "😀[微笑]𠀀",
       Wx(Text("😀") + WxFace("[微笑]") + Text("𠀀"))},
  };
  for (const XmlCase& c : cases) EXPECT_EQ(BuildChatXml(c.kind, c.markup), c.xml) << c.what;
}

TEST(ToChatFormat, PutsEmptyTextAndTheNamedFormatAsOneContent) {
  FakeClipboard clipboard;
  clipboard.Set({.text = "old", .html = {}, .files = {"/old.doc"}, .formats = {}});

  // ToChatFormat replaces all earlier content: the text becomes empty, the old file list goes, and
  // the payload is the only format, named by kind.
  ASSERT_TRUE(ToChatFormat(clipboard, "wx", "你好[微笑]"));
  ClipboardContent wx = clipboard.Content();
  EXPECT_EQ(wx.text, "");
  EXPECT_TRUE(wx.files.empty());
  ASSERT_EQ(wx.formats.size(), 1u);
  EXPECT_EQ(wx.formats[0].first, "WeChat_RichEdit_Format");
  EXPECT_EQ(wx.formats[0].second, Wx(Text("你好") + WxFace("[微笑]")));

  ASSERT_TRUE(ToChatFormat(clipboard, "qq", "[强]"));
  ClipboardContent qq = clipboard.Content();
  ASSERT_EQ(qq.formats.size(), 1u);
  EXPECT_EQ(qq.formats[0].first, "QQ_Unicode_RichEdit_Format");
  EXPECT_EQ(qq.formats[0].second, Qq(Text("/赞")));
  // UTF-8 bytes only: no byte-order mark, no terminating NUL.
  EXPECT_EQ(qq.formats[0].second.front(), '<');
  EXPECT_EQ(qq.formats[0].second.back(), '>');

  // When sets fail, the call reports false.
  clipboard.FailSets(true);
  EXPECT_FALSE(ToChatFormat(clipboard, "wx", "x"));
}

TEST(FilesToClipboard, OffersTheAttachmentsAsAFileList) {
  FakeClipboard clipboard;
  clipboard.Set(
      {.text = "old", .html = {}, .files = {}, .formats = {{"WeChat_RichEdit_Format", "x"}}});
  // Both [file=] and [img=] tokens contribute paths, in order, and the CRLF separators are not
  // part of the paths.
  ASSERT_TRUE(FilesToClipboard(clipboard, "[file=/a/报价.xlsx]\r\n[img=/b/旧.png]\r\n"));
  ClipboardContent content = clipboard.Content();
  EXPECT_EQ(content.files, (std::vector<std::string>{"/a/报价.xlsx", "/b/旧.png"}));
  // The file list replaces the old text and formats rather than adding to them; the text is unset,
  // not empty.
  EXPECT_FALSE(content.text.has_value());
  EXPECT_TRUE(content.formats.empty());

  clipboard.FailSets(true);
  EXPECT_FALSE(FilesToClipboard(clipboard, "[file=/a]\r\n"));
}

TEST(ReadWeChatXml, TextFacesAndFilesInDocumentOrder) {
  // The type 4 element reads back as its faceIndex digits, here 12, and file elements of either
  // type become [file=path].
  std::string xml =
      Wx(Text("你好") + WxFace("[微笑]") + File('3', "/p/a.doc") + File('1', "/p/b.png") +
         R"(<EditElement type="4" faceIndex="12" filepath="" shortcut="" />)" + Text("\r\n再见"));
  EXPECT_EQ(ReadWeChatXml(xml), "你好[微笑][file=/p/a.doc][file=/p/b.png]12\r\n再见");
  // The block may carry a terminating NUL and garbage after it.
  EXPECT_EQ(ReadWeChatXml(Wx(Text("a")) + std::string("\0junk", 5)), "a");
  // Element names in other letter cases still read.
  EXPECT_EQ(
      ReadWeChatXml("<wechatricheditformat><editelement type=\"0\"><![cdata[x]]></editelement>"
                    "</WECHATRICHEDITFORMAT>"),
      "x");
}

TEST(ReadWeChatXml, ReadsBackWhatWasWritten) {
  std::string markup = "第一行\r\n[微笑][file=/home/a/报价.xlsx]\r\n";
  // A round trip through BuildChatXml and ReadWeChatXml returns the markup unchanged, including
  // its CRLFs and file token.
  EXPECT_EQ(ReadWeChatXml(BuildChatXml("wx", markup)), markup);
}

TEST(FromWeChatClipboard, PrefersThePayloadAndFallsBackToText) {
  FakeClipboard clipboard;
  // An empty clipboard gives empty markup.
  EXPECT_EQ(FromWeChatClipboard(clipboard), "");

  clipboard.Set({.text = "纯文本", .html = {}, .files = {}, .formats = {}});
  EXPECT_EQ(FromWeChatClipboard(clipboard), "纯文本");

  clipboard.Set({.text = "纯文本",
                 .html = {},
                 .files = {},
                 .formats = {{"WeChat_RichEdit_Format", Wx(Text("富") + WxFace("[微笑]"))}}});
  EXPECT_EQ(FromWeChatClipboard(clipboard), "富[微笑]");

  // A payload with no elements is passed over, so the plain text is used.
  clipboard.Set(
      {.text = "纯文本", .html = {}, .files = {}, .formats = {{"WeChat_RichEdit_Format", Wx("")}}});
  EXPECT_EQ(FromWeChatClipboard(clipboard), "纯文本");
}

}  // namespace
}  // namespace velquo
