/*
 * Reads one worksheet of a binary workbook into SheetCells. Open reads the globals once. ReadSheet
 * seeks to a worksheet's BOF and walks records to its matching EOF, tracking nested substreams. It
 * hands each depth-1 record to a SheetWalk, which turns cell records into text and checks them
 * against the column limit and the sheet's declared dimensions. Shared-string cells are only noted
 * as references during the walk. After the sheet's end position is checked, ResolveSharedStrings
 * reads the SST once in index order and fills them.
 */
#include "exchange/workbook/xls_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/cell_text.h"

namespace velquo {

namespace {

// Substreams nest one level at most: a chart inside a worksheet.
constexpr int kMaxDepth = 2;

// A number packed into 30 bits: an integer or the high bits of a double, maybe times 100.
double RkValue(std::uint32_t rk) {
  // With bit 1 set, the upper 30 bits are a signed integer, taken by shifting the value as int32.
  // Otherwise they are the top 30 bits of a double whose low bits are zero. Bit 0 then divides by
  // 100. For example, rk 402 has bit 1 set and bit 0 clear, giving 402 >> 2 = 100; rk 403 gives
  // 100 / 100 = 1.
  double value = 0;
  if ((rk & 2) != 0) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) != 0 ? value / 100 : value;
}

// These records may sit between a FORMULA and its STRING record, and Record lets them pass while a
// string result is pending.
bool IsFormulaCompanion(std::uint16_t type) {
  return type == biff::kSharedFormula || type == biff::kArray || type == biff::kTable;
}

// The length of records that have only one, or 0 for the others.
std::size_t FixedLength(std::uint16_t type) {
  // Lengths are checked before parsing, so a NUMBER, RK, LABELSST or BOOLERR with bytes missing or
  // extra is refused. ROW is never parsed but still has its length checked.
  switch (type) {
    case biff::kNumber:
      return 14;
    case biff::kRk:
    case biff::kLabelSst:
      return 10;
    case biff::kBoolErr:
      return 8;
    case biff::kRow:
      return 16;
    default:
      return 0;
  }
}

// The version is read only to reach the substream type; a record too short for both fields fails.
bool IsWorksheetStart(const BiffRecord& record) {
  BiffFields bof(record);
  bof.U16();  // version
  return record.type == biff::kBof && bof.U16() == biff::kWorksheet && !bof.Failed();
}

}  // namespace

// The cell records of one worksheet substream, turned into cell texts.
class XlsReader::SheetWalk {
 public:
  SheetWalk(const XlsGlobals& globals, BiffRecordStream& stream, SheetCells* cells)
      : globals_(globals), stream_(stream), cells_(cells) {}

  // Takes one record at substream depth 1; false with `error` set when it is damaged.
  bool Record(const BiffRecord& record);
  // False when a formula's string result never came.
  bool Finish();
  // Records a cell's text; false with `error` set when the cell is outside the sheet or its
  // declared dimensions, or the text is longer than a cell holds.
  bool Put(int row, int col, std::string text);

  // These references are filled after the sheet ends by ReadSheet's ResolveSharedStrings.
  SharedStringRefs refs;
  // Read by ReadSheet whenever a method of the walk returns false.
  std::string error;

 private:
  bool Cell(const BiffRecord& record);
  bool MulRk(const BiffRecord& record);
  bool Dimensions(const BiffRecord& record);
  // An XF index past the table read from the globals counts as not a date.
  std::string Number(double value, std::uint16_t xf) const {
    return NumberOrDateCellText(value, xf < globals_.dateXfs.size() && globals_.dateXfs[xf],
                                globals_.date1904);
  }
  bool Damaged(int row) {
    error = RowName(row) + "的单元格记录已损坏";
    return false;
  }

  const XlsGlobals& globals_;
  BiffRecordStream& stream_;
  SheetCells* cells_;
  std::optional<std::pair<int, int>> pendingString_;  // a formula cell awaiting its STRING
  // The rows and columns the sheet declares it uses: first indexes and one past the last.
  struct Range {
    std::uint32_t firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
  };
  // Empty until a DIMENSIONS record is met, so cells before it are checked only against the column
  // limit.
  std::optional<Range> declared_;
};

