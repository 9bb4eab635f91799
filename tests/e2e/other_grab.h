#pragma once

namespace velquo::e2e {

// Another program holding a key combination (Ctrl+Alt+Space) on the display, as a launcher or
// an input method might, until this goes away.
class OtherGrab {
 public:
  OtherGrab();
  ~OtherGrab();
  OtherGrab(const OtherGrab&) = delete;
  OtherGrab& operator=(const OtherGrab&) = delete;
  bool Ok() const { return display_ != nullptr; }

 private:
  void* display_;  // Display*
};

}  // namespace velquo::e2e
