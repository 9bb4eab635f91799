/*
 * Turns BIFF string fields into UTF-8. Read takes the character count and sends BIFF8 strings to
 * ReadUnicode, which gathers UTF-16 units across CONTINUE parts. BIFF5 strings go to ReadCodePage,
 * which converts the bytes with the iconv converter that SetCodePage opened, or opens one for 1252
 * on first use. A failed read marks the field reader failed.
 */
#include "exchange/workbook/biff_text.h"

#include <cerrno>

#include "common/text.h"

namespace velquo {

namespace {

constexpr std::uint8_t kHighByte = 0x01;
constexpr std::uint8_t kPhonetic = 0x04;
constexpr std::uint8_t kRich = 0x08;
constexpr int kDefaultCodePage = 1252;

// iconv_open's failure value, which doubles as "no converter yet".
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Names not listed are built as "CP" plus the number, so 936 gives "CP936".
std::string ConverterName(int codePage) {
  switch (codePage) {
    case 367:
      return "ASCII";
    case 1200:  // UTF-16 says nothing about byte strings; Excel reads them as Western
    case 32769:
      return "CP1252";
    case 65001:
      return "UTF-8";
    case 10000:
    case 32768:
      return "MACINTOSH";
    default:
      return "CP" + std::to_string(codePage);
  }
}

}  // namespace

BiffText::~BiffText() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

bool BiffText::SetCodePage(int codePage) {
  // BIFF8 needs no converter. Asking again for the page already open keeps the converter.
  if (biff8_ || (codePage == codePage_ && converter_ != kNoConverter)) return true;
  if (converter_ != kNoConverter) iconv_close(converter_);
  codePage_ = codePage;
  converter_ = iconv_open("UTF-8", ConverterName(codePage).c_str());
  // On failure codePage_ already holds the new page but no converter exists, so the next
  // ReadCodePage falls back to 1252.
  return converter_ != kNoConverter;
}

bool BiffText::Read(BiffFields& fields, int countBytes, std::string* out) {
  // Any countBytes other than 1 reads two bytes.
  const std::size_t count = countBytes == 1 ? fields.U8() : fields.U16();
  if (fields.Failed()) return false;
  if (biff8_ ? ReadUnicode(fields, count, out) : ReadCodePage(fields, count, out)) return true;
  fields.Fail();
  return false;
}

bool BiffText::ReadUnicode(BiffFields& fields, std::size_t count, std::string* out) {
  const std::uint8_t flags = fields.U8();
  const std::uint64_t runs = (flags & kRich) != 0 ? fields.U16() : 0;
  const std::uint64_t phonetic = (flags & kPhonetic) != 0 ? fields.U32() : 0;
  bool wide = (flags & kHighByte) != 0;
  std::u16string units;
  // count is in UTF-16 units, so each compressed byte counts as one character.
  while (units.size() < count && !fields.Failed()) {
    if (fields.PartLeft() == 0) {
      // Characters going on in a CONTINUE record: its first byte says their width.
      if (!fields.NextPart()) return false;
      wide = (fields.U8() & kHighByte) != 0;
    } else if (!wide) {
      units.push_back(fields.U8());
    } else if (fields.PartLeft() >= 2) {
      units.push_back(fields.U16());
    } else {
      return false;  // a character split between records
    }
  }
  // Runs take 4 bytes each, after the characters. Three runs and 10 phonetic bytes skip 4*3+10 =
  // 22 bytes.
  fields.Skip(4 * runs + phonetic);
  if (fields.Failed()) return false;
  *out = Utf16ToUtf8(units);
  return true;
}

bool BiffText::ReadCodePage(BiffFields& fields, std::size_t count, std::string* out) {
  std::string bytes;
  for (std::size_t i = 0; i < count && !fields.Failed(); ++i) {
    bytes.push_back(static_cast<char>(fields.U8()));
  }
  if (fields.Failed() || (converter_ == kNoConverter && !SetCodePage(kDefaultCodePage))) {
    return false;
  }
  // Resets the converter's shift state, so no state leaks from the previous string.
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  out->clear();
  char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t rc = iconv(converter_, &in, &inLeft, &to, &toLeft);
    out->append(buffer, to);
    // E2BIG means only that the buffer filled. The loop appends it and converts on. Invalid or
    // incomplete input replaces one byte instead.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A byte the code page does not define is kept visible as U+FFFD.
    AppendUtf8(out, 0xFFFD);
    ++in;
    --inLeft;
    // The state is reset again after the skipped byte.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

}  // namespace velquo
