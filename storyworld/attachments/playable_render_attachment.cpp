/*
 * Plays the attachments that run for a time: black mask fades, effects, spine animations, a
 * dissolve, spreading masks and sequences over several parts. Waking or setup collects the objects
 * to drive, and Play starts them with values from the table row that Param returns, which may be
 * null. The end is reported through OnActionComplete by a tween, a timer or a skeleton event, or
 * at once when there is nothing to play; effects are asked through PlayComplete instead. Tweens
 * and timers capture the attachment's this, so the OnDestroyImp methods end them without letting
 * them complete.
 */
#include "storyworld/attachments/playable_render_attachment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/attachments/attachment_component.h"

namespace storyworld {

namespace {

// Every renderer beneath the present parts, inactive ones included.
std::vector<engine::Renderer*> SliceMaskRenderers(const std::vector<sections::AtomicPrefab*>& parts) {
    // Null parts add nothing, so positions here do not match those in parts. The order does follow
    // the parts, and it matters in ApplyMask, where the last renderer decides the texture.
    std::vector<engine::Renderer*> out;
    for (sections::AtomicPrefab* part : parts)
        if (part != nullptr)
            for (engine::Renderer* r : part->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) out.push_back(r);
    return out;
}

// Spreads a mask value from 0 to SpreadSpeed per sixtieth of a second over the duration.
std::shared_ptr<engine::Tween> SliceMaskSpread(std::function<void(float)> set, float spreadSpeed, float duration, float* value,
                                               std::function<void()> done) {
    *value = 0.0f;
    set(0.0f);
    // The end value grows with the duration: a speed of 0.5 over 2 s runs from 0 to 60. The setter
    // writes through value, which has to live as long as the tween does.
    auto tween = engine::Tweening::To<float>(
        [set = std::move(set), value](float v) {
            *value = v;
            set(v);
        },
        0.0f, spreadSpeed * duration * 60.0f, duration);
    tween->OnComplete(std::move(done));
    return tween;
}

// The descendants whose name holds "Eff", inactive ones only when asked.
void PlayableEffectObjects(engine::Transform* t, bool includeInactive, std::vector<engine::ObjectRef<engine::GameObject>>& out) {
    // The start object itself is not tested. A match does not stop the descent, so an effect
    // inside an effect is listed too. When inactive ones are not wanted, an inactive child is
    // skipped with everything beneath it.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* c = t->GetChild(i)->gameObject();
        if (!includeInactive && !c->activeSelf()) continue;
        if (c->name().find("Eff") != std::string::npos) out.push_back(c);
        PlayableEffectObjects(c->transform(), includeInactive, out);
    }
}

// Each effect object shown exactly when listed; an empty list leaves them as they are.
void PlayableSelectEffects(const std::vector<engine::ObjectRef<engine::GameObject>>& effects,
                           const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* names) {
    if (names == nullptr || names->size() == 0) return;
    for (const auto& ref : effects) {
        engine::GameObject* go = ref.get();
        // The object may have been destroyed since it was collected.
        if (go == nullptr) continue;
        bool listed = false;
        // Names are compared whole, unlike the search for "Eff": with the list {"Eff_a"}, Eff_a is
        // shown and Eff_ab is hidden.
        for (const flatbuffers::String* n : *names) listed = listed || (n != nullptr && n->string_view() == go->name());
        go->SetActive(listed);
    }
}

}  // namespace

void BlackMaskAnimationAttachment::Awake() {
    PlayableRenderAttachment::Awake();
    CollectRenderers();
}

// Adds to the list without clearing it, so it must not run on a filled one, or each renderer would
// be faded twice. Fade calls it again just when the list is empty.
void BlackMaskAnimationAttachment::CollectRenderers() {
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        if (r->gameObject()->activeInHierarchy()) _attachRenderers.push_back(r);
}

// Kill(false) skips the completion, which would call into an attachment that is being destroyed.
// The tweens also write to the materials through bare pointers.
void BlackMaskAnimationAttachment::OnDestroyImp() {
    for (auto& t : _tweens) t->Kill(false);
    _tweens.clear();
}

float BlackMaskAnimationAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::BlackMaskAnimationData>();
    return p == nullptr ? 0.0f : p->Duration();
}

// Both fades end at the row's alpha, or at 0 without a row; they differ in where they start.
// Another action throws, so a caller must not send a stop here.
void BlackMaskAnimationAttachment::Play(ActionType action) {
    const auto* p = Param<SectionCfg::BlackMaskAnimationData>();
    const float alpha = p == nullptr ? 0.0f : p->Alpha();
    switch (action) {
        case ActionType::Play: Fade(0.0f, alpha); break;
        // A disappearing fade shares Destroy's value; a stop is no fade.
        case ActionType::Destroy: Fade(DestroyStartAlpha, alpha); break;
        default: throw std::out_of_range("black mask action " + std::to_string(static_cast<int32_t>(action)));
    }
}

