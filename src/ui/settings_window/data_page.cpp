/*
 * Runs the data management page. Export and Import each go through Run, which starts the workbook
 * flow on a worker. The busy bar shows once the flow says the work has begun, and when the flow
 * ends the UI thread re-enables the buttons and emits finished. Shown rebuilds the export snapshot
 * and reads the use statistics on workers, and checks the spreadsheet engine, whose download
 * reports through PageDownloadDisplay. Each worker result is posted to the UI thread and skipped
 * if the QPointer to the page has gone null.
 */
#include "ui/settings_window/data_page.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

#include "exchange/net/download_progress.h"
#include "exchange/net/file_downloader.h"
#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/spreadsheet_engine.h"
#include "exchange/workbook/workbook_export.h"
#include "exchange/workbook/workbook_import.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"
#include "ui/settings_window/file_choice_shell.h"
#include "ui/settings_window/settings_parts.h"
#include "ui/toolkit/hover_signals.h"

namespace velquo {

namespace {

// The download display as the downloader's worker drives it: every call is carried to the UI
// thread and dropped when the page has gone meanwhile.
class PageDownloadDisplay : public DownloadProgress {
 public:
  PageDownloadDisplay(UiThread& ui, DataPage* page) : ui_(ui), page_(page) {}

  void ShowProgress() override {
    OnPage([](DataPage& page) { page.ShowProgress(QStringLiteral("下载中..."), 100); });
  }
  void SetMaximum(int units) override {
    OnPage([units](DataPage& page) { page.Bar()->setMaximum(units); });
  }
  void SetProgress(int units, const std::string& caption) override {
    // The caption is converted on the calling worker and captured by value, so the posted task
    // does not refer to the caller's string.
    OnPage([units, caption = QString::fromStdString(caption)](DataPage& page) {
      page.SetProgress(units, caption);
    });
  }
  void HideProgress() override {
    OnPage([](DataPage& page) { page.HideProgress(); });
  }

 private:
  void OnPage(std::function<void(DataPage&)> change) {
    ui_.Post([page = page_, change = std::move(change)] {
      if (page) change(*page);
    });
  }

