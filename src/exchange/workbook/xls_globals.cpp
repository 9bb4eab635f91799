/*
 * Reads the globals substream at the start of a binary workbook. It first checks that the opening
 * BOF is for a globals substream of BIFF5 or BIFF8. It then walks the records up to EOF,
 * collecting the code page, date system, custom number formats, each XF's number format, the sheet
 * offsets and the first SST position. XF formats become date flags only after EOF, so the mapping
 * does not depend on whether FORMAT records come before the XF records that name them.
 */
#include "exchange/workbook/xls_globals.h"

#include <map>

#include "exchange/workbook/cell_text.h"

namespace velquo {

namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint8_t kWorksheetKind = 0;  // BOUNDSHEET's sheet type
// Cells name their format with a 16-bit index, so no more formats can be used.
constexpr std::size_t kMaxXfs = 65536;

constexpr char kDamaged[] = "xls工作簿已损坏，无法读取";

}  // namespace

bool ReadXlsGlobals(BiffRecordStream& stream, XlsGlobals* globals, std::string* error) {
  BiffRecord record;
  if (!stream.Next(&record) || record.type != biff::kBof) {
    *error = kDamaged;
    return false;
  }
  BiffFields bof(record);
  const std::uint16_t version = bof.U16();
  const std::uint16_t kind = bof.U16();
  if (bof.Failed() || kind != biff::kGlobals) {
    *error = kDamaged;
    return false;
  }
  if (version != kBiff8 && version != kBiff5) {
    *error = "只能读取Excel 95至2003格式的xls工作簿";
    return false;
  }
  // The decoder is kept in the globals for the sheet readers. Its BIFF8 flag also chooses the
  // 2-byte or 1-byte length prefix of FORMAT codes below.
  globals->text = std::make_unique<BiffText>(version == kBiff8);
  BiffText& text = *globals->text;
  std::map<int, bool> customIsDate;  // 16-bit ids, so bounded
  std::vector<std::uint16_t> xfFormats;
  // A stream that ends before EOF counts as damage, so a cut-short globals substream is never
  // accepted in part.
  for (;;) {
    if (!stream.Next(&record)) {
      *error = kDamaged;
      return false;
    }
    if (record.type == biff::kEof) break;
    BiffFields fields(record);
    switch (record.type) {
      case biff::kFilePass:
        *error = "xls工作簿已加密，无法读取";
        return false;
      case biff::kCodePage: {
        const int codePage = fields.U16();
        // A CODEPAGE record too short for its value skips SetCodePage and is refused by the Failed
        // check after the switch.
        if (!fields.Failed() && !text.SetCodePage(codePage)) {
          *error = "不支持xls工作簿的代码页" + std::to_string(codePage);
          return false;
        }
        break;
      }
      case biff::kDateMode:
        globals->date1904 = fields.U16() != 0;
        break;
      case biff::kFormat: {
        const int id = fields.U16();
        std::string code;
        // When the code cannot be read, no entry is stored for the id. A later FORMAT with the
        // same id replaces an earlier one.
        if (text.Read(fields, text.Biff8() ? 2 : 1, &code)) {
          customIsDate[id] = IsDateFormatCode(code);
        }
        break;
      }
      case biff::kXf:
        fields.U16();  // font
        // Past the cap, the format field is not read, so memory stays bounded however many XF
        // records the file has.
        if (xfFormats.size() < kMaxXfs) xfFormats.push_back(fields.U16());
        break;
      case biff::kBoundSheet: {
        const std::uint32_t offset = fields.U32();
        fields.U8();  // visibility: hidden worksheets are read too
        const std::uint8_t sheetKind = fields.U8();
        std::string name;
        // The offset goes into partOffsets even for chart and macro sheets, because the sheet end
        // check needs every part boundary.
        if (!fields.Failed()) globals->partOffsets.push_back(offset);
        // Only worksheets get a name and an offset, which keeps sheetNames and sheetOffsets
        // aligned by index.
        if (text.Read(fields, 1, &name) && sheetKind == kWorksheetKind) {
          globals->sheetNames.push_back(std::move(name));
          globals->sheetOffsets.push_back(offset);
        }
        break;
      }
      case biff::kSst:
        if (!globals->sstOffset) globals->sstOffset = record.offset;
        break;
      default:
        break;
    }
    // One check covers every case: any field read past the record's end makes the whole workbook
    // damaged.
    if (fields.Failed()) {
      *error = kDamaged;
      return false;
    }
  }
  for (std::uint16_t id : xfFormats) {
    const auto custom = customIsDate.find(id);
    // A custom FORMAT wins over the built-in rule. For example, an XF naming id 14 uses the custom
    // entry if a FORMAT with id 14 was read, and IsDateFormatId(14) otherwise.
    globals->dateXfs.push_back(custom != customIsDate.end() ? custom->second : IsDateFormatId(id));
  }
  // A workbook whose sheets are all charts or macros fails here.
  if (globals->sheetNames.empty()) {
    *error = "工作簿中没有工作表";
    return false;
  }
  return true;
}

}  // namespace velquo