void BlackMaskAnimationAttachment::Fade(float start, float end) {
    _actionFinished = false;
    // An object woken with its tree (a copy just made) is awake before its
    // children count as active: their renderers are looked for again here,
    // or the fade would end at once with nothing faded.
    if (_attachRenderers.empty()) CollectRenderers();
    const float duration = GetDuration();
    std::shared_ptr<engine::Tween> colourTween;
    for (engine::Renderer* r : _attachRenderers) {
        // This gives the renderer its own copy of the material, so other objects that share the
        // original do not fade along.
        engine::Material* m = r->material();
        if (m->HasProperty(sections::AlphaUpdater::AlphaPropertyName)) {
            // The row's alpha is on a scale of 255 and the property on one of 0 to 1, so a row
            // value of 51 fades to 0.2.
            m->SetFloat(sections::AlphaUpdater::AlphaPropertyName, start / 255.0f);
            _tweens.push_back(engine::Tweening::To<float>(
                [m](float v) { m->SetFloat(sections::AlphaUpdater::AlphaPropertyName, v); }, start / 255.0f, end / 255.0f,
                duration));
        } else {
            engine::Color c = m->GetColor("_Color");
            c.a = start;
            m->SetColor("_Color", c);
            colourTween = engine::Tweening::To<float>(
                [m](float v) {
                    // The colour is read anew at each step and just its alpha replaced, so a
                    // change made to red, green or blue during the fade survives.
                    engine::Color k = m->GetColor("_Color");
                    k.a = v;
                    m->SetColor("_Color", k);
                },
                start, end, duration);
            _tweens.push_back(colourTween);
        }
    }
    if (colourTween)
        colourTween->OnComplete([this] { OnActionComplete(); });
    else
        OnActionComplete();
}

// The lists are filled once, from what is active at this moment, so an effect switched on later is
// neither played nor stopped with the rest. They hold references that give null once their object
// is destroyed, hence the tests in the loops below.
void EffectRenderAttachment::Awake() {
    PlayableRenderAttachment::Awake();
    engine::GameObject* self = gameObject();
    for (engine::Animation* a : self->GetComponentsInChildren<engine::Animation>(false)) _animations.push_back(a);
    for (engine::Animator* a : self->GetComponentsInChildren<engine::Animator>(false)) _animators.push_back(a);
    for (engine::ParticleSystem* p : self->GetComponentsInChildren<engine::ParticleSystem>(false)) _particleSystem.push_back(p);
    PlayableEffectObjects(self->transform(), false, _effects);
}

// Destroy is accepted and does nothing. A missing row or name becomes an empty string, which
// PlayEffects takes as a wish for the defaults.
void EffectRenderAttachment::Play(ActionType action) {
    const auto* p = Param<SectionCfg::EffectRenderData>();
    switch (action) {
        case ActionType::Play:
            _actionFinished = false;
            PlayEffects(p == nullptr || p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str());
            // Runs after the effects were started, so the row's list has the last word on which
            // objects are active.
            SelectEffects();
            break;
        case ActionType::Destroy: break;
        case ActionType::Stop: StopEffects(); break;
        default: throw std::out_of_range("effect action " + std::to_string(static_cast<int32_t>(action)));
    }
}

// With an empty name each animation plays its default clip and each animator its default state.
// With a name, a legacy animation that has no such clip is left as it is.
void EffectRenderAttachment::PlayEffects(const std::string& name) {
    for (auto& ref : _animations) {
        engine::Animation* a = ref.get();
        if (a == nullptr) continue;
        if (name.empty())
            a->Play();  // its default clip
        else if (a->GetState(name) != nullptr)
            a->Play(name);
    }
    for (auto& ref : _animators) {
        engine::Animator* a = ref.get();
        if (a == nullptr) continue;
        // StopEffects stops an animator by disabling it, so a default play has to enable it again.
        if (name.empty()) a->SetEnabled(true);
        a->Rebind();
        if (!name.empty()) {
            a->Play(name);
            // A step of zero time applies the state's first pose now, so the old pose is not drawn
            // for another frame.
            a->Update(0.0f);
        }
    }
    for (auto& ref : _particleSystem)
        if (engine::ParticleSystem* ps = ref.get()) {
            // Simulating zero seconds with a restart rewinds the system and its children. Simulate
            // leaves the system paused, so Play has to follow it.
            ps->Simulate(0.0f, true, true);
            ps->Play();
        }
}

// Undone in part by the next Play: animators are disabled here, while animations and particle
// systems are told to stop, the latter with their children.
void EffectRenderAttachment::StopEffects() {
    for (auto& ref : _animations)
        if (engine::Animation* a = ref.get()) a->Stop();
    for (auto& ref : _animators)
        if (engine::Animator* a = ref.get()) a->SetEnabled(false);
    for (auto& ref : _particleSystem)
        if (engine::ParticleSystem* ps = ref.get()) ps->Stop(true);
}

