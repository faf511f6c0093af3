#include "engine/storage/json_record.h"

namespace engine::detail {

std::string DescribeJsonValue(const nlohmann::json& value) {
  // Containers are named, not rendered: rendering recurses, and a hostile text may nest a million levels
  // deep.
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  constexpr size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::exception& e) {
    // The library prefixes its messages with "[json.exception.parse_error.101] "; the reader needs only the
    // rest.
    std::string_view what = e.what();
    if (auto end = what.find("] "); what.starts_with("[json.exception") && end != std::string_view::npos)
      what.remove_prefix(end + 2);
    error = std::string(what);
    return false;
  }
}

}  // namespace engine::detail
