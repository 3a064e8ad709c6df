/*
 * Writes the records by appending JSON text to a string and reads them back from an already parsed
 * tree. Each formatter prepares its member prefixes once in its constructor, and Serialize places
 * the values between them, so the order of names there must match the order of writes. Collections
 * go through WriteArray and ReadArray, which call the element's formatter for each entry. A value
 * of the wrong kind throws FormatError out of the whole read, so no partly filled record is
 * returned. The type lookup at the end is independent of the reading and writing.
 */
#include "startup/update/qa_automation_formatters.h"

#include <charconv>
#include <unordered_map>

#include "engine/json_read.h"

namespace QUOR::QAAutomation {
namespace {

// Used for a null document and for a null array element alike, as both pass through Object. The
// tests compare the text exactly.
constexpr const char* kNullStruct = "typecode is null, struct not supported";

// "{\"a\":" for the first name, ",\"b\":" for the others.
std::vector<std::string> Names(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    bool first = true;
    for (const char* n : names) {
        // dump() adds the quotes and any escapes. The closing brace is not part of a prefix; each
        // Serialize appends it after its last value.
        out.push_back(std::string(first ? "{" : ",") + Json(n).dump() + ":");
        first = false;
    }
    return out;
}

// An absent text is written as null rather than left out, and an empty text as "", so the two stay
// distinct. dump() throws the JSON library's own exception, not FormatError, if the text is not
// valid UTF-8.
void WriteText(std::string& w, const std::optional<std::string>& s) { w += s ? Json(*s).dump() : "null"; }
// The value is dumped as it is, with no check of its kind. Callers must store an object, because
// ReadMap refuses anything else but null when the text is read back.
void WriteObject(std::string& w, const std::optional<Json>& m) { w += m ? m->dump() : "null"; }

// Returns the caller's own reference, not a copy. The loops call items() on the result, and a
// temporary could be gone before the loop body ran.
const Json& Object(const Json& reader) {
    if (reader.is_null()) throw FormatError(kNullStruct);
    if (!reader.is_object()) throw FormatError("expected an object");
    return reader;
}

// Null gives the same result as a missing member. Other kinds are not converted: a 5 is refused,
// not read as "5". The name serves only the message.
std::optional<std::string> ReadText(const Json& v, const char* name) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) throw FormatError(std::string(name) + ": expected a string");
    return v.get<std::string>();
}

// Only the outer kind is checked; the values inside may be anything and are copied with their
// order kept.
std::optional<Json> ReadMap(const Json& v, const char* name) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_object()) throw FormatError(std::string(name) + ": expected an object");
    return v;
}

// Null gives no list, while [] gives an empty one. A single bad element throws and discards the
// elements read before it; the message does not carry the element's index.
template <class T>
std::optional<std::vector<T>> ReadArray(const Json& v, const char* name) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) throw FormatError(std::string(name) + ": expected an array");
    Formatter<T> f;
    std::vector<T> out;
    for (const auto& e : v) out.push_back(f.Deserialize(e));
    return out;
}

template <class T>
void WriteArray(std::string& w, const std::optional<std::vector<T>>& list) {
    if (!list) {
        w += "null";
        return;
    }
    // One formatter serves the whole list, so the prefixes are built once and not for each
    // element.
    Formatter<T> f;
    w += "[";
    for (size_t i = 0; i < list->size(); ++i) {
        if (i) w += ",";
        f.Serialize(w, (*list)[i]);
    }
    w += "]";
}

}  // namespace

Formatter<AutomationCommand>::Formatter() : names_(Names({"command", "parameters"})) {}
// For an empty record the pieces are {"command": then null then ,"parameters": then null and the
// closing brace.
void Formatter<AutomationCommand>::Serialize(std::string& w, const AutomationCommand& v) const {
    w += names_[0];
    WriteText(w, v.command);
    w += names_[1];
    WriteObject(w, v.parameters);
    w += "}";
}
// Both members start absent and stay so if their names do not occur; a missing member is not an
// error.
AutomationCommand Formatter<AutomationCommand>::Deserialize(const Json& reader) const {
    AutomationCommand out;
    for (const auto& [k, v] : Object(reader).items()) {
        if (k == "command") out.command = ReadText(v, "command");
        else if (k == "parameters") out.parameters = ReadMap(v, "parameters");
    }
    return out;
}

Formatter<AutomationCommandCollection>::Formatter() : names_(Names({"commands"})) {}
void Formatter<AutomationCommandCollection>::Serialize(std::string& w, const AutomationCommandCollection& v) const {
    w += names_[0];
    WriteArray(w, v.commands);
    w += "}";
}
// An object without "commands" gives a collection whose list is absent, not empty.
AutomationCommandCollection Formatter<AutomationCommandCollection>::Deserialize(const Json& reader) const {
    AutomationCommandCollection out;
    for (const auto& [k, v] : Object(reader).items())
        if (k == "commands") out.commands = ReadArray<AutomationCommand>(v, "commands");
    return out;
}

Formatter<CommandResponse>::Formatter() : names_(Names({"result", "data"})) {}
void Formatter<CommandResponse>::Serialize(std::string& w, const CommandResponse& v) const {
    w += names_[0];
    WriteText(w, v.result);
    w += names_[1];
    WriteObject(w, v.data);
    w += "}";
}
// "data" must be an object or null; a bare array or number there is refused.
CommandResponse Formatter<CommandResponse>::Deserialize(const Json& reader) const {
    CommandResponse out;
    for (const auto& [k, v] : Object(reader).items()) {
        if (k == "result") out.result = ReadText(v, "result");
        else if (k == "data") out.data = ReadMap(v, "data");
    }
    return out;
}

