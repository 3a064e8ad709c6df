/*
 * Holds the one cut-scene manager and tracks which asset is playing and whom to tell when it ends.
 * Play reads the asset's character ids and stores the stop callback. Stop, Finish and a Play over
 * a running cut-scene all go through End, which hands the callback its reason.
 */
#include "engine/timeline_manager.h"

#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"

namespace engine {

namespace {
std::unique_ptr<TimelineManager>& Slot() {
    static std::unique_ptr<TimelineManager> m;
    return m;
}

// Text that fails to parse gives a discarded value, not an exception, and drops out at the
// is_object check. An array [3, "x", 5] yields 3 and 5; one without integers counts as no list.
std::optional<std::vector<int32_t>> NpcsOf(const Object* asset) {
    const auto* a = dynamic_cast<const Asset*>(asset);
    if (!a) return std::nullopt;
    auto j = nlohmann::json::parse(a->text(), nullptr, false);
    if (!j.is_object() || !j.contains("npcs") || !j["npcs"].is_array()) return std::nullopt;
    std::vector<int32_t> ids;
    for (const auto& v : j["npcs"])
        if (v.is_number_integer()) ids.push_back(v.get<int32_t>());
    if (ids.empty()) return std::nullopt;
    return ids;
}
}  // namespace

TimelineManager* TimelineManager::Instance() { return Slot().get(); }

TimelineManager& TimelineManager::Create() {
    if (!Slot()) Slot() = std::make_unique<TimelineManager>();
    return *Slot();
}

void TimelineManager::Destroy() { Slot().reset(); }

void TimelineManager::PrepareAssetsAsync(const Object*, const std::function<void()>& done) {
    if (done) done();
}

void TimelineManager::Play(const Object* asset, std::function<void()> onPlay, StopCallback onStop) {
    if (_playing) End(false, StopReason::Stopped);
    timelineNpcs = NpcsOf(asset);
    _playing = asset;
    _onStop = std::move(onStop);
    ++_playCount;
    if (onPlay) onPlay();
}

void TimelineManager::Stop() {
    if (_playing) End(false, StopReason::Stopped);
}

void TimelineManager::Finish() {
    if (_playing) End(true, StopReason::Finished);
}

void TimelineManager::End(bool realFinish, StopReason reason) {
    // Cleared before the callback runs, so a Stop or Finish called from inside it does nothing.
    _playing = nullptr;
    auto cb = std::move(_onStop);
    _onStop = nullptr;
    if (cb) cb(nullptr, realFinish, reason);
}

}  // namespace engine
