#pragma once
// The merge program's gesture order: {"steps": [{"tap": [row, col]},
// {"drag": [row, col, toRow, toCol]}, {"wait": seconds}, ...]}, read and
// checked whole before anything is played.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct MergeGesture {
    enum Kind { Tap, Drag, Wait } kind = Tap;
    int32_t row = 0, col = 0, toRow = 0, toCol = 0;
    double seconds = 0;

    // Longest wait: a day.
    static constexpr double kMaxWaitSeconds = 86400;

    // How the frame lines name it: "tap 0 0", "drag 1 0 1 1", "wait 130".
    std::string Name() const;

    // The steps of an order's text; nothing with `error` naming the step and
    // the field ("<name>: step 3: tap[1]: ...") when any step is not one.
    static std::optional<std::vector<MergeGesture>> Read(std::string_view text, const std::string& name,
                                                         std::string& error);
};

}  // namespace tools
