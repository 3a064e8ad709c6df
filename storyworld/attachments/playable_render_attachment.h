#pragma once
// The kinds a transition can play: the interface the slice translator and
// the cut-scenes drive, the least playable base over a kind's parameter row
// (completion flag, parts, own object), and the black mask fade and the
// slice mask spread built on it. The remaining kinds keep the base: they
// report completion when played.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "runtime/core/time_manager.h"
#include "storyworld/attachments/attachment.h"

namespace storyworld {

// The action a transition's object reads from its parameter; a fade's
// disappearing direction shares Destroy's value.
enum class ActionType : int32_t { Play = 0, Destroy = 1, FadeOut = Destroy, Stop = 2 };

class PlayableRenderAttachmentLink;

class IPlayableRenderAttachment {
public:
    IPlayableRenderAttachment() = default;
    // A copy is a new transition: the holders stay with the original.
    IPlayableRenderAttachment(const IPlayableRenderAttachment&) {}
    IPlayableRenderAttachment& operator=(const IPlayableRenderAttachment&) { return *this; }
    // Clears the holders' links (defined below).
    virtual ~IPlayableRenderAttachment();
    virtual void Play(ActionType action) = 0;
    virtual void Play() = 0;
    virtual bool PlayComplete() const = 0;
    virtual engine::GameObject* GetObject() const = 0;
    virtual const void* GetParam() const = 0;
    virtual void DestroySelf() = 0;
    virtual float GetDuration() const = 0;

private:
    friend class PlayableRenderAttachmentLink;
    PlayableRenderAttachmentLink* _links = nullptr;
};

// A holder's reference to a transition that a per-frame pass reads as a
// plain pointer: the transition clears every link to it when it goes, and a
// link leaves the transition's list when it is pointed elsewhere, reset or
// destroyed, so neither side is left pointing at freed memory. Main thread.
class PlayableRenderAttachmentLink {
public:
    PlayableRenderAttachmentLink() = default;
    PlayableRenderAttachmentLink(const PlayableRenderAttachmentLink& o) { Set(o._target); }
    PlayableRenderAttachmentLink& operator=(const PlayableRenderAttachmentLink& o) {
        if (this != &o) Set(o._target);
        return *this;
    }
    ~PlayableRenderAttachmentLink() { Set(nullptr); }

    // Null once the transition went.
    IPlayableRenderAttachment* get() const { return _target; }
    void Set(IPlayableRenderAttachment* target) {
        if (_target == target) return;
        if (_target) {
            (_prev ? _prev->_next : _target->_links) = _next;
            if (_next) _next->_prev = _prev;
            _prev = _next = nullptr;
        }
        _target = target;
        if (_target) {
            _next = _target->_links;
            if (_next) _next->_prev = this;
            _target->_links = this;
        }
    }

private:
    friend class IPlayableRenderAttachment;
    IPlayableRenderAttachment* _target = nullptr;
    PlayableRenderAttachmentLink* _prev = nullptr;
    PlayableRenderAttachmentLink* _next = nullptr;
};

inline IPlayableRenderAttachment::~IPlayableRenderAttachment() {
    for (PlayableRenderAttachmentLink* link = _links; link != nullptr;) {
        PlayableRenderAttachmentLink* next = link->_next;
        link->_target = nullptr;
        link->_prev = link->_next = nullptr;
        link = next;
    }
}

// The record of a kind that reads nothing beyond its section buffer.
struct NormalAttachmentData {};

// The default of every playable kind over its parameter record T: not
// finished from creation, finished by OnActionComplete or by the end of its
// object (a destroyed animation counts as complete), 0.5 seconds long.
template <AttachmentType K, class T>
class PlayableRenderAttachment : public KindAttachment<K>, public IPlayableRenderAttachment {
public:
    using ParamType = T;
    // The base does not keep the action.
    void Play(ActionType) override { Play(); }
    // The base has nothing to play.
    void Play() override {}
    bool PlayComplete() const override { return _actionFinished; }
    bool IsFinish() const override { return _actionFinished; }
    engine::GameObject* GetObject() const override { return _selfGameObj.get(); }
    const void* GetParam() const override { return this->param(); }
    const T* param() const { return this->template Param<T>(); }
    // Hides and destroys its object once; nothing when it is gone.
    void DestroySelf() override {
        engine::GameObject* go = _selfGameObj.get();
        if (go == nullptr) return;
        _selfGameObj = {};
        _actionFinished = true;
        go->SetActive(false);
        engine::Object::Destroy(go);
    }
    float GetDuration() const override { return 0.5f; }
    void Dispose() { DestroySelf(); }
    virtual void OnActionComplete() { _actionFinished = true; }

protected:
    void Awake() override {
        KindAttachment<K>::Awake();
        _actionFinished = false;
        _selfGameObj = this->gameObject();
    }
    // Ahead of a kind's own end, which may not reach the base.
    void OnDestroy() override {
        _actionFinished = true;
        KindAttachment<K>::OnDestroy();
    }

