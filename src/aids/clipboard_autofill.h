#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velquo {

class Clipboard;
class Shell;
class WindowSystem;

// Whether the editor fills itself from the clipboard. Off at start, changed only by the
// editor's switch, and kept for the rest of the run when the editor closes.
struct AutofillFlag {
  bool on = false;
};

// Where the clipboard's content goes: the editor's phrase text box and its attachment list.
struct AutofillSink {
  std::function<void(const std::string& text)> replaceText;
  std::function<void(const std::string& path)> addFile;
};

// Clipboard auto-fill of the phrase editor: while on, every clipboard change replaces the
// text box with what was copied. A copy made over WeChat's window is read from WeChat's own
// format, so faces arrive as bracketed names and files and images as attachments.
class ClipboardAutofill {
 public:
  static constexpr std::string_view kWeChatClass = "WeChatMainWndForPC";
  static constexpr std::string_view kFilledNotice = "已粘贴到编辑框";
  static constexpr std::string_view kLabel = "自动粘贴";
  static constexpr std::string_view kHintWhenOn = "关闭后将不会自动填写你复制的内容";
  static constexpr std::string_view kHintWhenOff =
      "开启后将会自动把已复制的内容填写到下面\r\n\r\n建议在微信编辑好内容点复制来看看效果"
      "\r\n\r\n已支持将微信表情自动转换文字";

  ClipboardAutofill(AutofillFlag& flag, Clipboard& clipboard, WindowSystem& windows, Shell& shell,
                    AutofillSink sink);
  // Stops listening; the flag stays as it is.
  ~ClipboardAutofill();
  ClipboardAutofill(const ClipboardAutofill&) = delete;
  ClipboardAutofill& operator=(const ClipboardAutofill&) = delete;

  bool IsOn() const { return flag_.on; }
  // The editor's switch. Switching on fills the box at once from the current clipboard.
  void SwitchOn();
  void SwitchOff();
  // At the editor's creation: listens again when the flag was left on. `fillNow` fills the
  // box at once as well (a new phrase); a phrase being changed keeps its text until the next
  // copy. Returns whether auto-fill is on.
  bool Resume(bool fillNow);

  // The switch's hover hint for its current state: kind and text.
  std::string_view HintKind() const;
  std::string_view HintText() const;

  // Reads the clipboard into the sink, as on a change.
  void Fill();

 private:
  void Listen();
  void StopListening();

  AutofillFlag& flag_;
  Clipboard& clipboard_;
  WindowSystem& windows_;
  Shell& shell_;
  AutofillSink sink_;
  int watch_ = 0;
};

}  // namespace velquo
