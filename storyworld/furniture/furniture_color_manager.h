#pragma once
// Sums, per area colour, the shares of the furniture standing in the world and
// announces when a colour becomes whole (4027) and stops being whole (4028).
// Shares are summed in integer percent: float tenths never add up to exactly 1.

#include <cstdint>
#include <map>
#include <memory>

#include "runtime/core/event_manager.h"
#include "tables/fid_tables.h"

namespace storyworld {

class FurnitureColorManager {
public:
    explicit FurnitureColorManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance(),
                                   Core::Event::EventManager* bus = nullptr);
    ~FurnitureColorManager();
    FurnitureColorManager(const FurnitureColorManager&) = delete;
    FurnitureColorManager& operator=(const FurnitureColorManager&) = delete;

    void Init();
    void Clear();
    void AddColor(int64_t fid);
    void DelColor(int64_t fid);
    void OnFurnitureEnter(Core::Event::GameEvent& e);
    void OnFurnitureExit(Core::Event::GameEvent& e);
    void OnInquireFurniture(Core::Event::GameEvent& e);

    // The present sum of a colour in percent; 0 when none appeared.
    int32_t ColorPercent(int32_t color) const;

private:
    Core::Event::EventManager& Bus() const;
    static bool FidOf(const Core::Event::GameEvent& e, int64_t& fid);

    config::FlatbufferObjManager& _manager;
    Core::Event::EventManager* _bus;
    std::unique_ptr<tables::AreaColorMap> _furnitureColorConfig;
    std::unique_ptr<std::map<int32_t, int32_t>> _furnitureColorAll;
    uint32_t _onFurnitureEnterHandle = 0;
    uint32_t _onFurnitureExitFurHandle = 0;
    uint32_t _onInquireFurnitureHandle = 0;
};

}  // namespace storyworld
