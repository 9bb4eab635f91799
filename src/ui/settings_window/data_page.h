#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace velquo {

class Shell;
struct PhraseUseStats;
struct SettingsParts;

// The "数据管理" page: export and import of the phrase workbook, each run off the UI thread
// with a busy bar while it works, the download display of the spreadsheet engine, and the
// phrases' use over the days keyboard search counts (read again each time it is shown).
class DataPage : public QWidget {
  Q_OBJECT
 public:
  explicit DataPage(SettingsParts& parts, QWidget* parent = nullptr);

  // The most used phrases listed, at most.
  static constexpr std::size_t kTopUsed = 20;

  // The page was shown: the snapshot is rebuilt and the use read on workers, and the engine
  // checked.
  void Shown();

  void Export();
  void Import();
  bool Busy() const { return busy_; }

  // The progress caption and bar, for the engine download and the busy display. Maximum 0
  // makes the bar a busy bar.
  void ShowProgress(const QString& caption, int maximum);
  void SetProgress(int value, const QString& caption);
  void HideProgress();

  QPushButton* ExportButton() const { return export_; }
  QPushButton* ImportButton() const { return import_; }
  QLabel* Caption() const { return caption_; }
  QProgressBar* Bar() const { return bar_; }
  QLabel* TeamDetails() const { return team_; }
  // Two groups: the most used phrases, then those not used (title, category, uses).
  QTreeWidget* UseList() const { return uses_; }
  // Shown in the list's place when the use could not be read.
  QLabel* UseFailure() const { return useFailure_; }

 signals:
  // A workbook flow has ended, also when it was cancelled.
  void finished();

 private:
  // Runs `flow` on a worker; the flow calls `begun` once the agent's choices are made and the
  // work starts, which shows `busyCaption` with a busy bar.
  using Flow = std::function<void(Shell& shell, const std::function<void()>& begun)>;
  void Run(const QString& busyCaption, Flow flow);
  void SetBusy(bool busy);
  void ReadUses();
  void ShowUses(const PhraseUseStats& stats);

  SettingsParts& parts_;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QLabel* caption_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* team_ = nullptr;
  QTreeWidget* uses_ = nullptr;
  QLabel* useFailure_ = nullptr;
  int usesRead_ = 0;  // the latest read of the use: an older one that ends later is dropped
  bool busy_ = false;
};

}  // namespace velquo