void EffectRenderAttachment::SelectEffects() {
    const auto* p = Param<SectionCfg::EffectRenderData>();
    PlayableSelectEffects(_effects, p == nullptr ? nullptr : p->ShowEffNames());
}

// Meant to be polled: one animation, animator or particle system still at work makes the answer
// false. An animator counts as done once layer 0 has passed through its state once, so a looping
// state at 1.3 is done; one without layers does not hold up the answer.
bool EffectRenderAttachment::PlayComplete() const {
    if (_actionFinished) return true;
    for (const auto& ref : _animations)
        if (const engine::Animation* a = ref.get(); a != nullptr && a->isPlaying()) return false;
    for (const auto& ref : _animators)
        if (const engine::Animator* a = ref.get();
            a != nullptr && a->layerCount() > 0 && a->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f)
            return false;
    // A looping system holds the answer at false while it plays. A single pass of 2 s is running
    // at 1.5 s and done at 2 s.
    for (const auto& ref : _particleSystem)
        // A single pass plays until its duration is through.
        if (const engine::ParticleSystem* ps = ref.get();
            ps != nullptr && ps->isPlaying() && (ps->main.loop || ps->time() < ps->main.duration))
            return false;
    return true;
}

// Gives an empty string when there is no row or no name in it. The callers that play or measure
// then turn to the skeleton's own animation.
std::string SingleSpineAnimationAttachment::ConfiguredName() const {
    const auto* p = Param<SectionCfg::SpineBaseData>();
    return p == nullptr || p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
}

void SingleSpineAnimationAttachment::Start() {
    _skeletonAnim = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
}

void SingleSpineAnimationAttachment::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment::SetupAtomicObject(parts);
    // Looked up here, in Start and again in Play, so the skeleton is found whichever of them comes
    // first. Inactive children count as well.
    _skeletonAnim = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    const std::string name = ConfiguredName();
    // Puts the skeleton into the first frame of its animation before Play, so it does not appear
    // in some other pose until then.
    if (_skeletonAnim != nullptr && !name.empty()) _skeletonAnim->PoseWith(name, 0.0f);
}

// Without a skeleton, or with an animation it does not have, the answer is 0.5 s. Otherwise the
// longer time wins: an effect of 2 s with an animation of 1.2 s gives 2. Play does not wait for
// this value; its end comes from the skeleton's Complete event.
float SingleSpineAnimationAttachment::GetDuration() const {
    if (_skeletonAnim == nullptr) return 0.5f;
    std::string name = ConfiguredName();
    if (name.empty()) name = _skeletonAnim->AnimationName;
    if (!_skeletonAnim->HasAnimation(name)) return 0.5f;
    const auto* p = Param<SectionCfg::SpineBaseData>();
    return std::max(p == nullptr ? 0.0f : p->EffectDuration(), _skeletonAnim->AnimationDuration(name));
}

// The row's name comes first, then the one set on the skeleton. If both are empty it warns and
// completes at once, so that whoever waits for the end is not held up.
void SingleSpineAnimationAttachment::Play() {
    if (_skeletonAnim == nullptr) _skeletonAnim = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    _actionFinished = false;
    std::string name = ConfiguredName();
    if (name.empty() && _skeletonAnim != nullptr) name = _skeletonAnim->AnimationName;
    if (name.empty()) {
        Debug::LogWarning("挂件[" + gameObject()->name() + "] Type[SingleSpineAnimationAttachment] "
                          "没有指定animationName参数，无法播放Spine动画，请脚本策划配置!");
        OnActionComplete();
        return;
    }
    if (!PlayName(name)) OnActionComplete();
}

// An empty name hands over to the version without arguments. That one calls PlayName directly and
// does not come back here, so the two cannot call each other in circles.
void SingleSpineAnimationAttachment::Play(const std::string& animationName) {
    if (animationName.empty()) {
        Play();
        return;
    }
    _actionFinished = false;
    if (!PlayName(animationName)) OnActionComplete();
}

// Returns false when there is no skeleton or it lacks the animation, and both Play methods then
// report completion themselves. True means the Complete listener will do it.
bool SingleSpineAnimationAttachment::PlayName(const std::string& name) {
    if (_skeletonAnim == nullptr) return false;
    _skeletonAnim->PoseWith(name, 0.0f);
    if (!_skeletonAnim->HasAnimation(name)) return false;
    // The listener is added once per attachment. Adding it on each play would report one ending
    // several times.
    if (!_listening) {
        // The skeleton may outlive this attachment: the listener checks it is still there.
        std::weak_ptr<int> alive = _alive;
        _skeletonAnim->AnimationState().Complete.push_back([this, alive](engine::SkeletonTrackEntry& e) {
            // The expired check comes first, because this may no longer be read once it fails.
            // Comparing the entry ignores endings of animations that are not the one started last.
            if (!alive.expired() && &e == _trackEntry) OnActionComplete();
        });
        _listening = true;
    }
    _skeletonAnim->AnimationState().ClearTracks();
    // Played without looping, so its completion marks the end of the action.
    _trackEntry = _skeletonAnim->SetAnimation(0, name, false);
    // Applies the first frame and rebuilds the mesh at once, so the earlier pose is not shown
    // until the next update.
    _skeletonAnim->Update(0.0f);
    _skeletonAnim->Render();
    return _trackEntry != nullptr;
}

