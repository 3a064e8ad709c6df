/*
 * Keeps a running percent sum per colour and sends an event only when a sum crosses 100, upwards
 * or downwards. Init creates the sums and the share table once, then registers three observers
 * whose handlers take a furniture id out of the event and look up its share. The inquiry handler
 * puts its answer into the event itself. Before the first Init no sum can change, and Clear
 * removes only the observers, so a later Init goes on from the old sums.
 */
#include "storyworld/furniture/furniture_color_manager.h"

#include <any>

#include "runtime/core/game_event_def.h"

namespace storyworld {

using Core::Event::GameEvent;
using Core::Event::GameEventDef;

FurnitureColorManager::FurnitureColorManager(config::FlatbufferObjManager& manager, Core::Event::EventManager* bus)
    : _manager(manager), _bus(bus) {}

// The observers capture this, so they must leave the bus before the object is gone.
FurnitureColorManager::~FurnitureColorManager() { Clear(); }

Core::Event::EventManager& FurnitureColorManager::Bus() const { return _bus ? *_bus : *Core::Event::EventManager::Instance(); }

void FurnitureColorManager::Init() {
    if (!_furnitureColorAll) _furnitureColorAll = std::make_unique<std::map<int32_t, int32_t>>();
    if (!_furnitureColorConfig) {
        _furnitureColorConfig = std::make_unique<tables::AreaColorMap>();
        _furnitureColorConfig->Init(_manager);
    }
    auto& bus = Bus();
    // Handle 0 means not registered; the check keeps a second Init from adding observers that
    // would count every furniture twice.
    if (_onFurnitureEnterHandle == 0)
        _onFurnitureEnterHandle = bus.RegisterObserver(GameEventDef::FurnitureEnter, [this](GameEvent& e) { OnFurnitureEnter(e); });
    if (_onFurnitureExitFurHandle == 0)
        _onFurnitureExitFurHandle = bus.RegisterObserver(GameEventDef::FurnitureExit, [this](GameEvent& e) { OnFurnitureExit(e); });
    if (_onInquireFurnitureHandle == 0)
        _onInquireFurnitureHandle =
            bus.RegisterObserver(GameEventDef::InquireFurniture, [this](GameEvent& e) { OnInquireFurniture(e); });
}

void FurnitureColorManager::Clear() {
    auto& bus = Bus();
    for (uint32_t* h : {&_onFurnitureEnterHandle, &_onFurnitureExitFurHandle, &_onInquireFurnitureHandle}) {
        if (*h != 0) bus.UnRegisterObserver(*h);
        *h = 0;
    }
}

// any_cast matches the exact type only, so both integer widths are tried. On false, fid keeps its
// old value.
bool FurnitureColorManager::FidOf(const GameEvent& e, int64_t& fid) {
    if (e.Data().empty()) return false;
    const std::any& a = e.Data()[0];
    if (const auto* v = std::any_cast<int64_t>(&a)) return (fid = *v), true;
    if (const auto* v = std::any_cast<int32_t>(&a)) return (fid = *v), true;
    return false;
}

void FurnitureColorManager::OnFurnitureEnter(GameEvent& e) {
    int64_t fid = 0;
    if (FidOf(e, fid)) AddColor(fid);
}

void FurnitureColorManager::OnFurnitureExit(GameEvent& e) {
    int64_t fid = 0;
    if (FidOf(e, fid)) DelColor(fid);
}

void FurnitureColorManager::OnInquireFurniture(GameEvent& e) {
    int64_t fid = 0;
    bool has = FidOf(e, fid) && _furnitureColorConfig && _furnitureColorConfig->Find(fid) != nullptr;
    e.AddData(has);
}

void FurnitureColorManager::AddColor(int64_t fid) {
    const tables::AreaColorShare* share = _furnitureColorConfig ? _furnitureColorConfig->Find(fid) : nullptr;
    if (!share || !_furnitureColorAll) return;
    // A colour seen for the first time starts at 0.
    int32_t& sum = (*_furnitureColorAll)[share->colorId];
    int32_t old = sum;
    sum = old + share->percent;
    // Going from 60 to 100 sends the event; going on from 100 to 170 does not, because old is
    // already 100.
    if (sum >= 100 && old < 100) Bus().DispatchEvent(GameEventDef::FurnitureColorEnter, share->colorId);
}

void FurnitureColorManager::DelColor(int64_t fid) {
    const tables::AreaColorShare* share = _furnitureColorConfig ? _furnitureColorConfig->Find(fid) : nullptr;
    if (!share || !_furnitureColorAll) return;
    auto it = _furnitureColorAll->find(share->colorId);
    if (it == _furnitureColorAll->end()) return;
    int32_t old = it->second;
    it->second = old - share->percent;
    // From 170 down to 169 stays silent, from 169 to 99 sends the exit.
    if (it->second < 100 && old >= 100) Bus().DispatchEvent(GameEventDef::FurnitureColorExit, share->colorId);
}

int32_t FurnitureColorManager::ColorPercent(int32_t color) const {
    if (!_furnitureColorAll) return 0;
    auto it = _furnitureColorAll->find(color);
    return it == _furnitureColorAll->end() ? 0 : it->second;
}

}  // namespace storyworld
