/*
 * Keeps two copies of one path: m_paths holds the cells the tool still occupies, m_aniPaths the
 * cells still shown, and the second catches up with the first. A hit shortens m_paths at once,
 * closes the cut cells to falls and starts Release. Release takes one cell off m_aniPaths, opens
 * it to falls again and re-arms itself by timer until both lengths agree. When the shown length
 * comes down to 1, the tool and its piping are destroyed.
 */
#include "match3/effects/groups/machine_tool_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/dir_utility.h"
#include "match3/effects/groups/group_timers.h"
#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/level/item_data.h"

namespace Core {

void MachineToolGroup::Init(const ItemGroupInitData& data) {
    pathData = data.record;
    if (data.record != nullptr && data.record->path.has_value() && !data.record->path->empty())
        initPathItems(*data.record->path);
}

void MachineToolGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || cells.empty() || pathData == nullptr) return;
    m_playing = m_isDead = false;
    m_paths.assign(cells.begin(), cells.end());
    m_aniPaths.assign(cells.begin(), cells.end());
    const int32_t direction =
        cells.size() > 1 ? static_cast<int32_t>(DirUtility::GetToTargetAroundDir(cells[0], cells[1])) : 0;
    CoverSpec spec;
    spec.type = ItemType::MachineTool;
    spec.row = pathData->row;
    spec.col = pathData->col;
    spec.direction = direction;
    // The head at index 0 is not counted, so a path of 5 cells starts at level 4.
    spec.level = static_cast<int32_t>(cells.size()) - 1;
    m_machineTool = std::dynamic_pointer_cast<GameItem>(CoverKinds::Make(spec));
    if (m_machineTool == nullptr) return;
    m_machineTool->InitGroup(this);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = logic->getCell(cells[i]);
        if (cell == nullptr) continue;
        // The tool itself keeps pieces out of the cells it lies on; a cell is
        // closed to falls only from its cut until the shown tool leaves it.
        cell->addItem(m_machineTool.get());
    }
    spec.type = ItemType::MachineToolPiping;
    m_machineToolPiping = std::dynamic_pointer_cast<GameItem>(CoverKinds::Make(spec));
    if (m_machineToolPiping != nullptr) {
        if (auto* stack = dynamic_cast<StackItem*>(m_machineTool.get())) stack->setSubItem(m_machineToolPiping.get());
        m_machineToolPiping->setItemState(ItemState::Init);
        m_machineToolPiping->setItemState(ItemState::None);
    }
    m_machineTool->InitGroup(this);
}

int32_t MachineToolGroup::CalculateLevel(RowCol cell) const {
    // The search runs from the back, so a cell that the path crosses twice counts by its later
    // place. Index 3 gives level 2, and onHit then keeps the 3 cells 0 to 2, which cuts the hit
    // cell too. A cell off the path gives 0, like the head.
    for (std::size_t i = m_paths.size(); i-- > 0;)
        if (m_paths[i] == cell) return std::max(static_cast<int32_t>(i) - 1, 0);
    return 0;
}

void MachineToolGroup::onHit() {
    GameLogic* logic = GameLogic::Instance;
    if (m_machineTool == nullptr || logic == nullptr) return;
    const int32_t keep = m_machineTool->level() + 1;
    // At least the head stays on the path, even at level 0.
    while (static_cast<int32_t>(m_paths.size()) > std::max(keep, 1)) {
        const RowCol cut = m_paths.back();
        m_paths.pop_back();
        if (GameCell* cell = logic->getCell(cut)) {
            cell->removeItem(m_machineTool.get(), true);
            // Each cut adds one fall lock, which Release takes off when it drops the same cell
            // from the shown path.
            cell->forbidFallAdd();
        }
    }
    if (m_machineToolPiping != nullptr) m_machineToolPiping->setLevel(m_machineToolPiping->level() - 1);
    Release();
}

void MachineToolGroup::initPipingItemView() {
    if (m_machineToolPiping != nullptr) m_machineToolPiping->initView();
}

void MachineToolGroup::Release() {
    GameLogic* logic = GameLogic::Instance;
    // A hit during a running step changes nothing here: the step's MoveTime timer calls Release
    // again and finds the new cuts.
    if (m_playing || m_isDead || logic == nullptr || m_aniPaths.size() <= m_paths.size()) return;
    m_playing = true;
    const RowCol last = m_aniPaths.back();
    m_aniPaths.pop_back();
    if (GameCell* cell = logic->getCell(last)) cell->forbidFallSub();
    // With 5 cells shown and 3 kept, this step leaves 4 shown, plays 3 and makes goods for 4; the
    // next leaves 3 and the chain stops.
    Play(static_cast<int32_t>(m_aniPaths.size()) - 1);
    const int32_t len = static_cast<int32_t>(m_aniPaths.size());
    std::shared_ptr<GameItem> tool = m_machineTool;
    // The length is captured by value because later steps shorten m_aniPaths, and the shared
    // pointer keeps the tool alive until the goods are made.
    GroupTimers::Later(GameLogic::GetCustomData(ItemType::MachineTool, "HitTime"), [this, tool, len] {
        if (auto* maker = dynamic_cast<IMachineToolItem*>(tool.get())) maker->GenGoods(len);
        DestroyMachineTool(len);
    });
    GroupTimers::Later(GameLogic::GetCustomData(ItemType::MachineTool, "MoveTime"), [this] {
        // The flag must be cleared first, or Release would return at its guard and the chain would
        // end early.
        m_playing = false;
        Release();
    });
}

void MachineToolGroup::Play(int32_t count) {
    if (auto* tool = dynamic_cast<IMachineToolItem*>(m_machineTool.get())) tool->Play(count);
}

void MachineToolGroup::DestroyMachineTool(int32_t len) {
    if (len != 1 || m_isDead || m_machineTool == nullptr) return;
    m_isDead = true;
    if (m_machineToolPiping != nullptr) m_machineToolPiping->RunDestroy(HitProperty(), false, false);
    m_machineTool->RunDestroy(HitProperty(), false, true);
}

}  // namespace Core
