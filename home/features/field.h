#pragma once
// A farm field: shows its crop (PlantUnit), selects itself on a tap and
// unselects once the scripts select another field, blinks red when a
// harvest is refused, and answers the farming screens' questions.

#include <memory>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "home/features/base_func_build_manager.h"
#include "home/features/plant_unit.h"

namespace engine {
class Material;
}

namespace home {

class IFieldDataManager;

class Field : public BaseFuncBuild {
public:
    void Init(home::InstanceObject& object) override;
    void OnAssetLoaded() override;
    bool NeedUpdate() const override { return true; }
    void Update() override;
    // The frame step with its scaled and real seconds.
    void Tick(float deltaTime, float unscaledDeltaTime) {
        if (!_loaded) return;
        if (hasPlant_) (*plantUnit).Update(unscaledDeltaTime);
        if (isSelect || playRedBlinkTime > 0) TickSelection(deltaTime);
    }
    void Reset() override;
    void Destroy() override;
    void OnClick() override;
    bool CheckRecyclable() override;

    void UnSelect();
    void RefreshPlant();
    bool TryHarvest();
    bool IsCanPlanting() const;
    bool IsCanHarvest() const;
    bool IsCanAccelerate() const;
    void PlayRedBlink();
    void EndPlayBlink();

    bool Loaded() const { return _loaded; }
    bool IsSelect() const { return isSelect; }
    float PlayRedBlinkTime() const { return playRedBlinkTime; }
    const PlantUnit* Plant() const { return plantUnit ? &*plantUnit : nullptr; }
    engine::Material* Mat() const { return mat.get(); }

    static constexpr float kRedBlinkSeconds = 0.3f;
    static constexpr float blinkIntensity = 0.65f;

private:
    void TickSelection(float deltaTime);
    void InitPlantUnit();
    void InitFarmLandMat();
    void ShowSelectState();
    void HideSelectState();
    void SetBlink(float intensity, engine::Color color);

    // What the frame step reads for every field, together and in front of
    // the crop's own frame state (one cache line).
    bool _loaded = false;
    bool isSelect = false;
    bool hasPlant_ = false;  // plantUnit holds a crop display
    float playRedBlinkTime = -1;
    std::optional<PlantUnit> plantUnit;
    IFieldDataManager* fieldDataManager = nullptr;
    std::shared_ptr<engine::Material> mat;
    engine::Color redAddColor{1, 0, 0, 0.2f};
    engine::Color defaultAddColor{1, 1, 1, 0};
};

class FieldManager final : public BaseFuncBuildManager<Field> {
public:
    bool NeedUpdate() const override { return true; }
    // Loaded fields with a seed or growing crop, in binding order.
    std::vector<Field*> GetAllCanAccelerateField() const;
};

}  // namespace home
