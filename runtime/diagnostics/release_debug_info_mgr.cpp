/*
 * Lays out the overlay by walking the messages with a cursor that moves down and wraps into a new
 * column. Each enabled message is given the shared scale and draws itself in the same pass, so the
 * returned items follow the drawing order.
 */
#include "runtime/diagnostics/release_debug_info_mgr.h"

#include <algorithm>

#include "engine/screen.h"

namespace Global {

void ReleaseDebugInfoMgr::AddReleaseDebugInfo(std::shared_ptr<IReleaseDebugInfoMsg> msg) {
    // The function is no template, so the branch not taken is still checked by the compiler.
    if constexpr (!isOpen) {
        (void)msg;
        return;
    } else {
        if (msg) Instance()->_msgs.push_back(std::move(msg));
    }
}

std::vector<ReleaseDebugInfoMgr::GuiItem> ReleaseDebugInfoMgr::OnGUI() {
    std::vector<GuiItem> out;
    if (_isAwake) out.push_back({"Toggle", _isShowToggerRect});
    if (!_isShow) return out;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    float x = _isShowToggerRect.x;
    float y = _isShowToggerRect.y + _isShowToggerRect.height;
    float widestRight = x;
    for (const auto& msg : _msgs) {
        if (!msg || !msg->IsEnabled()) continue;
        const float w = rate * static_cast<float>(msg->Width());
        const float h = rate * static_cast<float>(msg->Height());
        // A box that would pass the bottom edge starts a new column at the top. The column begins
        // right of the widest box so far: after boxes 200 and 120 wide at x 0, it starts at 200.
        if (y + h > screenHeight) {
            x = widestRight;
            y = 0;
        }
        out.push_back({"Box", {x, y, w, h}});
        msg->Rate(rate);
        msg->OnGui();
        widestRight = std::max(widestRight, x + w);
        y += h;
    }
    return out;
}

}  // namespace Global