void SingleSpineAnimtorAttachment::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment::SetupAtomicObject(parts);
    _skeletonAnim = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    // The animator is expected on the skeleton's own object. Without it PlayName fails and the
    // action completes immediately.
    _animator = _skeletonAnim == nullptr ? nullptr : _skeletonAnim->gameObject()->GetComponent<engine::Animator>();
    // Cleared first, so a second setup does not list effects twice. Inactive ones are collected
    // too, as an effect hidden by one play may be wanted by the next.
    _effects.clear();
    PlayableEffectObjects(transform(), true, _effects);
}

// Falls back to 0.5 s like the version above, and otherwise takes the longer of effect and
// animation. Here the value matters for playing: Play sets its completion timer from it.
float SingleSpineAnimtorAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::SpineAnimtorBaseData>();
    const std::string name = p == nullptr || p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
    if (_skeletonAnim == nullptr || !_skeletonAnim->HasAnimation(name)) return 0.5f;
    return std::max(p->EffectDuration(), _skeletonAnim->AnimationDuration(name));
}

void SingleSpineAnimtorAttachment::Play() {
    const auto* p = Param<SectionCfg::SpineAnimtorBaseData>();
    const std::string name = p == nullptr || p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
    if (name.empty()) {
        // KindName and not a fixed text, so the warning shows the kind that is really in use.
        Debug::LogWarning("挂件[" + gameObject()->name() + "] Type[" + KindName() +
                          "] 没有指定animationName参数，无法播放指定Spine动画，请脚本策划配置!");
        OnActionComplete();
        return;
    }
    Play(name);
}

// The animator drives the skeleton and no Complete event is listened to, so a timer of GetDuration
// seconds reports the end. If PlayName refuses, completion is reported at once and no timer is
// made.
void SingleSpineAnimtorAttachment::Play(const std::string& animationName) {
    if (animationName.empty()) return;
    _actionFinished = false;
    if (!PlayName(animationName)) {
        OnActionComplete();
        return;
    }
    // A transition waiting on it goes on once the animation has had its time.
    _timers.push_back(Core::Manager::TimeManager::Instance()->timer(GetDuration(), [this] { OnActionComplete(); }));
}

// Checks everything it needs before it touches anything, so a false result leaves skeleton,
// animator and effects as they were.
bool SingleSpineAnimtorAttachment::PlayName(const std::string& name) {
    if (_skeletonAnim == nullptr || _animator == nullptr || !_skeletonAnim->HasAnimation(name)) return false;
    const auto* p = Param<SectionCfg::SpineAnimtorBaseData>();
    const std::string pose = p == nullptr || p->DefaultPose() == nullptr ? std::string() : p->DefaultPose()->str();
    // A pose name that is not empty can come from the row alone, so p is not null inside this
    // block.
    if (!pose.empty()) {
        const float end = _skeletonAnim->AnimationDuration(pose);
        // The pose is held at its end or its start: with IsEndFrame and a pose of 1.5 s it is
        // taken at 1.5, without the flag or with no length at 0.
        _skeletonAnim->PoseWith(pose, p->IsEndFrame() && end > 0.0f ? end : 0.0f);
        _skeletonAnim->Render();
    }
    // Rebind returns the animator to its defaults, so playing the same state again starts afresh;
    // the update of zero time then applies the first frame at once.
    _animator->Rebind();
    _animator->Play(name);
    _animator->Update(0.0f);
    PlayHouseNumberFadeInAnimation();
    PlayableSelectEffects(_effects, p == nullptr ? nullptr : p->ShowEffNames());
    return true;
}

bool SingleSpineAnimatorAttachment::PlayName(const std::string& name) {
    if (_skeletonAnim == nullptr || _animator == nullptr) return false;
    _skeletonAnim->PoseWith(name, 0.0f);
    if (!_skeletonAnim->HasAnimation(name)) return false;
    // The skeleton's own tracks are emptied so that they do not compete with the animator for the
    // bones.
    _skeletonAnim->AnimationState().ClearTracks();
    _animator->Play(name);
    PlayHouseNumberFadeInAnimation();
    const auto* p = Param<SectionCfg::SpineAnimtorBaseData>();
    PlayableSelectEffects(_effects, p == nullptr ? nullptr : p->ShowEffNames());
    return true;
}

