#pragma once
// A machine tool along a path of cells: hits cut it back, it retracts one
// shown cell at a time, making goods for each, and goes with its piping when
// only its head is left.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/items/group_member_items.h"

namespace Core {

class GameItem;

class MachineToolGroup : public IMachineToolItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    const std::vector<RowCol>& Paths() const override { return m_paths; }
    const std::vector<RowCol>& AniPaths() const { return m_aniPaths; }
    // Index of the cell's last place on the path, minus 1, at least 0.
    int32_t CalculateLevel(RowCol cell) const override;
    // After every hit on the tool (its level already set from the hit cell).
    void onHit() override;
    // The piping's view, after the tool's.
    void initPipingItemView() override;
    void Release();
    void Play(int32_t count);
    void DestroyMachineTool(int32_t len);
    GameItem* tool() const { return m_machineTool.get(); }
    GameItem* piping() const { return m_machineToolPiping.get(); }
    bool isDead() const { return m_isDead; }
    bool playing() const { return m_playing; }

private:
    std::vector<RowCol> m_paths;
    std::vector<RowCol> m_aniPaths;
    bool m_playing = false;
    bool m_isDead = false;
    std::shared_ptr<GameItem> m_machineTool;
    std::shared_ptr<GameItem> m_machineToolPiping;
};

}  // namespace Core
