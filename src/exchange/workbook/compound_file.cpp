/*
 * Reads one named stream out of a compound file without loading the file. Open checks the header,
 * loads the sector allocation table through the header's list and its continuation sectors, loads
 * the mini table, then walks the directory for the root entry, whose chain carries the mini
 * stream, and for the first stream entry of the wanted name. Read and Seek then move through that
 * stream's chain, keeping the last sector read in sector_ so consecutive reads fetch each sector
 * once.
 */
#include "exchange/workbook/compound_file.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"

namespace velquo {

namespace {

// Sector numbers above this are markers such as free or end of chain, never places in the file.
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr int kHeaderFatEntries = 109;

// memcpy avoids reading through a misaligned pointer into the sector buffer.
std::uint32_t U32(const char* p) {
  std::uint32_t value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::uint16_t U16(const char* p) {
  std::uint16_t value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// A directory entry's name: UTF-16, of which only ASCII names are compared.
std::string EntryName(const char* entry) {
  // The length field at offset 64 counts bytes, terminator included, and is capped at the 64-byte
  // name area.
  const std::size_t bytes = std::min<std::size_t>(U16(entry + 64), 64);
  std::string name;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const std::uint16_t unit = U16(entry + i);
    if (unit == 0) break;
    name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return name;
}

}  // namespace

bool CompoundFileStream::ReadSector(std::uint32_t sector, bool mini, std::vector<char>* out) {
  if (!mini) {
    out->resize(sectorSize_);
    file_.clear();
    // Sector n starts at (n + 1) * sectorSize_ because the header takes the first sector-sized
    // block; clear() drops a failure flag left by an earlier short read so the seek takes effect.
    file_.seekg(
        static_cast<std::streamoff>((static_cast<std::uint64_t>(sector) + 1) * sectorSize_));
    return file_.read(out->data(), sectorSize_).gcount() == sectorSize_;
  }
  // Mini sectors live inside the mini stream, itself a chain of regular sectors.
  const std::uint64_t offset = static_cast<std::uint64_t>(sector) * miniSectorSize_;
  // With 512-byte sectors, mini sector 10 is at offset 640 of the mini stream: the second regular
  // sector of its chain, from byte 128.
  const std::uint64_t index = offset / sectorSize_;
  if (index >= miniStreamSectors_.size()) return false;
  std::vector<char> regular;
  if (!ReadSector(miniStreamSectors_[index], false, &regular)) return false;
  out->assign(
      regular.begin() + static_cast<std::ptrdiff_t>(offset % sectorSize_),
      regular.begin() + static_cast<std::ptrdiff_t>(offset % sectorSize_ + miniSectorSize_));
  return true;
}

std::vector<std::uint32_t> CompoundFileStream::Chain(std::uint32_t start,
                                                     const std::vector<std::uint32_t>& table) {
  std::vector<std::uint32_t> chain;
  // One flag per table entry, so each sector joins the chain at most once.
  std::vector<bool> seen(table.size());
  // A damaged chain ends where it loops back.
  for (std::uint32_t s = start; s <= kMaxRegularSector && s < table.size() && !seen[s];
       s = table[s]) {
    seen[s] = true;
    chain.push_back(s);
  }
  return chain;
}

bool CompoundFileStream::Open(const std::string& path, std::string_view streamName) {
  file_.open(path, std::ios::binary);
  char header[kHeaderSize];
  if (!file_.read(header, kHeaderSize) ||
      std::memcmp(header, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) {
    return false;
  }
  // The sector shift at 0x1E and the mini shift at 0x20 are powers of two: 9 gives 512-byte
  // sectors, 12 gives 4096, and mini sectors must be 64 bytes.
  const std::uint16_t shift = U16(header + 0x1E);
  const std::uint16_t miniShift = U16(header + 0x20);
  if ((shift != 9 && shift != 12) || miniShift != 6) return false;
  sectorSize_ = 1u << shift;
  miniSectorSize_ = 1u << miniShift;
  const std::uint32_t perSector = sectorSize_ / 4;

  // The allocation table's sectors: 109 listed in the header, the rest in a chain of lists.
  // A table needs one entry per sector of the file; however many the header claims, no more
  // of it is read, so memory follows the file's size.
  file_.seekg(0, std::ios::end);
  const std::uint64_t fileSectors =
      static_cast<std::uint64_t>(std::max<std::streamoff>(file_.tellg(), 0)) / sectorSize_;
  // Each table sector maps perSector sectors: a 1 MiB file with 512-byte sectors has 2048 sectors,
  // so at most 17 table sectors are read.
  const std::uint64_t fatCount =
      std::min<std::uint64_t>(U32(header + 0x2C), fileSectors / perSector + 1);
  std::vector<std::uint32_t> fatSectors;
  for (int i = 0; i < kHeaderFatEntries; ++i) fatSectors.push_back(U32(header + 0x4C + 4 * i));
  std::vector<char> sector;
  std::uint32_t listSector = U32(header + 0x44);
  // The list chain starts at 0x44 and its length is at 0x48; that count bounds the walk, so a
  // looping list chain still stops.
  for (std::uint32_t n = U32(header + 0x48);
       n > 0 && listSector <= kMaxRegularSector && fatSectors.size() < fatCount; --n) {
    if (!ReadSector(listSector, false, &sector)) return false;
    // The last entry of each list sector points to the next list sector rather than to a table
    // sector.
    for (std::uint32_t i = 0; i + 1 < perSector; ++i) fatSectors.push_back(U32(&sector[4 * i]));
    listSector = U32(&sector[4 * (perSector - 1)]);
  }
  for (std::uint64_t i = 0; i < fatCount && i < fatSectors.size(); ++i) {
    // A listed table sector that is a marker, or that lies past the file's end, fails the whole
    // open.
    if (fatSectors[i] > kMaxRegularSector || !ReadSector(fatSectors[i], false, &sector)) {
      return false;
    }
    for (std::uint32_t j = 0; j < perSector; ++j) fat_.push_back(U32(&sector[4 * j]));
  }
  // The mini table's chain starts at the sector given at 0x3C.
  for (std::uint32_t s : Chain(U32(header + 0x3C), fat_)) {
    if (!ReadSector(s, false, &sector)) return false;
    for (std::uint32_t j = 0; j < perSector; ++j) miniFat_.push_back(U32(&sector[4 * j]));
  }

  bool found = false;
  bool rootSeen = false;
  // The directory chain starts at 0x30; each 128-byte slot is an entry with its type at byte 66,
  // start sector at 116 and size at 120.
  for (std::uint32_t s : Chain(U32(header + 0x30), fat_)) {
    if (!ReadSector(s, false, &sector)) return false;
    for (std::size_t e = 0; e + kEntrySize <= sector.size(); e += kEntrySize) {
      const char* entry = &sector[e];
      const std::uint8_t type = static_cast<std::uint8_t>(entry[66]);
      const std::uint32_t start = U32(entry + 116);
      const std::uint64_t size = U32(entry + 120);  // the high half is unused in version 3
      if (type == 5 && !rootSeen) {
        // Only the first root entry holds the mini stream; a directory of many is damaged,
        // and following each of them would cost a chain walk apiece.
        rootSeen = true;
        // The root may follow the stream in the directory; miniStreamSectors_ is used only once
        // Read runs, so the order does not matter.
        miniStreamSectors_ = Chain(start, fat_);
      } else if (type == 2 && !found && EqualsNoCase(EntryName(entry), streamName)) {
        found = true;
        size_ = size;
        // Streams smaller than the cutoff at 0x38 live in the mini stream and are chained through
        // the mini table.
        mini_ = size < U32(header + 0x38);
        sectors_ = Chain(start, mini_ ? miniFat_ : fat_);
      }
    }
  }
  return found;
}

bool CompoundFileStream::Seek(std::uint64_t offset) {
  // Seeking to exactly the end is allowed; the cached sector stays valid, as sectorIndex_ still
  // refers to the same chain.
  if (offset > size_) return false;
  pos_ = offset;
  return true;
}

std::size_t CompoundFileStream::Read(void* out, std::size_t size) {
  const std::uint32_t unit = mini_ ? miniSectorSize_ : sectorSize_;
  std::size_t done = 0;
  while (done < size && pos_ < size_) {
    const std::size_t index = pos_ / unit;
    if (index >= sectors_.size()) break;
    // The cached sector is reread only when pos_ crosses into another one.
    if (index != sectorIndex_) {
      // A failed sector read ends the call with the bytes copied so far.
      if (!ReadSector(sectors_[index], mini_, &sector_)) break;
      sectorIndex_ = index;
    }
    const std::size_t offset = pos_ % unit;
    // With pos_ 500, 512-byte units and 100 bytes asked, 12 bytes come from this sector and 88
    // from the next on the second pass.
    const std::size_t n = std::min<std::uint64_t>({size - done, unit - offset, size_ - pos_});
    std::memcpy(static_cast<char*>(out) + done, sector_.data() + offset, n);
    done += n;
    pos_ += n;
  }
  return done;
}

}  // namespace velquo
