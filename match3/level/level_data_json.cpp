#include "match3/level/level_data_json.h"

#include <flatbuffers/idl.h>

#include "match3/level/level_data.h"

namespace {

constexpr char kSchema[] =
#include "match3/level/level_data_schema.inc"
    ;

bool ParseSchema(flatbuffers::Parser& parser, std::string& error) {
    if (parser.Parse(kSchema, nullptr, "level_data.fbs")) return true;
    error = "level schema: " + parser.error_;
    return false;
}

}  // namespace

std::string_view LevelDataJson::SchemaText() { return kSchema; }

bool LevelDataJson::ToBinary(std::string_view json, std::vector<uint8_t>& out, std::string& error,
                             bool forceDefaults) {
    flatbuffers::IDLOptions opts;
    opts.force_defaults = forceDefaults;
    opts.no_warnings = true;
    flatbuffers::Parser parser(opts);
    if (!ParseSchema(parser, error)) return false;
    const std::string text(json);
    if (!parser.Parse(text.c_str(), nullptr, "level.json")) {
        error = parser.error_;
        return false;
    }
    const uint8_t* data = parser.builder_.GetBufferPointer();
    out.assign(data, data + parser.builder_.GetSize());
    return true;
}

bool LevelDataJson::ToJson(std::span<const uint8_t> bytes, std::string& json, std::string& error) {
    if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(flatbuffers::largest_scalar_t) != 0) {
        const std::vector<uint8_t> aligned(bytes.begin(), bytes.end());
        return ToJson(aligned, json, error);
    }
    std::string problem;
    std::string field;
    if (!LevelData::VerifyBuffer(bytes, &problem, &field)) {
        error = (field.empty() ? "" : field + " ") + problem;
        return false;
    }
    flatbuffers::IDLOptions opts;
    opts.strict_json = true;
    opts.indent_step = 2;
    opts.no_warnings = true;
    flatbuffers::Parser parser(opts);
    if (!ParseSchema(parser, error)) return false;
    json.clear();
    if (!flatbuffers::GenerateText(parser, bytes.data(), &json)) {
        error = "could not print the level as JSON";
        return false;
    }
    return true;
}
