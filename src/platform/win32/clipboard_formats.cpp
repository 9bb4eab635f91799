/*
 * Converts clipboard content to and from the byte layouts of Windows clipboard formats.
 * EncodeContent builds the offered list from text, HTML, file paths and named formats. FormatId
 * and FormatName map names to ids and back, and HandleBytes and BytesHandle move bytes between
 * global memory blocks and strings.
 */
#include "platform/win32/clipboard_formats.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "platform/win32/wide_text.h"

namespace velquo::win32 {

namespace {

// The raw bytes of the wide characters, terminator included: "ab" is 3 wchar_t of 2 bytes each, so
// 6 bytes.
std::string WideBytes(const std::wstring& text) {
  // With its terminator, as readers of CF_UNICODETEXT and CF_HDROP expect.
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
}

// CF_HDROP: a DROPFILES header, then each wide path with its terminator, then one more.
std::string DropFiles(const std::vector<std::string>& files) {
  DROPFILES header{};
  // pFiles is the offset of the first path, which follows the header directly; fWide marks the
  // paths as UTF-16.
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (const std::string& file : files) {
    std::wstring path = Widen(file);
    for (wchar_t& c : path) {
      // Forward slashes become backslashes so readers get native Windows paths.
      if (c == L'/') c = L'\\';
    }
    bytes += WideBytes(path);
  }
  // The empty string adds only a terminator, the extra one that ends the list.
  bytes += WideBytes(L"");
  return bytes;
}

// "HTML Format": a header of byte offsets into the whole block, then the fragment in a page.
std::string HtmlClip(const std::string& html) {
  constexpr char kHeader[] =
      "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\n"
      "StartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  const std::string before = "<html><body><!--StartFragment-->";
  const std::string after = "<!--EndFragment--></body></html>";
  char header[160];
  // Zero-padded ten-digit fields keep the header the same length whatever the offsets, so
  // formatting it once with zeros measures it: 105 bytes.
  const std::size_t headerSize = static_cast<std::size_t>(
      std::snprintf(header, sizeof header, kHeader, std::size_t{0}, std::size_t{0},
                    std::size_t{0}, std::size_t{0}));
  // For html "<b>x</b>": StartHTML 105, StartFragment 105 + 32 = 137, EndFragment 145, EndHTML 145
  // + 32 = 177.
  const std::size_t startFragment = headerSize + before.size();
  const std::size_t endFragment = startFragment + html.size();
  std::snprintf(header, sizeof header, kHeader, headerSize, endFragment + after.size(),
                startFragment, endFragment);
  return header + before + html + after;
}

}  // namespace

std::vector<OfferedFormat> EncodeContent(const ClipboardContent& content) {
  std::vector<OfferedFormat> formats;
  if (content.text) formats.push_back({CF_UNICODETEXT, WideBytes(Widen(*content.text))});
  if (content.html) formats.push_back({FormatId("HTML Format"), HtmlClip(*content.html)});
  if (!content.files.empty()) formats.push_back({CF_HDROP, DropFiles(content.files)});
  for (const auto& [name, bytes] : content.formats) {
    // A name FormatId maps to 0 (empty, a bad number, or a failed registration) is skipped.
    if (UINT id = FormatId(name)) formats.push_back({id, bytes});
  }
  return formats;
}

UINT FormatId(const std::string& name) {
  if (name.empty()) return 0;
  if (name[0] == '#') {
    unsigned long id = std::strtoul(name.c_str() + 1, nullptr, 10);
    // Only numbers from 1 up to below the registered range at 0xC000 count; "#abc" parses to 0 and
    // gives 0.
    return id > 0 && id < 0xC000 ? static_cast<UINT>(id) : 0;
  }
  return RegisterClipboardFormatW(Widen(name).c_str());
}

std::string FormatName(UINT id) {
  wchar_t name[256];
  const int length = GetClipboardFormatNameW(id, name, static_cast<int>(std::size(name)));
  if (length > 0) return Narrow(std::wstring_view(name, static_cast<std::size_t>(length)));
  // Predefined formats have no name, so they get the "#<number>" form that FormatId parses, such
  // as "#13".
  return "#" + std::to_string(id);
}

bool IsGdiFormat(UINT id) {
  switch (id) {
    case CF_BITMAP: case CF_METAFILEPICT: case CF_PALETTE: case CF_ENHMETAFILE:
    case CF_DSPBITMAP: case CF_DSPMETAFILEPICT: case CF_DSPENHMETAFILE: case CF_OWNERDISPLAY:
      return true;
    default:
      return false;
  }
}

std::string DecodeUnicodeText(const std::string& bytes) {
  // An odd trailing byte is dropped, and the text ends at the first null even if the block holds
  // more.
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  if (auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return Narrow(text);
}

std::optional<std::string> HandleBytes(HANDLE handle) {
  if (!handle) return std::nullopt;
  const SIZE_T size = GlobalSize(handle);
  const void* data = GlobalLock(handle);
  if (!data) return std::nullopt;
  std::string bytes(static_cast<const char*>(data), size);
  GlobalUnlock(handle);
  return bytes;
}

HANDLE BytesHandle(const std::string& bytes) {
  // At least one byte, so an empty payload still gets a block to lock.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(bytes.size(), 1));
  if (!handle) return nullptr;
  void* data = GlobalLock(handle);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(handle);
  return handle;
}

}  // namespace velquo::win32
