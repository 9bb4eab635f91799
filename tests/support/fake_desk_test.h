#pragma once

#include <gtest/gtest.h>

#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_system.h"
#include "store/phrase_store.h"
#include "support/temp_dir.h"

namespace velquo {

// The desktop an aid works on in a test: scripted windows and processes, a fresh phrase store
// with its application list, and the program's own windows as the shell reports them.
class FakeDeskTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.StartUp(dataDir_.path())); }

  testing::TempDir dataDir_;
  PhraseStore store_;
  FakeWindowSystem windows_;
  FakeProcesses processes_;
  FakeUiThread ui_;
  FakeShell shell_;
  TargetApps targets_{windows_, processes_, store_, ui_, shell_};
  SwitchSettings switches_;
};

}  // namespace velquo
