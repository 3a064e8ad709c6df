#pragma once
// Clips that change how a story character looks without moving it: an
// expression balloon over its head (each time its clip starts), a fade with
// its dirt and water steps and a swimming look on its materials (once per
// behaviour). Nothing is undone at clip or cut-scene end. The characters
// are those of the current story world's character manager.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/npc/npc_controller.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct TimelineReaderKinds;

struct ExpressionBalloonBehaviour : engine::PlayableBehaviour {
    int32_t npcId = 0;
    std::string expressionName;
    float balloonDuration = 0;
    bool isShowBalloon = false;
    // Designer aid: makes sure the character exists.
    void LoadNpc() const;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class ExpressionBalloonClip : public AddressableClip {
public:
    ExpressionBalloonBehaviour template_;
    double duration = 0;  // the clip's length, set by the reader
    bool CheckIsEmptyClip() const;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<ExpressionBalloonBehaviour>(template_));
    }

private:
    std::vector<ClipAsset> _assets;
};

class ExpressionBalloonTrack : public AddressableTrack {};

struct NpcWaterParamFields {
    float waterHeight = 0;
    float rotAgle = 0;
};

struct FadeNpcBehaviour : engine::PlayableBehaviour {
    NpcController::NPCFadeType m_npcFadType = NpcController::NPCFadeType::Appear;
    NpcController::NPCDirtyType npcDirtyType = NpcController::NPCDirtyType::None;
    NpcController::NPCWaterType npcWaterType = NpcController::NPCWaterType::None;
    NpcWaterParamFields npcWaterParam;
    bool hasRun = false;
    int32_t NpcName = 0;
    // Designer aid: makes sure the character exists.
    void LoadNpc() const;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FadeNpcClip : public engine::PlayableAsset {
public:
    FadeNpcBehaviour template_;
    bool CheckIsEmptyClip() const { return template_.NpcName == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<FadeNpcBehaviour>(template_));
    }
};

class FadeNpcTrack : public engine::TrackAsset {};

struct NpcWaterBehaviour : engine::PlayableBehaviour {
    float height = 0.9f;
    float rotAngle = -30;
    bool hasRun = false;
    int32_t NpcName = 0;
    std::array<std::string, 2> materials{"Osrik_head", "Osrik_body"};
    std::array<std::string, 3> parameter{"_UseSwiming", "_WaterHeight", "_RotAngle"};
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class NpcWaterClip : public engine::PlayableAsset {
public:
    NpcWaterBehaviour template_;
    bool CheckIsEmptyClip() const { return template_.NpcName == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<NpcWaterBehaviour>(template_));
    }
};

class NpcWaterTrack : public engine::TrackAsset {};

void RegisterNpcEffectClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
