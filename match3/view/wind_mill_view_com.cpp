/*
 * Colours, lights and turns windmill blades, resets the mill's objects and sets the sprite shown
 * when it is collected. SetColor stores the colour and a later SetTrigger finds its row again
 * through colorType, so a blade needs its colour before it is lit. Both use _props as a scratch
 * block for whichever renderer they are changing. Absent objects are skipped.
 */
#include "match3/view/wind_mill_view_com.h"

#include <string>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

const std::array<std::array<float, 10>, 6> WindMillViewCom::colorArray = {{
    {255, 0, 252, 91, 0, 255, 239, 158, 255, 1.3f},
    {255, 117, 0, 255, 76, 0, 255, 117, 0, 1.4f},
    {188, 255, 37, 0, 123, 94, 60, 219, 55, 1.37f},
    {255, 207, 0, 255, 169, 0, 233, 152, 8, 1.4f},
    {30, 255, 242, 0, 74, 255, 83, 157, 255, 1.37f},
    {233, 56, 0, 255, 0, 12, 255, 171, 165, 1.27f},
}};

namespace {

engine::Color At(const std::array<float, 10>& row, size_t first) {
    return {row[first] / 255.0f, row[first + 1] / 255.0f, row[first + 2] / 255.0f, 1};
}

engine::MeshRenderer* MeshOf(const engine::GameObject* go) {
    return go != nullptr ? go->GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

const std::array<float, 10>* WindMillViewCom::row() const {
    const auto c = static_cast<int32_t>(colorType);
    if (c < 1 || c > 6) {
        Match3LogBridge::LogError("WindMillViewCom 颜色越界: " + std::to_string(c));
        return nullptr;
    }
    // Colours count from 1 and rows from 0: colour 3 takes row 2, whose border main is 188, 255,
    // 37.
    return &colorArray[static_cast<size_t>(c - 1)];
}

void WindMillViewCom::SetColor(ColorType color) {
    ViewComUsage::Report("WindMillViewCom");
    SetActive(windMillGO, true);
    SetActive(windMillBorderGO, true);
    // Stored before the range check, so a bad colour stays here and a later SetTrigger(true) logs
    // it again.
    colorType = color;
    const auto* r = row();
    if (r == nullptr) return;
    if (auto* mesh = MeshOf(windMillGO)) {
        // _props serves both meshes, so each one's own block is loaded before it is edited and
        // written back.
        mesh->GetPropertyBlock(_props);
        _props.SetColor("_MainColor", engine::Color(1, 1, 1, 1));
        _props.SetColor("_Darkcolor", At(*r, 6));
        _props.SetFloat("_Intesty", (*r)[9]);
        mesh->SetPropertyBlock(_props);
    }
    if (auto* mesh = MeshOf(windMillBorderGO)) {
        mesh->GetPropertyBlock(_props);
        _props.SetColor("_MainColor", At(*r, 0));
        _props.SetColor("_Darkcolor", At(*r, 3));
        _props.SetFloat("_Intesty", (*r)[9]);
        mesh->SetPropertyBlock(_props);
    }
}

void WindMillViewCom::SetTrigger(bool enabled) {
    // Lighting hides the border and gives its two colours to the wing; unlighting shows the border
    // again but leaves the wing as it is until the next SetColor.
    SetActive(windMillBorderGO, !enabled);
    if (!enabled) return;
    const auto* r = row();
    auto* mesh = MeshOf(windMillGO);
    if (r == nullptr || mesh == nullptr) return;
    mesh->GetPropertyBlock(_props);
    _props.SetColor("_MainColor", At(*r, 0));
    _props.SetColor("_Darkcolor", At(*r, 3));
    mesh->SetPropertyBlock(_props);
}

void WindMillViewCom::SetIndexAndTotal(int32_t index, int32_t total) {
    if (total <= 0) return;
    // Integer division makes the step whole degrees: index 3 of 7 stands at 51 * 3 = 153.
    transform()->SetEulerAngles({0, 0, static_cast<float>((360 / total) * index)});
}

void WindMillInitViewCom::initView(const ViewDatabases&) {
    ViewComUsage::Report("WindMillInitViewCom");
    if (WindMillAniGo != nullptr) {
        WindMillAniGo->transform()->SetLocalScale({1, 1, 1});
        WindMillAniGo->transform()->SetLocalPosition({0, 0, 0});
    }
    if (WindMillLandGo != nullptr) {
        WindMillLandGo->transform()->SetLocalScale({1, 1, 1});
        if (auto* r = SpriteRendererOf(WindMillLandGo)) r->color = engine::Color::white();
    }
    if (WindFan != nullptr) WindFan->transform()->SetLocalRotation({});
}

void WindMillCollectViewCom::setCollectSprite(engine::GameObject* go, int32_t level) {
    if (go == nullptr) return;
    engine::Transform* wind = go->transform()->Find("Ani/Ani/wind");
    auto* r = wind != nullptr ? wind->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    SpritePtr s;
    // Level 3 is entry 0. An empty entry or a level outside the list keeps the current sprite.
    if (r != nullptr && SpriteAt(windMillCollectSpriteList, level - 3, "WindMillCollectViewCom", s) && s) r->sprite = s;
}

}  // namespace Core