// Looks for a sign beneath the object, inactive ones included, and does nothing if there is none.
// FadeIn sets the alpha to 0 at once, so the number is hidden through the delay and then appears.
void SingleSpineAnimtorAttachment::PlayHouseNumberFadeInAnimation() {
    if (auto* text = gameObject()->GetComponentInChildren<TMPAttachmentComponent>(true))
        text->FadeIn(HouseNumberFadeDuration, HouseNumberFadeDelay);
}

void SingleSpineAnimtorAttachment::OnDestroyImp() {
    // A timer that fired after the destruction would call OnActionComplete on a dead attachment.
    for (auto& t : _timers)
        if (t) t->cancel();
    _timers.clear();
}

void ShaderAnimationRenderAttachment::Awake() {
    PlayableRenderAttachment::Awake();
    if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) {
        r->material();  // its own copy, gone with the renderer
        // Must come after the call above: sharedMaterial now returns the renderer's own copy, with
        // shared ownership. In the other order the dissolve would write to the material other
        // objects use. Without a MeshRenderer on this very object _material stays null and Play
        // completes at once.
        _material = r->sharedMaterial();
    }
}

void ShaderAnimationRenderAttachment::OnDestroyImp() {
    if (_tween) _tween->Kill(false);
}

// Moves the threshold from 1 down to 0 over the given time, linking the end of the tween to the
// end of the action.
void ShaderAnimationRenderAttachment::Play(float duration) {
    if (!_material || !_material->HasProperty(ThresholdProperty)) {
        OnActionComplete();  // nothing to dissolve
        return;
    }
    _actionFinished = false;
    // An earlier dissolve is ended without completing, so that two tweens do not write the same
    // property and the old one does not report an end for the new.
    if (_tween) _tween->Kill(false);
    // The tween's setter owns a share of the material, so it can still write if the renderer goes
    // away first.
    std::shared_ptr<engine::Material> m = _material;
    m->SetFloat(ThresholdProperty, 1.0f);
    _tween = engine::Tweening::To<float>([m](float v) { m->SetFloat(ThresholdProperty, v); }, 1.0f, 0.0f, duration);
    _tween->OnComplete([this] { OnActionComplete(); });
}

template <AttachmentType K, class Row>
void SliceMaskAttachment<K, Row>::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment<K, Row>::SetupAtomicObject(parts);
    // Replaces the earlier list, so a repeated setup does not double the renderers. ApplyMask
    // works from this list, so setup has to come before it.
    _maskRenderers = SliceMaskRenderers(parts);
}

// Puts the one mask material on the eligible renderers, remembers what they had, and returns the
// name of the property to spread. Null means there is no material or no row, and nothing has been
// changed then.
template <AttachmentType K, class Row>
const char* SliceMaskAttachment<K, Row>::ApplyMask() {
    const Row* p = this->template Param<Row>();
    if (!_material || p == nullptr) return nullptr;
    _originMaterials.clear();
    for (engine::Renderer* r : _maskRenderers) {
        // Done for every collected renderer, before the eligibility test, so objects that keep
        // their own material are switched on too.
        r->gameObject()->SetActive(true);
        // Read before the mask is set, as it is both what RestoreMaterials gives back and the
        // source of the texture below.
        std::shared_ptr<engine::Material> previous = r->sharedMaterial();
        // Remembering and masking are separate questions: a kind may remember a renderer that it
        // then leaves unmasked.
        if (Remembered(*r)) _originMaterials.emplace_back(r, previous);
        if (!Eligible(*r)) continue;
        r->SetSharedMaterial(_material);
        // One material for all: it keeps the texture of the last renderer.
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
            const bool hasTexture = sprite->sprite != nullptr && sprite->sprite->texture != nullptr;
            Debug::Log(std::string(KindName()) + " tex:" + (hasTexture ? "True" : "False"));
            _material->mainTexture = hasTexture ? sprite->sprite->texture : nullptr;
        } else {
            _material->mainTexture = previous ? previous->mainTexture : nullptr;
        }
    }
    // The kind's start values are written once, after the loop, because all masked renderers share
    // this material.
    return Prepare(*p, *_material);
}

// Renderers destroyed in the meantime are skipped. The list is emptied afterwards, so a second
// call does nothing; it is also empty after a finished spread, which means that the mask then
// stays.
template <AttachmentType K, class Row>
void SliceMaskAttachment<K, Row>::RestoreMaterials() {
    for (auto& [ref, material] : _originMaterials)
        if (engine::Renderer* r = ref.get()) r->SetSharedMaterial(material);
    _originMaterials.clear();
}

