#pragma once

#include <string>

namespace velquo {

// The download display of the settings window's data page: a caption ("下载中..." until the
// first update) and a progress bar counting units of 10,000 bytes. Called from the download's
// worker thread; an implementation hands the calls to the UI thread.
class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  // Makes the caption and the bar visible, the caption reading "下载中...".
  virtual void ShowProgress() = 0;
  virtual void SetMaximum(int units) = 0;
  virtual void SetProgress(int units, const std::string& caption) = 0;
  // Hides the caption and the bar.
  virtual void HideProgress() = 0;
};

}  // namespace velquo
