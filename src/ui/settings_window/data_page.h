#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velquo {

class Shell;
struct SettingsParts;

// The "数据管理" page: export and import of the phrase workbook, each run off the UI thread
// with a busy bar while it works, and the download display of the spreadsheet engine.
class DataPage : public QWidget {
  Q_OBJECT
 public:
  explicit DataPage(SettingsParts& parts, QWidget* parent = nullptr);

  // The page was shown: the snapshot is rebuilt on a worker and the engine checked.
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

 signals:
  // A workbook flow has ended, also when it was cancelled.
  void finished();

 private:
  // Runs `flow` on a worker; the flow calls `begun` once the agent's choices are made and the
  // work starts, which shows `busyCaption` with a busy bar.
  using Flow = std::function<void(Shell& shell, const std::function<void()>& begun)>;
  void Run(const QString& busyCaption, Flow flow);
  void SetBusy(bool busy);

  SettingsParts& parts_;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QLabel* caption_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* team_ = nullptr;
  bool busy_ = false;
};

}  // namespace velquo
