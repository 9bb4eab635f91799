/*
 * Backs SpreadsheetBook with one BookState. That state holds either an xlsx writer or an xls or
 * xlsx reader, plus a SheetCells per sheet that is read on first use. A SpreadsheetSheet is only a
 * book pointer, an index and the generation it was made in. Every sheet call goes through Live,
 * which returns the state only while the book's generation is unchanged, so Release, Create, Load
 * and Save turn earlier sheets into no-ops.
 */
#include "exchange/workbook/spreadsheet_book.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "common/file_kind.h"
#include "exchange/workbook/sheet_cells.h"
#include "exchange/workbook/xls_reader.h"
#include "exchange/workbook/xlsx_reader.h"
#include "exchange/workbook/xlsx_writer.h"

namespace velquo {

struct BookState {
  // Exactly one of these is set.
  std::unique_ptr<XlsxWriter> writer;
  std::unique_ptr<XlsReader> xls;
  std::unique_ptr<XlsxReader> xlsx;
  // Read sheets, filled on first use.
  std::vector<std::optional<SheetCells>> cells;

  const std::vector<std::string>& ReadNames() const {
    return xls ? xls->SheetNames() : xlsx->SheetNames();
  }
  // Null for a writing book and for a sheet that GetSheet has not yet read.
  SheetCells* Cells(int index) { return writer || !cells[index] ? nullptr : &*cells[index]; }
  const SheetCells* Cells(int index) const {
    return writer || !cells[index] ? nullptr : &*cells[index];
  }
};

SpreadsheetBook::SpreadsheetBook() = default;
SpreadsheetBook::~SpreadsheetBook() = default;

bool SpreadsheetBook::IsOpen() const {
  return impl_ != nullptr;
}

void SpreadsheetBook::Release() {
  impl_.reset();
  // Bumping the generation makes every sheet handed out earlier stale, even when a later
  // workbook's state is allocated at the same address.
  ++generation_;
}

bool SpreadsheetBook::Create(BookKind kind) {
  Release();
  error_.clear();
  if (kind != BookKind::Xlsx) {
    error_ = "只能新建xlsx工作簿";
    return false;
  }
  auto impl = std::make_unique<BookState>();
  impl->writer = std::make_unique<XlsxWriter>();
  // On failure the new state is dropped and impl_ stays empty from Release, so IsOpen is false.
  if (!impl->writer->IsOpen()) {
    error_ = "无法创建临时文件";
    return false;
  }
  impl_ = std::move(impl);
  return true;
}

bool SpreadsheetBook::Load(const std::string& path, int keptColumns) {
  Release();
  error_.clear();
  keptColumns_ = keptColumns;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    const std::string kind = NonFileKind(path);
    // An empty NonFileKind is taken to mean the path does not exist; otherwise its text names what
    // the path is.
    error_ = kind.empty() ? "文件不存在：" + path : "这是" + kind + "，不是工作簿文件：" + path;
    return false;
  }
  auto impl = std::make_unique<BookState>();
  std::string xlsError;
  std::string xlsxError;
  auto xls = std::make_unique<XlsReader>();
  // The xls reader is tried first. Only its not-an-xls message sends the file on to the xlsx
  // reader; any other xls error is reported as it stands.
  if (xls->Open(path, &xlsError)) {
    impl->xls = std::move(xls);
  } else if (xlsError != "不是有效的xls工作簿") {
    // The file is an .xls workbook; say what is wrong with it.
    error_ = xlsError;
    return false;
  } else {
    auto xlsx = std::make_unique<XlsxReader>();
    if (!xlsx->Open(path, &xlsxError)) {
      // A zip container means the file meant to be .xlsx; say what is wrong with it.
      error_ = xlsxError == "不是有效的xlsx工作簿" ? "不是Excel工作簿（.xls或.xlsx）" : xlsxError;
      return false;
    }
    impl->xlsx = std::move(xlsx);
  }
  // One empty slot per sheet; GetSheet fills a slot on first use.
  impl->cells.resize(impl->ReadNames().size());
  impl_ = std::move(impl);
  return true;
}

int SpreadsheetBook::SheetCount() const {
  if (!impl_) return 0;
  return impl_->writer ? impl_->writer->SheetCount() : static_cast<int>(impl_->ReadNames().size());
}

int SpreadsheetBook::SheetIndex(std::string_view name) const {
  const int count = SheetCount();
  for (int i = 0; i < count; ++i) {
    const std::string& sheetName =
        impl_->writer ? impl_->writer->SheetName(i) : impl_->ReadNames()[i];
    if (sheetName == name) return i;
  }
  return -1;
}

SpreadsheetSheet SpreadsheetBook::AddSheet(const std::string& name) {
  if (!impl_ || !impl_->writer) return {};
  // With two sheets, for example, a repeated name becomes Sheet3.
  const std::string actual =
      SheetIndex(name) < 0 ? name : "Sheet" + std::to_string(SheetCount() + 1);
  const int index = impl_->writer->AddSheet(actual);
  if (index < 0) {
    error_ = "工作表名称无效：" + actual;
    return {};
  }
  return SpreadsheetSheet(this, index);
}

SpreadsheetSheet SpreadsheetBook::GetSheet(const std::string& name) {
  const int index = impl_ ? SheetIndex(name) : -1;
  return index < 0 ? SpreadsheetSheet() : GetSheet(index);
}