bool XlsReader::SheetWalk::Put(int row, int col, std::string text) {
  // The column limit is checked first, so its message wins over the range message for a far-right
  // cell.
  if (col >= SheetCells::kMaxCols) {
    error = RowName(row) + "的单元格超出工作表的" + std::to_string(SheetCells::kMaxCols) + "列";
    return false;
  }
  // End bounds are one past the last. With firstRow 0 and endRow 5, a cell in row 5 is refused.
  if (declared_ && (static_cast<std::uint32_t>(row) < declared_->firstRow ||
                    static_cast<std::uint32_t>(row) >= declared_->endRow ||
                    static_cast<std::uint32_t>(col) < declared_->firstCol ||
                    static_cast<std::uint32_t>(col) >= declared_->endCol)) {
    error = RowName(row) + "的单元格在工作表声明的范围之外，工作表已损坏";
    return false;
  }
  // Set has the final word and writes its own reason into error.
  return cells_->Set(row, col, std::move(text), &error);
}

bool XlsReader::SheetWalk::Dimensions(const BiffRecord& record) {
  BiffFields fields(record);
  Range range;
  const bool biff8 = globals_.text->Biff8();
  // BIFF8 stores the row bounds in 32 bits and BIFF5 in 16, giving a 14-byte or 10-byte record.
  // PartLeft must be zero, so any longer record is refused.
  range.firstRow = biff8 ? fields.U32() : fields.U16();
  range.endRow = biff8 ? fields.U32() : fields.U16();
  range.firstCol = fields.U16();
  range.endCol = fields.U16();
  fields.U16();  // reserved
  if (fields.Failed() || fields.PartLeft() != 0) {
    error = "工作表的范围记录已损坏";
    return false;
  }
  // A later DIMENSIONS record replaces the earlier range.
  declared_ = range;
  return true;
}

bool XlsReader::SheetWalk::Record(const BiffRecord& record) {
  // While a formula's string result is pending, companion records are skipped and a STRING record
  // supplies the text. Any other record ends the wait through Finish, which fails because the
  // string never came.
  if (pendingString_) {
    if (IsFormulaCompanion(record.type)) return true;
    const auto [row, col] = *pendingString_;
    if (record.type != biff::kString) return Finish();
    pendingString_.reset();
    BiffFields fields(record, &stream_);
    std::string text;
    return globals_.text->Read(fields, 2, &text) ? Put(row, col, std::move(text)) : Damaged(row);
  }
  const std::size_t fixed = FixedLength(record.type);
  // For example, a 12-byte NUMBER record fails here. The message names the row from its first two
  // bytes when they exist.
  if (fixed != 0 && record.body.size() != fixed) {
    BiffFields fields(record);
    const int row = fields.U16();
    error = (fields.Failed() ? std::string("工作表中") : RowName(row)) +
            "有长度不对的记录，工作表已损坏";
    return false;
  }
  switch (record.type) {
    case biff::kDimensions:
      return Dimensions(record);
    case biff::kNumber:
    case biff::kRk:
    case biff::kLabel:
    case biff::kRString:
    case biff::kLabelSst:
    case biff::kBoolErr:
    case biff::kFormula:
      return Cell(record);
    case biff::kMulRk:
      return MulRk(record);
    default:
      return true;  // formats, blanks, notes, drawings and the like carry no cell text
  }
}

