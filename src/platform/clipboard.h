#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velquo {

// One clipboard content made of several formats, set at once.
struct ClipboardContent {
  std::optional<std::string> text;  // UTF-8 text
  std::optional<std::string> html;  // text/html, UTF-8
  std::vector<std::string> files;   // offered as a file list (text/uri-list and friends)
  std::vector<std::pair<std::string, std::string>> formats;  // named format → bytes
};

// The desktop clipboard. Usable from any thread; calls from workers are carried out on the
// UI thread, which owns the clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the whole clipboard content; false when the clipboard could not be taken.
  virtual bool Set(const ClipboardContent& content) = 0;
  virtual std::optional<std::string> Text() = 0;
  virtual std::optional<std::string> Format(const std::string& name) = 0;
  virtual bool HasFormat(const std::string& name) = 0;
  // Every format the clipboard holds now, each as a named format with its bytes: what Set
  // needs to put it back. Empty when nobody owns the clipboard.
  virtual ClipboardContent Snapshot() = 0;
  // Grows by one with every change of the clipboard, ours or another application's.
  virtual std::uint64_t ChangeCount() = 0;
  // Calls `callback` on the UI thread after every later change; returns an id for Unwatch.
  virtual int WatchChanges(std::function<void()> callback) = 0;
  virtual void UnwatchChanges(int id) = 0;
  // Blocks (never on the UI thread) until the clipboard changes after `since`, or `timeout`.
  virtual bool WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) = 0;
  // How often another application has fetched a format we offered in the content set last;
  // a fetch counts once its answer has reached the X server. Requests for formats we did not
  // offer are refused and never count.
  virtual std::uint64_t FetchCount() = 0;
  // Blocks (never on the UI thread) until FetchCount() exceeds `since`, or `timeout`; true
  // when it did.
  virtual bool WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) = 0;

  // The selection (X11's PRIMARY): what an application offers as soon as the agent selects
  // text in it, without anything being copied. Grows by one whenever another application
  // takes the selection.
  virtual std::uint64_t SelectionChangeCount() = 0;
  // Blocks (never on the UI thread) until the selection changes after `since`, or `timeout`.
  virtual bool WaitForSelectionChange(std::uint64_t since, std::chrono::milliseconds timeout) = 0;
  // The selection's text, asked of its owner; none when there is no text or the owner has not
  // answered within `timeout`. Leaves the clipboard alone.
  virtual std::optional<std::string> SelectionText(std::chrono::milliseconds timeout) = 0;
};

}  // namespace velquo
