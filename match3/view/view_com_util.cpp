/*
 * Copies a sprite pointer out of a list after a range check, logging the index and list size when
 * the check fails.
 */
#include "match3/view/view_com_util.h"

#include <string>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

bool SpriteAt(const SpriteList& list, int32_t index, std::string_view who, SpritePtr& out) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        std::string m(who);
        m += " 图片下标越界: ";
        m += std::to_string(index);
        m += " / ";
        m += std::to_string(list.size());
        Match3LogBridge::LogError(m);
        // out keeps its earlier value; an empty list always ends here.
        return false;
    }
    out = list[static_cast<size_t>(index)];
    return true;
}

}  // namespace Core