template <AttachmentType K, class Row>
void SliceMaskAttachment<K, Row>::Play() {
    // Applies the mask again on each play, also where Init has already put it on.
    const char* property = ApplyMask();
    if (property == nullptr) {
        this->OnActionComplete();  // nothing to spread
        return;
    }
    this->_actionFinished = false;
    const Row* p = this->template Param<Row>();
    std::shared_ptr<engine::Material> material = _material;
    // The setter holds a share of the material but a bare pointer to the row and to _value, so
    // both of these must outlast the tween. The spread writes 0 immediately, so the first frame
    // already shows the starting mask.
    _tween = SliceMaskSpread([this, p, material, property](float v) { Spread(*p, *material, property, v); }, p->SpreadSpeed(),
                             p->Duration(), &_value, [this] {
                                 // The renderers keep the mask.
                                 _originMaterials.clear();
                                 this->OnActionComplete();
                             });
}

// The template's methods are defined in this source file, so each combination used elsewhere has
// to be instantiated here. A new kind without such a line would not link.
template class SliceMaskAttachment<AttachmentType::SliceCircleMaskAnimation, SectionCfg::SliceCircleMaskAnimationData>;
template class SliceMaskAttachment<AttachmentType::SliceCircleMaskNoiseAnimation, SectionCfg::SliceCircleMaskNoiseAnimationData>;
template class SliceMaskAttachment<AttachmentType::SliceSquareMaskNoiseAnimation, SectionCfg::SliceSquareMaskNoiseAnimationData>;

// For a row that does not fade in, the mask is put on before Play. The returned property is not
// needed, since nothing spreads yet.
void SliceCircleMaskAnimationAttachment::Init() {
    const auto* p = Param<SectionCfg::SliceCircleMaskAnimationData>();
    if (p != nullptr && !p->IsFadeIn()) ApplyMask();
}

// Particle renderers keep their own material; the mask goes on the others.
bool SliceCircleMaskAnimationAttachment::Eligible(const engine::Renderer& r) const {
    return dynamic_cast<const engine::ParticleSystemRenderer*>(&r) == nullptr;
}

const char* SliceCircleMaskAnimationAttachment::Prepare(const SectionCfg::SliceCircleMaskAnimationData& p,
                                                        engine::Material& material) {
    // The first component is the spread, starting at 0, and the second is the border width.
    material.SetVector(MaskArgsProperty, {0.0f, p.Border(), 0.0f, 0.0f});
    return MaskArgsProperty;
}

void SliceCircleMaskAnimationAttachment::Spread(const SectionCfg::SliceCircleMaskAnimationData& p, engine::Material& material,
                                                const char*, float v) {
    // Both values share one vector, so the border has to be written again with each step or it
    // would be lost. The property is fixed here, which is why the name passed in goes unused.
    material.SetVector(MaskArgsProperty, {v, p.Border(), 0.0f, 0.0f});
}

void SliceCircleMaskNoiseAnimationAttachment::Init() {
    const auto* p = Param<SectionCfg::SliceCircleMaskNoiseAnimationData>();
    if (p != nullptr && !p->IsFadeIn()) ApplyMask();
}

// Besides particles, renderers on objects with "Eff_" in their name keep their material, so
// effects are not drawn through the mask.
bool SliceCircleMaskNoiseAnimationAttachment::Eligible(const engine::Renderer& r) const {
    return dynamic_cast<const engine::ParticleSystemRenderer*>(&r) == nullptr &&
           r.gameObject()->name().find("Eff_") == std::string::npos;
}

// Wider than Eligible: an "Eff_" object is remembered although it is not masked, and restoring it
// sets the material it had when the mask was applied.
bool SliceCircleMaskNoiseAnimationAttachment::Remembered(const engine::Renderer& r) const {
    return dynamic_cast<const engine::ParticleSystemRenderer*>(&r) == nullptr;
}

const char* SliceSquareMaskNoiseAnimationAttachment::Prepare(const SectionCfg::SliceSquareMaskNoiseAnimationData& p,
                                                             engine::Material& material) {
    // Direction, start point and slope depend on the row alone, so they are worked out once here
    // and used by each step of Spread, which relies on Prepare having run.
    _moveDir = tables::SliceSquareMaskDirection(p.RotationAngle());
    _startPos = tables::SliceSquareMaskStart(&p);
    _lineSlope = std::tan(p.RotationAngle() * Deg2Rad);
    // Tells the shader which way the edge travels: 1 when the direction points up, 0 when it is
    // level or points down.
    material.SetInt(EdgeDirectionProperty, _moveDir.y > 0.0f ? 1 : 0);
    return EdgeProperty;
}

void SliceSquareMaskNoiseAnimationAttachment::Spread(const SectionCfg::SliceSquareMaskNoiseAnimationData&,
                                                     engine::Material& material, const char* property, float v) {
    // The edge through the start point moved v along the direction, as the line's offset.
    const float b = (_moveDir.y * v + _startPos.y) - (_moveDir.x * v + _startPos.x) * _lineSlope;
    // The offset is y minus x times the slope. With slope 0, start (2, 3) and direction (0, 1), v
    // = 5 puts the point at (2, 8) and the offset at 8.
    material.SetFloat(property, b);
}

