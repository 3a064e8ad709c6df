#pragma once
// The fixed table of the view's clip executors, one class per clip kind, and
// its installation into the registry (once, before the first level's clips).

#include <cstddef>

#include "match3/view/view_exec_clip_system.h"

namespace Core {

class ViewExecClipTypes {
public:
    static const ViewExecClipType* Types();
    static std::size_t Count();
    // Fills the registry from the table; later calls change nothing.
    static void Install();
};

}  // namespace Core
