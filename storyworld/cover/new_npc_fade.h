#pragma once
// A story character's fade in or out: "_AlphaValue" on its body materials and
// the alpha of its ground shadow, driven by its owner every frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace storyworld {

class TableBatchNpcData;

enum class NPCFadeType { None = 0, Appear = 1, Disappear = 2 };

class NewNpcFade {
public:
    static constexpr float shadowOrgAlpha = 84.0f / 255.0f;  // 0.32941177

    // The body parts named by the character tables, then the shadow.
    void init(engine::Transform* root, int32_t npcId, const TableBatchNpcData& npcData);
    // The body parts by name (empty names skipped), then the shadow.
    void init(engine::Transform* root, const std::array<std::string, 3>& renderNames);
    void InitShadow();
    void setAlpha(float alpha);
    void startAni(float seconds, NPCFadeType type);
    void Update();

    bool isRunning() const { return start; }
    const std::vector<std::shared_ptr<engine::Material>>& BodyMaterials() const { return bodyMats; }
    bool HasShadow() const { return spriteShadow_ != nullptr || materialShadow_ != nullptr; }

private:
    void SetBodyAlpha(float alpha);

    engine::Transform* _root = nullptr;
    float duration = 0;
    float curtime = 0;
    std::vector<std::shared_ptr<engine::Material>> bodyMats;
    bool start = false;
    NPCFadeType fadeType = NPCFadeType::None;
    engine::SpriteRenderer* spriteShadow_ = nullptr;
    std::shared_ptr<engine::Material> materialShadow_;
};

}  // namespace storyworld
