#pragma once

#include <functional>
#include <string_view>

struct xcb_connection_t;

namespace velquo {

// When `event` (an xcb event read on `connection`) asks the owner of the CLIPBOARD selection
// for a target that `offered` says no to, answers it with a refusal (property None) and
// returns true; false for every other event, which its owner handles as usual. The
// selection protocol's own targets (TARGETS, MULTIPLE, TIMESTAMP) are never refused.
bool RefuseUnofferedRequest(xcb_connection_t* connection, const void* event,
                            const std::function<bool(std::string_view target)>& offered);

}  // namespace velquo
