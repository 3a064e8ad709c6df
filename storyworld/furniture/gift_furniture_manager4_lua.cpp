#include "storyworld/furniture/gift_furniture_manager4_lua.h"

#include <cstdlib>

#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/furniture/gift_furniture_manager.h"

namespace storyworld {

namespace {

using Row = Gift::GiftFurniture;
using Manager = GiftFurnitureManager;

// The manager when the registry holds one (live or pending), else null.
std::shared_ptr<Manager> Guarded() {
    if (!Global::Singleton::IsCreateInstance<Manager>()) return nullptr;
    return Global::Singleton::GetInstance<Manager>();
}
std::shared_ptr<Manager> Creating() { return Global::Singleton::GetInstance<Manager>(); }

std::string Text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

const Row* RowOf(Manager& m, int32_t giftId) { return m.GetGiftFurnitureTableData(m.GetGetGiftFurnitureIndex(giftId)); }

struct GiftFurnitureManager4Lua {};

}  // namespace

void InstallGiftFurnitureBindings(Lua::Env& env) {
    Lua::Class<Row>(env, "GiftFurniture")
        .Property("FurnitureGiftID", [](Row* r) { return r->FurnitureGiftID(); })
        .Property("FurnitureIDsLength", [](Row* r) { return r->FurnitureIDs() ? static_cast<int32_t>(r->FurnitureIDs()->size()) : 0; })
        .Property("ThreeInOnePreview", [](Row* r) { return r->ThreeInOnePreview(); })
        .Property("ThreeInOneUnlockTipsID", [](Row* r) { return r->ThreeInOneUnlockTipsID(); })
        .Property("ThreeInOneTipsID", [](Row* r) { return r->ThreeInOneTipsID(); })
        .Property("Area", [](Row* r) { return r->Area(); })
        .Property("CornerMarkIcon", [](Row* r) { return Text(r->CornerMarkIcon()); })
        .Property("CornerMarkModule", [](Row* r) { return r->CornerMarkModule(); })
        .Property("FurnitureIcon", [](Row* r) { return Text(r->FurnitureIcon()); })
        .Property("FurnitureIconPath", [](Row* r) { return Text(r->FurnitureIconPath()); })
        .Method("FurnitureIDs", [](Row* r, int32_t j) -> int64_t {
            return r->FurnitureIDs() && j >= 0 && j < static_cast<int32_t>(r->FurnitureIDs()->size())
                       ? r->FurnitureIDs()->Get(static_cast<flatbuffers::uoffset_t>(j))
                       : 0;
        });
    Lua::Class<GiftFurnitureManager4Lua>(env, "GiftFurnitureManager4Lua")
        .Static("Acquired", [](int32_t g) { auto m = Guarded(); return m ? m->Acquired(g) : false; })
        .Static("IsAcquired", [](int32_t g) { auto m = Guarded(); return m ? m->IsAcquired(g) : false; })
        .Static("IsInitialized", [] { auto m = Guarded(); return m ? m->IsInitialized() : false; })
        .Static("IsCanPreview", [](int32_t g) { auto m = Guarded(); return m ? m->IsCanPreview(std::abs(g)) : false; })
        .Static("ForceUnlockFn4Gift", [](int32_t g, bool mutex) { if (auto m = Guarded()) m->ForceUnlockFn4Gift(g, mutex); })
        .Static("ForceSelectFs4Gift", [](int32_t g) { if (auto m = Guarded()) m->ForceSelectFs4Gift(g); })
        .Static("ChangeFurnitureState", [](int64_t fid) { if (Guarded()) Manager::ChangeFurnitureState(fid); })
        .Static("ResetDataButArchive", [] { if (auto m = Guarded()) m->ResetDataButArchive(); })
        .Static("GetGiftFurnitureState",
                [](int64_t fid) {
                    auto m = Guarded();
                    if (!m) return std::vector<int32_t>{0, 0};
                    Int2State s = m->GetGiftFurnitureState(fid);
                    return std::vector<int32_t>{s.x, s.y};
                })
        .Static("GetGiftFurnitureIDsArray",
                [](int32_t g) -> std::optional<std::vector<int64_t>> {
                    const Row* r = RowOf(*Creating(), g);
                    if (!r) return std::vector<int64_t>{};
                    if (!r->FurnitureIDs()) return std::nullopt;
                    return std::vector<int64_t>(r->FurnitureIDs()->begin(), r->FurnitureIDs()->end());
                })
        .Static("GetGiftFurnitureIDsLength",
                [](int32_t g) {
                    const Row* r = RowOf(*Creating(), g);
                    return r && r->FurnitureIDs() ? static_cast<int32_t>(r->FurnitureIDs()->size()) : 0;
                })
        .Static("GetCurGiftFurnitureID",
                [](int32_t g, int32_t index) -> int64_t {
                    const Row* r = RowOf(*Creating(), g);
                    if (!r || !r->FurnitureIDs() || index < 0 || index >= static_cast<int32_t>(r->FurnitureIDs()->size())) return 0;
                    return r->FurnitureIDs()->Get(static_cast<flatbuffers::uoffset_t>(index));
                })
        .Static("GetCurBuildTimeline",
                [](int32_t g, int32_t index) {
                    const Row* r = RowOf(*Creating(), g);
                    if (!r || !r->GiftBuildTimeline() || index < 0 || index >= static_cast<int32_t>(r->GiftBuildTimeline()->size()))
                        return std::string();
                    return Text(r->GiftBuildTimeline()->Get(static_cast<flatbuffers::uoffset_t>(index)));
                })
        .Static("GetGiftIdByIndex",
                [](int32_t index) {
                    const Row* r = index < 0 ? nullptr : Creating()->GetGiftFurnitureTableData(index);
                    return r ? r->FurnitureGiftID() : 0;
                })
        .Static("GetGiftFurnitureTableDataByIndex",
                [](int32_t index) -> Row* {
                    auto m = Creating();
                    return index < 0 || !m->IsInitialized() ? nullptr : const_cast<Row*>(m->GetGiftFurnitureTableData(index));
                })
        .Static("GetGiftFurnitureTableData", [](int32_t g) { return const_cast<Row*>(RowOf(*Creating(), g)); })
        .Static("GetGiftFurnitureTableLength", [] { auto m = Guarded(); return m ? m->GetGiftFurnitureTableDataLength() : 0; })
        .Static("SetCanLongTap", [](bool on) { LongTapFurnitureHelper::ActiveLongTapFurniture = on; })
        .Static("GetFurnitureIcon",
                [](int32_t g) -> std::optional<std::string> {
                    auto m = Guarded();
                    if (!m) return std::nullopt;
                    const Row* r = RowOf(*m, g);
                    return "Assets/" + (r ? Text(r->FurnitureIconPath()) : "") + "/" + (r ? Text(r->FurnitureIcon()) : "") + ".png";
                })
        .Static("GetFurnitureArea",
                [](int32_t g) -> std::optional<int32_t> {
                    auto m = Guarded();
                    const Row* r = m ? RowOf(*m, g) : nullptr;
                    if (!r) return std::nullopt;
                    return r->Area();
                })
        .Static("GetThreeInOneTipsID",
                [](int32_t g) -> std::optional<int32_t> {
                    auto m = Guarded();
                    const Row* r = m ? RowOf(*m, g) : nullptr;
                    if (!r) return std::nullopt;
                    return r->ThreeInOneTipsID();
                })
        .Static("GetCornerMarkIcon", [](int32_t g) -> std::optional<std::string> {
            auto m = Guarded();
            const Row* r = m ? RowOf(*m, g) : nullptr;
            if (!r) return std::nullopt;
            return Text(r->CornerMarkIcon());
        });
}

}  // namespace storyworld
