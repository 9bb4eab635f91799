#pragma once

class QCoreApplication;

namespace velquo {

// Qt's own texts (the buttons of file dialogs and message boxes: 打开, 保存, 取消) in Chinese,
// the language of every other text, from the translations installed with Qt. False when they
// are not installed: those texts then stay English.
bool LoadQtTranslations(QCoreApplication& app);

}  // namespace velquo
