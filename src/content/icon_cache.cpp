#include "content/icon_cache.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <system_error>

#include "content/ico_image.h"
#include "content/path_parts.h"

namespace velquo {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
// A 32 × 32 PNG takes a few kilobytes at most; a larger file is no entry of ours.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// A name no other writer, in this process or another, uses at the same time.
std::filesystem::path TemporaryName(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  return folder / ("tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

IconCache::IconCache(std::filesystem::path dataDir, IconSource& source)
    : folder_(std::move(dataDir) / "icon"), source_(source) {}

std::string IconCache::CacheKey(std::string_view fileName) {
  std::string_view name = FileNamePart(fileName);
  std::string_view extension = ExtensionPart(name);
  if (extension == ".exe") return std::string(name.substr(0, name.size() - extension.size()));
  return std::string(extension);
}

std::filesystem::path IconCache::CacheFile(std::string_view fileName) const {
  return folder_ / (CacheKey(fileName) + ".png");
}

std::string IconCache::CachedIcon(std::string_view fileName) const {
  std::ifstream in(CacheFile(fileName), std::ios::binary);
  if (!in) return {};
  std::string bytes(kMaxEntryBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // An entry cut short by a crash, overwritten or of another size counts as a miss, so the
  // next store replaces it; an oversized file is not even read whole.
  if (bytes.size() > kMaxEntryBytes || !source_.DecodePng(bytes)) return {};
  return bytes;
}

std::string IconCache::ExtractFileIcon(const std::string& path) {
  return BuildIcoImage(source_.FileIconPixels(path));
}

void IconCache::StoreIcon(std::string_view fileName, std::string_view icon) {
  std::filesystem::path target = CacheFile(fileName);
  std::error_code error;
  if (!CachedIcon(fileName).empty()) return;  // a sound entry stays, even a stale one
  std::filesystem::create_directories(folder_, error);
  std::string png = ToPng(icon);
  if (png.empty()) return;
  // Written aside and linked in: a reader never sees half a file, and a link never replaces
  // an entry another writer made meanwhile.
  std::filesystem::path temporary = TemporaryName(folder_);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::create_hard_link(temporary, target, error);
  // A sound entry another writer made meanwhile is kept; a damaged one in the way is
  // replaced, and file systems without links (a FAT stick for portable use) get a rename.
  if (error && CachedIcon(fileName).empty()) std::filesystem::rename(temporary, target, error);
  std::filesystem::remove(temporary, error);
}

std::string IconCache::IconFor(const std::string& path) {
  std::string_view name = FileNamePart(path);
  std::string icon = CachedIcon(name);
  if (!icon.empty()) return icon;
  icon = ExtractFileIcon(path);
  StoreIcon(name, icon);
  return icon;
}

std::string IconCache::ToPng(std::string_view icon) {
  if (icon.starts_with(kPngSignature)) return std::string(icon);
  std::optional<std::vector<std::uint8_t>> pixels = IcoImagePixels(icon);
  if (!pixels) return {};
  return source_.EncodePng(*pixels, kIconSide, kIconSide);
}

}  // namespace velquo
