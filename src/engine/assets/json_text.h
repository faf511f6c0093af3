// Reading JSON text that people or the disk supplied (authored files, save records, replays): parsing that
// never throws, nesting bounded before anything recurses over the value, numbers checked against the field
// they fill, and short renderings of values for error messages. Every loader goes through these, so that one
// hostile file costs one error line and never the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// Deeper text is refused before it is parsed: loaders and messages recurse over values, and a file nested
/// thousands of levels deep would overflow the stack. Real data nests a few dozen levels at most.
inline constexpr int kMaxJsonDepth = 128;

/// Parses `text` strictly (no comments, nothing after the value). On failure returns false and sets `error`
/// to what is wrong and where: "malformed JSON at line 3, column 7", "number out of range at line 1, column
/// 9", "nested deeper than 128 levels at line 1, column 129".
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);
/// ParseJson for the whole text of a file: `error` then starts with its name ("Stages/Stage03.json: malformed
/// JSON at line 3, column 7").
bool ParseJsonFile(std::string_view text, const std::string& fileName, nlohmann::json& out,
                   std::string& error);

/// A short rendering of a value for a message (at most about 40 characters); it looks only a few levels deep,
/// so it is safe on any value.
std::string DescribeJson(const nlohmann::json& value);

/// At most `limit` bytes of `text` for a message, cut at a character boundary, with "..." when cut: text
/// quoted from a file or a record must not turn one error line into megabytes.
inline constexpr size_t kMaxQuoted = 200;
std::string Excerpt(std::string_view text, size_t limit = kMaxQuoted);

/// A JSON number as a finite float that fits a float; false for anything else (text, a number beyond
/// ±3.4e38).
bool JsonToFloat(const nlohmann::json& j, float& out);
/// A JSON number as a whole number within [lowest, highest]; accepts 3.0 for 3, refuses 3.5 and 1e30.
bool JsonToInteger(const nlohmann::json& j, int64_t lowest, int64_t highest, int64_t& out);

}  // namespace engine
