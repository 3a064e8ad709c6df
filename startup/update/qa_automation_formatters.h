#pragma once
// JSON shapes of the automation driver's commands and responses and of the
// object-id mapping, with the lookup that hands the serializer the formatter
// of a record type. Members are written in their fixed order; on reading any
// order is taken, unknown members are skipped and the last of a repeated name
// wins. A null where a value record is expected is refused with
// "typecode is null, struct not supported".

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "match3/view/update_language.h"

namespace QUOR::QAAutomation {

using Json = nlohmann::ordered_json;

struct AutomationCommand {
    std::optional<std::string> command;
    std::optional<Json> parameters;  // an object: text -> any value
};
struct AutomationCommandCollection {
    std::optional<std::vector<AutomationCommand>> commands;
};
struct CommandResponse {
    std::optional<std::string> result;
    std::optional<Json> data;
};
struct CommandResponseCollection {
    std::optional<std::vector<CommandResponse>> responses;
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Formatter;

#define TESSILY_QA_FORMATTER(T)                                             \
    template <>                                                             \
    class Formatter<T> {                                                    \
    public:                                                                 \
        Formatter();                                                        \
        void Serialize(std::string& writer, const T& value) const;          \
        T Deserialize(const Json& reader) const;                            \
                                                                            \
    private:                                                                \
        std::vector<std::string> names_;                                    \
    };

TESSILY_QA_FORMATTER(AutomationCommand)
TESSILY_QA_FORMATTER(AutomationCommandCollection)
TESSILY_QA_FORMATTER(CommandResponse)
TESSILY_QA_FORMATTER(CommandResponseCollection)
#undef TESSILY_QA_FORMATTER

using AutomationCommandFormatter = Formatter<AutomationCommand>;
using AutomationCommandCollectionFormatter = Formatter<AutomationCommandCollection>;
using CommandResponseFormatter = Formatter<CommandResponse>;
using CommandResponseCollectionFormatter = Formatter<CommandResponseCollection>;

class GuidMappingFormatter {
public:
    GuidMappingFormatter();
    void Serialize(std::string& writer, const std::optional<Core::GuidMapping>& value) const;
    std::optional<Core::GuidMapping> Deserialize(const Json& reader) const;

private:
    std::vector<std::string> names_;
};

// The record types of the table, by the serializer's type keys.
struct MapTextText {};
struct MapInt64Text {};
struct MapTextInt64 {};

class GeneratedResolverGetFormatterHelper {
public:
    // The formatter number of a type (1 to 5 standard map and array
    // formatters, 9 to 13 the records), or -1: the next resolver is asked.
    static int FormatterNumber(std::type_index type);
    template <class T>
    static int FormatterNumber() {
        return FormatterNumber(std::type_index(typeid(T)));
    }
};

// Whole texts (the serializer's entry points for these records).
template <class T>
std::string Serialize(const T& value) {
    std::string out;
    Formatter<T>().Serialize(out, value);
    return out;
}
template <class T>
T Deserialize(const std::string& text) {
    Json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) throw FormatError("not JSON: " + why);
    return Formatter<T>().Deserialize(doc);
}

}  // namespace QUOR::QAAutomation
