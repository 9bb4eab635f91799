/*
 * Records synthesised input the way the fake desktop receives it, checks that record gesture by
 * gesture, and keeps a stuck soak from hanging. DeskInput stores each key down under one mutex,
 * together with the gesture number that BeginGesture last set. At each Ctrl+V it takes a snapshot
 * of the fake clipboard and wakes WaitForPaste. CheckGestures later splits Presses() by gesture
 * and compares each group with its Expected entry. Watchdog polls on its own thread every 100 ms
 * and ends the process once Step has not been called within the limit.
 */
#include "aids/soak_desk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace velquo::soak {
namespace {

bool SameContent(const ClipboardContent& a, const ClipboardContent& b) {
  return a.text == b.text && a.html == b.html && a.files == b.files && a.formats == b.formats;
}

std::string Describe(const ClipboardContent& content) {
  std::ostringstream out;
  out << "text=" << (content.text ? "\"" + *content.text + "\"" : "none");
  for (const std::string& file : content.files) out << " file=" << file;
  for (const auto& [name, bytes] : content.formats) out << " " << name << "=" << bytes;
  return out.str();
}

// The problems of one gesture's key presses; empty when it did what it had to.
std::string Problems(const std::vector<KeyPress>& presses, const Expected& want) {
  std::ostringstream problems;
  std::vector<int> keys;
  std::size_t pastes = 0;
  for (const KeyPress& press : presses) {
    keys.push_back(press.vk);
    if (press.focused != want.target) {
      problems << "\n  key " << press.vk << " went to window " << press.focused << ", not "
               << want.target;
    }
    if (!press.pasted) continue;
    // The n-th paste of a gesture is compared with the n-th expected clipboard. Any paste beyond
    // the expected list is compared with nothing, so it is always reported.
    const ClipboardContent* wanted = pastes < want.pastes.size() ? &want.pastes[pastes] : nullptr;
    ++pastes;
    if (!(wanted && SameContent(*press.pasted, *wanted))) {
      problems << "\n  pasted " << Describe(*press.pasted) << "\n  instead of "
               << (wanted ? Describe(*wanted) : "nothing");
    }
  }
  // The whole key-down sequence must match, so an extra, missing or reordered key fails the
  // gesture even when every key reached the right window.
  if (keys != want.keys) {
    problems << "\n  keys " << ::testing::PrintToString(keys) << " instead of "
             << ::testing::PrintToString(want.keys);
  }
  return problems.str();
}

}  // namespace

int Rounds(int buildDefault) {
  const char* text = std::getenv("VELQUO_SOAK_ROUNDS");
  // atoi yields 0 for text that is not a number, and any count of zero or less falls back, so
  // "abc" or "-5" both give buildDefault.
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : buildDefault;
}

std::uint64_t Seed(std::uint64_t fallback) {
  const char* text = std::getenv("VELQUO_SOAK_SEED");
  // An empty variable falls back. Non-numeric text makes strtoull return 0, and that 0 becomes the
  // seed.
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

void CheckGestures(const std::vector<KeyPress>& presses, const std::vector<Expected>& expected) {
  // Slot 0 collects presses made before the first BeginGesture, and gestures count from 1, which
  // is why gesture g is compared with expected[g - 1]. at() throws for a gesture number past
  // expected.size().
  std::vector<std::vector<KeyPress>> byGesture(expected.size() + 1);
  for (const KeyPress& press : presses) byGesture.at(press.gesture).push_back(press);
  EXPECT_TRUE(byGesture[0].empty()) << "keys outside any gesture";
  int reported = 0;
  // Stops after 10 failing gestures so a broken run does not flood the output.
  for (std::size_t g = 1; g <= expected.size() && reported < 10; ++g) {
    const std::string problems = Problems(byGesture[g], expected[g - 1]);
    if (problems.empty()) continue;
    ADD_FAILURE() << expected[g - 1].what << problems;
    ++reported;
  }
}

void DeskInput::KeyDown(int vk) {
  const WindowId focused = windows_.Focused();
  KeyPress press{0, vk, focused, std::nullopt};
  bool fetched = false;
  {
    std::lock_guard lock(mutex_);
    if (vk == vk::kControl) ctrl_ = true;
    // ctrl_ stays set from the Control key down until its key up, so V counts as a paste only
    // while Control is held. The clipboard is read at this moment.
    if (ctrl_ && vk == vk::kV) press.pasted = clipboard_.Content();
    press.gesture = gesture_;
    presses_.push_back(press);
    if (press.pasted) lastPaste_ = gesture_;
    // Without fetches_ the paste lands where nothing takes it, so the clipboard is not marked as
    // fetched.
    fetched = press.pasted && fetches_;
  }
  // Notifying and marking happen after the lock is released, so neither runs while holding mutex_.
  if (press.pasted) pasted_.notify_all();
  if (fetched) clipboard_.MarkFetched();
}

void DeskInput::KeyUp(int vk) {
  std::lock_guard lock(mutex_);
  if (vk == vk::kControl) ctrl_ = false;
}

void DeskInput::MovePointer(Point p) {
  {
    std::lock_guard lock(mutex_);
    pointer_ = p;
  }
  windows_.SetCursorPos(p);
}

void DeskInput::LeftDown() {
  Point at;
  {
    std::lock_guard lock(mutex_);
    at = pointer_;
  }
  // The click focuses whatever window lies under the last pointer position set by MovePointer.
  windows_.SetFocused(windows_.WindowAt(at));
}

void DeskInput::BeginGesture(int gesture, bool fetches) {
  std::lock_guard lock(mutex_);
  gesture_ = gesture;
  fetches_ = fetches;
}

void DeskInput::WaitForPaste(int gesture) {
  std::unique_lock lock(mutex_);
  // Returns once the latest Ctrl+V came from a gesture numbered at least `gesture`, so a later
  // gesture's paste also releases the wait.
  pasted_.wait(lock, [&] { return lastPaste_ >= gesture; });
}

std::vector<KeyPress> DeskInput::Presses() const {
  std::lock_guard lock(mutex_);
  return presses_;
}

Watchdog::Watchdog(std::chrono::seconds limit) : limit_(limit) {
  thread_ = std::thread([this] { Run(); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Step(std::string what) {
  std::lock_guard lock(mutex_);
  what_ = std::move(what);
  since_ = std::chrono::steady_clock::now();
}

void Watchdog::Run() {
  std::unique_lock lock(mutex_);
  // The predicate returns true only when stopping_ is set, which ends the loop; otherwise, every
  // 100 ms, it measures the time since the last Step.
  while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
    if (std::chrono::steady_clock::now() - since_ < limit_) continue;
    std::fprintf(stderr, "soak stuck for %lld s, no progress at: %s\n",
                 static_cast<long long>(limit_.count()), what_.c_str());
    std::fflush(stderr);
    // _Exit skips destructors, so the join of a deadlocked worker never runs and cannot hang the
    // process.
    std::_Exit(1);
  }
}

}  // namespace velquo::soak
