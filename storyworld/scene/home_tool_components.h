#pragma once
// Small components the home-building tools leave in home content: an object's
// local id, its position by screen aspect ratio, a mirror of its renderer's
// sorting, and two markers. RegisterHomeToolComponentKinds makes them content
// kinds ("ToolGuidComponent", "ObjectPositionFitComponent",
// "RendererSortingGroup", "NotFurnitureResComponent",
// "ForcedRetentionSceneObject").

#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Renderer;
}

namespace storyworld {

class ToolGuidComponent : public engine::Component {
public:
    int64_t guid = 0;
    int64_t GetGuid() const { return guid; }
    void setGuid(int64_t value) { guid = value; }
    // A new local id only when none is set.
    void CreateGuid();
    std::unique_ptr<engine::Component> CloneComponent() const override;
};

class ObjectPositionFitComponent : public engine::Component {
public:
    static constexpr float offset = 0.01f;
    static constexpr float value_4_3 = 1.3333334f;
    static constexpr float value_16_9 = 1.7777778f;
    static constexpr float value_21_9 = 2.2777777f;
    // value_21_9 - value_16_9 in single precision.
    static constexpr float kWideSpan = 0.49999988f;

    engine::Vector3 pos_default{}, pos4_3{}, pos16_9{}, pos21_9{};
    void SetFitPos(float ratio);
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Start() override;
};

class RendererSortingGroup : public engine::Component {
public:
    int32_t sortingGroup = 0;
    std::string sortingLayerName;
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Start() override;
    void Update() override;

private:
    void Copy();
    engine::Renderer* _renderer = nullptr;
};

class NotFurnitureResComponent : public engine::Component {
public:
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<NotFurnitureResComponent>(); }
};

class ForcedRetentionSceneObject : public engine::Component {
public:
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<ForcedRetentionSceneObject>(); }
};

// Start-up, main thread; a second call changes nothing.
void RegisterHomeToolComponentKinds();

}  // namespace storyworld