bool XlsReader::SheetWalk::Cell(const BiffRecord& record) {
  BiffFields fields(record);
  // Row, column and XF lead every record handled here; a failed read means the record is shorter
  // than 6 bytes.
  const int row = fields.U16();
  const int col = fields.U16();
  const std::uint16_t xf = fields.U16();
  if (fields.Failed()) {
    error = "工作表中有损坏的单元格记录";
    return false;
  }
  std::string text;
  switch (record.type) {
    case biff::kNumber:
      text = Number(fields.F64(), xf);
      break;
    case biff::kRk:
      text = Number(RkValue(fields.U32()), xf);
      break;
    case biff::kLabel:
    case biff::kRString:  // its formatting runs follow the text and are not read
      globals_.text->Read(fields, 2, &text);
      break;
    case biff::kLabelSst: {
      const std::size_t index = fields.U32();
      if (fields.Failed()) return Damaged(row);
      // A LABELSST past the column limit goes through Put only to produce the column-limit error;
      // no reference is recorded.
      if (col >= SheetCells::kMaxCols) return Put(row, col, {});
      refs.Add(cells_, row, col, index);
      return true;
    }
    case biff::kBoolErr: {
      const std::uint8_t value = fields.U8();
      const bool isError = fields.U8() != 0;
      // An error value leaves the text empty, as formula errors do below.
      if (!isError) text = BoolCellText(value != 0);
      break;
    }
    case biff::kFormula: {
      // The cached result: a double, or a tagged value when the top two bytes are 0xFFFF.
      unsigned char result[8];
      for (unsigned char& byte : result) byte = fields.U8();
      if (fields.Failed()) return Damaged(row);
      // Bytes 6 and 7 both 0xFF mark a tagged result. Any other pair means the 8 bytes are the
      // double itself, copied bit for bit.
      if (result[6] != 0xFF || result[7] != 0xFF) {
        double value = 0;
        std::memcpy(&value, result, sizeof value);
        return Put(row, col, Number(value, xf));
      }
      switch (result[0]) {
        case 0:  // a string, in the STRING record that follows
          // The cell gets no text yet. Record fills it from the next STRING record, and Finish
          // reports it if the sheet ends first.
          pendingString_.emplace(row, col);
          return true;
        case 1:
          return Put(row, col, BoolCellText(result[2] != 0));
        case 2:  // an error
        case 3:  // the empty string
          return Put(row, col, {});
        default:
          return Damaged(row);
      }
    }
    default:
      break;
  }
  // Reached by NUMBER, RK, LABEL, RSTRING and BOOLERR; a short read in any of them is reported
  // here against the row.
  return fields.Failed() ? Damaged(row) : Put(row, col, std::move(text));
}

bool XlsReader::SheetWalk::MulRk(const BiffRecord& record) {
  // Row, first column, then (format, RK value) per cell, then the last column.
  constexpr std::size_t kPerCell = 6;
  BiffFields fields(record);
  const int row = fields.U16();
  const int first = fields.U16();
  const std::size_t size = record.body.size();
  if (fields.Failed()) {
    error = "工作表中有损坏的单元格记录";
    return false;
  }
  // A 24-byte body holds 6 bytes of row, first column and last column, plus 3 cells of 6 bytes.
  // Bodies of 6 bytes (no cells) or 20 bytes are refused.
  if (size < 6 + kPerCell || (size - 6) % kPerCell != 0) return Damaged(row);
  const int count = static_cast<int>((size - 6) / kPerCell);
  for (int i = 0; i < count; ++i) {
    const std::uint16_t xf = fields.U16();
    if (!Put(row, first + i, Number(RkValue(fields.U32()), xf))) return false;
  }
  // The trailing last column must match the cell count. For example, first column 2 with 3 cells
  // must end at 4.
  return fields.U16() == first + count - 1 || Damaged(row);
}

bool XlsReader::SheetWalk::Finish() {
  if (!pendingString_) return true;
  error = RowName(pendingString_->first) + "的公式结果缺失";
  return false;
}

bool XlsReader::Open(const std::string& path, std::string* error) {
  // Only a stream that fails to open gives this message; every later reason comes from
  // ReadXlsGlobals.
  if (!stream_.Open(path)) {
    *error = "不是有效的xls工作簿";
    return false;
  }
  return ReadXlsGlobals(stream_, &globals_, error);
}

