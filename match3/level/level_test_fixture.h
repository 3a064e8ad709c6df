/*
 * Builds small levels as JSON text, turns them into level-file bytes and loads those into records
 * that tests can inspect or print. The usual path runs from Grid and Level, which assemble the
 * text, through Bytes, which converts it, to Read or LoadError, which load it. A failed conversion
 * or load in Bytes and Read is recorded as a test failure without ending the test, so callers
 * still have to check the result. Describe and Cells flatten records to strings, so two readings
 * can be compared with one equality.
 */
#pragma once
// Test helpers: small level files written as JSON and read into records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"

namespace level_fixture {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A grid as JSON rows of {"Element": [...]}.
inline std::string Grid(int rows, int cols, const std::function<int(int, int)>& value) {
    // For 2 rows, 2 columns and the value r * 2 + c this gives [{"Element": [0, 1]}, {"Element":
    // [2, 3]}]; zero rows give [].
    std::string s = "[";
    for (int r = 0; r < rows; ++r) {
        s += r ? ", {\"Element\": [" : "{\"Element\": [";
        for (int c = 0; c < cols; ++c) s += (c ? ", " : "") + std::to_string(value(r, c));
        s += "]}";
    }
    return s + "]";
}

// A 9 by 12 grid with one value everywhere.
inline std::string FullGrid(int value) {
    return Grid(9, 12, [value](int, int) { return value; });
}

// A level with the vectors every file carries, then `fields` (which replace
// those of the same name). Values are JSON text.
inline std::string Level(const Fields& fields) {
    Fields all = {{"ExcludeColors", "[]"}, {"ColorChances", "[]"}, {"StartColorWeights", "[0, 0, 0, 0, 0, 0, 0]"}};
    for (const auto& f : fields) {
        // Defaults that are replaced keep their place and new names follow in the order given. The
        // search covers names added earlier in this loop too, so of two entries with one name the
        // later value wins and the key is written once.
        bool replaced = false;
        for (auto& a : all) {
            if (a.first == f.first) {
                a.second = f.second;
                replaced = true;
            }
        }
        if (!replaced) all.push_back(f);
    }
    std::string s = "{";
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].second.empty()) continue;  // an empty value drops the field
        // Until a field is written, s holds just the brace. Testing its length rather than i
        // avoids a leading comma when the first fields are dropped.
        if (s.size() > 1) s += ", ";
        s += "\"" + all[i].first + "\": " + all[i].second;
    }
    return s + "}";
}

// A text that does not convert adds a failure, but the call still returns whatever the converter
// left in bytes.
inline std::vector<uint8_t> Bytes(const std::string& json, bool forceDefaults = false) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelDataJson::ToBinary(json, bytes, error, forceDefaults)) ADD_FAILURE() << "bad fixture: " << error;
    return bytes;
}

inline std::unique_ptr<LevelData> Read(const std::string& json, const char* name = "fixture") {
    std::vector<uint8_t> bytes = Bytes(json);
    // Load reports a bad file by throwing. Only LevelDataError becomes a failure and a null
    // record; other exceptions pass through to the caller.
    try {
        return LevelData::Load(bytes, name);
    } catch (const LevelDataError& e) {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

// The error a fixture fails with; empty when it reads.
inline std::string LoadError(const std::vector<uint8_t>& bytes, const char* name = "fixture") {
    LevelDataLoadResult result = LevelData::TryLoad(bytes, name);
    // Exactly one of record and error must be set; these two checks catch both ways of breaking
    // that.
    if (result && !result.error.empty()) ADD_FAILURE() << "a record and an error";
    if (!result && result.error.empty()) ADD_FAILURE() << "neither a record nor an error";
    return result ? std::string() : result.error;
}
inline std::string LoadError(const std::string& json, const char* name = "fixture") {
    return LoadError(Bytes(json), name);
}

inline std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    // With the variable unset, paths are relative to the working directory, so the tests then have
    // to run from the source root.
    return dir != nullptr ? dir : ".";
}

inline std::string ReadText(const std::string& path) {
    // Binary mode keeps level files byte for byte, without newline translation. A file that cannot
    // be opened reads as an empty string, with no error raised.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Cells(std::span<const RowCol> cells) {
    std::string s;
    for (const RowCol& c : cells) s += "(" + std::to_string(c.row) + "," + std::to_string(c.col) + ")";
    return s;
}

// A text dump of a record, for comparing two readings.
inline std::string Describe(const LevelData& d) {
    // Two records count as equal when this text is equal, so a new field is compared only once it
    // is printed here. Some lists, such as portals and ice, add just their length.
    std::ostringstream o;
    o << d.levelId << ' ' << d.seed << ' ' << d.steps << ' ' << d.rows << 'x' << d.cols << ' ' << d.levelType << ' '
      << d.minRow << d.maxRow << d.minCol << d.maxCol << " w";
    for (int w : d.startColorWeights) o << ' ' << w;
    for (const auto* g : {&d.map, &d.item, &d.stack, &d.canCageStack, &d.hBorder, &d.vBorder}) {
        o << " |";
        for (const auto& row : *g)
            for (int v : row) o << ' ' << v;
    }
    o << " targets";
    for (const auto& t : d.targets) o << ' ' << t.id << ':' << t.num;
    o << " produce";
    for (const auto& p : d.produce) {
        o << ' ' << p.row << ',' << p.col << ',' << p.groupId << ',' << p.fixedSequences.size() << ','
          << p.colorChances.size();
    }
    o << " groups";
    for (const auto& g : d.generatorGroups) {
        for (const auto& r : g.dropRules) {
            o << ' ' << r.moveStart << '-' << r.moveEnd << ':' << r.weights.size() << ':' << r.spawnLimits.size()
              << ':' << r.numberRules.size() << ':' << (r.containerRules ? r.containerRules->probabilitys.size() : 0);
        }
    }
    o << " portals " << d.portal.size() << " ice " << d.ice.size() << " dic";
    for (const auto& [key, list] : d.itemDataDic) {
        o << ' ' << key << '[';
        for (const auto& r : list) {
            // A dash marks a path that is absent; a path that is present but empty prints nothing,
            // so the two stay distinct.
            o << r->id << ';' << (r->path ? Cells(*r->path) : "-") << ';'
              << (r->dynamicPath ? Cells(*r->dynamicPath) : "-");
        }
        o << ']';
    }
    return o.str();
}

}  // namespace level_fixture
