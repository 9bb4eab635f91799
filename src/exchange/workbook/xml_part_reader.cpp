/*
 * Streams one zip part through a namespace-aware expat parser, turning expat's callbacks into
 * calls on an XmlPartHandler and the outcome into an XmlPartStatus. ReadXmlPart owns the zip file
 * and the parser through unique_ptrs, and a Session on its stack, set as the parser's user data,
 * is the only state the callbacks share. Each callback clears the Session's byte counter and, when
 * the handler returns false, stops the parser the first time. The next XML_ParseBuffer failure is
 * then read as Stopped rather than as damage. A document type declaration also stops the parser,
 * and it is reported as Damaged with its line.
 */
#include "exchange/workbook/xml_part_reader.h"

#include <expat.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <new>

namespace velquo {

namespace {

// Bytes asked of expat's buffer and of zip_fread on each round. A chunk that pushes the total past
// maxBytes is refused before it is parsed.
constexpr int kChunk = 256 * 1024;
// Given to XML_ParserCreateNS, so expat reports a namespaced name as URI, this byte, then the
// local name; SplitName splits on the same byte.
constexpr char kSeparator = '\x01';

// A name without the separator, as for an element or attribute in no namespace, gives an empty URI
// and the whole name as local name, while "urn:x\x01c" gives "urn:x" and "c". Both views point
// into expat's string and are valid only during the callback.
std::pair<std::string_view, std::string_view> SplitName(const char* name) {
  const std::string_view full(name);
  const std::size_t at = full.find(kSeparator);
  if (at == std::string_view::npos) return {{}, full};
  return {full.substr(0, at), full.substr(at + 1)};
}

// The state the expat callbacks share.
struct Session {
  XML_Parser parser = nullptr;
  XmlPartHandler* handler = nullptr;
  std::uint64_t sinceEvent = 0;  // bytes fed since a callback last ran
  bool stopped = false;
  // Set when expat met a document type declaration, so the parse error that follows is reported as
  // a refused DTD.
  bool doctype = false;

  // Runs after every handler call: clearing sinceEvent records that some markup was completed. A
  // false result stops the parser only once, and stopped then marks that the handler, not the XML,
  // ended the read.
  void Check(bool ok) {
    sinceEvent = 0;
    if (!ok && !stopped) {
      stopped = true;
      XML_StopParser(parser, XML_FALSE);
    }
  }
};

// Only the element name is split; attributes pass through as expat gives them, still in URI,
// separator, local form for Attribute.
void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* session = static_cast<Session*>(data);
  const auto [uri, local] = SplitName(name);
  session->Check(session->handler->StartElement(uri, local, attributes));
}

void OnEnd(void* data, const XML_Char* name) {
  auto* session = static_cast<Session*>(data);
  const auto [uri, local] = SplitName(name);
  session->Check(session->handler->EndElement(uri, local));
}

// expat may deliver one run of text in several calls, and the text is not null-terminated, so its
// length goes with it.
void OnText(void* data, const XML_Char* text, int length) {
  auto* session = static_cast<Session*>(data);
  session->Check(session->handler->Text(std::string_view(text, static_cast<std::size_t>(length))));
}

// Stops the parser at the start of any DOCTYPE without telling the handler, so no entity
// declaration is processed. The pending XML_ParseBuffer then fails, and ReadXmlPart reports
// Damaged.
void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* session = static_cast<Session*>(data);
  session->doctype = true;
  XML_StopParser(session->parser, XML_FALSE);
}

// Deleters so the parser and the zip file are released on every return and on a thrown bad_alloc.
struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

XmlPartStatus ReadXmlPart(zip_t* archive, const std::string& partName, XmlPartHandler& handler,
                          std::string* detail, std::uint64_t maxBytes) {
  // The lookup ignores case; a name that is not found and a file that fails to open both end as
  // Missing.
  const zip_int64_t index = zip_name_locate(archive, partName.c_str(), ZIP_FL_NOCASE);
  std::unique_ptr<zip_file_t, ZipFileClose> file(
      index < 0 ? nullptr : zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (file == nullptr) {
    *detail = partName + "缺失";
    return XmlPartStatus::Missing;
  }
  // Declared before session, so it is freed after the Session that holds its raw handle.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, kSeparator));
  if (parser == nullptr) throw std::bad_alloc();
  Session session;
  session.parser = parser.get();
  session.handler = &handler;
  XML_SetUserData(parser.get(), &session);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);

  // total is checked against maxBytes. session.sinceEvent bounds a single piece of markup: a 20 MB
  // comment, during which no callback runs, passes kMaxXmlMarkup and returns TooLarge.
  std::uint64_t total = 0;
  for (bool last = false; !last;) {
    // zip_fread writes straight into expat's own buffer. expat keeps the unparsed tail of any
    // markup, so memory stays at one chunk plus that markup.
    void* buffer = XML_GetBuffer(parser.get(), kChunk);
    if (buffer == nullptr) throw std::bad_alloc();
    const zip_int64_t n = zip_fread(file.get(), buffer, kChunk);
    if (n < 0) {
      // Running out of memory is no damage of the file; the import boundary reports it.
      if (zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_MEMORY) {
        throw std::bad_alloc();
      }
      *detail = partName + "的压缩数据已损坏";
      return XmlPartStatus::Damaged;
    }
    // A zero-byte read is the end of the part. That round still calls XML_ParseBuffer with isFinal
    // set, so expat reports a document cut short.
    last = n == 0;
    total += static_cast<std::uint64_t>(n);
    session.sinceEvent += static_cast<std::uint64_t>(n);
    if (total > maxBytes || session.sinceEvent > kMaxXmlMarkup) {
      *detail = partName + "过大";
      return XmlPartStatus::TooLarge;
    }
    // A parser stopped from a callback also makes XML_ParseBuffer fail. session.stopped tells that
    // case apart, and its detail is left to the handler.
    if (XML_ParseBuffer(parser.get(), static_cast<int>(n), last) != XML_STATUS_OK) {
      if (session.stopped) return XmlPartStatus::Stopped;
      // expat running out of memory surfaces as bad_alloc, like the other allocation failures, not
      // as damage.
      if (XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
      *detail = partName + "第" + std::to_string(XML_GetCurrentLineNumber(parser.get())) + "行";
      *detail += session.doctype ? "含有文档类型声明（DTD），不予读取"
                                 : std::string("的XML无效（") +
                                       XML_ErrorString(XML_GetErrorCode(parser.get())) + "）";
      return XmlPartStatus::Damaged;
    }
  }
  return XmlPartStatus::Read;
}

// Walks expat's null-terminated array two entries at a time, name then value. An empty uri finds
// an attribute in no namespace. The first match is returned, and its value lasts only as long as
// the callback.
const char* Attribute(const char** attributes, std::string_view uri, std::string_view local) {
  for (const char** a = attributes; *a != nullptr; a += 2) {
    const auto [attributeUri, attributeLocal] = SplitName(*a);
    if (attributeUri == uri && attributeLocal == local) return a[1];
  }
  return nullptr;
}

}  // namespace velquo
