#include "home/features/field.h"

#include <string>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "home/features/home_feature_host.h"
#include "home/render/instance_object.h"
#include "home/world/math_types.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void Field::Init(home::InstanceObject& object) {
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    fieldDataManager = host.FieldDataManager(host.FriendAccess());
    BaseFuncBuild::Init(object);
    _loaded = false;
    isSelect = false;
    playRedBlinkTime = -1;
}

void Field::OnAssetLoaded() {
    InitPlantUnit();
    InitFarmLandMat();
    _loaded = true;
}

void Field::InitPlantUnit() {
    if (fieldDataManager == nullptr || instanceObject == nullptr) return;
    const auto data = fieldDataManager->GetDataById(functionId);
    const int32_t plantId = data ? data->plantType : 0;
    if (plantId == 0) return;
    if (!plantUnit.has_value()) plantUnit.emplace();
    hasPlant_ = true;
    engine::Transform* root = nullptr;
    if (engine::GameObject* go = instanceObject->Instance()) {
        engine::Transform* self = go->transform();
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
    if (isSelect && fieldDataManager != nullptr && fieldDataManager->GetCurSelectFieldId() != functionId) UnSelect();
    if (playRedBlinkTime > 0) {
        playRedBlinkTime -= deltaTime;
        if (playRedBlinkTime <= 0) EndPlayBlink();
    }
}

void Field::OnClick() {
    if (isSelect) return;
    isSelect = true;
    ShowSelectState();
    if (fieldDataManager != nullptr) fieldDataManager->SetCurSelectFieldId(functionId);
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::SelectFarmField, functionId, FuncInstanceId());
}

void Field::UnSelect() {
    isSelect = false;
    HideSelectState();
    if (_loaded && plantUnit.has_value() &&
        (plantUnit->State() == PlantState::Seed || plantUnit->State() == PlantState::Growing))
        RefreshPlant();
}

void Field::RefreshPlant() {
    if (!_loaded) return;
    InitPlantUnit();
    if (plantUnit.has_value()) plantUnit->RefreshState();
}

bool Field::TryHarvest() { return _loaded && plantUnit.has_value() && plantUnit->TryHarvest(); }

bool Field::IsCanPlanting() const {
    return _loaded && (!plantUnit.has_value() || plantUnit->State() == PlantState::None);
}
bool Field::IsCanHarvest() const { return _loaded && plantUnit.has_value() && plantUnit->State() == PlantState::Ripe; }
bool Field::IsCanAccelerate() const {
    return _loaded && plantUnit.has_value() &&
           (plantUnit->State() == PlantState::Seed || plantUnit->State() == PlantState::Growing);
}
bool Field::CheckRecyclable() { return IsCanPlanting(); }

void Field::PlayRedBlink() {
    if (playRedBlinkTime != -1) return;  // one at a time, never restarted
    SetBlink(blinkIntensity, redAddColor);
    playRedBlinkTime = kRedBlinkSeconds;
}

void Field::EndPlayBlink() {
    SetBlink(0, defaultAddColor);
    playRedBlinkTime = -1;
}

void Field::ShowSelectState() {
    const std::string box = instanceObject != nullptr ? ToString(instanceObject->Data().data.aabb) : std::string();
    ZBDebug::Log("Farming 选中显示 地块：" + std::to_string(functionId) + "aabb:" + box);
    SetBlink(blinkIntensity, defaultAddColor);
    playRedBlinkTime = -1;
    IHomeFeatureHost::Current().PlaySoundEffectImmediately(kFieldSelectSound);
}

void Field::HideSelectState() {
    ZBDebug::Log("Farming 取消选中显示 地块：" + std::to_string(functionId));
    EndPlayBlink();
    IHomeFeatureHost::Current().DisposeBuildingOutLine();
}

void Field::Reset() {
    _loaded = false;
    isSelect = false;
    if (plantUnit.has_value()) plantUnit->Reset();
    mat.reset();
    BaseFuncBuild::Reset();
}

void Field::Destroy() {
    if (plantUnit.has_value()) plantUnit->Destroy();
    plantUnit.reset();
    hasPlant_ = false;
    fieldDataManager = nullptr;
    mat.reset();
    BaseFuncBuild::Destroy();
}

std::vector<Field*> FieldManager::GetAllCanAccelerateField() const {
    std::vector<Field*> out;
    ForEachBuild([&](Field& f) {
        if (f.InstanceObject() != nullptr && f.IsCanAccelerate()) out.push_back(&f);
    });
    return out;
}

}  // namespace home
