#pragma once

namespace velquo {

// Where a managed window stands: not managed (no WM_STATE, or withdrawn), shown, or minimised.
enum class ClientState { Withdrawn, Normal, Hidden };

}  // namespace velquo
