#include "platform/x11/selection_refusal.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/x11/xcb_atom.h"

namespace velquo {
namespace {

std::string NameOf(xcb_connection_t* c, xcb_atom_t atom) {
  static std::mutex mutex;
  static std::map<xcb_atom_t, std::string> names;  // atoms never change their name
  std::lock_guard lock(mutex);
  if (auto it = names.find(atom); it != names.end()) return it->second;
  xcb_get_atom_name_reply_t* reply =
      xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
  std::string name;
  if (reply) name.assign(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
  std::free(reply);
  return names.emplace(atom, name).first->second;
}

}  // namespace

bool RefuseUnofferedRequest(xcb_connection_t* connection, const void* event,
                            const std::function<bool(std::string_view target)>& offered) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  if ((generic->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
  const auto* request = static_cast<const xcb_selection_request_event_t*>(event);
  static const xcb_atom_t clipboard = XcbIntern(connection, "CLIPBOARD");
  if (request->selection != clipboard) return false;
  const std::string target = NameOf(connection, request->target);
  if (target == "TARGETS" || target == "MULTIPLE" || target == "TIMESTAMP" || offered(target)) {
    return false;
  }
  xcb_selection_notify_event_t refusal{};
  refusal.response_type = XCB_SELECTION_NOTIFY;
  refusal.time = request->time;
  refusal.requestor = request->requestor;
  refusal.selection = request->selection;
  refusal.target = request->target;
  refusal.property = XCB_NONE;
  xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&refusal));
  xcb_flush(connection);
  return true;
}

}  // namespace velquo
