/*
 * Lets Lua scripts query and drive the gift furniture manager, and read gift table rows, through
 * static functions on one Lua class. A call first finds the manager, either with Guarded, which
 * never brings one into being, or with Creating, which does; calls about a gift's table data then
 * go from gift id to row through RowOf. Missing managers, rows and fields are turned into nil,
 * false, 0 or empty values, so a script gets an ordinary value instead of a null dereference.
 * Which of these it gets differs between functions, and scripts may depend on the difference.
 */
#include "storyworld/furniture/gift_furniture_manager4_lua.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/furniture/gift_furniture_display_asset_controller.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "tables/table_accessor.h"

namespace storyworld {

namespace {

using Row = Gift::GiftFurniture;
using Manager = GiftFurnitureManager;

// The manager when the registry holds one (live or pending), else null.
std::shared_ptr<Manager> Guarded() {
    // The check comes first because GetInstance creates the object when there is none; without it,
    // a mere question from a script would bring a manager to life.
    if (!Global::Singleton::IsCreateInstance<Manager>()) return nullptr;
    return Global::Singleton::GetInstance<Manager>();
}
// A manager created here has not been given its tables by this call, so row lookups that follow
// must still cope with a null row.
std::shared_ptr<Manager> Creating() { return Global::Singleton::GetInstance<Manager>(); }

// Absent text becomes an empty string, for results that are always strings or are joined into a
// path. Field is the counterpart that keeps "absent" visible as nil.
std::string Text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
// A row's text field; nil when the row has none.
std::optional<std::string> Field(const flatbuffers::String* s) {
    if (!s) return std::nullopt;
    return s->str();
}

// Two steps: gift id to row position, then position to row. An unknown id comes out as null, so
// whoever uses the result has to handle that.
const Row* RowOf(Manager& m, int32_t giftId) { return m.GetGiftFurnitureTableData(m.GetGetGiftFurnitureIndex(giftId)); }

// An empty tag type; it exists only to give the static functions a Lua class to hang on.
struct GiftFurnitureManager4Lua {};

using Icons = GiftFurnitureDisplayAssetController;
using Sprite = Icons::Sprite;

// The manager's icon loads when the manager exists and has them, else null.
Icons* GuardedIcons() {
    // Two things can be missing, the manager or its icon loads, and both come back as null, so
    // callers need one check.
    auto m = Guarded();
    return m ? m->DisplayAssetController() : nullptr;
}

}  // namespace

// None of the callbacks registered here captures anything; each looks the manager up again when it
// is called. The bindings therefore stay usable after the singleton is destroyed and created anew,
// and can be installed before it exists.
void InstallGiftFurnitureBindings(Lua::Env& env) {
    Lua::Class<Row>(env, "GiftFurniture")
        .Property("FurnitureGiftID", [](Row* r) { return r->FurnitureGiftID(); })
        .Property("FurnitureIDsLength", [](Row* r) { return r->FurnitureIDs() ? static_cast<int32_t>(r->FurnitureIDs()->size()) : 0; })
        .Property("ThreeInOnePreview", [](Row* r) { return r->ThreeInOnePreview(); })
        .Property("ThreeInOneUnlockTipsID", [](Row* r) { return r->ThreeInOneUnlockTipsID(); })
        .Property("ThreeInOneTipsID", [](Row* r) { return r->ThreeInOneTipsID(); })
        .Property("Area", [](Row* r) { return r->Area(); })
        .Property("CornerMarkIcon", [](Row* r) { return Field(r->CornerMarkIcon()); })
        .Property("CornerMarkModule", [](Row* r) { return r->CornerMarkModule(); })
        .Property("FurnitureIcon", [](Row* r) { return Field(r->FurnitureIcon()); })
        .Property("FurnitureIconPath", [](Row* r) { return Field(r->FurnitureIconPath()); })
        .Property("ResFurniture", [](Row* r) { return Field(r->Res_furniture()); })
        .Property("FurnitureRewardPath", [](Row* r) { return Field(r->FurnitureRewardPath()); })
        .Property("FurnitureUpgradeGroupIDs", [](Row* r) { return tables::Values(r->FurnitureUpgradeGroupIDs()); })
        .Property("FurnitureUpgradeLevels", [](Row* r) { return tables::Values(r->FurnitureUpgradeLevels()); })
        .Property("PreviewCameraPos", [](Row* r) { return tables::Values(r->PreviewCameraPos()); })
        .Property("GiftBuildTimeline",
                  [](Row* r) {
                      // Builds a fresh list for each read, so changes a script makes to it do not
                      // reach the table. A row without timelines gives an empty list, not nil.
                      std::vector<std::string> out;
                      if (r->GiftBuildTimeline())
                          for (const flatbuffers::String* s : *r->GiftBuildTimeline()) out.push_back(Text(s));
                      return out;
                  })
        // A copy of FurnitureIDs; nil when the row has none.
        .Method("GetFurnitureIDsArray",
                [](Row* r) -> std::optional<std::vector<int64_t>> {
                    // A missing vector is a null pointer in FlatBuffers and must not reach
                    // tables::Values here, since nil is the wanted answer.
                    if (!r->FurnitureIDs()) return std::nullopt;
                    return tables::Values(r->FurnitureIDs());
                })
        .Method("FurnitureIDs", [](Row* r, int32_t j) -> int64_t {
            // The index counts from 0, unlike Lua lists. The sign test has to precede the cast to
            // unsigned, where -1 would turn into 4294967295. Outside the range the result is 0.
            return r->FurnitureIDs() && j >= 0 && j < static_cast<int32_t>(r->FurnitureIDs()->size())
                       ? tables::At(r->FurnitureIDs(), static_cast<uint32_t>(j))
                       : 0;
        });
    Lua::Class<engine::Asset>(env, "Asset")
        .Property("name", [](engine::Asset* a) { return a->name(); })
        .Property("kind", [](engine::Asset* a) { return a->kind(); });
    Lua::Class<GiftFurnitureManager4Lua>(env, "GiftFurnitureManager4Lua")
        .Static("ThreeInOneViewRealClose", [](bool isRealClose) { Creating()->_isRealClose = isRealClose; })
        .Static("AddRequestAssetGiftId", [](int32_t g) { if (Icons* i = GuardedIcons()) i->AddRequestAssetGiftId(g); })
        .Static("BeginFurnitureGiftDisplay", [](std::function<void()> onFinish) { if (Icons* i = GuardedIcons()) i->LoadRequestAssetAsync(std::move(onFinish)); })
        .Static("EndFurnitureGiftDisplay", [] { if (Icons* i = GuardedIcons()) i->Release(); })
        .Static("GetGiftFurnitureIcon",
                [](int32_t g) -> Sprite* {
                    Icons* i = GuardedIcons();
                    return i ? i->GetGiftFurnitureIcon(g) : nullptr;
                },
                [](int32_t g, std::function<void(Sprite*)> onFinish) {
                    auto m = Guarded();
                    if (!m) {
                        // Without a manager the callback still runs, at once and with null, so the
                        // script is not left waiting for an icon.
                        if (onFinish) onFinish(nullptr);
                        return;
                    }
                    if (Icons* i = m->DisplayAssetController()) i->GetGiftFurnitureIcon(g, std::move(onFinish));
                })
        .Static("GetFurnitureBigIcon",
                [](int32_t g) -> std::optional<std::string> {
                    auto m = Guarded();
                    if (!m || !m->DisplayAssetController()) return std::nullopt;
                    // The path is worked out from the row alone by a static function, and the row
                    // is passed on even when it is null for an unknown gift.
                    return Icons::GetFurnitureResFurniturePath(RowOf(*m, g));
                })
        .Static("GetCornerMarkModuleIsDownloaded",
                [](int32_t g) {
                    auto m = Guarded();
                    const Row* r = m ? RowOf(*m, g) : nullptr;
                    // Taken by reference to the shared static pointer, which may be unset; the
                    // test below covers that. A false result can thus mean no manager, no such
                    // gift, no module manager, or an area not yet downloaded.
                    auto& modules = SoloFurnitureDLCExtend::DlcManager;
                    return r && modules ? modules->IsAreaDownloaded(r->CornerMarkModule()) : false;
                })
        .Static("ReceiveShow",
                [](int32_t g, std::function<void(bool)> onResultCallBack, std::function<void()> onFinish) {
                    auto m = Guarded();
                    if (!m) return;
                    auto show = m->ReceiveShow(g, std::move(onFinish));
                    // The task is copied into its own completion callback so that its result can
                    // still be read after this function has returned. A faulted show has no result
                    // to read, so onResultCallBack is not called for it.
                    show.OnCompleted([show, onResultCallBack] {
                        if (onResultCallBack && !show.IsFaulted()) onResultCallBack(show.Result());
                    });
                })
        // The show's result is known at once, so Lua gets it as the return value.
        .Static("ReceiveShowAsync",
                [](int32_t g, std::function<void()> onFinish) {
                    auto m = Guarded();
                    if (!m) return false;
                    auto show = m->ReceiveShow(g, std::move(onFinish));
                    // The order matters: Result is read only once the task is known to be complete
                    // and not faulted. A show still running at this point reports false.
                    return show.IsCompleted() && !show.IsFaulted() && show.Result();
                })
        .Static("Preview", [](int32_t g, int32_t previewType) { if (auto m = Guarded()) m->Preview(std::abs(g), previewType); })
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
                    // Zeros stand for "no manager"; a manager that does not know the id answers
                    // with its own value, such as -1.
                    if (!m) return std::vector<int32_t>{0, 0};
                    Int2State s = m->GetGiftFurnitureState(fid);
                    // Becomes a two-element Lua list, so scripts find x at [1] and y at [2].
                    return std::vector<int32_t>{s.x, s.y};
                })
        .Static("GetGiftFurnitureIDsArray",
                [](int32_t g) -> std::optional<std::vector<int64_t>> {
                    const Row* r = RowOf(*Creating(), g);
                    // An unknown gift gives an empty list, while a known gift whose row has no ids
                    // gives nil on the next line. Scripts that take the length of the result rely
                    // on the first case.
                    if (!r) return std::vector<int64_t>{};
                    if (!r->FurnitureIDs()) return std::nullopt;
                    return tables::Values(r->FurnitureIDs());
                })
        .Static("GetGiftFurnitureIDsLength",
                [](int32_t g) {
                    const Row* r = RowOf(*Creating(), g);
                    return r && r->FurnitureIDs() ? static_cast<int32_t>(r->FurnitureIDs()->size()) : 0;
                })
        .Static("GetCurGiftFurnitureID",
                [](int32_t g, int32_t index) -> int64_t {
                    const Row* r = RowOf(*Creating(), g);
                    // Counts from 0 and checks the bounds before the unsigned cast. With ids
                    // [10104100100200, 10104100200300], index 1 gives the second id and index 2
                    // gives 0.
                    if (!r || !r->FurnitureIDs() || index < 0 || index >= static_cast<int32_t>(r->FurnitureIDs()->size())) return 0;
                    return tables::At(r->FurnitureIDs(), static_cast<uint32_t>(index));
                })
        .Static("GetCurBuildTimeline",
                [](int32_t g, int32_t index) {
                    const Row* r = RowOf(*Creating(), g);
                    // Bounded by the timeline list's own length, because it need not match the id
                    // list: a gift may have two ids and one timeline, and index 1 then gives an
                    // empty string.
                    if (!r || !r->GiftBuildTimeline() || index < 0 || index >= static_cast<int32_t>(r->GiftBuildTimeline()->size()))
                        return std::string();
                    return Text(r->GiftBuildTimeline()->Get(static_cast<flatbuffers::uoffset_t>(index)));
                })
        .Static("GetGiftIdByIndex",
                [](int32_t index) {
                    // A negative index is answered before Creating is called, so it does not
                    // create a manager. The result 0 means there is no such row.
                    const Row* r = index < 0 ? nullptr : Creating()->GetGiftFurnitureTableData(index);
                    return r ? r->FurnitureGiftID() : 0;
                })
        .Static("GetGiftFurnitureTableDataByIndex",
                [](int32_t index) -> Row* {
                    auto m = Creating();
                    // The cast is there because the row class is bound for a non-const Row. Its
                    // bindings only read, so the table's buffer is not altered through it.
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
                    // For a row with path "Icons" and icon "sofa" this gives
                    // "Assets/Icons/sofa.png". Only a missing manager yields nil, so nil says
                    // nothing about whether the gift exists.
                    return "Assets/" + (r ? Text(r->FurnitureIconPath()) : "") + "/" + (r ? Text(r->FurnitureIcon()) : "") + ".png";
                })
        .Static("GetFurnitureArea",
                [](int32_t g) -> std::optional<int32_t> {
                    auto m = Guarded();
                    const Row* r = m ? RowOf(*m, g) : nullptr;
                    // Nil keeps "no such gift" apart from a row whose area is 0.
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
            // A row without this icon reads as an empty string here, whereas the row's own
            // CornerMarkIcon property reads nil; nil from this function means no manager or no
            // row.
            return Text(r->CornerMarkIcon());
        });
}

}  // namespace storyworld
