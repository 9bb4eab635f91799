#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velquo {

// One parsed JSON document, queried by script-style paths:
//   ""              the root
//   "['status']"    member status of the root object; "[0]" the first element of a root array
//   "a.b[2]['c']"   member c of element 2 of member b of member a
// A query returns the addressed value as text: strings as they are, numbers in their shortest
// form, "true"/"false", arrays as their elements' texts joined by ",", objects as
// "[object Object]"; a missing value, null, or no document give "".
class JsonDoc {
 public:
  JsonDoc();
  ~JsonDoc();
  JsonDoc(const JsonDoc&) = delete;
  JsonDoc& operator=(const JsonDoc&) = delete;

  // Drops the current document; true when `text` parses to a value other than null.
  bool Parse(std::string_view text);
  std::string GetText(std::string_view path) const;

 private:
  struct Root;
  std::unique_ptr<Root> root_;
};

}  // namespace velquo
