#pragma once
// The running story world as the twinkle control reads it: the style
// attachments of an isometric scene, which get the blinking component on
// demand, and the world's tables and state. Main thread.

#include <cstdint>
#include <functional>
#include <optional>

#include "storyworld/attachments/twinkle_attachment.h"
#include "storyworld/scene/isometric_scene.h"
#include "ui/effects/furniture_twinkle_control.h"



// The story world's twinkle component behind the control's switch.
class StoryTwinkleAttachment final : public storyworld::TwinkleAttachment, public ::TwinkleAttachment {
public:
    void GetRenderer() override { storyworld::TwinkleAttachment::GetRenderer(); }
    void SetRendererCanTwinkle() override { storyworld::TwinkleAttachment::SetRendererCanTwinkle(); }
    void SetRendererCannotTwinkle() override { storyworld::TwinkleAttachment::SetRendererCannotTwinkle(); }
};

class StoryTwinkleWorld final : public ITwinkleStoryWorld {
public:
    StoryTwinkleWorld(storyworld::IsometricScene& scene, storyworld::IsometricSceneData& data,
                      const storyworld::IsometricSceneTable& table)
        : _scene(&scene), _data(&data), _table(&table) {}

    bool IsRunning() const override { return _scene != nullptr; }
    ::TwinkleAttachment* GetTwinkleAttachment(int64_t fid, bool add) override;
    std::optional<storyworld::FidStruct> GetFidStruct(int64_t fid) const override;
    int64_t GetFnProperty(int32_t area, int32_t node, storyworld::FnPropertyType type) const override;
    int AddEndPatchLoadListener(std::function<void(int32_t)> listener) override;
    void RemoveEndPatchLoadListener(int id) override;
    // The world is leaving: nothing more is answered.
    void Stop() { _scene = nullptr; }

private:
    storyworld::IsometricScene* _scene;
    storyworld::IsometricSceneData* _data;
    const storyworld::IsometricSceneTable* _table;
};