  UiThread& ui_;
  QPointer<DataPage> page_;
};

// Where the use list starts: below the team details when they show.
constexpr int kUsesTop = 114;
constexpr int kUsesTopBelowTeam = 222;
constexpr int kPageBottom = 338;

void AddUseGroup(QTreeWidget* list, const QString& title, const std::vector<PhraseUses>& phrases,
                 bool withUses) {
  // The group row is enabled but not selectable, and spans every column.
  auto* group = new QTreeWidgetItem(list, {title});
  group->setFirstColumnSpanned(true);
  group->setFlags(Qt::ItemIsEnabled);
  for (const PhraseUses& phrase : phrases) {
    const QString phraseTitle = QString::fromStdString(phrase.title);
    auto* row = new QTreeWidgetItem(group, {phraseTitle, QString::fromStdString(phrase.category),
                                            withUses ? QString::number(phrase.uses) : QString()});
    row->setToolTip(0, phraseTitle);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  // An empty group gets one placeholder row, so it shows that it has no phrases.
  if (phrases.empty()) new QTreeWidgetItem(group, {QStringLiteral("（无）")});
  group->setExpanded(true);
}

// What an engine download needs for as long as its worker runs.
struct EngineDownload {
  // display is declared before downloader, so it is built first and can be handed to the
  // downloader; both live in one object.
  EngineDownload(Shell& shell, UiThread& ui, DataPage* page)
      : display(ui, page), downloader(shell, display) {}
  PageDownloadDisplay display;
  FileDownloader downloader;
};

}  // namespace

DataPage::DataPage(SettingsParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  auto* title = new QLabel(QStringLiteral("导出导入xlsx表格数据"), this);
  title->setGeometry(8, 8, 368, 24);
  export_ = new QPushButton(QStringLiteral("导出数据"), this);
  export_->setGeometry(8, 44, 100, 32);
  export_->setProperty("affirmative", true);
  import_ = new QPushButton(QStringLiteral("导入数据"), this);
  import_->setGeometry(120, 44, 100, 32);
  caption_ = new QLabel(QStringLiteral("下载中..."), this);
  caption_->setGeometry(8, 82, 368, 18);
  bar_ = new QProgressBar(this);
  bar_->setGeometry(8, 102, 368, 6);
  caption_->hide();
  bar_->hide();
  team_ = new QLabel(this);
  // Height 222 − 114 − 6 = 102 leaves 6 pixels between the team details and the list placed below
  // them.
  team_->setGeometry(8, kUsesTop, 368, kUsesTopBelowTeam - kUsesTop - 6);
  team_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  team_->setWordWrap(true);
  team_->setAccessibleName(QStringLiteral("团队同步"));
  team_->hide();
  uses_ = new QTreeWidget(this);
  uses_->setAccessibleName(QStringLiteral("使用统计"));
  uses_->setHeaderLabels({QStringLiteral("短语"), QStringLiteral("分类"), QStringLiteral("次数")});
  uses_->setColumnWidth(0, 190);
  uses_->setColumnWidth(1, 100);
  uses_->setColumnWidth(2, 40);
  uses_->setUniformRowHeights(true);
  uses_->setSelectionMode(QAbstractItemView::NoSelection);
  uses_->setFocusPolicy(Qt::NoFocus);
  useFailure_ = new QLabel(this);
  useFailure_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  useFailure_->setWordWrap(true);
  useFailure_->hide();

  connect(export_, &QPushButton::clicked, this, &DataPage::Export);
  connect(import_, &QPushButton::clicked, this, &DataPage::Import);
  const std::pair<QPushButton*, std::string_view> hints[] = {{export_, kExportHint},
                                                             {import_, kImportHint}};
  for (const auto& [button, hint] : hints) {
    auto* hover = new HoverSignals(button);
    connect(hover, &HoverSignals::entered, this,
            [this, hint] { parts_.shell.ShowToast(notice::kPlain, hint, 0); });
    connect(hover, &HoverSignals::left, this, [this] { parts_.shell.CloseToast(); });
  }
}

void DataPage::Shown() {
  const QString details = parts_.seams.teamDetails ? parts_.seams.teamDetails() : QString();
  team_->setText(details);
  team_->setVisible(!details.isEmpty());
  // Without team details the list starts at 114 and is 338 − 114 = 224 high; with them it starts
  // at 222 and is 116 high. The failure label takes the same rect.
  const int usesTop = details.isEmpty() ? kUsesTop : kUsesTopBelowTeam;
  uses_->setGeometry(8, usesTop, 368, kPageBottom - usesTop);
  useFailure_->setGeometry(uses_->geometry());
  // Without a worker starter, no rebuild, no use read and no engine task runs.
  if (parts_.startWorker) {
    parts_.startWorker(
        [&store = parts_.store, &snapshot = parts_.snapshot] { snapshot.Rebuild(store); });
  }
  ReadUses();
  // The engine is linked into the program, so this finds it and downloads nothing; a build
  // that loads it from a missing file fetches it (no address is configured for that).
  auto download = std::make_shared<EngineDownload>(parts_.shell, parts_.ui, this);
  EnsureSpreadsheetLibrary(SpreadsheetEngineFile(), std::string(), parts_.shell, download->display,
                           download->downloader, [this, download](std::function<void()> task) {
                             if (parts_.startWorker)
                               parts_.startWorker([download, task] { task(); });
                           });
}

void DataPage::ReadUses() {
  if (!parts_.startWorker) return;
  // Each read gets a number, and only the newest read's answer is shown, so a slow older read
  // cannot overwrite a newer one.
  const int read = ++usesRead_;
  QPointer<DataPage> page(this);
  parts_.startWorker([&store = parts_.store, &ui = parts_.ui, page, read] {
    auto stats = std::make_shared<const PhraseUseStats>(
        store.UseStats(KeyboardSearch::Today() - KeyboardSearch::kUseDays + 1, kTopUsed));
    ui.Post([page, read, stats] {
      if (page && page->usesRead_ == read) page->ShowUses(*stats);
    });
  });
}

void DataPage::ShowUses(const PhraseUseStats& stats) {
  // Clearing first makes a new read replace the groups instead of adding to them.
  uses_->clear();
  useFailure_->setText(QStringLiteral("使用统计读取失败：") + QString::fromStdString(stats.error));
  useFailure_->setVisible(!stats.error.empty());
  uses_->setVisible(stats.error.empty());
  if (!stats.error.empty()) return;
  const QString days = QString::number(KeyboardSearch::kUseDays);
  AddUseGroup(uses_, QStringLiteral("最常用（%1天）").arg(days), stats.top, true);
  AddUseGroup(uses_, QStringLiteral("%1天未使用").arg(days), stats.unused, false);
}

void DataPage::Export() {
  Run(QStringLiteral("导出中..."),
      [&snapshot = parts_.snapshot](Shell& shell, const std::function<void()>& begun) {
        // Writing begins as soon as the file is chosen.
        FileChoiceShell choosing(shell, begun);
        // FileChoiceShell calls begun only when a dialog returns a path, so a cancelled dialog
        // never shows the busy bar.
        ExportWorkbook(choosing, snapshot);
      });
}

void DataPage::Import() {
  Run(QStringLiteral("导入中..."),
      [&ui = parts_.ui, refresh = parts_.seams.refreshMainWindow, &store = parts_.store,
       &snapshot = parts_.snapshot](Shell& shell, const std::function<void()>& begun) {
        // Already on a worker: the import itself runs here too, so its end is the flow's end.
        // It begins once the agent has chosen how to import, not when the file is chosen.
        ImportPorts here{shell, ui, [](std::function<void()> task) { task(); }, refresh, begun};
        ImportWorkbook(here, store, snapshot);
      });
}

void DataPage::Run(const QString& busyCaption, Flow flow) {
  // A click while a flow runs is ignored, and without a worker starter nothing happens.
  if (busy_ || !parts_.startWorker) return;
  SetBusy(true);
  QPointer<DataPage> page(this);
  UiThread& ui = parts_.ui;
  // begun is called on the worker, so it posts the display to the UI thread; maximum 0 makes it a
  // busy bar.
  std::function<void()> begun = [&ui, page, busyCaption] {
    ui.Post([page, busyCaption] {
      if (page) page->ShowProgress(busyCaption, 0);
    });
  };
  // The end is posted however the flow returns, cancelled or not, so the buttons come back and
  // finished fires.
  parts_.startWorker([&shell = parts_.shell, begun, flow = std::move(flow), &ui, page] {
    flow(shell, begun);
    ui.Post([page] {
      if (!page) return;
      page->HideProgress();
      page->SetBusy(false);
      emit page->finished();
    });
  });
}

void DataPage::SetBusy(bool busy) {
  busy_ = busy;
  export_->setEnabled(!busy);
  import_->setEnabled(!busy);
}

void DataPage::ShowProgress(const QString& caption, int maximum) {
  caption_->setText(caption);
  bar_->setRange(0, maximum);
  bar_->setValue(0);
  caption_->show();
  bar_->show();
}

void DataPage::SetProgress(int value, const QString& caption) {
  // An empty caption keeps the previous one, so an update can move the bar alone.
  if (!caption.isEmpty()) caption_->setText(caption);
  bar_->setValue(value);
}

void DataPage::HideProgress() {
  caption_->hide();
  bar_->hide();
}

}  // namespace velquo
