/*
 * Plays the "other application" side of the X11 port contracts on a separate X connection, other_.
 * It creates, iconifies, restores, moves and destroys plain X windows there. It also reads the
 * clipboard by running xclip on a worker. Each window request is flushed with XSync. Where the
 * window manager must act first, the method polls with WaitUntil for up to ten seconds, so a
 * contract test starts from the settled state. UI-thread messages go through HandleMainMessages on
 * the desk's Qt UI thread.
 */
#include "tests/contract/x11_desk.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cerrno>

#include "platform/x11/window_class.h"
#include "support/run_program.h"
#include "tests/contract/main_messages.h"

namespace velquo::contract {

void X11Desk::OnMessage(std::function<void(MainMessage)> handler) {
  HandleMainMessages(ui_, handler);
}

std::optional<std::string> X11Desk::OtherAppReads(const std::string& format) {
  // An empty format asks xclip for UTF8_STRING, so callers pass "" for plain text.
  const std::string target = format.empty() ? "UTF8_STRING" : format;
  // The read runs on the pumped worker because this desk's GUI thread owns the clipboard and must
  // answer xclip. Running xclip here would block the thread that has to reply.
  return OnWorker([&]() -> std::optional<std::string> {
    std::string out;
    const int status =
        testing::RunProgram({"xclip", "-o", "-selection", "clipboard", "-t", target}, &out);
    // A nonzero xclip status yields nullopt, so a failed read stays distinct from an empty text.
    if (status != 0) return std::nullopt;
    return out;
  });
}

WindowId X11Desk::OpenWindow(const std::string& className, Rect rect) {
  Display* d = other_.display();
  // The window is top-level on the other connection, with no border and a white background. Its
  // size comes from the Rect.
  const Window w = XCreateSimpleWindow(d, other_.root(), rect.left, rect.top,
                                       static_cast<unsigned>(rect.Width()),
                                       static_cast<unsigned>(rect.Height()), 0, 0,
                                       WhitePixel(d, DefaultScreen(d)));
  SetWindowClass(d, w, "chat", className);
  // Placed where asked, not where the window manager would choose.
  XSizeHints size{};
  // USPosition and USSize mark the geometry as user-given, which window managers honour over their
  // own placement.
  size.flags = USPosition | USSize;
  size.x = rect.left;
  size.y = rect.top;
  size.width = rect.Width();
  size.height = rect.Height();
  XSetWMNormalHints(d, w, &size);
  // InputHint with input True declares that the window takes keyboard focus, so activating it can
  // focus it.
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(d, w, &hints);
  // _NET_WM_PID is this test process's id, the same value WindowsPid returns. Format-32 property
  // data is passed as longs, hence unsigned long rather than pid_t.
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(d, w, other_.Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(d, w);
  // XSync makes the server process the map before polling starts.
  XSync(d, False);
  // Both conditions are needed. WM_STATE shows the window manager has taken the window in, and
  // IsViewable shows it is actually on screen. The poll gives up after 10 s.
  const bool shown = testing::WaitUntil(
      [&] {
        XWindowAttributes a{};
        return other_.HasProperty(w, other_.wmState()) && XGetWindowAttributes(d, w, &a) &&
               a.map_state == IsViewable;
      },
      std::chrono::seconds(10));
  // On timeout 0 is returned, although the X window was created and stays on the connection.
  return shown ? w : 0;
}

WindowId X11Desk::OpenChild(WindowId parent) {
  Display* d = other_.display();
  XWindowAttributes a{};
  // If the parent cannot be queried, no child is made and 0 is returned.
  if (!XGetWindowAttributes(d, parent, &a)) return 0;
  // The child fills the parent from (0,0). It is not top-level, so the window manager does not
  // manage it, and the method returns without waiting.
  const Window w = XCreateSimpleWindow(d, parent, 0, 0, static_cast<unsigned>(a.width),
                                       static_cast<unsigned>(a.height), 0, 0,
                                       WhitePixel(d, DefaultScreen(d)));
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

void X11Desk::CloseWindow(WindowId w) {
  // Destroying a window also destroys its children, including any made by OpenChild.
  XDestroyWindow(other_.display(), w);
  XSync(other_.display(), False);
}

void X11Desk::Minimize(WindowId w) {
  Display* d = other_.display();
  // XIconifyWindow asks the window manager to iconify the window. WaitUntil's result is dropped,
  // so after up to 10 s the method returns whether or not the window became Hidden.
  XIconifyWindow(d, w, DefaultScreen(d));
  XSync(d, False);
  testing::WaitUntil([&] { return other_.StateOf(w) == ClientState::Hidden; },
                     std::chrono::seconds(10));
}

// As a taskbar asks for it: a map of its own would race the window manager's unmap of the
// minimised client, and be lost.
void X11Desk::Restore(WindowId w) {
  Display* d = other_.display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = other_.Intern("_NET_ACTIVE_WINDOW");
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager or taskbar
  e.xclient.data.l[1] = CurrentTime;
  // The message goes to the root with the substructure masks, which is how EWMH client messages
  // reach the window manager.
  XSendEvent(d, other_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  // As in Minimize, the wait for Normal returns after at most 10 s without reporting whether the
  // state was reached.
  testing::WaitUntil([&] { return other_.StateOf(w) == ClientState::Normal; },
                     std::chrono::seconds(10));
}

// A request the window manager carries out on the window's frame, as it does a drag's.
void X11Desk::Move(WindowId w, Point topLeft) {
  // There is no wait: the method returns once the server has the request, before the window
  // manager has necessarily moved the frame.
  XMoveWindow(other_.display(), w, topLeft.x, topLeft.y);
  XSync(other_.display(), False);
}

// As the program was started, not as /proc names it.
std::string X11Desk::ProgramPath() { return program_invocation_name; }

// This matches the _NET_WM_PID that OpenWindow writes on every window.
int X11Desk::WindowsPid() { return static_cast<int>(getpid()); }

}  // namespace velquo::contract
