/*
 * Carries a farm field from binding to teardown, and lets its manager step the bound fields
 * together. Init finds the data manager; OnAssetLoaded then builds the crop and material and sets
 * `loaded`, which gates the frame step and the crop queries. A tap stores the field's id in the
 * shared data manager, and TickSelection later compares against that id to drop the selection.
 * Frame state is reached through `frame_`, which points into the manager's array while bound, so
 * the array may change only between DetachFrames and AttachFrames.
 */
#include "home/features/field.h"

#include <string>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "home/features/home_feature_host.h"
#include "home/render/instance_object.h"
#include "home/world_data/math_types.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void Field::Init(home::InstanceObject& object) {
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    fieldDataManager = host.FieldDataManager(host.FriendAccess());
    BaseFuncBuild::Init(object);
    frame_->loaded = false;
    frame_->select = false;
    frame_->redBlink = -1;
}

void Field::OnAssetLoaded() {
    InitPlantUnit();
    InitFarmLandMat();
    frame_->loaded = true;
}

// Also run by RefreshPlant, so it must work on a field that already has a crop. Missing data
// counts as plant type 0, which returns early and leaves an existing plantUnit as it is.
void Field::InitPlantUnit() {
    if (fieldDataManager == nullptr || instanceObject == nullptr) return;
    const auto data = fieldDataManager->GetDataById(functionId);
    const int32_t plantId = data ? data->plantType : 0;
    if (plantId == 0) return;
    if (!plantUnit.has_value()) {
        frame_->crop = CropCounter{};
        plantUnit.emplace();
        plantUnit->UseCounter(&frame_->crop);
    }
    // Set only once plantUnit exists, because Step dereferences plantUnit on this flag without
    // checking it.
    frame_->hasPlant = true;
    engine::Transform* root = nullptr;
    if (engine::GameObject* go = instanceObject->Instance()) {
        engine::Transform* self = go->transform();
        // FarmPlant under AniRoot wins over one directly under the instance; with neither, Init
        // receives a null root.
        if (engine::Transform* ani = self->Find("AniRoot")) root = ani->Find("FarmPlant");
        if (root == nullptr) root = self->Find("FarmPlant");
    }
    plantUnit->Init(root, functionId, plantId);
}

void Field::InitFarmLandMat() {
    engine::GameObject* go = instanceObject != nullptr ? instanceObject->Instance() : nullptr;
    if (go == nullptr) return;
    const auto renderers = go->GetComponentsInChildren<engine::Renderer>(true);
    if (renderers.empty()) return;
    renderers.front()->material();  // the field's own instance
    mat = renderers.front()->materials.front();
    // Sharing one material lets a single write in SetBlink tint all the field's renderers.
    for (engine::Renderer* r : renderers)
        if (r != renderers.front()) r->SetSharedMaterial(mat);
    mat->SetFloat("_BlinkSpeed", 3);
    SetBlink(0, defaultAddColor);
}

void Field::SetBlink(float intensity, engine::Color color) {
    if (mat == nullptr) return;
    mat->SetFloat("_BlinkIntensity", intensity);
    mat->SetColor("_Color", color);
}

void Field::Update() { Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

void Field::TickSelection(float deltaTime) {
    // OnClick has to store this field's id before the next tick, or the new selection would be
    // dropped here.
    if (frame_->select && fieldDataManager != nullptr && fieldDataManager->GetCurSelectFieldId() != functionId) UnSelect();
    if (frame_->redBlink > 0) {
        frame_->redBlink -= deltaTime;
        // The countdown overshoots: with 0.125 s frames, 0.3 goes to 0.175, 0.05, then -0.075.
        // EndPlayBlink puts back exactly -1, the value PlayRedBlink tests for; any other leftover
        // would block later blinks.
        if (frame_->redBlink <= 0) EndPlayBlink();
    }
}

void Field::OnClick() {
    if (frame_->select) return;
    frame_->select = true;
    ShowSelectState();
    if (fieldDataManager != nullptr) fieldDataManager->SetCurSelectFieldId(functionId);
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::SelectFarmField, functionId, FuncInstanceId());
}

void Field::UnSelect() {
    frame_->select = false;
    HideSelectState();
    if (frame_->loaded && plantUnit.has_value() &&
        (plantUnit->State() == PlantState::Seed || plantUnit->State() == PlantState::Growing))
        RefreshPlant();
}

void Field::RefreshPlant() {
    if (!frame_->loaded) return;
    InitPlantUnit();
    if (plantUnit.has_value()) plantUnit->RefreshState();
}

