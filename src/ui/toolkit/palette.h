#pragma once

#include <array>
#include <cstdint>

namespace velquo {

// The five ARGB colours of the list cards, shared by the main window, the settings window and
// the match results.
struct Palette {
  std::array<std::uint32_t, 5> colours{};

  static Palette Standard() {
    return {{0xFE3DCB7E,    // 0 category text
             0xFF1E1E1E,    // 1 phrase content text
             0xFF808080,    // 2 attachment count
             0xFFFFFFFF,    // 3
             0xFFFFAA44}};  // 4 phrase title
  }
  std::uint32_t operator[](int index) const { return colours.at(index); }
};

}  // namespace velquo
