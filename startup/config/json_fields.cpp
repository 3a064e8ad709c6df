/*
 * Turns JSON text into typed values, with errors that name the offending member. Parse yields the
 * document; the Read overloads then fetch their member through Member, check its kind and only
 * then convert it. A missing member returns early, so callers set their defaults before reading.
 */
#include "startup/config/json_fields.h"

#include <cmath>
#include <limits>

#include "engine/json_read.h"

namespace startup_json {

Json Parse(const std::string& text) {
    Json doc;
    std::string why;
    if (!engine::ParseJson(text, doc, why, kMaxDepth)) throw FieldError("not JSON: " + why);
    return doc;
}

// Returns a pointer into the given document, valid only while that document lives unchanged. A
// non-object is an error even when the key would be optional.
const Json* Member(const Json& object, const char* key, const std::string& path) {
    if (!object.is_object()) throw FieldError((path.empty() ? std::string("document") : path) + ": expected an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void Read(const Json& object, const char* key, const std::string& path, std::string& out) {
    const Json* v = Member(object, key, path);
    if (!v) return;
    if (!v->is_string()) throw FieldError(Join(path, key) + ": expected a string");
    out = v->get<std::string>();
}

template <class T>
static void ReadInt(const Json& object, const char* key, const std::string& path, T& out) {
    const Json* v = Member(object, key, path);
    if (!v) return;
    // Tests how the number was parsed, not its value: 5.0 is refused, and so is a literal too long
    // for 64 bits, which the parser keeps as a double.
    if (!v->is_number_integer()) throw FieldError(Join(path, key) + ": expected a whole number, not " + engine::JsonValueText(*v));
    if (std::string why; !engine::JsonNumber(*v, out, why)) throw FieldError(Join(path, key) + ": number out of range: " + why);
}

void Read(const Json& object, const char* key, const std::string& path, int32_t& out) {
    ReadInt(object, key, path, out);
}
void Read(const Json& object, const char* key, const std::string& path, int64_t& out) {
    ReadInt(object, key, path, out);
}

void Read(const Json& object, const char* key, const std::string& path, bool& out) {
    const Json* v = Member(object, key, path);
    if (!v) return;
    if (!v->is_boolean()) throw FieldError(Join(path, key) + ": expected true or false");
    out = v->get<bool>();
}

void Read(const Json& object, const char* key, const std::string& path, float& out) {
    const Json* v = Member(object, key, path);
    if (!v) return;
    // Whole numbers pass this check too, so 1 is as good as 1.0.
    if (!v->is_number()) throw FieldError(Join(path, key) + ": expected a number, not " + engine::JsonValueText(*v));
    if (std::string why; !engine::JsonNumber(*v, out, why)) throw FieldError(Join(path, key) + ": " + why);
}

void Read(const Json& object, const char* key, const std::string& path, std::vector<std::string>& out) {
    const Json* v = Member(object, key, path);
    if (!v) return;
    const std::string where = Join(path, key);
    if (!v->is_array()) throw FieldError(where + ": expected a list");
    // Collected aside and moved at the end, so a bad item leaves the caller's list as it was.
    std::vector<std::string> items;
    items.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        // A null item becomes an empty text rather than being skipped, which keeps the later items
        // at their indices.
        if (e.is_null()) {
            items.emplace_back();
            continue;
        }
        if (!e.is_string()) throw FieldError(where + "[" + std::to_string(i) + "]: expected a string");
        items.push_back(e.get<std::string>());
    }
    out = std::move(items);
}

}  // namespace startup_json