bool Field::TryHarvest() { return frame_->loaded && plantUnit.has_value() && plantUnit->TryHarvest(); }

bool Field::IsCanPlanting() const {
    return frame_->loaded && (!plantUnit.has_value() || plantUnit->State() == PlantState::None);
}
bool Field::IsCanHarvest() const { return frame_->loaded && plantUnit.has_value() && plantUnit->State() == PlantState::Ripe; }
bool Field::IsCanAccelerate() const {
    return frame_->loaded && plantUnit.has_value() &&
           (plantUnit->State() == PlantState::Seed || plantUnit->State() == PlantState::Growing);
}
bool Field::CheckRecyclable() { return IsCanPlanting(); }

void Field::PlayRedBlink() {
    if (frame_->redBlink != -1) return;  // one at a time, never restarted
    SetBlink(blinkIntensity, redAddColor);
    frame_->redBlink = kRedBlinkSeconds;
}

void Field::EndPlayBlink() {
    SetBlink(0, defaultAddColor);
    frame_->redBlink = -1;
}

void Field::ShowSelectState() {
    const std::string box = instanceObject != nullptr ? ToString(instanceObject->Data().data.aabb) : std::string();
    ZBDebug::Log("Farming 选中显示 地块：" + std::to_string(functionId) + "aabb:" + box);
    SetBlink(blinkIntensity, defaultAddColor);
    frame_->redBlink = -1;
    IHomeFeatureHost::Current().PlaySoundEffectImmediately(kFieldSelectSound);
}

void Field::HideSelectState() {
    ZBDebug::Log("Farming 取消选中显示 地块：" + std::to_string(functionId));
    EndPlayBlink();
    IHomeFeatureHost::Current().DisposeBuildingOutLine();
}

// Keeps plantUnit so that the next InitPlantUnit can reuse it, while Destroy drops it.
void Field::Reset() {
    frame_->loaded = false;
    frame_->select = false;
    if (plantUnit.has_value()) plantUnit->Reset();
    mat.reset();
    BaseFuncBuild::Reset();
}

void Field::Destroy() {
    if (plantUnit.has_value()) plantUnit->Destroy();
    plantUnit.reset();
    // Must be cleared along with plantUnit, or Step would dereference an empty optional.
    frame_->hasPlant = false;
    fieldDataManager = nullptr;
    mat.reset();
    BaseFuncBuild::Destroy();
}

void Field::UseFrame(FieldFrame* frame) {
    FieldFrame* to = frame != nullptr ? frame : &ownFrame_;
    // The state is copied before `frame_` moves, so a running timer or selection survives the
    // switch.
    if (to != frame_) *to = *frame_;
    frame_ = to;
    // The counter lives inside the frame, so the crop must be pointed at the new copy or it would
    // keep counting in the old one.
    if (plantUnit.has_value()) plantUnit->UseCounter(&frame_->crop);
}

void FieldManager::DetachFrames() {
    for (auto& b : funcInstanceId2TDic) b.build->UseFrame(nullptr);
}

// Expects detached fields: growing past the reserved 16 can reallocate the array, leaving pointers
// into it dangling. Each slot is then overwritten from its field's own copy, so old contents don't
// matter.
void FieldManager::AttachFrames() {
    frames_.resize(funcInstanceId2TDic.size());
    for (size_t i = 0; i < frames_.size(); ++i) funcInstanceId2TDic[i].build->UseFrame(&frames_[i]);
}

void FieldManager::OnActivated(InstanceObject& object) {
    // Bindings may change index in the base call, so each field carries its own state across it.
    DetachFrames();
    BaseFuncBuildManager<Field>::OnActivated(object);
    AttachFrames();
}

void FieldManager::OnUnactivated(InstanceObject& object) {
    DetachFrames();
    BaseFuncBuildManager<Field>::OnUnactivated(object);
    AttachFrames();
}

void FieldManager::Update() { Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

void FieldManager::Destroy() {
    // Comes before the clear because Field::Destroy still writes through `frame_`.
    DetachFrames();
    frames_.clear();
    BaseFuncBuildManager<Field>::Destroy();
}

std::vector<Field*> FieldManager::GetAllCanAccelerateField() const {
    std::vector<Field*> out;
    ForEachBuild([&](Field& f) {
        if (f.InstanceObject() != nullptr && f.IsCanAccelerate()) out.push_back(&f);
    });
    return out;
}

}  // namespace home
