/*
 * Parses a JSON reply once with nlohmann::json and answers path queries on it as text. Parse keeps
 * the parsed value behind the Root pointer. GetText turns a path into a walk that Resolve follows
 * step by step, through Member lookups and array indexes. TextOf renders what it finds, joining
 * nested arrays and handing every other value to LeafText and NumberText. A failed Parse leaves no
 * root, so each later query gives "".
 */
#include "exchange/net/json_doc.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace velquo {

// Defined only here, so the header never names the library's json type.
struct JsonDoc::Root {
  nlohmann::json value;
};

namespace {

using nlohmann::json;

// Integers print through dump. A float with no fraction and magnitude below 1e21 prints in fixed
// form, so 3.0 gives "3" rather than dump's float form. Other floats use dump.
std::string NumberText(const json& value) {
  if (value.is_number_integer()) return value.dump();
  const double d = value.get<double>();
  double whole = 0;
  // Whole numbers read without a fraction, as script languages print them.
  if (std::modf(d, &whole) == 0.0 && std::fabs(d) < 1e21) {
    // A whole number below 1e21 has at most 21 digits plus a sign, which fits in 32 bytes.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return std::string(buffer, end);
  }
  return value.dump();
}

std::string LeafText(const json& value) {
  switch (value.type()) {
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return NumberText(value);
    // Objects give a fixed text. Null and discarded values fall to the default and give "".
    case json::value_t::object:
      return "[object Object]";
    default:
      return "";
  }
}

// Nested arrays are walked with a stack of our own: a reply nested deeper than the thread's
// stack allows would otherwise crash the program.
std::string TextOf(const json& value) {
  // Each stack entry is an array and its next index. A comma precedes every element after the
  // first of its own array. [1,[2,3],"a"] gives "1,2,3,a", and [1,[],2] gives "1,,2".
  if (!value.is_array()) return LeafText(value);
  std::string joined;
  std::vector<std::pair<const json*, std::size_t>> open{{&value, 0}};
  while (!open.empty()) {
    auto& [array, next] = open.back();
    if (next == array->size()) {
      open.pop_back();
      continue;
    }
    if (next > 0) joined += ',';
    const json& element = (*array)[next++];
    if (element.is_array()) {
      open.emplace_back(&element, 0);
    } else {
      joined += LeafText(element);
    }
  }
  return joined;
}

const json* Member(const json* node, std::string_view name) {
  // nullptr for a null node, a non-object, or an absent name.
  if (node == nullptr || !node->is_object()) return nullptr;
  const auto it = node->find(std::string(name));
  return it == node->end() ? nullptr : &*it;
}

// Walks `path` (already starting with "." or "[") from `node`; nullptr when any step is
// missing or the path is malformed.
const json* Resolve(const json* node, std::string_view path) {
  std::size_t i = 0;
  while (node != nullptr && i < path.size()) {
    if (path[i] == '.') {
      std::size_t end = i + 1;
      while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
      // An empty name, as in "a..b" or a trailing ".", fails the whole walk.
      if (end == i + 1) return nullptr;
      node = Member(node, path.substr(i + 1, end - i - 1));
      i = end;
    } else if (path[i] == '[') {
      const char quote = i + 1 < path.size() ? path[i + 1] : '\0';
      // A quoted name runs to the next matching quote, which must be followed at once by ']'.
      // "['a.b']" reads the single member "a.b".
      if (quote == '\'' || quote == '"') {
        const std::size_t endQuote = path.find(quote, i + 2);
        if (endQuote == std::string_view::npos || endQuote + 1 >= path.size() ||
            path[endQuote + 1] != ']') {
          return nullptr;
        }
        node = Member(node, path.substr(i + 2, endQuote - i - 2));
        i = endQuote + 2;
        continue;
      }
      const std::size_t close = path.find(']', i);
      if (close == std::string_view::npos) return nullptr;
      const std::string_view inside = path.substr(i + 1, close - i - 1);
      std::size_t index = 0;
      // The text between brackets must be entirely decimal digits, so "[]", "[-1]", "[ 1]" and
      // "[1x]" fail. The index must also lie inside the array.
      const auto [end, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
      if (ec != std::errc() || end != inside.data() + inside.size() || !node->is_array() ||
          index >= node->size()) {
        return nullptr;
      }
      node = &(*node)[index];
      i = close + 1;
    } else {
      return nullptr;
    }
  }
  return node;
}

}  // namespace

JsonDoc::JsonDoc() = default;
JsonDoc::~JsonDoc() = default;

bool JsonDoc::Parse(std::string_view text) {
  // The old document is dropped first, so a failing parse leaves none. With exceptions off, bad
  // text yields a discarded value instead of throwing. A document that is just null also fails.
  root_.reset();
  json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || value.is_null()) return false;
  root_ = std::make_unique<Root>(Root{std::move(value)});
  return true;
}

std::string JsonDoc::GetText(std::string_view path) const {
  if (!root_) return "";
  const json* node = &root_->value;
  if (!path.empty()) {
    // A path not starting with '[' is taken as a member name: "a.b" is walked as ".a.b".
    node = path.front() == '[' ? Resolve(node, path) : Resolve(node, "." + std::string(path));
  }
  return node != nullptr ? TextOf(*node) : "";
}

}  // namespace velquo
