/*
 * Drives the liquid level and colours of the cropper, and the size, rope and target of the
 * curtain. A new colour or a count of 0 goes through RefreshColor to SetCurCropperColor, which
 * sets the level at once and arms the rise; other counts just move the goal that Update climbs
 * towards. Both paths read the stored count and target, so these are written first. The curtain
 * components take the level's size from the view data and change nothing when a value they need is
 * missing.
 */
#include "match3/view/cropper_item_view_com.h"

#include "engine/time.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/view_databases.h"

namespace Core {

namespace {
// Channels come in as 0 to 255 and leave as 0 to 1 with full alpha, so 247 becomes about 0.969.
engine::Color Rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
}  // namespace

void CropperItemColorCom::setColor(int32_t color) {
    ViewComUsage::Report("CropperItemColorCom");
    m_colorType = static_cast<ColorType>(ClampColor(color));
    if (auto* view = GetComponent<CropperItemViewCom>()) view->RefreshColor();
}

void CropperItemViewCom::SetProgressCom(int32_t current, int32_t total) {
    ViewComUsage::Report("CropperItemViewCom");
    // Stored before RefreshColor, which works out its level from both fields.
    curCollectNum = current;
    TargetNum = total;
    // Update never lowers the level, so going back to 0 needs this jump down to StartLiftValue.
    if (current == 0) RefreshColor();
    ProgressTextCom::SetProgressCom(current, total);
}

void CropperItemViewCom::RefreshColor() {
    auto* color = GetComponent<CropperItemColorCom>();
    // None has no palette entry, and going on would end in the error log of SetCurCropperColor.
    if (color == nullptr || color->colorType() == ColorType::None) return;
    InitColor();
    SetCurCropperColor(curCollectNum);
}

void CropperItemViewCom::InitColor() {
    // Filled on first use; the order inside an entry must match the indices SetCurCropperColor
    // reads.
    if (!m_color.empty()) return;
    m_color[ColorType::Color1] = {Rgb(148, 25, 185), Rgb(253, 127, 254), Rgb(205, 0, 248)};
    m_color[ColorType::Color2] = {Rgb(180, 58, 33), Rgb(250, 147, 52), Rgb(247, 109, 2)};
    m_color[ColorType::Color3] = {Rgb(98, 189, 63), Rgb(158, 237, 44), Rgb(60, 208, 2)};
    m_color[ColorType::Color4] = {Rgb(200, 91, 24), Rgb(255, 233, 124), Rgb(252, 188, 10)};
    m_color[ColorType::Color5] = {Rgb(71, 136, 242), Rgb(96, 243, 251), Rgb(11, 154, 254)};
    m_color[ColorType::Color6] = {Rgb(251, 103, 132), Rgb(255, 143, 173), Rgb(241, 26, 77)};
}

// The level Update climbs to. 0.75 is the span from StartLiftValue to EndLiftValue, so 2 of 4
// gives 0.375 + 0.1 = 0.475. Without a target a count above 0 gives 1.85, which lies past the end
// and lets the climb run to full.
float CropperItemViewCom::targetLift() const {
    if (TargetNum == 0) return curCollectNum > 0 ? EndLiftValue + 1 : StartLiftValue;  // no target: full at once
    return 0.75f / static_cast<float>(TargetNum) * static_cast<float>(curCollectNum) + StartLiftValue;
}

// Jumps straight to the level of the given count, without a climb. InitColor must have filled the
// palette first, or the lookup fails and nothing changes.
void CropperItemViewCom::SetCurCropperColor(int32_t hasCollectNum) {
    auto* color = GetComponent<CropperItemColorCom>();
    const ColorType type = color != nullptr ? color->colorType() : ColorType::None;
    auto it = m_color.find(type);
    if (it == m_color.end()) {
        Match3LogBridge::LogError("CropperItemViewCom 颜色未配置: " + std::to_string(static_cast<int32_t>(type)));
        return;
    }
    // A type found in the palette is a real colour, so the index cannot drop below 0; Color2 takes
    // _sprites[1].
    if (auto* body = SpriteRendererOf(cropperBody)) body->sprite = _sprites[static_cast<size_t>(type) - 1];
    _liftValue = hasCollectNum < 1 ? StartLiftValue
                                   : (TargetNum == 0 ? EndLiftValue
                                                     : 0.75f / static_cast<float>(TargetNum) * static_cast<float>(hasCollectNum) +
                                                           StartLiftValue);
    changeEnumerator = false;
    if (water != nullptr)
        if (auto* r = water->GetComponent<engine::Renderer>()) _material = r->material();
    if (_material != nullptr) {
        _material->SetColor("_LightColor", it->second[0]);
        _material->SetColor("_BackColor", it->second[1]);
        _material->SetColor("_FrontColor", it->second[2]);
        _material->SetFloat("_lift", _liftValue);
    }
    // The climb is armed on an active object alone, with its clock back at 0.
    if (gameObject()->activeInHierarchy()) {
        changeEnumerator = true;
        wait_ = 0;
    }
}

void CropperItemViewCom::setLiftFull() {
    _liftValue = EndLiftValue;
    if (_material != nullptr) _material->SetFloat("_lift", EndLiftValue);
}

void CropperItemViewCom::Update() {
    if (!changeEnumerator) return;
    wait_ += engine::Time::deltaTime();
    // One rise per kStep of elapsed time, with the remainder kept for the next frame: a frame of
    // 0.02 s gives up to two rises. At a goal below the end the loop idles but stays armed, so a
    // later count resumes the climb.
    while (changeEnumerator && wait_ >= kStep) {
        wait_ -= kStep;
        if (_liftValue < targetLift()) {
            _liftValue += kStep;
            if (_material != nullptr) _material->SetFloat("_lift", _liftValue);
        }
        if (_liftValue >= EndLiftValue) {
            setLiftFull();
            changeEnumerator = false;
        }
    }
}

void CurtainViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("CurtainViewCom");
    int32_t w = 0, h = 0;
    if (!data.TryGetValue(ViewDatabasesKey::LargeItemWidth, w) || !data.TryGetValue(ViewDatabasesKey::LargeItemHeight, h)) return;
    if (spriteRenderer != nullptr)
        spriteRenderer->size = {offset.x + sizeStep.x * static_cast<float>(w), offset.y + sizeStep.y * static_cast<float>(h)};
    initWidth(w);
    engine::Transform* target = transform()->Find("Rope/target");
    com = target != nullptr ? target->gameObject()->GetComponent<TargetInfoCom>() : nullptr;
}

