#pragma once
// Typed reads of a JSON document's members for the configuration records: an
// absent or null member keeps its default; a member of another type is an
// error that names it ("url.cdns[2]: expected a string").

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace startup_json {

using Json = nlohmann::ordered_json;

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nesting past this is refused by the parser callback (a document from a
// server cannot make the reader recurse without bound).
constexpr int kMaxDepth = 32;

// Parses with the depth bound; throws FieldError (or the parser's own error).
Json Parse(const std::string& text);

const Json* Member(const Json& object, const char* key, const std::string& path);
void Read(const Json& object, const char* key, const std::string& path, std::string& out);
void Read(const Json& object, const char* key, const std::string& path, int32_t& out);
void Read(const Json& object, const char* key, const std::string& path, int64_t& out);
void Read(const Json& object, const char* key, const std::string& path, bool& out);
void Read(const Json& object, const char* key, const std::string& path, float& out);
void Read(const Json& object, const char* key, const std::string& path, std::vector<std::string>& out);

inline std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

}  // namespace startup_json
