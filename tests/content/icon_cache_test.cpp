/*
 * Checks the 32×32 ICO image the icon cache hands out and the cache's on-disk entries.
 * BuildIcoImage and IcoImagePixels are tested on their raw bytes. IconCache is driven through a
 * FakeIconSource, which counts extractions and encodes PNGs, inside a temporary data directory. A
 * miss extracts pixels once, answers with an ICO image and stores a PNG entry named by CacheKey,
 * and later lookups of that key serve the file. An entry the source cannot decode as a whole,
 * right-sized icon is extracted again and rewritten, not served.
 */
#include "content/icon_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/data_dir.h"
#include "content/ico_image.h"
#include "platform/fake/fake_icon_source.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

using testing::ReadFile;

// 32×32 pixels at four bytes each, in BGRA order, gives 4096 bytes.
constexpr std::size_t kPixelBytes = 32 * 32 * 4;

// Reads `size` bytes at `at` as a little-endian number, starting from the highest byte so each
// step shifts the earlier ones up; the bytes 28 00 00 00 at offset 22 give 40. Callers keep at +
// size inside the string.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// Pixels where only the top-left pixel is opaque red, so a flipped image shows.
std::vector<std::uint8_t> TopLeftRed() {
  std::vector<std::uint8_t> bgra(kPixelBytes, 0);
  // In a BGRA pixel, byte 2 is red and byte 3 is alpha.
  bgra[2] = 0xFF;
  bgra[3] = 0xFF;
  return bgra;
}

TEST(IcoImage, OneThirtyTwoBitImageStoredBottomUp) {
  std::string ico = BuildIcoImage(TopLeftRed());
  // 4286 is a 6-byte file header, a 16-byte directory entry, a 40-byte bitmap header, 4096 pixel
  // bytes and a 128-byte mask (32 rows of 4 bytes).
  ASSERT_EQ(ico.size(), 4286u);
  // Each entry maps an offset to (field width in bytes, expected value). The header declares one
  // icon; the directory entry describes a 32×32 image of 4264 bytes (40 + 4096 + 128) at offset
  // 22. The bitmap header has height 64, the doubled height covering pixels plus mask, one plane
  // and 32 bits per pixel.
  const std::pair<std::size_t, std::pair<int, std::uint32_t>> fields[] = {
      {0, {2, 0}},   {2, {2, 1}},   {4, {2, 1}},   {6, {1, 32}},    {7, {1, 32}},
      {8, {1, 0}},   {9, {1, 0}},   {10, {2, 1}},  {12, {2, 32}},   {14, {4, 4264}},
      {18, {4, 22}}, {22, {4, 40}}, {26, {4, 32}}, {30, {4, 64}},   {34, {2, 1}},
      {36, {2, 32}}, {38, {4, 0}},  {42, {4, 0}},  {46, {4, 3780}}, {50, {4, 3780}},
      {54, {4, 0}},  {58, {4, 0}},
  };
  for (auto [offset, field] : fields) {
    EXPECT_EQ(Le(ico, offset, field.first), field.second) << "offset " << offset;
  }
  // The top row of the picture is the last row of the bitmap.
  const std::size_t lastRow = 62 + 31 * 128;
  // Pixel data starts at 62 with 128-byte rows, so picture row 0 lies at 62 + 31·128 and its red
  // byte at +2. The first stored row, the picture's bottom, stays black.
  EXPECT_EQ(static_cast<unsigned char>(ico[lastRow + 2]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(ico[62 + 2]), 0);
  // The mask, from 4158 to the end, is left all zero.
  EXPECT_EQ(ico.substr(4158), std::string(128, '\0'));

  // Reading back undoes the bottom-up order; bytes that are no ICO give nullopt.
  EXPECT_EQ(IcoImagePixels(ico), TopLeftRed());
  EXPECT_EQ(IcoImagePixels("not an icon"), std::nullopt);
}

TEST(IcoImage, MissingPixelsGiveATransparentImage) {
  // Even with no pixels the image has full size, and it reads back as all-zero pixels.
  std::string ico = BuildIcoImage({});
  ASSERT_EQ(ico.size(), 4286u);
  EXPECT_EQ(IcoImagePixels(ico), std::vector<std::uint8_t>(kPixelBytes, 0));
}

TEST(IconCacheKey, ExtensionWithItsDotButEachProgramItsOwn) {
  // "/opt/tool.exe" maps to its stem, so each program gets its own entry, while "SETUP.EXE" keeps
  // ".EXE": only the lower-case extension is matched. A dot in a directory name or one followed by
  // a space gives no key, and a leading-dot name is its own key.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"报告.docx", ".docx"},    {"/home/a/b.tar.gz", ".gz"}, {"README", ""},
      {"/opt/tool.exe", "tool"}, {"SETUP.EXE", ".EXE"},       {"a.b c", ""},
      {"/dir.d/file", ""},       {".bashrc", ".bashrc"},      {"😀.png", ".png"},
  };
  for (auto [name, key] : cases) EXPECT_EQ(IconCache::CacheKey(name), key) << name;
}

class IconCacheTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  FakeIconSource source_;
  // Fields initialise in declaration order, so dir_ exists before cache_ resolves the data
  // directory. The tests expect that directory to be dir_'s path.
  IconCache cache_{ResolveDataDir(), source_};
};

TEST_F(IconCacheTest, LivesInTheIconFolderOfTheDataDirectory) {
  EXPECT_EQ(cache_.Folder(), dir_.path() / "icon");
  EXPECT_EQ(cache_.CacheFile("/x/a.doc"), dir_.path() / "icon" / ".doc.png");
  // A name with no extension has the empty key, so its entry file is just ".png".
  EXPECT_EQ(cache_.CacheFile("Makefile"), dir_.path() / "icon" / ".png");
}

TEST_F(IconCacheTest, FilesOfOneTypeShareOneEntryMadeOnTheFirstMiss) {
  source_.SetIcon("/d/a.doc", TopLeftRed());
  // CachedIcon only reads an existing entry; before the first IconFor there is none, and it
  // answers "".
  EXPECT_EQ(cache_.CachedIcon("a.doc"), "");

  // The miss answers with the ICO image built from the extracted pixels, while the entry on disk
  // holds the source's PNG of the same pixels.
  std::string first = cache_.IconFor("/d/a.doc");
  EXPECT_EQ(first, BuildIcoImage(TopLeftRed()));
  std::string png = ReadFile(dir_.path() / "icon" / ".doc.png");
  EXPECT_EQ(png, source_.EncodePng(TopLeftRed(), 32, 32));

  // A hit returns the stored PNG bytes themselves, not an ICO, and makes no extraction; the folder
  // holds exactly one file.
  EXPECT_EQ(cache_.IconFor("/elsewhere/b.doc"), png);
  EXPECT_EQ(source_.Extractions(), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_.Folder()), {}), 1);
}

TEST_F(IconCacheTest, EveryProgramKeepsItsOwnIcon) {
  // Two programs in different folders each get an entry named after their stem, and each costs one
  // extraction.
  cache_.IconFor("/opt/a/wechat.exe");
  cache_.IconFor("/opt/b/qq.exe");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "icon" / "wechat.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "icon" / "qq.png"));
  EXPECT_EQ(source_.Extractions(), 2);
}

TEST_F(IconCacheTest, AnEntryIsNeverOverwritten) {
  // The entry is written by hand first, so the cache can only have found it, not made it.
  std::filesystem::create_directories(cache_.Folder());
  const std::string stale = source_.EncodePng(std::vector<std::uint8_t>(kPixelBytes, 0x11), 32, 32);
  std::ofstream(cache_.CacheFile("x.pdf"), std::ios::binary) << stale;

  // "y.pdf" shares the key ".pdf" with the existing file, so StoreIcon leaves that file as it was
  // and IconFor serves it without extracting.
  cache_.StoreIcon("y.pdf", BuildIcoImage(TopLeftRed()));
  EXPECT_EQ(ReadFile(cache_.CacheFile("x.pdf")), stale);
  EXPECT_EQ(cache_.IconFor("/z.pdf"), stale);
  EXPECT_EQ(source_.Extractions(), 0);
}

