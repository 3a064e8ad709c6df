#pragma once
// For tests of the layers below the story library: a cut-scene player that
// records what it is asked and plays nothing. A cut-scene's characters are
// the "npcs" array of the asset's JSON text; the test ends a playing one
// with Finish (its end) or Stop.

#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"
#include "engine/cutscene_player.h"

namespace engine::testing {

class RecordingCutscenePlayer final : public CutscenePlayer {
public:
    RecordingCutscenePlayer() { Install(this); }
    ~RecordingCutscenePlayer() override {
        if (Instance() == this) Install(nullptr);
    }
    void PrepareAssetsAsync(const Object* asset, std::function<void()> done) override {
        prepared.push_back(asset);
        if (done) done();
    }
    void Play(const Object* asset, std::function<void()> onPlay, StopCallback onStop) override {
        if (playing_) End(true, 0);
        npcs_ = NpcsOf(asset);
        playing_ = asset;
        onStop_ = std::move(onStop);
        ++plays_;
        if (onPlay) onPlay();
    }
    void Stop() override {
        if (playing_) End(true, 0);
    }
    void Finish() {
        if (playing_) End(true, 1);
    }
    bool isPlaying() const override { return playing_ != nullptr; }
    std::optional<std::vector<int32_t>> timelineNpcs() const override { return npcs_; }
    void SetIsEmptyAssetName(bool empty) override { IsEmptyAssetName = empty; }
    void SetPreviewTimelineType(int32_t type) override { PreviewTimelineType = type; }

    bool IsEmptyAssetName = true;
    int32_t PreviewTimelineType = 0;
    int playCount() const { return plays_; }
    std::vector<const Object*> prepared;

private:
    static std::optional<std::vector<int32_t>> NpcsOf(const Object* asset) {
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
    void End(bool realFinish, int32_t reason) {
        playing_ = nullptr;
        auto cb = std::move(onStop_);
        onStop_ = nullptr;
        if (cb) cb(nullptr, realFinish, reason);
    }
    const Object* playing_ = nullptr;
    int plays_ = 0;
    StopCallback onStop_;
    std::optional<std::vector<int32_t>> npcs_;
};

}  // namespace engine::testing