void CurtainViewCom::initWidth(int32_t middleNum) {
    for (engine::GameObject* go : {ropeGo, lineGo}) {
        if (go == nullptr) continue;
        // The x position is 0.4 per unit of width, so width 3 gives 1.2; y is kept and z becomes
        // 0.
        go->transform()->SetLocalPosition({static_cast<float>(middleNum) * 0.4f, go->transform()->localPosition().y, 0});
    }
}

SpritePtr CurtainViewCom::GetTargetSprite() const {
    if (com == nullptr) {
        Match3LogBridge::LogError("CurtainViewCom 没有目标组件");
        return nullptr;
    }
    return com->GetTargetSprite();
}

engine::Vector3 CurtainViewCom::GetTargetGoPosition() const {
    // Looked up anew on each call, so this does not depend on initView having run.
    engine::Transform* target = transform()->Find("Rope/target");
    return target != nullptr ? target->position() : transform()->position();
}

void CurtainViewRopeCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("CurtainViewRopeCom");
    int32_t h = 0;
    if (!data.TryGetValue(ViewDatabasesKey::LargeItemHeight, h) || setDatas.empty()) return;
    for (const auto& d : setDatas) {
        // The first entry with the level's height wins; without a match the animation is left as
        // it is.
        if (d.height != h) continue;
        if (ani != nullptr) {
            ani->SetEnabled(true);
            ani->Play(d.name);
        }
        return;
    }
}

}  // namespace Core
