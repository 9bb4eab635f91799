#pragma once

#include <QWidget>

class QLabel;

namespace velquo {

// The "关于" page: the logo, the program's name and version, and what it is for.
class AboutPage : public QWidget {
  Q_OBJECT
 public:
  AboutPage(const QString& caption, const QString& version, QWidget* parent = nullptr);

  QLabel* Title() const { return title_; }
  QLabel* Version() const { return version_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* version_ = nullptr;
};

}  // namespace velquo
