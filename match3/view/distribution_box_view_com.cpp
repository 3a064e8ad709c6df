/*
 * Animates a dial towards a level's angle, matches particle speeds to a frame count, and switches
 * the distortion parts of an effect. Clip values arrive as strings through SetCustomValue; for the
 * dial, one value places it at once and two start a turn that Update carries out over time.
 */
#include "match3/view/distribution_box_view_com.h"

#include <charconv>

#include "engine/component_registry.h"
#include "engine/skeleton_animation.h"
#include "engine/time.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

// A clip value as an integer; a value that is not one is logged.
bool ParseInt(const std::string& s, int32_t& out) {
    // The end check rejects trailing characters, so "12a" fails although 12 was read; overflow is
    // reported through the error code.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return true;
    Match3LogBridge::LogError("DistributionBoxViewCom 参数不是整数: " + s);
    return false;
}

}  // namespace

// The curve is taken from CubeBezier here and handed back in the destructor.
DistributionBoxViewCom::DistributionBoxViewCom() : ease(CubeBezier::GetItem()) { ease->SetCurve(0.8f, 0.4f, 0.2f, 0.12f); }

DistributionBoxViewCom::~DistributionBoxViewCom() {
    if (ease) CubeBezier::Rcycle(ease);
}

void DistributionBoxViewCom::Awake() {
    if (engine::Transform* t = transform()->Find("Ani/DistributionBox03"))
        if (auto* r = t->gameObject()->GetComponent<engine::SpriteRenderer>()) progressMat = r->material();
}

std::string DistributionBoxViewCom::GetCustomDetails() { return "第一位 初始化进度值 第二位 播放动画的目标值, 都填 level"; }

void DistributionBoxViewCom::SetCustomValue(const std::vector<std::string>& values) {
    ViewComUsage::Report("DistributionBoxViewCom");
    int32_t level = 0;
    if (values.size() == 1 && ParseInt(values[0], level)) initProgress(level);
    // Of two values the second alone is read; the turn starts from the angle currently shown.
    if (values.size() == 2 && ParseInt(values[1], level)) updateProgress(level);
}

void DistributionBoxViewCom::show() {
    // Arrow and material get the same angle, which keeps them in step.
    if (arrow != nullptr) arrow->SetLocalEulerAngles({0, 0, currentProgress});
    if (progressMat != nullptr) progressMat->SetFloat("_Angle", currentProgress);
}

void DistributionBoxViewCom::initProgress(int32_t level) {
    if (level < 5) return;
    currentProgress = targetProgress = AngleOf(level);
    // Marks the turn as finished, so Update does not move the dial away from this angle.
    currentProgressFrame = progressFrame;
    show();
}

void DistributionBoxViewCom::updateProgress(int32_t level) {
    currentProgressFrame = 0;
    targetProgress = AngleOf(level);
    // Measured from the current angle, so a new target during a turn continues without a jump.
    dis = targetProgress - currentProgress;
}

void DistributionBoxViewCom::Update() {
    // Time stands still while the arrow is hidden. A progressFrame of 0 also returns here, before
    // the divisions below.
    if (arrow == nullptr || !arrow->gameObject()->activeInHierarchy() || !(currentProgressFrame < progressFrame)) return;
    lastProgressFrame = currentProgressFrame;
    currentProgressFrame += engine::Time::deltaTime();
    const float now = currentProgressFrame >= progressFrame ? 1.0f : currentProgressFrame / progressFrame;
    // Adds this frame's share of the curve: with dis 90 and the curve going from 0.2 to 0.5, the
    // dial moves 27.
    currentProgress += dis * (ease->value(now) - ease->value(lastProgressFrame / progressFrame));
    if (currentProgressFrame >= progressFrame) {
        // Assigning the target removes the rounding left by the summed shares.
        currentProgress = targetProgress;
        if (auto* spine = arrow->gameObject()->GetComponent<engine::SkeletonAnimation>()) spine->SetAnimation(0, "animation01", false);
    }
    show();
}

void DistributionBoxSpeedCom::OnEnable() {
    particleSystems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    const float divisor = 225.0f - frameCount;
    if (divisor == 0) {
        Match3LogBridge::LogError("DistributionBoxSpeedCom frameCount 不能为 225");
        return;
    }
    // One duration then lasts divisor / 50 seconds whatever its length: with frameCount 125 a
    // duration of 2 runs at speed 1 and one of 4 at speed 2, both taking 2 s.
    for (engine::ParticleSystem* p : particleSystems) p->main.simulationSpeed = p->main.duration * 50.0f / divisor;
}

void Eff_SuperpinwheelSuperCom::showDistortion(bool on) {
    for (const char* path : {"Ani/dis", "Ani/Eff_Superpinwheel_out/Distort"})
        if (engine::Transform* t = transform()->Find(path)) t->gameObject()->SetActive(on);
}

// Finds the component by its registered kind name, so its class need not be known here; null when
// there is none.
engine::Component* Eff_SuperpinwheelSuperCom::grabSwitch() const {
    for (engine::Component* c : gameObject()->GetComponents<engine::Component>())
        if (engine::ComponentRegistry::KindOf(*c) == "UseGrapCamera") return c;
    return nullptr;
}

void Eff_SuperpinwheelSuperCom::Awake() {
    // Camera switch and distortion start off and wait for SetCustomValue.
    if (auto* cam = grabSwitch()) cam->SetEnabled(false);
    showDistortion(false);
}

std::string Eff_SuperpinwheelSuperCom::GetCustomDetails() {
    return "设置大彩球双爆特效差异, \n  第一位 0: 有扭曲, 1: 无扭曲";
}

void Eff_SuperpinwheelSuperCom::SetCustomValue(const std::vector<std::string>& values) {
    ViewComUsage::Report("Eff_SuperpinwheelSuperCom");
    // An empty list counts as "0" and enables the switch; another first value disables it.
    if (auto* cam = grabSwitch()) cam->SetEnabled(values.empty() || values[0] == "0");
    showDistortion(true);
}

}  // namespace Core
