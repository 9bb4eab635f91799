/*
 * Each synthesising method appends one InputEvent to a locked list; non-key events carry vk 0, and
 * only MovePointer carries a point. Events hands back a copy and Clear empties the list.
 */
#include "platform/fake/fake_input_synth.h"

namespace velquo {

void FakeInputSynth::KeyDown(int vk) {
  Record({InputEvent::Kind::KeyDown, vk, {}});
}

void FakeInputSynth::KeyUp(int vk) {
  Record({InputEvent::Kind::KeyUp, vk, {}});
}

void FakeInputSynth::MovePointer(Point p) {
  Record({InputEvent::Kind::MovePointer, 0, p});
}

void FakeInputSynth::LeftDown() {
  Record({InputEvent::Kind::LeftDown, 0, {}});
}

void FakeInputSynth::LeftUp() {
  Record({InputEvent::Kind::LeftUp, 0, {}});
}

std::vector<InputEvent> FakeInputSynth::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void FakeInputSynth::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

void FakeInputSynth::Record(InputEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

}  // namespace velquo
