#include "tools/shared/sample_screen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/resources.h"
#include "engine/touch_script.h"
#include "engine/ui_graphics.h"
#include "tools/shared/host_boot.h"
#include "tools/shared/line_writer.h"
#include "ui/framework/reuse_scroll_rect.h"
#include "ui/framework/zb_text.h"

namespace host {

namespace {

constexpr int kEntries = 12;
// Frames a fling gets to come to rest and snap. The steps below are screen
// pixels, at the host's screen size some five canvas units each.
constexpr int kSettleFrames = 600;

using engine::Vector2;

void Frame(engine::TouchScript& touches) {
    engine::FrameDriver::SetTouches(touches.Frame(kFrameDelta));
    engine::FrameDriver::RunFrame(kFrameDelta);
}

// A finger down at `at`, `moves` moves of `step` screen pixels, one per
// frame, then lifted while still moving: a fling.
void Fling(engine::TouchScript& touches, Vector2 at, float step, int moves) {
    touches.Down(0, at);
    Frame(touches);
    for (int i = 0; i < moves; ++i) {
        at.x += step;
        touches.MoveTo(0, at);
        Frame(touches);
    }
    touches.Up(0);
    Frame(touches);
}

bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

bool SampleScreen::Run(const std::string& name, std::ostream& out, std::string& error) {
    const std::string asset = "Sample/UI/" + name;
    const auto text = engine::Resources::LoadText(asset);
    if (!text) {
        error = "no sample screen " + asset;
        return false;
    }
    engine::GameObject* root = nullptr;
    try {
        nlohmann::json tree = engine::ParseJsonOrThrow(*text);
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        if (!errors.empty()) {
            error = asset + ": " + errors.front();
            return false;
        }
        root = engine::BuildObjectTree(tree, nullptr);
    } catch (const std::exception& e) {
        error = asset + ": " + e.what();
        return false;
    }
    auto* list = root ? root->GetComponentInChildren<ReuseScrollRect>() : nullptr;
    if (list == nullptr || !list->viewport || !list->content || !list->item()) {
        error = asset + ": no recycling list with a viewport, content and cell template";
        if (root) engine::Object::Destroy(root);
        return false;
    }
    // Each cell's label names its entry; which entries each cell has shown
    // tells the recycling.
    // The screen stays open after the run, and its list with it.
    struct Seen {
        std::map<const engine::GameObject*, std::set<int>> shown;
        int fills = 0;
    };
    auto seen = std::make_shared<Seen>();
    list->AddCellListener([seen](ReuseScrollItem* item) {
        ++seen->fills;
        seen->shown[item->gameObject()].insert(item->index());
        // The label's text names its entry in the player's language.
        if (auto* label = item->gameObject()->GetComponentInChildren<ZBText>()) {
            label->value = std::to_string(item->index());
            label->SetText();
        }
    });
    list->SetCellCount(kEntries);

    engine::TouchScript touches;
    const engine::Rect view = list->viewport->ScreenRect();
    const Vector2 centre{view.x + view.width / 2, view.y + view.height / 2};
    struct Gesture {
        float step;
        int moves;
    };
    // Leftwards far into the row, then back part of the way.
    const Gesture gestures[] = {{-8, 8}, {4, 6}};
    int number = 0;
    for (const Gesture& g : gestures) {
        Fling(touches, centre, g.step, g.moves);
        // At rest: no snap running and the content still for a frame.
        int settled = 0;
        for (float last = NAN; settled < kSettleFrames; ++settled) {
            Frame(touches);
            const float x = list->content->anchoredPosition.x;
            if (!list->isSnapping() && x == last) break;
            last = x;
        }
        std::vector<int> visible, live;
        for (const auto& cell : list->cells()) {
            if (!cell || !cell->activeSelf()) continue;
            const int index = cell->GetComponent<ReuseScrollItem>()->index();
            live.push_back(index);
            if (Overlaps(cell->GetComponent<engine::RectTransform>()->ScreenRect(), view)) visible.push_back(index);
        }
        std::sort(visible.begin(), visible.end());
        std::sort(live.begin(), live.end());
        int reused = 0;
        for (const auto& [cell, indices] : seen->shown)
            if (indices.size() > 1) ++reused;
        nlohmann::json line = {{"screen", name},
                               {"fling", ++number},
                               {"entries", kEntries},
                               {"cells", list->cells().size()},
                               {"cellWidth", list->CellWidth()},
                               {"live", live},
                               {"visible", visible},
                               {"contentX", list->content->anchoredPosition.x},
                               {"snapping", list->isSnapping()},
                               {"settledIn", settled},
                               {"reusedCells", reused},
                               {"fills", seen->fills}};
        tools::LineWriter::Write(out, line.dump());
    }
    return true;
}

}  // namespace host
