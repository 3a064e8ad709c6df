/*
 * Keeps a character's sorting group in step with the furniture covers. The host holds the cover
 * manager and runs the end-of-streaming callbacks; HomeNPCCover subscribes in Awake, unsubscribes
 * in OnDestroy and evaluates its order on Start, on that callback and through UpdateSortingOrder.
 * HomeNPCCoverLogic asks no manager and writes one constant order instead.
 */
#include "storyworld/cover/home_npc_cover.h"

#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "runtime/motion/engine_utility.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"

namespace storyworld {

// Handles count up from 1 and are not reused, so a stale handle can't remove someone else's
// callback.
int CoverWorldHost::AddEndStreamLoadAssetCallBack(std::function<void()> callback) {
    const int handle = next_++;
    endStreamLoadAssetCallBack.emplace(handle, std::move(callback));
    return handle;
}

void CoverWorldHost::OnSettingFnAttchment(int32_t areaIndex, int64_t fid, int32_t nodeIndex) {
    if (coverManager != nullptr) coverManager->OnSettingFnAttchment(areaIndex, fid, nodeIndex);
}

void CoverWorldHost::EndStreamLoadAsset() {
    // The handles are copied first because a callback that erases entries would invalidate a
    // running map iterator. They come in ascending order, which is the order of registration.
    std::vector<int> handles;
    for (const auto& [h, cb] : endStreamLoadAssetCallBack) handles.push_back(h);
    // A callback may remove others (or itself): each is looked up again.
    for (int h : handles) {
        auto it = endStreamLoadAssetCallBack.find(h);
        if (it != endStreamLoadAssetCallBack.end()) {
            // Called through a copy, so a callback that removes itself doesn't destroy the
            // function it is running in.
            auto cb = it->second;
            cb();
        }
    }
}

UnsafeNewCoverManager* HomeNPCCover::Manager() const { return host_ ? host_->coverManager : nullptr; }

void HomeNPCCover::Awake() {
    _sortingGroup = GetComponent<engine::SortingGroup>();
    _lastPos = _worldPos = transform()->position();
    host_ = CoverWorldHost::Root();
    // The callback captures this, so it must leave the host before the component dies; OnDestroy
    // does that with the handle kept here.
    if (host_ != nullptr) hostHandle_ = host_->AddEndStreamLoadAssetCallBack([this] { CheckSortingOrder(); });
}

void HomeNPCCover::Start() { CheckSortingOrder(); }

void HomeNPCCover::OnDestroy() {
    // The host may have gone first (a world torn down before its characters).
    if (host_ != nullptr && host_ == CoverWorldHost::Root()) host_->RemoveEndStreamLoadAssetCallBack(hostHandle_);
    host_ = nullptr;
    pendingShow_ = nullptr;
}

void HomeNPCCover::CheckSortingOrder() {
    if (_sortingGroup == nullptr) _sortingGroup = GetComponent<engine::SortingGroup>();
    // Outside a loaded world the authored order stands.
    UnsafeNewCoverManager* manager = Manager();
    if (_sortingGroup == nullptr || manager == nullptr) return;
    ++evaluations_;
    const engine::Vector3 p = transform()->position();
    int32_t order = 0, layer = 0;
    // order and layer are used even when nothing covers the point: the manager then fills in the
    // top values.
    const bool covered = manager->isCovered(p.x, p.y, order, layer);
    _sortingGroup->sortingLayerID = layer;
    // A cover of order 50 puts the character at 49, just behind it on the same layer.
    _sortingGroup->sortingOrder = covered ? order - 1 : order;
}

void HomeNPCCover::UpdateSortingOrder(bool force) {
    if (!engine::Application::isPlaying() || !isActiveAndEnabled()) return;
    if (_sortingGroup == nullptr) _sortingGroup = GetComponent<engine::SortingGroup>();
    if (_sortingGroup == nullptr) return;
    _worldPos = transform()->position();
    const engine::Vector3 d(_worldPos.x - _lastPos.x, _worldPos.y - _lastPos.y, _worldPos.z - _lastPos.z);
    const float moved = d.x * d.x + d.y * d.y + d.z * d.z;
    // A still character is skipped only while it is on top. A covered one is evaluated again on
    // each call, because its cover may have gone without the character moving.
    if (!force && moved < kMoveEpsilon &&
        UnsafeNewCoverManager::IsOnTop(_sortingGroup->sortingOrder, _sortingGroup->sortingLayerID))
        return;
    CheckSortingOrder();
    // Not updated on a skipped call, so moves too small to count add up until they pass the limit.
    // The limit is squared: 1e-10 stands for a distance of 1e-5.
    _lastPos = _worldPos;
}

void HomeNPCCover::DelayShow(std::function<void()> action, float wait) {
    pendingShow_ = std::move(action);
    pendingWait_ = wait;
}

void HomeNPCCover::Update() {
    if (!pendingShow_) return;
    pendingWait_ -= engine::Time::deltaTime();
    if (pendingWait_ > 0) return;
    // Taken out and cleared before it runs, so the action may call DelayShow itself without its
    // new request being wiped afterwards.
    auto action = std::move(pendingShow_);
    pendingShow_ = nullptr;
    action();
}

// Writes the order alone; the sorting layer stays as authored.
void HomeNPCCoverLogic::Pin() {
    if (sortingGroup != nullptr && !Engine::Utility::IsHomeEditor()) sortingGroup->sortingOrder = DefaultNPCSortingOrder;
}

void HomeNPCCoverLogic::Start() {
    sortingGroup = GetComponent<engine::SortingGroup>();
    lastPos = transform()->position();
    Pin();
}

void HomeNPCCoverLogic::updateSortingOrder() {
    if (!engine::Application::isPlaying()) return;
    const engine::Vector3 p = transform()->position();
    const float dx = p.x - lastPos.x, dy = p.y - lastPos.y, dz = p.z - lastPos.z;
    // lastPos stays put here, so slow drift still adds up to a pin.
    if (dx * dx + dy * dy + dz * dz < HomeNPCCover::kMoveEpsilon) return;
    Pin();
    lastPos = p;
}

}  // namespace storyworld