Formatter<CommandResponseCollection>::Formatter() : names_(Names({"responses"})) {}
void Formatter<CommandResponseCollection>::Serialize(std::string& w, const CommandResponseCollection& v) const {
    w += names_[0];
    WriteArray(w, v.responses);
    w += "}";
}
CommandResponseCollection Formatter<CommandResponseCollection>::Deserialize(const Json& reader) const {
    CommandResponseCollection out;
    for (const auto& [k, v] : Object(reader).items())
        if (k == "responses") out.responses = ReadArray<CommandResponse>(v, "responses");
    return out;
}

GuidMappingFormatter::GuidMappingFormatter() : names_(Names({"guidToHierarchyPathMap", "pathToGuidMap"})) {}

// Null can stand at two levels: for the whole mapping, or for either map inside a mapping that is
// present.
void GuidMappingFormatter::Serialize(std::string& w, const std::optional<Core::GuidMapping>& value) const {
    if (!value) {
        w += "null";
        return;
    }
    w += names_[0];
    if (value->guidToHierarchyPathMap) {
        Json m = Json::object();
        // JSON names must be text, so the id is written in decimal, -5 as "-5". The ordered Json
        // keeps the order in which the source map is walked.
        for (const auto& [id, path] : *value->guidToHierarchyPathMap) m[std::to_string(id)] = path;
        w += m.dump();
    } else {
        w += "null";
    }
    w += names_[1];
    if (value->pathToGuidMap) {
        Json m = Json::object();
        // Here the id is the value and is written as a plain number, unlike in the other map,
        // where it is a quoted name.
        for (const auto& [path, id] : *value->pathToGuidMap) m[path] = id;
        w += m.dump();
    } else {
        w += "null";
    }
    w += "}";
}

std::optional<Core::GuidMapping> GuidMappingFormatter::Deserialize(const Json& reader) const {
    // Null is a valid mapping here, which is why Object, with its refusal of null, is not used.
    if (reader.is_null()) return std::nullopt;
    if (!reader.is_object()) throw FormatError("expected an object");
    Core::GuidMapping out;
    for (const auto& [k, v] : reader.items()) {
        if (k == "guidToHierarchyPathMap") {
            if (v.is_null()) {
                out.guidToHierarchyPathMap.reset();
                continue;
            }
            if (!v.is_object()) throw FormatError("guidToHierarchyPathMap: expected an object");
            std::map<int64_t, std::string> m;
            for (const auto& [key, path] : v.items()) {
                int64_t id = 0;
                auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
                // Both tests are needed. "x1" or a number too large for 64 bits sets ec, while
                // "12a" parses as 12 without error and is caught only because p stops before the
                // end.
                if (ec != std::errc() || p != key.data() + key.size())
                    throw FormatError("guidToHierarchyPathMap: key is not a number: " + key);
                if (!path.is_string()) throw FormatError("guidToHierarchyPathMap: expected a string");
                // Different spellings can give one id: "7" and "007" both land on 7, and the later
                // entry replaces the earlier.
                m[id] = path.get<std::string>();
            }
            out.guidToHierarchyPathMap = std::move(m);
        } else if (k == "pathToGuidMap") {
            if (v.is_null()) {
                out.pathToGuidMap.reset();
                continue;
            }
            if (!v.is_object()) throw FormatError("pathToGuidMap: expected an object");
            std::map<std::string, int64_t> m;
            for (const auto& [path, id] : v.items()) {
                // A number written with a fraction or exponent, such as 5.0, is held as floating
                // point and refused even when its value is whole.
                const auto guid = id.is_number_integer() ? engine::JsonNumber<int64_t>(id) : std::nullopt;
                if (!guid) throw FormatError("pathToGuidMap: expected a whole number, not " + engine::JsonValueText(id));
                m[path] = *guid;
            }
            out.pathToGuidMap = std::move(m);
        }
    }
    return out;
}

int GeneratedResolverGetFormatterHelper::FormatterNumber(std::type_index type) {
    // Built on the first call; C++ makes that initialisation happen once even with several
    // threads, and the table is only read afterwards.
    static const std::unordered_map<std::type_index, int> table = [] {
        // 14 is a starting bucket count, not the number of entries; ten types are registered.
        std::unordered_map<std::type_index, int> t(14);
        // The three map entries are keyed by empty tag types. Asking with a real std::map type
        // finds nothing and gives -1.
        t.emplace(typeid(MapTextText), 1);
        t.emplace(typeid(MapInt64Text), 2);
        t.emplace(typeid(MapTextInt64), 3);
        t.emplace(typeid(std::vector<AutomationCommand>), 4);
        t.emplace(typeid(std::vector<CommandResponse>), 5);
        t.emplace(typeid(Core::GuidMapping), 9);
        t.emplace(typeid(AutomationCommand), 10);
        t.emplace(typeid(AutomationCommandCollection), 11);
        t.emplace(typeid(CommandResponse), 12);
        t.emplace(typeid(CommandResponseCollection), 13);
        return t;
    }();
    auto it = table.find(type);
    return it == table.end() ? -1 : it->second;
}

}  // namespace QUOR::QAAutomation