bool XlsReader::ReadSheet(int index, SheetCells* cells, std::string* error) {
  BiffRecord record;
  // The index, the seek and the first record must all hold. The record at the offset must be a
  // worksheet BOF, not a chart or globals one.
  if (index < 0 || static_cast<std::size_t>(index) >= globals_.sheetOffsets.size() ||
      !stream_.Seek(globals_.sheetOffsets[index]) || !stream_.Next(&record) ||
      !IsWorksheetStart(record)) {
    *error = "工作表无法读取";
    return false;
  }
  SheetWalk walk(globals_, stream_, cells);
  // Depth counts BOF/EOF pairs. The worksheet's own BOF makes it 1, a nested chart raises it to 2
  // and a third level is refused. The loop ends when the worksheet's EOF brings depth to 0.
  // Records inside nested substreams never reach the walk.
  for (int depth = 1; depth > 0;) {
    if (!stream_.Next(&record)) {
      *error = "工作表无法读取（文件不完整）";
      return false;
    }
    if (record.type == biff::kBof) {
      if (++depth > kMaxDepth) {
        *error = "工作表无法读取";
        return false;
      }
    } else if (record.type == biff::kEof) {
      --depth;
    } else if (depth == 1 && !walk.Record(record)) {
      *error = walk.error;
      return false;
    }
  }
  // After the loop, record is the worksheet's EOF, so its offset plus the 4-byte header plus its
  // body is where the sheet ends.
  if (!EndsWhereNextPartBegins(globals_.sheetOffsets[index],
                               record.offset + 4 + record.body.size())) {
    *error = "工作表“" + globals_.sheetNames[index] + "”已损坏：它的结束位置与工作簿的结构不符";
    return false;
  }
  // Finish runs first, so a missing formula string is reported even when the shared strings would
  // resolve.
  if (!walk.Finish() || !ResolveSharedStrings(walk)) {
    *error = walk.error;
    return false;
  }
  return true;
}

bool XlsReader::EndsWhereNextPartBegins(std::uint32_t start, std::uint64_t end) {
  // next starts at the stream size and falls to the smallest part offset after start. With parts
  // at 1000, 5000 and 9000, a sheet at 5000 must end exactly at 9000. The last sheet may end short
  // of the stream size only if every byte after it is zero.
  std::uint64_t next = stream_.Size();
  for (std::uint32_t offset : globals_.partOffsets) {
    if (offset > start && offset < next) next = offset;
  }
  return end == next || (next == stream_.Size() && end < next && stream_.OnlyZerosFrom(end));
}

bool XlsReader::ResolveSharedStrings(SheetWalk& walk) {
  if (walk.refs.Empty()) return true;
  const std::size_t needed = walk.refs.Needed();
  const std::vector<SharedStringRefs::Ref>& refs = walk.refs.SortedByIndex();
  std::size_t count = 0;
  std::size_t next = 0;
  BiffRecord sst;
  // Without a reachable SST nothing is filled, and the references go to PastTheTable with next and
  // count at zero.
  if (globals_.sstOffset && stream_.Seek(*globals_.sstOffset) && stream_.Next(&sst)) {
    BiffFields fields(sst, &stream_);
    fields.Skip(8);  // the declared counts, not trusted
    std::string text;
    // Strings come in table order and refs are sorted by index, so one forward pass pairs each
    // string with every cell naming it. With ref indexes 0, 0 and 3, string 0 fills two cells and
    // strings 1 and 2 fill none.
    while (count < needed && !fields.Failed() && fields.More()) {
      if (!globals_.text->Read(fields, 2, &text)) break;
      for (; next < refs.size() && refs[next].index == count; ++next) {
        if (!walk.Put(refs[next].row, refs[next].col, text)) return false;
      }
      ++count;
    }
    // The row is named only when a referenced item was being read as it failed; count + 1 gives a
    // 1-based item number.
    if (fields.Failed()) {
      const std::string where = next < refs.size() && refs[next].index == count
                                    ? RowName(refs[next].row) + "的"
                                    : std::string();
      walk.error = where + "共享字符串第" + std::to_string(count + 1) + "项无法读取";
      return false;
    }
  }
  // An empty message from PastTheTable means every reference was met.
  walk.error = walk.refs.PastTheTable(next, count);
  return walk.error.empty();
}

}  // namespace velquo
