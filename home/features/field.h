#pragma once
// A farm field: shows its crop (PlantUnit), selects itself on a tap and
// unselects once the scripts select another field, blinks red when a
// harvest is refused, and answers the farming screens' questions.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// What the frame step reads for one field, with its crop's counter: the
// field keeps its own until the field manager binds it, which then keeps all
// of them in one array.
struct FieldFrame {
    // The first four bytes are read as one word by OnlyCounts.
    bool loaded = false;
    bool hasPlant = false;  // plantUnit holds a crop display
    bool select = false;
    bool unused = false;
    float redBlink = -1;
    CropCounter crop;
    // The common frame: a growing crop on a loaded field with no selection
    // work, so only its second is counted.
    bool OnlyCounts() const {
        static constexpr bool kHead[4] = {true, true, false, false};
        static constexpr bool kCrop[2] = {true, true};
        uint32_t head, want;
        uint16_t crop2, wantCrop;
        std::memcpy(&head, this, sizeof head);
        std::memcpy(&want, kHead, sizeof want);
        std::memcpy(&crop2, &crop, sizeof crop2);
        std::memcpy(&wantCrop, kCrop, sizeof wantCrop);
        // One branch for the caller: every test is evaluated.
        return ((head == want) & (crop2 == wantCrop) & (crop.state != PlantState::Ripe) & !(redBlink > 0)) != 0;
    }
};
static_assert(offsetof(FieldFrame, loaded) == 0 && offsetof(FieldFrame, unused) == 3);
static_assert(offsetof(CropCounter, canUpdate) == 0 && offsetof(CropCounter, timesRead) == 1);

class Field : public BaseFuncBuild {
public:
    void Init(home::InstanceObject& object) override;
    void OnAssetLoaded() override;
    bool NeedUpdate() const override { return true; }
    void Update() override;
    // The frame step with its scaled and real seconds.
    void Tick(float deltaTime, float unscaledDeltaTime) {
        Step(*frame_, deltaTime, unscaledDeltaTime, [this]() -> Field& { return *this; });
    }
    // The frame step over a field's frame state; the field itself is fetched
    // only when a second is counted or the selection has work.
    template <class GetField>
    static void Step(FieldFrame& f, float deltaTime, float unscaledDeltaTime, GetField&& field) {
        if (f.OnlyCounts()) {
            f.crop.timer += unscaledDeltaTime;
            if (f.crop.timer < 1) return;
            (*field().plantUnit).CountSecond();
            if (f.select || f.redBlink > 0) field().TickSelection(deltaTime);
            return;
        }
        if (!f.loaded) return;
        if (f.hasPlant) {
            if (f.crop.Counting()) {
                f.crop.timer += unscaledDeltaTime;
                if (f.crop.timer >= 1) (*field().plantUnit).CountSecond();
            } else {
                (*field().plantUnit).Update(unscaledDeltaTime);
            }
        }
        if (f.select || f.redBlink > 0) field().TickSelection(deltaTime);
    }
    // Moves the frame state to `frame` (copied there), or back into the field for none.
    void UseFrame(FieldFrame* frame);
    const FieldFrame& Frame() const { return *frame_; }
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

    bool Loaded() const { return frame_->loaded; }
    bool IsSelect() const { return frame_->select; }
    float PlayRedBlinkTime() const { return frame_->redBlink; }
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

    FieldFrame ownFrame_;
    FieldFrame* frame_ = &ownFrame_;
    std::optional<PlantUnit> plantUnit;
    IFieldDataManager* fieldDataManager = nullptr;
    std::shared_ptr<engine::Material> mat;
    engine::Color redAddColor{1, 0, 0, 0.2f};
    engine::Color defaultAddColor{1, 1, 1, 0};
};

class FieldManager final : public BaseFuncBuildManager<Field> {
public:
    FieldManager() { frames_.reserve(16); }
    ~FieldManager() override { Destroy(); }
    bool NeedUpdate() const override { return true; }
    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Update() override;
    void Destroy() override;
    // One frame of every bound field, in binding order, over their frame states.
    void Tick(float deltaTime, float unscaledDeltaTime) {
        for (size_t i = 0; i < frames_.size(); ++i) {
            // Counted in place; the array is read again after any call out.
            FieldFrame* frames = frames_.data();
            const size_t n = frames_.size();
            for (; i < n && frames[i].OnlyCounts(); ++i) {
                float& timer = frames[i].crop.timer;
                if (timer + unscaledDeltaTime >= 1) break;
                timer += unscaledDeltaTime;
            }
            if (i == n) return;
            Field::Step(frames[i], deltaTime, unscaledDeltaTime,
                        [&]() -> Field& { return *funcInstanceId2TDic[i].build; });
        }
    }
    // Loaded fields with a seed or growing crop, in binding order.
    std::vector<Field*> GetAllCanAccelerateField() const;

private:
    // The fields' frame states leave the array while the bindings change.
    void DetachFrames();
    void AttachFrames();
    // Binding i's frame state at i.
    std::vector<FieldFrame> frames_;
};

}  // namespace home
