#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace velquo {

// The text of the PRIMARY selection (what the agent has just selected in some window), asked
// of its owner as UTF-8 on a connection of its own, so any thread may call it and the
// clipboard is never touched. None when nobody owns the selection, the owner has no text,
// the text is longer than `maxBytes`, or the owner has not answered within `timeout`.
std::optional<std::string> ReadPrimaryText(std::chrono::milliseconds timeout, std::size_t maxBytes);

}  // namespace velquo
