#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/workbook/compound_file.h"

// The record stream of a binary .xls workbook (BIFF5 and BIFF8): records read one by one from
// the compound file's workbook stream, and their fields read with every bound checked.
namespace velquo {

namespace biff {
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kArray = 0x0221;
inline constexpr std::uint16_t kTable = 0x0236;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kSharedFormula = 0x04BC;
inline constexpr std::uint16_t kBof = 0x0809;

// BOF substream kinds.
inline constexpr std::uint16_t kGlobals = 0x0005;
inline constexpr std::uint16_t kWorksheet = 0x0010;
}  // namespace biff

struct BiffRecord {
  std::uint16_t type = 0;
  std::uint64_t offset = 0;  // of the record's header in the stream
  std::vector<unsigned char> body;
};

class BiffRecordStream {
 public:
  // Opens the workbook stream ("Workbook", or "Book" as Excel 5 and 95 name it); false when the
  // file is no compound file holding one.
  bool Open(const std::string& path);
  // Moves to a record's offset; false past the end of the stream.
  bool Seek(std::uint64_t offset);
  // The next record; false at the end of the stream or when the stream ends inside a record.
  bool Next(BiffRecord* record);
  // The type of the next record, without moving; -1 at the end of the stream.
  int PeekType();
  std::uint64_t Size() const { return stream_.Size(); }
  // Whether the stream holds only zero bytes from `offset` to its end (the padding some
  // writers add after the last substream).
  bool OnlyZerosFrom(std::uint64_t offset);

 private:
  CompoundFileStream stream_;
  std::uint64_t pos_ = 0;
};

// Reads a record's fields in order. A read past the end gives 0 and marks the reader failed,
// so that a parse checks Failed() once at its end. A reader given the stream goes on into the
// CONTINUE records that follow, as long strings and shared string tables do.
class BiffFields {
 public:
  explicit BiffFields(const BiffRecord& record, BiffRecordStream* continuation = nullptr)
      : part_(&record.body), continuation_(continuation) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  double F64();
  void Skip(std::uint64_t bytes);

  // Bytes left in the current record or CONTINUE part.
  std::size_t PartLeft() const { return part_->size() - at_; }
  // Steps into the following CONTINUE record; false (not failing) when none follows.
  bool NextPart();
  // Whether anything is left to read, here or in a following CONTINUE record.
  bool More();

  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  std::uint64_t Le(int bytes);

  const std::vector<unsigned char>* part_;
  std::size_t at_ = 0;
  BiffRecordStream* continuation_;
  BiffRecord continued_;
  bool failed_ = false;
};

}  // namespace velquo
