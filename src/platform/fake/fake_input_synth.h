#pragma once

#include <mutex>
#include <vector>

#include "platform/input_synth.h"

namespace velquo {

// One synthesised input event as the fake recorded it.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, MovePointer, LeftDown, LeftUp };
  Kind kind = Kind::KeyDown;
  int vk = 0;  // keys only
  Point pos;   // MovePointer only
  friend bool operator==(const InputEvent&, const InputEvent&) = default;

  static InputEvent Down(int vk) { return {Kind::KeyDown, vk, {}}; }
  static InputEvent Up(int vk) { return {Kind::KeyUp, vk, {}}; }
  static InputEvent Move(Point p) { return {Kind::MovePointer, 0, p}; }
  static InputEvent Press() { return {Kind::LeftDown, 0, {}}; }
  static InputEvent Release() { return {Kind::LeftUp, 0, {}}; }
};

// Records every synthesised event in order instead of sending it.
class FakeInputSynth : public InputSynth {
 public:
  void KeyDown(int vk) override;
  void KeyUp(int vk) override;
  void MovePointer(Point p) override;
  void LeftDown() override;
  void LeftUp() override;

  std::vector<InputEvent> Events() const;
  void Clear();

 private:
  void Record(InputEvent event);

  mutable std::mutex mutex_;
  std::vector<InputEvent> events_;
};

}  // namespace velquo
