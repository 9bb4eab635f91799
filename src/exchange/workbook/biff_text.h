#pragma once

#include <iconv.h>

#include <string>

#include "exchange/workbook/biff_records.h"

namespace velquo {

// How texts stored in binary workbooks become UTF-8. BIFF8 strings are UTF-16, each part
// either full or "compressed" (the low bytes only) as its flags byte says; BIFF5 strings are
// bytes in the workbook's code page (1252 unless a CODEPAGE record names another).
class BiffText {
 public:
  explicit BiffText(bool biff8) : biff8_(biff8) {}
  ~BiffText();
  BiffText(const BiffText&) = delete;
  BiffText& operator=(const BiffText&) = delete;

  bool Biff8() const { return biff8_; }
  // False when the code page has no converter here; it only matters to BIFF5 workbooks.
  bool SetCodePage(int codePage);

  // Reads a string whose character count takes `countBytes` (1 or 2) bytes. A BIFF8 string
  // may carry rich-text runs and phonetic data, which are skipped, and its characters may go
  // on in CONTINUE records, each starting with the flags byte again; false when the string
  // runs past what the record (and its continuations) hold.
  bool Read(BiffFields& fields, int countBytes, std::string* out);

 private:
  bool ReadUnicode(BiffFields& fields, std::size_t count, std::string* out);
  bool ReadCodePage(BiffFields& fields, std::size_t count, std::string* out);

  bool biff8_;
  int codePage_ = 0;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace velquo