// Whatever damaged the entry (a crash while another tool wrote it, a bad disk, an edit), it is
// never served: the real icon is extracted again and the entry rewritten sound.
TEST_F(IconCacheTest, ADamagedEntryIsReplacedNotServed) {
  // The PNG a sound entry must hold; after each repair the file has to equal it byte for byte.
  const std::string sound = source_.EncodePng(TopLeftRed(), 32, 32);
  const std::filesystem::path entry = cache_.CacheFile("a.pdf");
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"empty", [&] { testing::WriteFile(entry, ""); }},
      {"cut short", [&] { testing::WriteFile(entry, sound.substr(0, sound.size() / 2)); }},
      {"signature only", [&] { testing::WriteFile(entry, sound.substr(0, 8)); }},
      {"garbage", [&] { testing::WriteFile(entry, std::string(sound.size(), '\x55')); }},
      {"another size",
       [&] {
         testing::WriteFile(entry,
                            source_.EncodePng(std::vector<std::uint8_t>(16 * 16 * 4, 0), 16, 16));
       }},
      {"trailing bytes", [&] { testing::WriteFile(entry, sound + "x"); }},
      // A sparse gigabyte: only the bytes a sound entry could hold are read.
      {"huge",
       [&] {
         testing::WriteFile(entry, sound);
         // resize_file keeps the sound PNG at the front and pads with zero bytes, so only the
         // length is wrong.
         std::filesystem::resize_file(entry, std::uintmax_t{1} << 30);
       }},
  };
  std::filesystem::create_directories(cache_.Folder());
  source_.SetIcon("/docs/a.pdf", TopLeftRed());
  // Extractions expected so far; each case adds exactly one, made by its first IconFor.
  int extractions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    // Damage shows as a miss: CachedIcon gives "" rather than the bad bytes.
    EXPECT_EQ(cache_.CachedIcon("a.pdf"), "");
    EXPECT_EQ(cache_.IconFor("/docs/a.pdf"), BuildIcoImage(TopLeftRed()));
    EXPECT_EQ(source_.Extractions(), ++extractions);
    EXPECT_EQ(ReadFile(entry), sound);
    // A second file of the same type then hits the rewritten entry with no further extraction.
    EXPECT_EQ(cache_.IconFor("/docs/b.pdf"), sound);
    EXPECT_EQ(source_.Extractions(), extractions);
  }
  // After all seven cases the folder still holds one file, so repairs leave no temporary or extra
  // files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_.Folder()), {}), 1);
}

TEST_F(IconCacheTest, ADeletedFolderIsMadeAgainOnTheNextMiss) {
  cache_.IconFor("/a.txt");
  std::filesystem::remove_all(cache_.Folder());
  // The second miss recreates the folder and the ".txt" entry, costing a second extraction.
  cache_.IconFor("/a.txt");
  EXPECT_TRUE(std::filesystem::exists(cache_.CacheFile("a.txt")));
  EXPECT_EQ(source_.Extractions(), 2);
}

TEST_F(IconCacheTest, BytesThatAreNoIconMakeNoEntry) {
  // "garbage" is no ICO image, so StoreIcon writes nothing under the key.
  cache_.StoreIcon("a.txt", "garbage");
  EXPECT_FALSE(std::filesystem::exists(cache_.CacheFile("a.txt")));
  // No temporary file is left behind either.
  EXPECT_FALSE(std::filesystem::exists(cache_.Folder()) &&
               !std::filesystem::is_empty(cache_.Folder()));
}

}  // namespace
}  // namespace velquo
