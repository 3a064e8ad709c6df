#pragma once
// The authoring side of level files: a level written as JSON against the
// level schema becomes a level file, and a level file prints back as JSON.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LevelData;

class LevelDataJson {
public:
    // The level schema text the converters parse.
    static std::string_view SchemaText();

    // JSON to level file bytes. With forceDefaults every scalar is written even
    // when it holds its default (as the content build does). A value of the
    // wrong kind or one its field cannot hold fails naming its field
    // ("Produce[1].Row: expected a number", "Targets[0].Delay: 1e+39 is out of
    // range for a float"); text that is no JSON (1e400 among it) with where it
    // stops. The error names no file: the caller names the file it read.
    static bool ToBinary(std::string_view json, std::vector<uint8_t>& out, std::string& error,
                         bool forceDefaults = true);

    // What a new level file must also meet beyond what the reader checks,
    // because the board would refuse or misread it later: a Map with at least
    // one cell, all of them inside the level's Rows by Cols; no grid larger
    // than the board (9 by 12, HBorder 10 by 12, VBorder 9 by 13); a ColorCount
    // of 0 or more. False with the field and the problem in `error`.
    static bool CheckForBoard(const LevelData& level, std::string& error);

    // Level file bytes to indented strict JSON; the bytes are verified first.
    static bool ToJson(std::span<const uint8_t> bytes, std::string& json, std::string& error);
};