// Has to be called before SetupAtomicObject, which gives the stored length to the clip of each
// part. A null clip sets the length to 0.
void SequenceAnimationAttachment::SetupAnimationClip(engine::Object* clip, float length) {
    asset = clip;
    _clipLength = clip == nullptr ? 0.0f : length;
}

float SequenceAnimationAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::SequenceAnimationData>();
    return p == nullptr ? 0.0f : p->TotalDuration();
}

// For these names the parts must stay visible until their turn comes, so Play does not hide them
// first. The comparison is exact, including spaces and capitals.
bool SequenceAnimationAttachment::IsFadeOutName(std::string_view name) {
    return name == "Down Up_Fade Out" || name == "Fade Out" || name == "Left Up_Out" || name == "Right Up_Out";
}

void SequenceAnimationAttachment::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment::SetupAtomicObject(parts);
    const auto* p = Param<SectionCfg::SequenceAnimationData>();
    const std::string name = p == nullptr || p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
    // One slot per part, with null left for a missing part, because the row's list picks
    // animations by the part's position.
    _anims.assign(parts.size(), nullptr);
    for (size_t i = 0; i < parts.size(); ++i) {
        sections::AtomicPrefab* part = parts[i];
        if (part == nullptr) continue;
        engine::Transform* pt = part->transform();
        // The children are copied out first, since moving them to another parent changes
        // childCount and the positions while the loop runs.
        std::vector<engine::Transform*> children;
        for (int c = 0; c < pt->childCount(); ++c) children.push_back(pt->GetChild(c));
        // A new object is put between the part and its children and carries the animation, so the
        // clip moves this object and the part's own placement is not overwritten.
        auto* root = engine::GameObject::Create(AnimRootName);
        root->transform()->SetParent(pt, false);
        for (engine::Transform* c : children) c->SetParent(root->transform(), false);
        auto* anim = root->AddComponent<engine::Animation>();
        // PlayStep decides when each part starts; playing by itself would break the sequence.
        anim->playAutomatically = false;
        anim->AddClip(name, _clipLength);
        auto* alpha = root->AddComponent<sections::AlphaUpdater>();
        alpha->Alpha = p == nullptr ? 1.0f : p->Alpha();
        alpha->Setup(part);
        _anims[i] = anim;
    }
}

void SequenceAnimationAttachment::Play() {
    const auto* p = Param<SectionCfg::SequenceAnimationData>();
    const size_t n = p == nullptr || p->Anims() == nullptr ? 0 : p->Anims()->size();
    if (n == 0) {
        Debug::LogError("SequenceAnimationAttachment - 参数为空");
        OnActionComplete();
        return;
    }
    _actionFinished = false;
    const std::string name = p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
    // Parts that are to appear are hidden now, and PlayStep switches each on at its turn.
    if (!IsFadeOutName(name))
        for (engine::Animation* a : _anims)
            if (a != nullptr) a->gameObject()->SetActive(false);
    // The steps carry no number of their own: each PlayStep takes the entry at this index and
    // moves it on, so it has to be back at 0 before the first.
    _curPlayIdx = 0;
    Core::Manager::TimeManager* timers = Core::Manager::TimeManager::Instance();
    for (size_t i = 0; i < n; ++i) {
        // Without an interval the steps run directly inside this call, and the parts start
        // together in the same frame.
        if (p->Interval() != 0.0f)
            _timers.push_back(timers->timer(p->Interval() * static_cast<float>(i), [this] { PlayStep(); }));
        else
            PlayStep();
    }
    // The end depends on the row's total duration and not on the last step, so a step that fails
    // does not keep the action from completing.
    _timers.push_back(timers->timer(p->TotalDuration(), [this] { OnActionComplete(); }));
}