    bool _actionFinished = false;
    engine::ObjectRef<engine::GameObject> _selfGameObj;
};

// Fades the own materials of the renderers beneath it; completes with the
// last colour fade, or at once when every material fades by strength.
class BlackMaskAnimationAttachment final : public PlayableRenderAttachment<AttachmentType::BlackMaskAnimation, SectionCfg::BlackMaskAnimationData> {
public:
    static constexpr float DestroyStartAlpha = 69.0f;
    void Play(ActionType action) override;
    void Play() override { Play(ActionType::Play); }
    float GetDuration() const override;

protected:
    void Awake() override;
    // Tweens still running hold this attachment: they end with it.
    void OnDestroyImp() override;

private:
    void Fade(float start, float end);
    void CollectRenderers();
    std::vector<engine::Renderer*> _attachRenderers;
    std::vector<std::shared_ptr<engine::Tween>> _tweens;
};

// A dissolve of its mesh renderer's own material: "_Threshold" from 1 to 0
// over the duration given; the interface play has nothing to dissolve.
class ShaderAnimationRenderAttachment final : public PlayableRenderAttachment<AttachmentType::ShaderAnimationRender, NormalAttachmentData> {
public:
    static constexpr const char* ThresholdProperty = "_Threshold";
    using PlayableRenderAttachment::Play;
    // Completes at the end of the dissolve, at once without a threshold material.
    void Play(float duration);

protected:
    void Awake() override;
    void OnDestroyImp() override;

private:
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Tween> _tween;
};

// Legacy animations, animators and particle systems beneath it played
// together, by name or by default, then only the listed "Eff" objects shown;
// finished once nothing of them plays any more.
class EffectRenderAttachment final : public PlayableRenderAttachment<AttachmentType::EffectRender, SectionCfg::EffectRenderData> {
public:
    void Play(ActionType action) override;
    void Play() override { Play(ActionType::Play); }
    bool PlayComplete() const override;
    bool IsFinish() const override { return PlayComplete(); }

protected:
    void Awake() override;

private:
    void PlayEffects(const std::string& name);
    void StopEffects();
    void SelectEffects();
    std::vector<engine::ObjectRef<engine::Animation>> _animations;
    std::vector<engine::ObjectRef<engine::Animator>> _animators;
    std::vector<engine::ObjectRef<engine::ParticleSystem>> _particleSystem;
    std::vector<engine::ObjectRef<engine::GameObject>> _effects;
};

// One skeletal animation beneath it played once, the configured one or the
// skeleton's default; the end of its track completes it, a failed play at once.
class SingleSpineAnimationAttachment final : public PlayableRenderAttachment<AttachmentType::SingleSpineAnimation, SectionCfg::SpineBaseData> {
public:
    using PlayableRenderAttachment::Play;
    void Play() override;
    // Plays the name given, or the default name when it is empty.
    void Play(const std::string& animationName);
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override;
    void Init() {}
    float GetDuration() const override;

protected:
    // Its own first-frame step: the skeleton read again, no section fade-in.
    void Start() override;

private:
    std::string ConfiguredName() const;
    bool PlayName(const std::string& name);
    engine::SkeletonAnimation* _skeletonAnim = nullptr;
    engine::SkeletonTrackEntry* _trackEntry = nullptr;
    bool _listening = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// A skeleton driven by a state-machine animator: the configured state
// played, after an optional default pose, then only the listed "Eff" objects
// shown. The animator cannot tell its end: the kind completes after its
// duration, at once when it cannot play.
class SingleSpineAnimtorAttachment : public PlayableRenderAttachment<AttachmentType::SingleSpineAnimator, SectionCfg::SpineAnimtorBaseData> {
public:
    // The house-number text beneath it fades in once the animation is under way.
    static constexpr float HouseNumberFadeDuration = 0.5f;
    static constexpr float HouseNumberFadeDelay = 2.3f;
    using PlayableRenderAttachment::Play;
    void Play() override;
    void Play(const std::string& animationName);
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override;
    float GetDuration() const override;

protected:
    void OnDestroyImp() override;
    // Starts the named state; false when it cannot.
    virtual bool PlayName(const std::string& name);
    virtual const char* KindName() const { return "SingleSpineAnimtorAttachment"; }
    void PlayHouseNumberFadeInAnimation();
    engine::SkeletonAnimation* _skeletonAnim = nullptr;
    engine::Animator* _animator = nullptr;
    std::vector<engine::ObjectRef<engine::GameObject>> _effects;

private:
    std::vector<std::shared_ptr<Core::Manager::ICancel>> _timers;
};

// The same skeleton played without a default pose: posed at the start of the
// named animation, its tracks cleared and the animator told the state, with
// no rebind, reset or advance. Only object templates carry it.
class SingleSpineAnimatorAttachment final : public SingleSpineAnimtorAttachment {
protected:
    bool PlayName(const std::string& name) override;
    const char* KindName() const override { return "SingleSpineAnimatorAttachment"; }
};

// The slice masks: the mask renderers of the parts take one shared mask
// material whose property spreads from 0 to SpreadSpeed per sixtieth of a
// second over Duration; the end of the spread completes the attachment.
// Each renderer's material before the mask is remembered while the mask
// spreads; a mask destroyed before its end gives them back.
template <AttachmentType K, class Row>
class SliceMaskAttachment : public PlayableRenderAttachment<K, Row> {
public:
    void Play() override;
    float GetDuration() const override {
        const Row* p = this->template Param<Row>();
        return p == nullptr ? 0.0f : p->Duration();
    }
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override;
    void SetupMaterial(std::shared_ptr<engine::Material> material) { _material = std::move(material); }
    float MaskValue() const { return _value; }
    // The material a renderer had before the mask, while the mask spreads; null otherwise.
    std::shared_ptr<engine::Material> OriginMaterial(const engine::Renderer* r) const {
        for (const auto& [renderer, material] : _originMaterials)
            if (renderer.get() == r) return material;
        return nullptr;
    }

protected:
    void OnDestroyImp() override {
        if (_tween) _tween->Kill(false);
        RestoreMaterials();
    }
    // The class name its texture log names.
    virtual const char* KindName() const = 0;
    // Whether a renderer takes the mask material.
    virtual bool Eligible(const engine::Renderer& r) const = 0;
    // Whether a renderer's material is remembered.
    virtual bool Remembered(const engine::Renderer&) const { return true; }
    // The start values and the property that spreads.
    virtual const char* Prepare(const Row& p, engine::Material& material) = 0;
    // One value of the spread on the mask material.
    virtual void Spread(const Row&, engine::Material& material, const char* property, float v) { material.SetFloat(property, v); }
    // The renderers take the mask at its start values; the property that spreads, or null without material or row.
    const char* ApplyMask();

private:
    void RestoreMaterials();
    std::vector<engine::Renderer*> _maskRenderers;
    std::vector<std::pair<engine::ObjectRef<engine::Renderer>, std::shared_ptr<engine::Material>>> _originMaterials;
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Tween> _tween;
    float _value = 0.0f;
};

// The circle: "_MaskArgs" (radius, border, 0, 0) spreads; particle renderers keep their materials.
// Unless it fades in, the mask is on from Init.
class SliceCircleMaskAnimationAttachment final
    : public SliceMaskAttachment<AttachmentType::SliceCircleMaskAnimation, SectionCfg::SliceCircleMaskAnimationData> {
public:
    static constexpr const char* MaskArgsProperty = "_MaskArgs";
    void Init();

protected:
    const char* KindName() const override { return "SliceCircleMaskAnimationAttachment"; }
    bool Eligible(const engine::Renderer& r) const override;
    const char* Prepare(const SectionCfg::SliceCircleMaskAnimationData& p, engine::Material& material) override;
    void Spread(const SectionCfg::SliceCircleMaskAnimationData& p, engine::Material& material, const char* property,
                float v) override;
};

// The noisy circle: "_Radius" spreads; particle renderers and "Eff_" objects keep their materials.
class SliceCircleMaskNoiseAnimationAttachment final
    : public SliceMaskAttachment<AttachmentType::SliceCircleMaskNoiseAnimation, SectionCfg::SliceCircleMaskNoiseAnimationData> {
public:
    static constexpr const char* RadiusProperty = "_Radius";
    // Unless it fades in, the mask is on from here.
    void Init();

protected:
    const char* KindName() const override { return "SliceCircleMaskNoiseAnimationAttachment"; }
    bool Eligible(const engine::Renderer& r) const override;
    bool Remembered(const engine::Renderer& r) const override;
    const char* Prepare(const SectionCfg::SliceCircleMaskNoiseAnimationData&, engine::Material&) override { return RadiusProperty; }
};

// The square: a straight edge that moves along the angle less a right
// angle; "_b" is the edge's offset, "_b_dir" tells the edge's side.
class SliceSquareMaskNoiseAnimationAttachment final
    : public SliceMaskAttachment<AttachmentType::SliceSquareMaskNoiseAnimation, SectionCfg::SliceSquareMaskNoiseAnimationData> {
public:
    static constexpr const char* EdgeProperty = "_b";
    static constexpr const char* EdgeDirectionProperty = "_b_dir";
    static constexpr float StaticRotation = 90.0f;
    static constexpr float Deg2Rad = 0.017453292f;
    engine::Vector2 MoveDir() const { return _moveDir; }
    float LineSlope() const { return _lineSlope; }

protected:
    const char* KindName() const override { return "SliceSquareMaskNoiseAnimationAttachment"; }
    bool Eligible(const engine::Renderer&) const override { return true; }
    const char* Prepare(const SectionCfg::SliceSquareMaskNoiseAnimationData& p, engine::Material& material) override;
    void Spread(const SectionCfg::SliceSquareMaskNoiseAnimationData& p, engine::Material& material, const char* property,
                float v) override;

private:
    engine::Vector2 _moveDir;
    engine::Vector2 _startPos;
    float _lineSlope = 0.0f;
};

// Part animations started one after another: each part wrapped in an
// "AnimRoot" that plays the clip; completion by time (TotalDuration) only.
class SequenceAnimationAttachment final : public PlayableRenderAttachment<AttachmentType::SequenceAnimation, SectionCfg::SequenceAnimationData> {
public:
    static constexpr const char* AnimRootName = "AnimRoot";
    // The clip the parts play, with its length in seconds.
    void SetupAnimationClip(engine::Object* clip, float length);
    bool HasClip() const { return _clipLength > 0.0f; }
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override;
    void Play() override;
    float GetDuration() const override;
    static bool IsFadeOutName(std::string_view name);
    // The wrapped animation of each part (null for an absent part).
    const std::vector<engine::Animation*>& PartAnimations() const { return _anims; }

protected:
    void OnDestroyImp() override;

private:
    void PlayStep();
    int32_t _curPlayIdx = 0;
    std::vector<engine::Animation*> _anims;
    float _clipLength = 0.0f;
    std::vector<std::shared_ptr<Core::Manager::ICancel>> _timers;
};

// Skeletal part animations started one after another, each part's first
// skeleton playing "animation" once; completion by time (TotalDuration) only.
class SequenceSpineAnimationAttachment final : public PlayableRenderAttachment<AttachmentType::SequenceSpineAnimation, SectionCfg::SequenceSpineAnimationData> {
public:
    static constexpr const char* StepAnimationName = "animation";
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override;
    void Play() override;
    float GetDuration() const override;
    // The skeleton of each part (null for an absent part or one without).
    const std::vector<engine::SkeletonAnimation*>& PartSkeletons() const { return _anims; }

protected:
    void OnDestroyImp() override;

private:
    void PlayStep();
    int32_t _curPlayIdx = 0;
    std::vector<engine::SkeletonAnimation*> _anims;
    std::vector<std::shared_ptr<Core::Manager::ICancel>> _timers;
};

}  // namespace storyworld
