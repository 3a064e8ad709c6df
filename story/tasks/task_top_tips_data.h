#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace story {

// What the task pop-up over a dialog line shows: the tasks a line names and their icons.
struct TaskTopTipsData {
    int32_t titleId = 1415;
    // The dialog-view position of the line's first highlighted NPC, else of its first speaker.
    int32_t position = 0;
    std::vector<int32_t> taskIds;
    // The TaskIcon of each listed task, in the same order.
    std::vector<std::string> icons;
};

}  // namespace story
