#pragma once

namespace velquo {

// Counts the agent's first uses in a run, so that the update check starts once the program is
// plainly in use (normally at the third hover over a card) instead of at start-up.
class UseCounter {
 public:
  // A hover over a card. True when this hover is the one that starts the update check (it
  // found the count at exactly 2); such a hover shows no card decorations.
  bool OnHover() {
    if (count_ == 2) {
      count_ = 3;
      return true;
    }
    if (count_ < 2) ++count_;
    return false;
  }
  // A delivery by double-click, a drag start or a click on a match result.
  void Raise() { ++count_; }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace velquo
