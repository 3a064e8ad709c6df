/*
 * Turns the text of a gesture order into checked steps and gives a step its short name. The text
 * is parsed as JSON, its outer shape is checked, then the steps are taken in order. The first
 * fault ends the reading with one message and no steps, so a caller never gets part of an order.
 * Nothing is kept between calls.
 */
#include "tools/shared/merge_gesture.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "merge/merge_const.h"

namespace tools {

namespace {

using nlohmann::json;

// A value as a message shows it: on one line, cut short, never throwing on
// text that is no UTF-8.
std::string Shown(const json& v) { return engine::JsonValueText(v); }

// A whole number from 0 below `limit`; false with the reason.
bool Cell(const json& v, int32_t limit, const char* what, int32_t& out, std::string& why) {
    // A number written 1.0 is held as floating point, so it is refused here like text would be.
    if (!v.is_number_integer()) {
        why = "a whole number, not " + Shown(v);
        return false;
    }
    // The parser keeps a number without a minus sign as unsigned. Comparing it in that type means
    // a huge one is not first turned into a negative.
    const bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() < static_cast<uint64_t>(limit)
                                                : v.get<int64_t>() >= 0 && v.get<int64_t>() < limit;
    if (!inRange) {
        why = Shown(v) + " is off the board (" + what + " 0 to " + std::to_string(limit - 1) + ")";
        return false;
    }
    // The range check comes first, so the narrowing loses nothing.
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

}  // namespace

std::string MergeGesture::Name() const {
    switch (kind) {
    case Tap: return "tap " + std::to_string(row) + " " + std::to_string(col);
    case Drag:
        return "drag " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(toRow) + " " +
               std::to_string(toCol);
    case Wait: break;
    }
    // The fraction is cut off: a wait of 1.5 is named "wait 1", and one of 0.5 "wait 0".
    return "wait " + std::to_string(static_cast<int64_t>(seconds));
}

// An empty "steps" array is a valid order and gives an empty list, not nullopt. `error` is left as
// it was when the reading succeeds.
std::optional<std::vector<MergeGesture>> MergeGesture::Read(std::string_view text, const std::string& name,
                                                            std::string& error) {
    json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) {
        error = name + ": not an object with a \"steps\" array (not JSON: " + why + ")";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = name + ": not an object with a \"steps\" array";
        return std::nullopt;
    }
    std::vector<MergeGesture> out;
    // Messages count steps from 0, so a fault in the third step reads "step 2".
    size_t index = 0;
    for (const json& s : doc["steps"]) {
        auto bad = [&](const std::string& why) {
            error = name + ": step " + std::to_string(index) + ": " + why;
            return std::nullopt;
        };
        // Must come before begin() is read, since an empty object has no first key. An object
        // holding both a tap and a wait is refused too.
        if (!s.is_object() || s.size() != 1) return bad("one of tap, drag or wait");
        const std::string& key = s.begin().key();
        const json& value = s.begin().value();
        MergeGesture g;
        if (key == "tap" || key == "drag") {
            const size_t n = key == "tap" ? 2 : 4;
            if (!value.is_array() || value.size() != n)
                return bad(key == "tap" ? "tap takes [row, col]" : "drag takes [row, col, toRow, toCol]");
            // In the order of the array's values. A tap fills the first two only, so its toRow and
            // toCol stay 0.
            int32_t* fields[] = {&g.row, &g.col, &g.toRow, &g.toCol};
            for (size_t i = 0; i < n; ++i) {
                const bool isRow = i % 2 == 0;
                std::string why;
                if (!Cell(value[i], isRow ? merge::MergeConst::MaxRow : merge::MergeConst::MaxCol, isRow ? "rows" : "columns",
                          *fields[i], why))
                    return bad(key + "[" + std::to_string(i) + "]: " + why);
            }
            g.kind = key == "tap" ? Tap : Drag;
        } else if (key == "wait") {
            // A value that is no number becomes NaN, which fails both comparisons below. The test
            // is negated for that reason: written as "below 0 or above the limit" it would let NaN
            // through.
            const double seconds = value.is_number() ? value.get<double>() : std::numeric_limits<double>::quiet_NaN();
            if (!(seconds >= 0 && seconds <= kMaxWaitSeconds))
                return bad("wait: seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ", not " +
                           Shown(value));
            g.kind = Wait;
            g.seconds = seconds;
        } else {
            return bad("unknown step " + Shown(json(key)));
        }
        out.push_back(g);
        ++index;
    }
    return out;
}

}  // namespace tools