void SequenceAnimationAttachment::PlayStep() {
    // A step may come due when destruction has been requested but not yet carried out; nothing
    // should be started then.
    if (gameObject() == nullptr || gameObject()->destroyRequested()) {
        Debug::Log("gameobject 已经被销毁了!");
        return;
    }
    const auto* p = Param<SectionCfg::SequenceAnimationData>();
    const size_t n = p == nullptr || p->Anims() == nullptr ? 0 : p->Anims()->size();
    if (n == 0) {
        Debug::LogError("SequenceAnimationAttachment - 动画或动画列表为空");
        return;
    }
    if (_curPlayIdx < 0 || static_cast<size_t>(_curPlayIdx) >= n) {
        Debug::LogError("SequenceAnimationAttachment - 越界" + std::to_string(_curPlayIdx));
        return;
    }
    const int32_t a = p->Anims()->Get(static_cast<flatbuffers::uoffset_t>(_curPlayIdx));
    // Moved on before the entry is checked, so a bad part number costs its own step and the next
    // ones still play their own entries.
    ++_curPlayIdx;
    if (a < 0 || static_cast<size_t>(a) >= _anims.size()) {
        Debug::LogError("SequenceAnimationAttachment - 越界" + std::to_string(a));
        return;
    }
    engine::Animation* anim = _anims[static_cast<size_t>(a)];
    if (anim == nullptr) {
        Debug::LogError("SequenceAnimationAttachment - 第" + std::to_string(a) + "个动画丢失");
        return;
    }
    // Switched on before the clip is played, because Play has hidden the part and an inactive
    // object does not animate.
    anim->gameObject()->SetActive(true);
    const std::string name = p->AnimationName() == nullptr ? std::string() : p->AnimationName()->str();
    engine::AnimationState* state = anim->GetState(name);
    if (state == nullptr || !anim->Play(name)) return;
    // These four clips are stretched or squeezed to the row's duration: a clip of 1 s with a
    // duration of 0.5 runs at speed 2. A duration of 0 would divide by zero, so the speed is then
    // 1. Other clips keep their own pace.
    if (name == "Fade In" || name == "Fade Out" || name == "XYScale In" || name == "YScale In")
        state->speed = p->Duration() > 0.0f ? state->length / p->Duration() : 1.0f;
}

void SequenceAnimationAttachment::OnDestroyImp() {
    // The timers hold this attachment: they end with it.
    for (auto& t : _timers)
        if (t) t->cancel();
    _timers.clear();
}

// Gives 0.5 s when the row or its list is missing, and otherwise the total duration that Play also
// uses for its end timer.
float SequenceSpineAnimationAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::SequenceSpineAnimationData>();
    return p == nullptr || p->Anims() == nullptr ? 0.5f : p->TotalDuration();
}

void SequenceSpineAnimationAttachment::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment::SetupAtomicObject(parts);
    // Kept in step with parts: the row's numbers index this list, so a missing part or one without
    // a skeleton holds a null place.
    _anims.assign(parts.size(), nullptr);
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != nullptr) _anims[i] = parts[i]->gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
}

void SequenceSpineAnimationAttachment::Play() {
    const auto* p = Param<SectionCfg::SequenceSpineAnimationData>();
    const size_t n = p == nullptr || p->Anims() == nullptr ? 0 : p->Anims()->size();
    if (n == 0 || _anims.empty()) {
        OnActionComplete();  // nothing to play
        return;
    }
    _actionFinished = false;
    // Every skeleton is hidden, whatever the animation, and PlayStep shows each at its turn.
    for (engine::SkeletonAnimation* a : _anims)
        if (a != nullptr) a->gameObject()->SetActive(false);
    _curPlayIdx = 0;
    Core::Manager::TimeManager* timers = Core::Manager::TimeManager::Instance();
    // Each step goes through a timer, the first one and those of a zero interval included, so no
    // step runs inside this call itself.
    for (size_t i = 0; i < n; ++i)
        _timers.push_back(timers->timer(p->Interval() * static_cast<float>(i), [this] { PlayStep(); }));
    _timers.push_back(timers->timer(p->TotalDuration(), [this] { OnActionComplete(); }));
}

void SequenceSpineAnimationAttachment::PlayStep() {
    const auto* p = Param<SectionCfg::SequenceSpineAnimationData>();
    const size_t n = p == nullptr || p->Anims() == nullptr ? 0 : p->Anims()->size();
    // A bad step leaves the index where it is, so the steps after it stay silent.
    if (_anims.empty() || n == 0 || _curPlayIdx < 0 || static_cast<size_t>(_curPlayIdx) >= n) return;
    const int32_t a = p->Anims()->Get(static_cast<flatbuffers::uoffset_t>(_curPlayIdx));
    if (a < 0 || static_cast<size_t>(a) >= _anims.size()) return;
    if (engine::SkeletonAnimation* skeleton = _anims[static_cast<size_t>(a)]) {
        skeleton->gameObject()->SetActive(true);
        // Without this the new animation could blend from whatever was still on the track.
        skeleton->AnimationState().ClearTrack(0);
        skeleton->SetAnimation(0, StepAnimationName, false);
        // Applies and draws the first frame now, since the object has just been switched on and
        // would otherwise show its old mesh.
        skeleton->Update(0.0f);
        skeleton->Render();
    }
    // Reached also when the part has no skeleton: such a step shows nothing but still counts, so
    // the following ones go on.
    ++_curPlayIdx;
}

// The timers' callbacks use this attachment, so they are cancelled before it goes.
void SequenceSpineAnimationAttachment::OnDestroyImp() {
    for (auto& t : _timers)
        if (t) t->cancel();
    _timers.clear();
    _curPlayIdx = 0;
}

}  // namespace storyworld
