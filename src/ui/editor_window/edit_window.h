#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "aids/clipboard_autofill.h"
#include "ui/main_window/editor_request.h"
#include "ui/toolkit/skinned_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velquo {

class AttachmentList;
class Clipboard;
class IconCache;
class ImageButton;
class PhraseStore;
class Shell;
class SwitchButton;
class TableTip;
class WindowSystem;

// What the editor works with, owned by the program.
struct EditorServices {
  PhraseStore& store;
  Shell& shell;
  IconCache* icons;
  Clipboard& clipboard;
  WindowSystem& windows;
  AutofillFlag& autofill;
  // Word-selection matching pauses while the editor is open; empty when there is none.
  std::function<void()> suspendMatching;
  std::function<void()> resumeMatching;
  // After a save: refill the main window's phrase list.
  std::function<void()> saved;
};

// The phrase editor: keywords, category, text with emoji, and attached files of a new phrase
// ("新增") or of the phrase being changed ("修改").
class EditWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 320;
  static constexpr int kMinHeight = 534;
  // The text box's grey hint; never part of the text.
  static constexpr char kPlaceholder[] = "在此输入快捷短语";
  static constexpr std::string_view kDropQuestion = "输入的内容还没有保存，确定放弃吗？";
  static constexpr std::string_view kSaveFailed = "保存失败，短语未保存：";

  EditWindow(const EditorRequest& request, EditorServices services, QWidget* owner = nullptr);
  ~EditWindow() override;

  // The phrase text box, with "\r\n" line breaks.
  std::string Content() const;
  void SetContent(std::string_view content);
  // Appends one attachment row (drops, the file dialog, a changed phrase's files, auto-fill).
  void AddFile(const std::string& path);
  // Inserts the name of picker cell `cell` at the caret; blank cells do nothing.
  void InsertEmoji(int cell);
  void ShowEmojiPicker();
  void ChooseFile();
  void AcceptDrop(const QString& paths);
  // False when there was nothing to save or the store could not write it (a notice says
  // which; the window stays open with the input).
  bool Save();
  // Escape and the close button: closes the window, after asking whether to drop what the
  // agent entered when anything changed. False when the agent keeps editing.
  bool Dismiss();

  QLineEdit* TitleBox() const { return titleBox_; }
  QComboBox* CategoryBox() const { return categoryBox_; }
  QPlainTextEdit* ContentBox() const { return contentBox_; }
  AttachmentList* Attachments() const { return attachments_; }
  QLabel* DropHint() const { return dropHint_; }
  ImageButton* EmojiButton() const { return emojiButton_; }
  ImageButton* FileButton() const { return fileButton_; }
  SwitchButton* AutofillSwitch() const { return autofillSwitch_; }
  QPushButton* SaveButton() const { return saveButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  TableTip* EmojiPicker() const { return picker_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Load();
  void LayOutButtons();
  void HoverHint(QWidget* control, std::string_view text);
  // A small caption above a field, which also names it for screen readers.
  void FieldLabel(const QString& text, QWidget* field);
  // What the agent has entered: keywords, text, category and files.
  using EnteredState = std::tuple<QString, QString, int, std::vector<std::string>>;
  EnteredState Entered() const;

  EditorRequest request_;
  EditorServices services_;
  std::unique_ptr<ClipboardAutofill> autofill_;

  QLineEdit* titleBox_ = nullptr;
  QComboBox* categoryBox_ = nullptr;
  ImageButton* emojiButton_ = nullptr;
  ImageButton* fileButton_ = nullptr;
  SwitchButton* autofillSwitch_ = nullptr;
  QPlainTextEdit* contentBox_ = nullptr;
  AttachmentList* attachments_ = nullptr;
  QLabel* dropHint_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  TableTip* picker_ = nullptr;
  EnteredState loaded_;
};

// Opens the editor modal over `mainWindow`, at its left, top and height, and returns when it
// is closed.
void RunEditor(QWidget* mainWindow, const EditorRequest& request, EditorServices services);

}  // namespace velquo
