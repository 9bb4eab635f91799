#pragma once

#include "platform/win32/windows_api.h"

#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace velquo::win32 {

// One clipboard format with the bytes we hand out for it.
struct OfferedFormat {
  UINT id = 0;
  std::string bytes;
};

// The Windows form of a content: CF_UNICODETEXT, "HTML Format", CF_HDROP and the registered
// formats, in that order.
std::vector<OfferedFormat> EncodeContent(const ClipboardContent& content);

// A format's id from its name: a registered name, or "#<number>" for a predefined format
// (the names Snapshot gives them). 0 when the name is empty.
UINT FormatId(const std::string& name);
// The name FormatId reads back.
std::string FormatName(UINT id);
// Predefined formats whose handle is a GDI object, not memory bytes: they cannot be copied.
bool IsGdiFormat(UINT id);

// The text of CF_UNICODETEXT bytes, up to the terminator.
std::string DecodeUnicodeText(const std::string& bytes);

// A copy of the bytes of a clipboard memory handle; nullopt when it cannot be read.
std::optional<std::string> HandleBytes(HANDLE handle);
// A movable memory block holding `bytes`, for SetClipboardData; nullptr when out of memory.
HANDLE BytesHandle(const std::string& bytes);

}  // namespace velquo::win32
