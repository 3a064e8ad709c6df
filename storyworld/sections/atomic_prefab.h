#pragma once
// Atomic parts of the story world's section objects: the component on each
// part's root that lists its renderers and the extend parts hung below it,
// the sorting a section record gives them, and the per-part alpha fade.
// Main thread.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "tables/section_cfg_table_generated.h"

namespace storyworld::sections {

enum class AtomicType : int32_t { Furniture = 0, Effect = 1, Click = 2, Cover = 3, Canvas = 4 };

class AtomicPrefab;

// Gives the loaded asset of a path, or null.
class ISectionAssetGetter {
public:
    virtual ~ISectionAssetGetter() = default;
    virtual engine::Object* GetAsset(const std::string& path) = 0;
};

struct ExtendPrefab {
    int32_t pathIndex = -1;
    engine::Transform* parentNode = nullptr;
    engine::Vector3 position;
    engine::Vector3 rotate;
    float scale = 1.0f;
    int32_t sortingOrder = 0;
    bool forcedRetention = false;
};

class AtomicPrefab : public engine::Component {
public:
    AtomicType atomicType = AtomicType::Furniture;
    std::vector<engine::Renderer*> renderers;
    std::vector<std::string> extendPrefabPaths;
    std::vector<ExtendPrefab> extendPrefabs;
    std::vector<AtomicPrefab*> extendAtomicPrefabs;

    bool CheckAtomicPrefab() const;
    // Orders from a section record: one per renderer, or the first canvas for
    // a canvas part. False (nothing changed) when the counts differ.
    bool SetupSorting(int32_t sortingLayer, const SectionCfg::AtomicPrefabInfo* atomicPrefabInfo);
    void SetupSorting(int32_t sortingLayer, int32_t sortingOrder);
    // Re-sorts extend parts a ready-made template already holds.
    void SetupExtendAtomicPrefabs(int32_t sortingLayerId, bool needRemoveChildGos);
    // Creates the extend parts from the getter's templates.
    void SetupExtendPrefabs(int32_t sortingLayerId, int32_t attachmentType, ISectionAssetGetter* assetGetter,
                            bool needRemoveChildGos);
    void SetExtendPrefabValue(const std::vector<ExtendPrefab>& values);

    std::unique_ptr<engine::Component> CloneComponent() const override;

private:
    bool KeepsExtend(size_t i, bool needRemoveChildGos) const;
    void LogMissingRenderer() const;
};

// Fades every renderer of its part through one shader property.
class AlphaUpdater : public engine::Component {
public:
    static constexpr const char* AlphaPropertyName = "_TranparentStrength";
    float Alpha = 1.0f;

    static int AlphaId();
    void Setup(AtomicPrefab* atomicPrefab);
    void SetAlpha(float value);
    AtomicPrefab* target() const { return _atomicPrefab; }

    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Awake() override;
    void Update() override;

private:
    AtomicPrefab* _atomicPrefab = nullptr;
    float _curAlpha = 0.0f;
    engine::MaterialPropertyBlock _alphaMaterialPropertyBlock;
};

// Registers the kinds above with the engine so templates can carry them.
// A marker some section objects carry; nothing reads it at run time.
class FurnitureSpriteSpliter final : public engine::Component {
public:
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<FurnitureSpriteSpliter>(); }
};

void RegisterSectionComponentKinds();

}  // namespace storyworld::sections
