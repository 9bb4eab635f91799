#pragma once

#include <functional>

#include "platform/ui_thread.h"

namespace velquo::contract {

// Gives each of the main window's private messages a handler that passes it to `handler`, as
// the main window sets them on a UI thread that takes one handler per message.
template <typename Ui>
void HandleMainMessages(Ui& ui, const std::function<void(MainMessage)>& handler) {
  for (MainMessage m : {MainMessage::OpenSettingsApps, MainMessage::InstallLastClickedHook,
                        MainMessage::ShowMatches}) {
    ui.SetHandler(m, [handler, m] { handler(m); });
  }
}

}  // namespace velquo::contract