SpreadsheetSheet SpreadsheetBook::GetSheet(int index) {
  if (!impl_ || index < 0 || index >= SheetCount()) return {};
  // A read sheet is parsed once. A failed read leaves the slot empty with the reason in error_, so
  // a later call tries again.
  if (!impl_->writer && !impl_->cells[index]) {
    SheetCells cells(keptColumns_);
    const bool read = impl_->xls ? impl_->xls->ReadSheet(index, &cells, &error_)
                                 : impl_->xlsx->ReadSheet(index, &cells, &error_);
    if (!read) return {};
    // Finish sorts the cells, which Text and Take rely on, before the sheet is stored.
    cells.Finish();
    impl_->cells[index] = std::move(cells);
  }
  return SpreadsheetSheet(this, index);
}

void SpreadsheetBook::SetDefaultFont(const std::string& name, int size) {
  if (impl_ && impl_->writer) impl_->writer->SetDefaultFont(name, size);
}

std::string SpreadsheetBook::SavePath(const std::string& path) {
  const std::filesystem::path name = std::filesystem::path(path).filename();
  // A device or a folder keeps its name ("/dev/null" is no name to extend), and the save is
  // then refused.
  const bool named = name.empty() || name == "." || name == ".." || name.has_extension() ||
                     !NonFileKind(path).empty();
  return named ? path : path + ".xlsx";
}

int SpreadsheetBook::ReplacedBytes() const {
  return impl_ && impl_->writer ? impl_->writer->Replaced() : 0;
}

bool SpreadsheetBook::Save(const std::string& path) {
  error_.clear();
  if (!impl_ || !impl_->writer) {
    error_ = "没有可保存的工作簿";
    return false;
  }
  if (SheetCount() == 0) AddSheet("Sheet1");
  const bool saved = impl_->writer->Save(SavePath(path), &error_);
  // The workbook is released whether or not the save worked, so its sheets go stale and the book
  // must be created again before anything further is written.
  Release();
  return saved;
}

SpreadsheetSheet::SpreadsheetSheet(SpreadsheetBook* book, int index)
    : book_(book), index_(index), generation_(book->generation_) {}

BookState* SpreadsheetSheet::Live() const {
  // Comparing generations catches a book that has released or replaced its workbook since this
  // sheet was made.
  return book_ != nullptr && book_->generation_ == generation_ ? book_->impl_.get() : nullptr;
}

bool SpreadsheetSheet::IsValid() const {
  return Live() != nullptr;
}

std::string SpreadsheetSheet::Name() const {
  const BookState* book = Live();
  if (book == nullptr) return {};
  return book->writer ? book->writer->SheetName(index_) : book->ReadNames()[index_];
}

void SpreadsheetSheet::Split(int row, int col) {
  BookState* book = Live();
  if (book != nullptr && book->writer) book->writer->Split(index_, row, col);
}

bool SpreadsheetSheet::WriteText(int row, int col, std::string_view text,
                                 const CellFormat& format) {
  BookState* book = Live();
  // Writing needs a live writer; on a read book this returns false and changes nothing.
  return book != nullptr && book->writer && book->writer->WriteText(index_, row, col, text, format);
}

std::string SpreadsheetSheet::ReadText(int row, int col) const {
  const BookState* book = Live();
  const SheetCells* cells = book != nullptr ? book->Cells(index_) : nullptr;
  // Copies the text and leaves the cell in place, unlike TakeText.
  return cells != nullptr ? cells->Text(row, col) : std::string();
}

std::string SpreadsheetSheet::TakeText(int row, int col) {
  BookState* book = Live();
  SheetCells* cells = book != nullptr ? book->Cells(index_) : nullptr;
  return cells != nullptr ? cells->Take(row, col) : std::string();
}

bool SpreadsheetSheet::HasTextAfterKept(int row) const {
  const BookState* book = Live();
  const SheetCells* cells = book != nullptr ? book->Cells(index_) : nullptr;
  return cells != nullptr && cells->HasOtherText(row);
}

SpreadsheetSheet::FilledRange SpreadsheetSheet::Filled() const {
  const BookState* book = Live();
  if (book == nullptr) return {};
  if (book->writer) {
    const XlsxWriter& w = *book->writer;
    return {w.FirstRow(index_), w.EndRow(index_), w.FirstCol(index_), w.EndCol(index_)};
  }
  // Not null here: for a read book, GetSheet hands out a sheet only after its cells are stored.
  const SheetCells& cells = *book->Cells(index_);
  return {cells.FirstRow(), cells.EndRow(), cells.FirstCol(), cells.EndCol()};
}

int SpreadsheetSheet::FirstFilledRow() const {
  return Filled().firstRow;
}
int SpreadsheetSheet::LastFilledRow() const {
  return Filled().endRow;
}
int SpreadsheetSheet::FirstFilledCol() const {
  return Filled().firstCol;
}
int SpreadsheetSheet::LastFilledCol() const {
  return Filled().endCol;
}

void SpreadsheetSheet::SetAutoFitArea(int firstRow, int lastRow, int firstCol, int lastCol) {
  BookState* book = Live();
  if (book != nullptr && book->writer) {
    book->writer->SetAutoFitArea(index_, firstRow, lastRow, firstCol, lastCol);
  }
}

bool SpreadsheetSheet::AddIgnoredError(int firstRow, int lastRow, int firstCol, int lastCol,
                                       int flags) {
  BookState* book = Live();
  return book != nullptr && book->writer &&
         book->writer->AddIgnoredError(index_, firstRow, lastRow, firstCol, lastCol, flags);
}

}  // namespace velquo
