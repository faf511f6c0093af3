#include "engine/storage/json_record.h"

#include "engine/assets/json_text.h"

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
  return ParseJson(text, out, error);
}

}  // namespace engine::detail
