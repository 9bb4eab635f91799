/*
 * Builds the about page as fixed-position labels stacked down a 368-pixel column: logo, name,
 * version, description and the data file path. A Wayland warning is added when the constructor is
 * told such a session runs. Only the name, version, path and note labels are kept for the
 * accessors.
 */
#include "ui/settings_window/about_page.h"

#include <QLabel>

#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr char kAbout[] =
    "Velquo 是为客服人员准备的快捷回复工具：把常用话术分类保存，双击、拖拽或划词匹配，"
    "即可把短语连同表情和文件输入到聊天窗口，还可以导出导入Excel表格。\nby:Kestrom";

}  // namespace

AboutPage::AboutPage(const QString& caption, const QString& version, const QString& dataFile,
                     bool waylandSession, QWidget* parent)
    : QWidget(parent) {
  auto* logo = new QLabel(this);
  logo->setGeometry(135, 6, 96, 96);
  logo->setPixmap(skin::Picture(QStringLiteral("program"), 96));

  title_ = new QLabel(caption + QStringLiteral(" 快捷回复"), this);
  title_->setGeometry(0, 112, 368, 26);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(skin::UiFont(16, true));

  // An empty version leaves the label blank rather than showing the prefix alone.
  version_ = new QLabel(version.isEmpty() ? QString() : QStringLiteral("版本 ") + version, this);
  version_->setGeometry(0, 142, 368, 24);
  version_->setAlignment(Qt::AlignCenter);
  version_->setStyleSheet(QStringLiteral("color: #909399;"));

  auto* about = new QLabel(QString::fromUtf8(kAbout), this);
  about->setGeometry(0, 173, 368, 97);
  about->setWordWrap(true);
  about->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  about->setStyleSheet(QStringLiteral("color: #606266; padding: 0 16px;"));

  // A long path is cut in its middle; the whole one is in the tip and can be selected.
  const QString prefix = QStringLiteral("数据文件：");
  dataFile_ = new QLabel(this);
  dataFile_->setGeometry(0, 272, 368, 24);
  dataFile_->setAlignment(Qt::AlignCenter);
  dataFile_->setStyleSheet(QStringLiteral("color: #909399;"));
  dataFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The path gets the label width minus 32 pixels and the prefix's width, so prefix and cut path
  // share one line.
  const int room = dataFile_->width() - 32 - dataFile_->fontMetrics().horizontalAdvance(prefix);
  dataFile_->setText(prefix + dataFile_->fontMetrics().elidedText(dataFile, Qt::ElideMiddle, room));
  dataFile_->setToolTip(dataFile);

  // Outside a Wayland session the note is never made and its pointer stays null.
  if (waylandSession) {
    waylandNote_ = new QLabel(QString::fromUtf8(kWaylandNote), this);
    waylandNote_->setGeometry(0, 296, 368, 44);
    waylandNote_->setWordWrap(true);
    waylandNote_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    waylandNote_->setStyleSheet(QStringLiteral("color: #E6A23C; padding: 0 16px;"));
  }
}

}  // namespace velquo
