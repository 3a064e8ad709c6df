#pragma once
// The authoring side of level files: a level written as JSON against the
// level schema becomes a level file, and a level file prints back as JSON.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LevelDataJson {
public:
    // The level schema text the converters parse.
    static std::string_view SchemaText();

    // JSON to level file bytes. With forceDefaults every scalar is written even
    // when it holds its default (as the content build does).
    static bool ToBinary(std::string_view json, std::vector<uint8_t>& out, std::string& error,
                         bool forceDefaults = true);

    // Level file bytes to indented strict JSON; the bytes are verified first.
    static bool ToJson(std::span<const uint8_t> bytes, std::string& json, std::string& error);
};
