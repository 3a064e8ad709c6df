#pragma once
// The JSON scripts the headless home plays, read and checked whole before
// anything runs: the touch script of --touches, the operator calls of --ops
// (one a line) and the tour of --tour (one step a line). Every field is
// checked for its type and range, and a key a step does not take is refused;
// a fault names the step (or line) and the field. What a reader returns is
// typed, so playing a script reads no JSON and cannot throw on a value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace home_scripts {

// Scripts nest a few levels; deeper text is refused before it is parsed.
constexpr size_t kMaxDepth = 32;

struct Cell {
    int32_t x = 0, y = 0;
};
struct Point {
    float x = 0, y = 0;
};
struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One step of a touch script: {"op": name, ...}.
struct TouchStep {
    std::string op;
    nlohmann::json raw;                // the step as written (the feature steps read it)
    std::optional<Cell> cell, from, to;
    std::vector<Cell> cells;           // stroke
    bool on = true;                    // editMode
    float seconds = 0.6f;              // longPress
    int32_t steps = 6;                 // drag
    uint64_t object = 0, func = 0;     // create
    int32_t count = 1, price = 0, currency = 1;
    bool bought = false;
    uint32_t kind = 0, asset = 0;      // terrain
    bool confirm = true;               // endTerrain
    int32_t frames = 1;                // frames: n
    int32_t wallpaper = 0;             // wallpaper: the style id brushed over "cells"
};

// The steps; nothing, with the fault ("step 3 (tap): cell: ..."), for a
// script that is no touch script.
std::optional<std::vector<TouchStep>> ReadTouchScript(std::string_view text, std::string& error);

// One operator call: {"op": name, ...}.
struct OpsCall {
    std::string op;
    nlohmann::json raw;  // the call as written, printed with its answer
    std::optional<int32_t> type;
    std::optional<Cell> cell;
    std::optional<Box> box;
    std::optional<Point> at;
    uint64_t filter = 0;
    bool water = false, force = false;
    std::optional<int32_t> state, wallpaperId;
};

// One line of a call file: its number, and the call or the fault.
struct OpsLine {
    int line = 0;
    std::optional<OpsCall> call;
    std::string error;
};

// Every line that is not blank, each a call or a fault naming the field.
std::vector<OpsLine> ReadOpsScript(std::string_view text);

// One step of a tour, its parts in the order they run.
struct TourStep {
    int line = 0;
    std::optional<double> wait;  // seconds on the virtual clock
    std::optional<int32_t> world;
    std::optional<std::string> lua;
    std::optional<Point> tap;
    std::optional<Point> touch;  // a touch start on the touch service, no tap
    struct Seed {
        int32_t plant = 0;
        Point over;
    };
    std::optional<Seed> seed;
    std::optional<Point> harvest;
    struct Storage {
        uint64_t object = 0, func = 0;
        int32_t count = 1;
        Point at, move;
    };
    std::optional<Storage> storage;
    struct Piece {
        Point to;
        int32_t dir = 0;
    };
    std::optional<Piece> piece;
    std::optional<std::pair<int64_t, int64_t>> fund;
    bool tapFund = false;
    std::optional<std::string> report;
};

// The steps of the lines that are not blank; nothing, with the fault
// ("step 4: wiat: not a step key ..."), for a file that is no tour.
std::optional<std::vector<TourStep>> ReadTour(std::string_view text, std::string& error);

}  // namespace home_scripts
