/*
 * Reads BIFF records from a workbook's compound-file stream and decodes their fields.
 * BiffRecordStream tracks its own position beside the stream, so Next can stamp each record with
 * its header offset and PeekType can restore the position. BiffFields reads little-endian values
 * from one record body. Given the stream, it pulls in following CONTINUE records as the current
 * part runs out. It sets a sticky failure flag instead of reading past the data.
 */
#include "exchange/workbook/biff_records.h"

#include <cstring>

namespace velquo {

bool BiffRecordStream::Open(const std::string& path) {
  if (stream_.Open(path, "Workbook")) return true;
  // A fresh stream object, so nothing from the failed "Workbook" attempt carries into "Book".
  stream_ = CompoundFileStream();
  return stream_.Open(path, "Book");
}

bool BiffRecordStream::Seek(std::uint64_t offset) {
  if (!stream_.Seek(offset)) return false;
  pos_ = offset;
  return true;
}

bool BiffRecordStream::Next(BiffRecord* record) {
  unsigned char head[4];
  const std::size_t got = stream_.Read(head, sizeof head);
  pos_ += got;
  if (got != sizeof head) return false;
  // The header holds a 16-bit type, then a 16-bit body length, both little-endian. Bytes 09 08 10
  // 00 give type 0x0809 with a 16-byte body.
  record->type = static_cast<std::uint16_t>(head[0] | head[1] << 8);
  record->offset = pos_ - sizeof head;
  const std::size_t length = static_cast<std::size_t>(head[2] | head[3] << 8);
  record->body.resize(length);
  const std::size_t read = stream_.Read(record->body.data(), length);
  // pos_ advances by what was actually read, even on a short read, so it stays in step with the
  // stream.
  pos_ += read;
  return read == length;
}

int BiffRecordStream::PeekType() {
  const std::uint64_t at = pos_;
  unsigned char head[2];
  const std::size_t got = stream_.Read(head, sizeof head);
  // Restores the stream position. pos_ was never changed, so no record is consumed.
  stream_.Seek(at);
  return got == sizeof head ? head[0] | head[1] << 8 : -1;
}

bool BiffRecordStream::OnlyZerosFrom(std::uint64_t offset) {
  if (!Seek(offset)) return false;
  char chunk[4096];
  for (std::size_t n = 0; (n = stream_.Read(chunk, sizeof chunk)) > 0;) {
    pos_ += n;
    for (std::size_t i = 0; i < n; ++i) {
      if (chunk[i] != 0) return false;
    }
  }
  // A read that stops early, before the stream's end, does not count as all zeros.
  return pos_ == stream_.Size();
}

bool BiffFields::NextPart() {
  // Only a CONTINUE record directly next counts. Any other record is left unread.
  if (continuation_ == nullptr || continuation_->PeekType() != biff::kContinue) return false;
  if (!continuation_->Next(&continued_)) {
    failed_ = true;
    return false;
  }
  // continued_ is reused, so each step replaces the previous part's bytes.
  part_ = &continued_.body;
  at_ = 0;
  return true;
}

bool BiffFields::More() {
  while (PartLeft() == 0) {
    if (!NextPart()) return false;
  }
  return true;
}

std::uint64_t BiffFields::Le(int bytes) {
  std::uint64_t value = 0;
  // Once failed, every read gives 0. Bytes are assembled low first: 34 12 gives 0x1234.
  if (failed_) return 0;
  for (int i = 0; i < bytes; ++i) {
    while (PartLeft() == 0) {  // CONTINUE records may be empty
      if (!NextPart()) {
        failed_ = true;
        return 0;
      }
    }
    value |= static_cast<std::uint64_t>((*part_)[at_++]) << (8 * i);
  }
  return value;
}

std::uint8_t BiffFields::U8() {
  return static_cast<std::uint8_t>(Le(1));
}

std::uint16_t BiffFields::U16() {
  return static_cast<std::uint16_t>(Le(2));
}

std::uint32_t BiffFields::U32() {
  return static_cast<std::uint32_t>(Le(4));
}

double BiffFields::F64() {
  const std::uint64_t bits = Le(8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void BiffFields::Skip(std::uint64_t bytes) {
  while (bytes > 0 && !failed_) {
    if (PartLeft() == 0 && !NextPart()) {
      failed_ = true;
      return;
    }
    // A skip can span several parts, taking what each holds.
    const std::size_t step = bytes < PartLeft() ? static_cast<std::size_t>(bytes) : PartLeft();
    at_ += step;
    bytes -= step;
  }
}

}  // namespace velquo
