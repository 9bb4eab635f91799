/*
 * Runs the modal window that adds or changes one phrase. Matching is paused while the window is
 * open. The window builds fixed-position controls and loads the categories, plus, for a change,
 * the phrase's title, content and attachments. It then snapshots the entered values so that
 * closing can ask before dropping edits. While its switch is on, a clipboard autofill helper
 * writes into the content box and the attachment list. Save normalises the content, builds the
 * file column from the attachment paths and calls the store's add or update. RunEditor places the
 * window over the main window and runs it modally.
 */
#include "ui/editor_window/edit_window.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "content/dropped_files.h"
#include "content/emoji.h"
#include "content/icon_cache.h"
#include "content/markup.h"
#include "exchange/workbook/desktop_dir.h"
#include "platform/shell.h"
#include "store/phrase_store.h"
#include "ui/editor_window/attachment_list.h"
#include "ui/editor_window/emoji_images.h"
#include "ui/toolkit/file_dialogs.h"
#include "ui/toolkit/file_drop_target.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/hover_signals.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/image_loader.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"
#include "ui/toolkit/table_tip.h"

namespace velquo {

namespace {

constexpr int kBarHeight = 44;
constexpr int kCloseButton = 1;
// Distance of the buttons' top edge from the bottom, whatever the height.
constexpr int kButtonsFromBottom = 55;
constexpr int kEmojiSide = 32;
constexpr std::uint32_t kEditFrame = 0xFFDEF6E9;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

EditWindow::EditWindow(const EditorRequest& request, EditorServices services, QWidget* owner)
    // A dialog, so that window managers keep it with the main window (transient for it).
    : SkinnedWindow(QStringLiteral("EditWindow"), kBarHeight, owner, Qt::Dialog),
      request_(request),
      services_(std::move(services)) {
  // Matching is paused for the window's whole lifetime; the destructor resumes it, so the two
  // callbacks work as a pair.
  if (services_.suspendMatching) services_.suspendMatching();
  BuildControls();
  Load();

  // The sink sends copied text into the content box and copied files into the attachment list.
  autofill_ = std::make_unique<ClipboardAutofill>(
      services_.autofill, services_.clipboard, services_.windows, services_.shell,
      AutofillSink{[this](const std::string& text) { SetContent(text); },
                   [this](const std::string& path) { AddFile(path); }});
  // A phrase being changed keeps its text until the agent copies something.
  const bool on = autofill_->Resume(request_.mode == EditorRequest::kAdd);
  // The switch is set before its toggled handler is connected, so showing Resume's result here
  // does not call SwitchOn or SwitchOff.
  autofillSwitch_->setChecked(on);
  connect(autofillSwitch_, &SwitchButton::toggled, this, [this](bool checked) {
    if (checked) {
      autofill_->SwitchOn();
    } else {
      autofill_->SwitchOff();
    }
  });
  // The snapshot is taken after all loading, so Dismiss compares against what the window opened
  // with.
  loaded_ = Entered();
}

EditWindow::~EditWindow() {
  // Autofill goes first, so its sink callbacks, which reach into this window, cannot fire during
  // teardown.
  autofill_.reset();
  services_.shell.CloseToast();
  if (services_.resumeMatching) services_.resumeMatching();
}

void EditWindow::BuildControls() {
  // Any mode other than kChange counts as adding.
  const bool adding = request_.mode != EditorRequest::kChange;
  const QString title = adding ? QStringLiteral("新增快捷短语") : QStringLiteral("修改快捷短语");
  setWindowTitle(title);
  setWindowIcon(QIcon(QStringLiteral(":/velquo/icons/program.svg")));
  Frame()->SetTitle(title);
  Frame()->SetIcon(skin::Picture(QStringLiteral("program"), 24));
  Frame()->AddButton(kCloseButton, QStringLiteral("close"), QStringLiteral("关闭"));
  connect(Frame(), &FrameBar::buttonClicked, this, [this](int number) {
    if (number == kCloseButton) Dismiss();
  });
  // The width is fixed at kClientWidth and only the height can change; LayOutButtons keeps the
  // buttons pinned to the bottom.
  resize(kClientWidth, kMinHeight);
  setMinimumSize(kClientWidth, kMinHeight);
  setMaximumWidth(kClientWidth);
  SetResizable(true);

  const QString editFrame =
      QStringLiteral("border-color: %1;").arg(skin::Argb(kEditFrame).name(QColor::HexRgb));
  titleBox_ = new QLineEdit(this);
  titleBox_->setGeometry(20, 62, 130, 32);
  titleBox_->setPlaceholderText(QStringLiteral("短语关键词"));
  titleBox_->setStyleSheet(editFrame);
  // Enter moves on to the category, as Tab does.
  connect(titleBox_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  HoverHint(titleBox_, "关键词仅用于识别匹配回复短语\r\n\r\n建议添加短语表达意思的核心关键词");

  categoryBox_ = new QComboBox(this);
  categoryBox_->setGeometry(170, 62, 130, 32);
  FieldLabel(QStringLiteral("关键词"), titleBox_);
  FieldLabel(QStringLiteral("分类"), categoryBox_);

  auto* separator = new QFrame(this);
  separator->setGeometry(11, 120, 298, 1);
  separator->setStyleSheet(
      QStringLiteral("background: %1;").arg(skin::Argb(skin::kWindowBorder).name()));

  const QColor picture = skin::Argb(skin::kMutedText);
  const QColor hover = skin::Argb(skin::kAccentSoft);
  emojiButton_ = new ImageButton(QStringLiteral("emoji"), 20, this);
  emojiButton_->setGeometry(32, 127, 28, 28);
  emojiButton_->SetColours(picture, hover, hover.darker(105));
  connect(emojiButton_, &ImageButton::clicked, this, &EditWindow::ShowEmojiPicker);
  HoverHint(emojiButton_, "插入表情");
  emojiButton_->setAccessibleName(QStringLiteral("插入表情"));
  fileButton_ = new ImageButton(QStringLiteral("attach"), 20, this);
  fileButton_->setGeometry(64, 127, 28, 28);
  fileButton_->SetColours(picture, hover, hover.darker(105));
  connect(fileButton_, &ImageButton::clicked, this, &EditWindow::ChooseFile);
  HoverHint(fileButton_, "插入文件");
  fileButton_->setAccessibleName(QStringLiteral("插入文件"));
  // Strong focus lets Tab reach the image buttons, which ShowEmojiPicker relies on to tell a
  // keyboard opening from a mouse one.
  for (ImageButton* button : {emojiButton_, fileButton_}) button->setFocusPolicy(Qt::StrongFocus);

  auto* autofillLabel = new QLabel(Qs(ClipboardAutofill::kLabel), this);
  autofillLabel->setGeometry(188, 130, 62, 24);
  autofillSwitch_ = new SwitchButton(this);
  autofillSwitch_->setGeometry(250, 130, 48, 24);
  autofillSwitch_->setAccessibleName(autofillLabel->text());
  connect(autofillSwitch_, &SwitchButton::entered, this,
          [this] { services_.shell.ShowToast(autofill_->HintKind(), autofill_->HintText()); });
  connect(autofillSwitch_, &SwitchButton::left, this, [this] { services_.shell.CloseToast(); });

  contentBox_ = new QPlainTextEdit(this);
  contentBox_->setGeometry(16, 165, 285, 171);
  contentBox_->setStyleSheet(editFrame);
  // A hint only: grey, never part of the text.
  contentBox_->setPlaceholderText(QString::fromUtf8(kPlaceholder));
  contentBox_->setAccessibleName(QStringLiteral("短语内容"));
  // A phrase seldom needs a tab; Tab goes on to the attachments.
  contentBox_->setTabChangesFocus(true);
  HoverHint(contentBox_, "在此输入快捷回复短语，可以插入表情和文件");

  attachments_ = new AttachmentList(services_.shell, this);
  attachments_->setGeometry(23, 350, 278, 120);
  attachments_->setAccessibleName(QStringLiteral("附件"));
  connect(attachments_, &AttachmentList::emptyClicked, this, &EditWindow::ChooseFile);
  // The lambda reads dropHint_ only when it is called, which happens after BuildControls has
  // created the hint below.
  connect(attachments_, &AttachmentList::rowsChanged, this,
          [this] { dropHint_->setVisible(attachments_->Count() == 0); });

  dropHint_ = new QLabel(QStringLiteral("点击插入文件\n或拖拽文件到这里"), this);
  dropHint_->setGeometry(25, 351, 275, 113);
  dropHint_->setAlignment(Qt::AlignCenter);
  dropHint_->setCursor(Qt::PointingHandCursor);
  dropHint_->setStyleSheet(QStringLiteral("color: %1;").arg(skin::Argb(skin::kMutedText).name()));
  // The filter turns a click on the hint into ChooseFile (see eventFilter).
  dropHint_->installEventFilter(this);

  // Files may be dropped on the window, the attachment list, the hint or the content box; every
  // drop goes through AcceptDrop.
  for (QWidget* target : {static_cast<QWidget*>(this), attachments_->viewport(),
                          static_cast<QWidget*>(dropHint_), contentBox_->viewport()}) {
    connect(new FileDropTarget(target), &FileDropTarget::filesDropped, this,
            &EditWindow::AcceptDrop);
  }

  saveButton_ = new QPushButton(QStringLiteral("保存"), this);
  saveButton_->setProperty("affirmative", true);
  connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  // Cancel finishes with 0 at once, without the unsaved-changes question that the close button and
  // Escape ask through Dismiss.
  connect(cancelButton_, &QPushButton::clicked, this, [this] { Finish(0); });
  for (QPushButton* button : {saveButton_, cancelButton_}) {
    button->setCursor(Qt::PointingHandCursor);
    // The skin's padding would widen them past their place.
    button->setStyleSheet(QStringLiteral("min-width: 0px; padding: 5px 0px;"));
  }
  LayOutButtons();

  picker_ = new TableTip(this);
  connect(picker_, &TableTip::cellClicked, this,
          [this](const QString& message) { InsertEmoji(message.toInt()); });
}

void EditWindow::Load() {
  const std::vector<Category> categories = services_.store.Categories();
  for (const Category& category : categories) {
    categoryBox_->addItem(Qs(category.title), category.id);
  }
  // chipIndex is used when it names an existing entry. Otherwise the category is found by classId,
  // and an unknown id gives -1, which leaves no category chosen.
  int chosen = request_.chipIndex;
  if (chosen < 0 || chosen >= categoryBox_->count())
    chosen = categoryBox_->findData(request_.classId);
  categoryBox_->setCurrentIndex(chosen);

  if (request_.mode == EditorRequest::kChange) {
    // The phrase is looked up by id. If none matches, the fields stay empty and the window behaves
    // as an empty change.
    for (const Phrase& phrase : services_.store.Phrases()) {
      if (phrase.id != request_.phraseId) continue;
      titleBox_->setText(Qs(phrase.title));
      SetContent(phrase.content);
      for (const std::string& path : ParseFileColumn(phrase.file)) AddFile(path);
      break;
    }
  }
  contentBox_->moveCursor(QTextCursor::End);
  // Read-only phrases still show their values, but no field can be edited and Save is disabled;
  // Save also returns early for them.
  if (request_.readOnly) {
    titleBox_->setReadOnly(true);
    contentBox_->setReadOnly(true);
    categoryBox_->setEnabled(false);
    attachments_->setEnabled(false);
    saveButton_->setEnabled(false);
    saveButton_->setText(QStringLiteral("团队短语只读"));
  }
}

void EditWindow::FieldLabel(const QString& text, QWidget* field) {
  auto* label = new QLabel(text, this);
  // The label sits 17 px above its field and is as wide as the field. For example, the title box
  // at y 62 gets its label at y 45.
  label->setGeometry(field->x(), field->y() - 17, field->width(), 16);
  label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                           .arg(skin::Argb(skin::kMutedText).name()));
  // Binding the label as buddy, and naming the field after it, lets the label's text describe the
  // field to keyboard and accessibility users.
  label->setBuddy(field);
  field->setAccessibleName(text);
}

EditWindow::EnteredState EditWindow::Entered() const {
  return {titleBox_->text(), contentBox_->toPlainText(), categoryBox_->currentIndex(),
          attachments_->Paths()};
}

bool EditWindow::Dismiss() {
  // Any difference from the loaded snapshot in title, content, category index or attachment paths
  // asks first. An answer other than 0 keeps the window open and returns false.
  if (Entered() != loaded_) {
    MessageRequest question{"提示", DialogIcon::Question, std::string(kDropQuestion),
                            "放弃&&继续编辑", static_cast<WindowId>(winId())};
    if (services_.shell.AskMessage(question) != 0) return false;
  }
  Finish(0);
  return true;
}

void EditWindow::HoverHint(QWidget* control, std::string_view text) {
  auto* hover = new HoverSignals(control);
  connect(hover, &HoverSignals::entered, this,
          [this, text] { services_.shell.ShowToast(notice::kPlain, text); });
  connect(hover, &HoverSignals::left, this, [this] { services_.shell.CloseToast(); });
}

std::string EditWindow::Content() const {
  // The box breaks lines with "\n"; phrases keep "\r\n".
  QString text = contentBox_->toPlainText();
  // Folding "\r\n" to "\n" first keeps an existing "\r\n" from becoming "\r\r\n". For example,
  // both "a\r\nb" and "a\nb" give "a\r\nb".
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text.toStdString();
}

void EditWindow::SetContent(std::string_view content) {
  QString text = Qs(content);
  // This is the inverse of Content, so the box only ever holds "\n" breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  contentBox_->setPlainText(text);
}

void EditWindow::AddFile(const std::string& path) {
  QPixmap icon;
  // Without an icon cache, the row gets an empty pixmap.
  if (services_.icons) {
    const int side = AttachmentList::kIconSide;
    icon = ImageFromBytes(services_.icons->IconFor(path), QSize(side, side));
  }
  attachments_->AddFile(path, icon);
}

void EditWindow::InsertEmoji(int cell) {
  const std::string_view name = EmojiName(cell);
  // An unknown cell gives an empty name; nothing is inserted and the picker stays open.
  if (name.empty()) return;
  contentBox_->insertPlainText(Qs(name));
  picker_->hide();
}

void EditWindow::ShowEmojiPicker() {
  // The images and markup are loaded on first use only, and later openings reuse them.
  if (picker_->Rows() == 0) {
    picker_->SetImages(EmojiImages(kEmojiSide), kEmojiSide);
    picker_->SetMarkup(Qs(EmojiPickerMarkup()));
  }
  // Opened from the keyboard, the picker goes under its button rather than the pointer.
  const bool byKeyboard = emojiButton_->hasFocus() && !emojiButton_->underMouse();
  picker_->ShowAt(byKeyboard ? emojiButton_->mapToGlobal(QPoint(0, emojiButton_->height()))
                             : QCursor::pos());
}

void EditWindow::ChooseFile() {
  FileDialogRequest request;
  request.folder = DesktopDir().string();
  const QString path = AskOpenFileName(this, request);
  // A cancelled dialog gives an empty path and adds nothing.
  if (!path.isEmpty()) AddFile(path.toStdString());
}

void EditWindow::AcceptDrop(const QString& paths) {
  // AcceptDroppedFiles decides which of the dropped paths are kept, and each kept path becomes a
  // row.
  for (const std::string& path : AcceptDroppedFiles(paths.toStdString(), services_.shell)) {
    AddFile(path);
  }
}

bool EditWindow::Save() {
  if (request_.readOnly) return false;
  const std::string content = NormaliseForSaving(Content());
  // The normalised content is written back to the box, so the agent sees what would be stored even
  // if the save then fails.
  SetContent(content);
  const std::string file = BuildFileColumn(attachments_->Paths());
  // If CanSave rejects this content and file column, the save is refused before the store is
  // touched.
  if (!CanSave(content, file)) {
    services_.shell.ShowToast(notice::kError, kNothingToSave);
    return false;
  }
  const std::string title = titleBox_->text().toStdString();
  // With no category chosen, the current data is invalid and converts to 0.
  const int classId = categoryBox_->currentData().toInt();
  PhraseStore& store = services_.store;
  std::string error;
  bool stored;
  if (request_.mode == EditorRequest::kChange) {
    // Both the new category and the one the phrase was opened from are passed, so the store sees a
    // move between categories.
    stored = store.UpdatePhrase(request_.phraseId, title, content, file, classId, request_.classId,
                                &error);
  } else {
    stored = store.AddPhrase(title, content, file, classId, &error);
    // The main window goes on showing its own category, not the one the phrase went to.
    if (classId != request_.classId) store.LoadPhrases(request_.classId);
  }
  if (!stored) {
    // The window stays open with everything the agent entered, to save again or copy out.
    services_.shell.ShowToast(notice::kError, std::string(kSaveFailed) + error);
    return false;
  }
  // The saved callback runs before Finish(1) closes the window.
  if (services_.saved) services_.saved();
  Finish(1);
  return true;
}

void EditWindow::resizeEvent(QResizeEvent* event) {
  SkinnedWindow::resizeEvent(event);
  LayOutButtons();
}

void EditWindow::LayOutButtons() {
  // For example, a window 600 high puts the buttons' top edge at 545.
  const int top = height() - kButtonsFromBottom;
  saveButton_->setGeometry(139, top, 72, 32);
  cancelButton_->setGeometry(228, top, 72, 32);
}

void EditWindow::keyPressEvent(QKeyEvent* event) {
  // Escape goes through Dismiss, as the close button does, so unsaved edits are asked about first.
  if (event->key() == Qt::Key_Escape) {
    Dismiss();
    return;
  }
  SkinnedWindow::keyPressEvent(event);
}

bool EditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dropHint_ && event->type() == QEvent::MouseButtonRelease) {
    ChooseFile();
    // Returning true ends the release at the hint, so the event goes no further.
    return true;
  }
  return SkinnedWindow::eventFilter(watched, event);
}

void RunEditor(QWidget* mainWindow, const EditorRequest& request, EditorServices services) {
  // The editor is owned here and destroyed when ExecModal returns; its destructor resumes
  // matching.
  auto editor = std::make_unique<EditWindow>(request, std::move(services), mainWindow);
  if (mainWindow) {
    const QRect main = mainWindow->geometry();
    // The editor takes the main window's top-left corner and the fixed width, and is at least
    // kMinHeight tall. For example, a main window 400 high gives kMinHeight when that is larger.
    editor->setGeometry(main.x(), main.y(), EditWindow::kClientWidth,
                        std::max(main.height(), EditWindow::kMinHeight));
  }
  // Keeping the editor on top stops it from falling behind other windows while it is modal.
  editor->SetStaysOnTop(true);
  editor->ExecModal();
}

}  // namespace velquo
