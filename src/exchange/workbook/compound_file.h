#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace velquo {

// One stream of a compound file (the container of binary .xls workbooks), read in order
// through its sector chain without loading the file: memory stays at the allocation tables.
class CompoundFileStream {
 public:
  // False when `path` is no compound file or holds no stream of that name (ASCII letters
  // compared without regard to case).
  bool Open(const std::string& path, std::string_view streamName);
  // Reads up to `size` bytes; fewer only at the end of the stream or on a damaged chain.
  std::size_t Read(void* out, std::size_t size);
  // Moves to `offset` from the start of the stream; false past its end.
  bool Seek(std::uint64_t offset);
  std::uint64_t Size() const { return size_; }

 private:
  bool ReadSector(std::uint32_t sector, bool mini, std::vector<char>* out);
  std::vector<std::uint32_t> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table);

  std::ifstream file_;
  std::uint32_t sectorSize_ = 512;
  std::uint32_t miniSectorSize_ = 64;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<std::uint32_t> miniStreamSectors_;  // the root entry's chain, for mini streams
  std::vector<std::uint32_t> sectors_;            // the stream's chain
  bool mini_ = false;
  std::uint64_t size_ = 0;
  std::uint64_t pos_ = 0;
  std::vector<char> sector_;
  std::size_t sectorIndex_ = SIZE_MAX;  // which entry of sectors_ is in sector_
};

}  // namespace velquo
