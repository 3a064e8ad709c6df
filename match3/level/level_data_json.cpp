#include "match3/level/level_data_json.h"

#include <flatbuffers/idl.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/json_read.h"
#include "match3/level/level_data.h"
#include "match3/core/logic_time.h"

namespace {

constexpr char kSchema[] =
#include "match3/level/level_data_schema.inc"
    ;

bool ParseSchema(flatbuffers::Parser& parser, std::string& error) {
    if (parser.Parse(kSchema, nullptr, "level_data.fbs")) return true;
    error = "level schema: " + parser.error_;
    return false;
}

// ---- Field-named errors for values of the wrong kind ----
//
// The schema compiler's own messages name a line and a column only ("enum
// values need to be qualified by an enum type" for a text where a number
// belongs); the level is read again as plain JSON and walked along the schema
// to name the field.

bool IntegerRange(flatbuffers::BaseType t, int64_t& lo, uint64_t& hi) {
    using flatbuffers::BaseType;
    switch (t) {
        case BaseType::BASE_TYPE_BOOL: lo = 0; hi = 1; return true;
        case BaseType::BASE_TYPE_CHAR: lo = INT8_MIN; hi = INT8_MAX; return true;
        case BaseType::BASE_TYPE_UTYPE:
        case BaseType::BASE_TYPE_UCHAR: lo = 0; hi = UINT8_MAX; return true;
        case BaseType::BASE_TYPE_SHORT: lo = INT16_MIN; hi = INT16_MAX; return true;
        case BaseType::BASE_TYPE_USHORT: lo = 0; hi = UINT16_MAX; return true;
        case BaseType::BASE_TYPE_INT: lo = INT32_MIN; hi = INT32_MAX; return true;
        case BaseType::BASE_TYPE_UINT: lo = 0; hi = UINT32_MAX; return true;
        case BaseType::BASE_TYPE_LONG: lo = INT64_MIN; hi = INT64_MAX; return true;
        case BaseType::BASE_TYPE_ULONG: lo = 0; hi = UINT64_MAX; return true;
        default: return false;
    }
}

bool Fail(std::string& error, const std::string& path, const std::string& problem) {
    error = path + ": " + problem;
    return false;
}

using nlohmann::json;

// An integer value of a JSON number or of a text holding one (the converter
// takes "9" for 9, and 9.0); false for anything else, a fraction among them.
bool AsInteger(const json& v, bool& negative, uint64_t& magnitude) {
    if (v.is_number_unsigned()) {
        negative = false;
        magnitude = v.get<uint64_t>();
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t x = v.get<int64_t>();
        negative = x < 0;
        magnitude = negative ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
        return true;
    }
    if (v.is_number_float()) {
        // Whole and within 64 bits; a larger one does not fit any field.
        const double d = v.get<double>();
        if (d != std::trunc(d) || std::fabs(d) >= 18446744073709551616.0) return false;
        negative = d < 0;
        magnitude = static_cast<uint64_t>(std::fabs(d));
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& text = v.get_ref<const std::string&>();
    const char* first = text.data();
    const char* last = first + text.size();
    negative = first != last && *first == '-';
    if (negative) ++first;
    auto [end, ec] = std::from_chars(first, last, magnitude);
    return ec == std::errc() && end == last && first != last;
}

bool IsNumberText(const json& v) {
    if (!v.is_string()) return false;
    const std::string& text = v.get_ref<const std::string&>();
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

bool CheckTable(const flatbuffers::StructDef& def, const json& value, const std::string& path, std::string& error);

bool CheckValue(const flatbuffers::Type& type, const json& v, const std::string& path, std::string& error) {
    using flatbuffers::BaseType;
    const BaseType t = type.base_type;
    int64_t lo = 0;
    uint64_t hi = 0;
    // A null leaves the field at its default.
    if (v.is_null()) return true;
    if (t == BaseType::BASE_TYPE_BOOL) {
        bool negative = false;
        uint64_t magnitude = 0;
        if (v.is_boolean() || AsInteger(v, negative, magnitude)) return true;
        if (v.is_string() && (v.get_ref<const std::string&>() == "true" || v.get_ref<const std::string&>() == "false"))
            return true;
        return Fail(error, path, "expected true or false");
    }
    if (IntegerRange(t, lo, hi)) {
        bool negative = false;
        uint64_t magnitude = 0;
        const bool whole = AsInteger(v, negative, magnitude);
        if (!whole && v.is_number_float() && v.get<double>() == std::trunc(v.get<double>()))
            return Fail(error, path,
                        engine::JsonValueText(v) + " does not fit its " + std::to_string(flatbuffers::SizeOf(t) * 8) +
                            "-bit field (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
        if (!whole) {
            return Fail(error, path, v.is_number_float() || IsNumberText(v) ? "expected a whole number" : "expected a number");
        }
        const bool fits = negative ? magnitude <= static_cast<uint64_t>(0) - static_cast<uint64_t>(lo) : magnitude <= hi;
        if (!fits) {
            return Fail(error, path,
                        std::string(negative ? "-" : "") + std::to_string(magnitude) + " does not fit its " +
                            std::to_string(flatbuffers::SizeOf(t) * 8) + "-bit field (" + std::to_string(lo) + ".." +
                            std::to_string(hi) + ")");
        }
        return true;
    }
    if (flatbuffers::IsFloat(t)) {
        // A float that would be infinite (1e39) or a text of one ("inf") is no value a level means.
        if (v.is_number()) {
            float f = 0;
            double d = 0;
            std::string why;
            const bool fits = t == BaseType::BASE_TYPE_FLOAT ? engine::JsonNumber(v, f, why) : engine::JsonNumber(v, d, why);
            return fits || Fail(error, path, why);
        }
        if (IsNumberText(v)) {
            const double d = std::strtod(v.get_ref<const std::string&>().c_str(), nullptr);
            const double most = t == BaseType::BASE_TYPE_FLOAT ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
            if (std::isfinite(d) && std::fabs(d) <= most) return true;
            return Fail(error, path, engine::JsonValueText(v) + " is not a finite number");
        }
        return Fail(error, path, "expected a number");
    }
    switch (t) {
        case BaseType::BASE_TYPE_STRING:
            return v.is_string() ? true : Fail(error, path, "expected a text");
        case BaseType::BASE_TYPE_VECTOR: {
            if (!v.is_array()) return Fail(error, path, "expected a list");
            const flatbuffers::Type element = type.VectorType();
            for (size_t i = 0; i < v.size(); ++i) {
                if (!CheckValue(element, v[i], path + "[" + std::to_string(i) + "]", error)) return false;
            }
            return true;
        }
        case BaseType::BASE_TYPE_STRUCT:
            return type.struct_def == nullptr || CheckTable(*type.struct_def, v, path, error);
        default:
            return true;  // unions and arrays: the level schema has none
    }
}

bool CheckTable(const flatbuffers::StructDef& def, const json& value, const std::string& path, std::string& error) {
    if (!value.is_object()) return Fail(error, path.empty() ? def.name : path, "expected an object");
    for (const auto& [key, field] : value.items()) {
        const std::string at = path.empty() ? key : path + "." + key;
        const flatbuffers::FieldDef* def_field = def.fields.Lookup(key);
        if (def_field == nullptr) return Fail(error, at, "is no field of " + def.name);
        if (!CheckValue(def_field->value.type, field, at, error)) return false;
    }
    return true;
}

// The level read as JSON and walked along the schema: false with the first
// value that does not fit its field, named by its path, or with where the
// text stops being JSON (a number no double holds among it).
bool CheckLevelJson(const flatbuffers::StructDef& root, std::string_view text, std::string& error) {
    json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) {
        error = "not JSON: " + why;
        return false;
    }
    return CheckTable(root, doc, "", error);
}

}  // namespace

std::string_view LevelDataJson::SchemaText() { return kSchema; }

namespace {

// A parser that has read the schema, for level after level: reading the schema
// costs four times a level's own conversion. One per option and thread.
flatbuffers::Parser* SchemaParser(bool forceDefaults, bool discard) {
    thread_local std::unique_ptr<flatbuffers::Parser> parsers[2];
    std::unique_ptr<flatbuffers::Parser>& parser = parsers[forceDefaults ? 1 : 0];
    if (discard) {
        parser.reset();
        return nullptr;
    }
    if (!parser) {
        flatbuffers::IDLOptions opts;
        opts.force_defaults = forceDefaults;
        opts.no_warnings = true;
        auto fresh = std::make_unique<flatbuffers::Parser>(opts);
        std::string ignored;
        if (!ParseSchema(*fresh, ignored)) return nullptr;
        parser = std::move(fresh);
    }
    return parser.get();
}

}  // namespace

namespace {

// The schema parser's words for where a level stops reading, "line 3, column
// 11: ..." (it names no file: the caller names the file it read).
std::string ParserWords(const std::string& error) {
    unsigned line = 0, column = 0;
    int used = 0;
    if (std::sscanf(error.c_str(), "%u: %u: error: %n", &line, &column, &used) == 2 && used > 0)
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error.substr(static_cast<size_t>(used));
    return error;
}

}  // namespace

bool LevelDataJson::ToBinary(std::string_view json, std::vector<uint8_t>& out, std::string& error,
                             bool forceDefaults) {
    const std::string text(json);
    flatbuffers::Parser* kept = SchemaParser(forceDefaults, false);
    // Every value is walked along its field first: the schema parser would
    // read a number its float field cannot hold as infinite, and names no
    // field for a value of the wrong kind.
    if (kept != nullptr && kept->root_struct_def_ != nullptr && !CheckLevelJson(*kept->root_struct_def_, json, error))
        return false;
    if (kept != nullptr) {
        if (kept->ParseJson(text.c_str())) {
            const uint8_t* data = kept->builder_.GetBufferPointer();
            out.assign(data, data + kept->builder_.GetSize());
            return true;
        }
        // A parse that failed part-way may leave the parser unsettled: the next
        // level gets a fresh one, and this one's error is worded as below.
        SchemaParser(forceDefaults, true);
    }
    flatbuffers::IDLOptions opts;
    opts.force_defaults = forceDefaults;
    opts.no_warnings = true;
    flatbuffers::Parser parser(opts);
    if (!ParseSchema(parser, error)) return false;
    if (kept == nullptr && parser.root_struct_def_ != nullptr && !CheckLevelJson(*parser.root_struct_def_, json, error))
        return false;
    if (!parser.Parse(text.c_str())) {
        error = ParserWords(parser.error_);
        return false;
    }
    const uint8_t* data = parser.builder_.GetBufferPointer();
    out.assign(data, data + parser.builder_.GetSize());
    return true;
}

// ---- What the board would refuse or misread ----

namespace {

bool GridFits(const LevelData::Grid& grid, const char* field, size_t rows, size_t cols, std::string& error) {
    if (grid.size() > rows) {
        error = std::string(field) + " has " + std::to_string(grid.size()) + " rows; the board has " +
                std::to_string(rows);
        return false;
    }
    for (size_t r = 0; r < grid.size(); ++r) {
        if (grid[r].size() > cols) {
            error = std::string(field) + "[" + std::to_string(r) + "].Element has " + std::to_string(grid[r].size()) +
                    " entries; the board has " + std::to_string(cols) + " columns";
            return false;
        }
    }
    return true;
}

}  // namespace

bool LevelDataJson::CheckForBoard(const LevelData& level, std::string& error) {
    const size_t R = static_cast<size_t>(Core::LogicTime::Board_Rows);
    const size_t C = static_cast<size_t>(Core::LogicTime::Board_Cols);
    if (level.map.empty()) {
        error = "Map is missing; the board takes its cells from it";
        return false;
    }
    if (!GridFits(level.map, "Map", R, C, error) || !GridFits(level.item, "Item", R, C, error) ||
        !GridFits(level.stack, "Stack", R, C, error) || !GridFits(level.canCageStack, "CanCageStack", R, C, error) ||
        !GridFits(level.hBorder, "HBorder", R + 1, C, error) || !GridFits(level.vBorder, "VBorder", R, C + 1, error)) {
        return false;
    }
    bool anyCell = false;
    for (size_t r = 0; r < level.map.size(); ++r) {
        for (size_t c = 0; c < level.map[r].size(); ++c) {
            if (level.map[r][c] == 0) continue;
            anyCell = true;
            if (r >= static_cast<size_t>(level.rows) || c >= static_cast<size_t>(level.cols)) {
                error = "Map[" + std::to_string(r) + "].Element[" + std::to_string(c) +
                        "] is a cell outside the level's " + std::to_string(level.rows) + " by " +
                        std::to_string(level.cols) + " board (Rows, Cols)";
                return false;
            }
        }
    }
    if (!anyCell) {
        error = "Map has no cell; the board would be empty";
        return false;
    }
    if (level.colorCount < 0) {
        error = "ColorCount is " + std::to_string(level.colorCount) + "; a count cannot be negative";
        return false;
    }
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
