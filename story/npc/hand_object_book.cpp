/*
 * Shows, animates and fades the props a character holds, and registers their kinds, fields and
 * methods by name. A prop's showStart fades it in, for most after a short hidden wait;
 * showEndHandle waits, fades out and then runs the caller's completion. The waits run on the
 * shared TimeManager and hold the prop through an ObjectRef, so it may be destroyed in the
 * meantime. RegisterHandObjectKinds has to run before these kinds can be created by name.
 */
#include "story/npc/hand_object_book.h"

#include <utility>

#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "runtime/core/time_manager.h"

namespace story {

namespace {

// Gives null when the object or its Animator is absent; the two parameter helpers below then do
// nothing.
engine::Animator* HandPropAnimator(HandObjectBase& prop) {
    return prop.gameObject() ? prop.gameObject()->GetComponent<engine::Animator>() : nullptr;
}

// Runs `then` once `seconds` of scaled game time have passed, while the prop
// is still there.
template <class T, class F>
void HandPropAfter(T* prop, float seconds, F then) {
    // The timer may outlive the prop, so it holds a reference that turns null and not the bare
    // pointer.
    engine::ObjectRef<T> self(prop);
    Core::Manager::TimeManager::Instance()->timer(seconds, [self, then = std::move(then)]() mutable {
        if (T* p = self.get()) then(*p);
    });
}

// As HandPropAfter, then a fade out whose end runs the completion. A prop
// removed meanwhile still completes, so its holder lets the instance go.
template <class T>
void HandPropFadeOutAfter(T* prop, float seconds, float duration, std::function<void()> finish) {
    engine::ObjectRef<T> self(prop);
    Core::Manager::TimeManager::Instance()->timer(seconds, [self, duration, finish = std::move(finish)]() mutable {
        T* p = self.get();
        // An empty completion is allowed, as showEnd passes nullptr, hence the test before the
        // call. In the other branch the completion is moved into Fade, so exactly one of the two
        // paths has it.
        if (!p) {
            if (finish) finish();
            return;
        }
        ModelAnimationFunction::Fade(p->gameObject(), duration, false, false, std::move(finish));
    });
}

// The fourth argument sets the direction: true here for fading in, false in the fade out above.
void HandPropFadeIn(HandObjectBase& prop, float duration) {
    ModelAnimationFunction::Fade(prop.gameObject(), duration, false, true, nullptr);
}

void HandPropSetBool(HandObjectBase& prop, int32_t id, bool value) {
    if (engine::Animator* a = HandPropAnimator(prop)) a->SetBool(id, value);
}

void HandPropTrigger(HandObjectBase& prop, int32_t id) {
    if (engine::Animator* a = HandPropAnimator(prop)) a->SetTrigger(id);
}

}  // namespace

// --- the book ---

const int32_t HandObjectBook::BookOpenId = engine::Animator::StringToHash("open");
// Hashed once at start-up. The text has to equal the parameter's name in the Animator, or the
// setters address nothing.
const int32_t HandObjectBook::BookPageId = engine::Animator::StringToHash("page");
const int32_t HandObjectBook::BookEndId = engine::Animator::StringToHash("end");

// The renderer goes off at once, so the book is not seen during the 0.3 s wait, and comes back on
// just before the fade in starts from there.
void HandObjectBook::showStart() {
    SetEffect(bookRenderer, false);
    HandPropAfter(this, 0.3f, [](HandObjectBook& b) {
        SetEffect(b.bookRenderer, true);
        HandPropFadeIn(b, b.durationShowStartTime);
    });
}

void HandObjectBook::showEnd() { showEndHandle(nullptr); }

void HandObjectBook::showEndHandle(std::function<void()> finishCallBack) {
    HandPropSetBool(*this, BookEndId, true);
    HandPropFadeOutAfter(this, 0.7f, durationShowEndTime, std::move(finishCallBack));
}

void HandObjectBook::open() { HandPropTrigger(*this, BookOpenId); }
void HandObjectBook::page() { HandPropTrigger(*this, BookPageId); }

// --- the cleaning tool ---

const int32_t HandObjectCleaner::BookPageId = engine::Animator::StringToHash("page");
const int32_t HandObjectCleaner::BookEndId = engine::Animator::StringToHash("end");

void HandObjectCleaner::showStart() {
    // The whole object is switched off here, not just a renderer. The wait still ends, because the
    // timer belongs to the TimeManager and not to the inactive object; it then activates the
    // object before fading it in.
    if (gameObject()) gameObject()->SetActive(false);
    HandPropAfter(this, 0.528f, [](HandObjectCleaner& c) {
        if (c.gameObject()) c.gameObject()->SetActive(true);
        HandPropFadeIn(c, c.durationShowStartTime);
    });
}

void HandObjectCleaner::showEnd() { showEndHandle(nullptr); }

// Sets no Animator parameter; the fade simply begins after 0.26 s.
void HandObjectCleaner::showEndHandle(std::function<void()> finishCallBack) {
    HandPropFadeOutAfter(this, 0.26f, durationShowEndTime, std::move(finishCallBack));
}

// --- the pizza box ---

const int32_t HandObjectPizzabox::BoxOpen = engine::Animator::StringToHash("open");

// Works as the book does: hidden for 0.3 s, then shown and faded in.
void HandObjectPizzabox::showStart() {
    SetEffect(boxRenderer, false);
    HandPropAfter(this, 0.3f, [](HandObjectPizzabox& p) {
        SetEffect(p.boxRenderer, true);
        HandPropFadeIn(p, p.durationShowStartTime);
    });
}

void HandObjectPizzabox::showEnd() { showEndHandle(nullptr); }

// Keeps the book's 0.7 s wait but gives the Animator no end signal.
void HandObjectPizzabox::showEndHandle(std::function<void()> finishCallBack) {
    HandPropFadeOutAfter(this, 0.7f, durationShowEndTime, std::move(finishCallBack));
}

void HandObjectPizzabox::open() { HandPropTrigger(*this, BoxOpen); }

// --- the water hose ---

const int32_t HandObjectWaterPipe::StartId = engine::Animator::StringToHash("water_start");
const int32_t HandObjectWaterPipe::EndId = engine::Animator::StringToHash("water_end");

// Has no hidden wait: the fade in and the water start in the same call.
void HandObjectWaterPipe::showStart() {
    HandPropFadeIn(*this, durationShowStartTime);
    startWater();
}

// Not a plain showEndHandle(nullptr) as for the other props: the water is ended first, which
// showEndHandle does not do. Merging the two would change when the water parameter is set.
void HandObjectWaterPipe::showEnd() {
    endWater();
    HandPropFadeOutAfter(this, 0.7f, durationShowEndTime, nullptr);
}

void HandObjectWaterPipe::showEndHandle(std::function<void()> finishCallBack) {
    HandPropFadeOutAfter(this, 0.7f, durationShowEndTime, std::move(finishCallBack));
}

void HandObjectWaterPipe::startWater() { HandPropTrigger(*this, StartId); }
// Sets a bool where startWater fires a trigger, and nothing here sets it back to false.
void HandObjectWaterPipe::endWater() { HandPropSetBool(*this, EndId, true); }

// --- registration ---

namespace {

// Registers what all prop kinds share: the component itself, its two effect fields and the four
// effect methods. Fields are filed under the kind's name, methods under the C++ type, so both keys
// must belong to the same T.
template <class T>
void HandPropKind(const std::string& kind) {
    engine::ComponentRegistry::Register<T>(kind);
    // The address of an inherited member has the base class's pointer type; the cast makes it a
    // member of T, so the field is added for the derived kind.
    engine::ComponentFields::Add(kind, "effect", static_cast<engine::ObjectRef<engine::GameObject> T::*>(&T::effect));
    engine::ComponentFields::Add(kind, "effect2", static_cast<engine::ObjectRef<engine::GameObject> T::*>(&T::effect2));
    using engine::Component;
    const std::type_index type = typeid(T);
    // The cast to T& is unchecked and relies on the registry calling this entry for components of
    // exactly the type it is filed under.
    engine::ComponentRegistry::RegisterMethod(type, "effectStart", [](Component& c) { static_cast<T&>(c).effectStart(); });
    engine::ComponentRegistry::RegisterMethod(type, "effectEnd", [](Component& c) { static_cast<T&>(c).effectEnd(); });
    engine::ComponentRegistry::RegisterMethod(type, "effect2Start", [](Component& c) { static_cast<T&>(c).effect2Start(); });
    engine::ComponentRegistry::RegisterMethod(type, "effect2End", [](Component& c) { static_cast<T&>(c).effect2End(); });
}

// T is deduced from the method pointer, so the entry belongs to the class that declares the
// method. Book and pizza box can therefore both have an "open"; a method inherited from a base
// would be filed under the base.
template <class T>
void HandPropMethod(const std::string& name, void (T::*method)()) {
    engine::ComponentRegistry::RegisterMethod(typeid(T), name, [method](engine::Component& c) { (static_cast<T&>(c).*method)(); });
}

}  // namespace

void RegisterHandObjectKinds() {
    // The static's initialiser runs on the first call alone, so calling again registers nothing
    // twice.
    static const bool once = [] {
        using engine::ComponentFields;
        // The engine kinds prop templates are made of.
        if (!engine::ComponentRegistry::Has("MeshRenderer")) engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        // Checked first because other code may already have registered the engine's kinds.
        if (!engine::ComponentRegistry::Has("Animator")) engine::ComponentRegistry::Register<engine::Animator>("Animator");
        ComponentFields::Add("HandObjectBase", "effect", &HandObjectBase::effect);
        ComponentFields::Add("HandObjectBase", "effect2", &HandObjectBase::effect2);
        HandPropKind<HandObjectBook>("HandObjectBook");
        ComponentFields::Add("HandObjectBook", "bookRenderer", &HandObjectBook::bookRenderer);
        // The fade times are fields and can differ from prop to prop; the waits before the fades
        // are constants in the methods above.
        ComponentFields::Add("HandObjectBook", "durationShowStartTime", &HandObjectBook::durationShowStartTime);
        ComponentFields::Add("HandObjectBook", "durationShowEndTime", &HandObjectBook::durationShowEndTime);
        HandPropMethod("open", &HandObjectBook::open);
        HandPropMethod("page", &HandObjectBook::page);

        HandPropKind<HandObjectCleaner>("HandObjectCleaner");
        ComponentFields::Add("HandObjectCleaner", "durationShowStartTime", &HandObjectCleaner::durationShowStartTime);
        ComponentFields::Add("HandObjectCleaner", "durationShowEndTime", &HandObjectCleaner::durationShowEndTime);
        // Differs from the shared "effectStart" in its first letter only; the cleaner answers to
        // both names, each with its own method.
        HandPropMethod("EffectStart", &HandObjectCleaner::EffectStart);
        HandPropMethod("EffectEnd", &HandObjectCleaner::EffectEnd);

        HandPropKind<HandObjectPizzabox>("HandObjectPizzabox");
        ComponentFields::Add("HandObjectPizzabox", "boxRenderer", &HandObjectPizzabox::boxRenderer);
        ComponentFields::Add("HandObjectPizzabox", "durationShowStartTime", &HandObjectPizzabox::durationShowStartTime);
        ComponentFields::Add("HandObjectPizzabox", "durationShowEndTime", &HandObjectPizzabox::durationShowEndTime);
        HandPropMethod("open", &HandObjectPizzabox::open);

        HandPropKind<HandObjectWaterPipe>("HandObjectWaterPipe");
        ComponentFields::Add("HandObjectWaterPipe", "durationShowStartTime", &HandObjectWaterPipe::durationShowStartTime);
        ComponentFields::Add("HandObjectWaterPipe", "durationShowEndTime", &HandObjectWaterPipe::durationShowEndTime);
        HandPropMethod("startWater", &HandObjectWaterPipe::startWater);
        HandPropMethod("endWater", &HandObjectWaterPipe::endWater);

        // Adds indoor and outdoor smoke, each with its own field and its own start and end method.
        HandPropKind<HandObjectSaozhou>("HandObjectSaozhou");
        ComponentFields::Add("HandObjectSaozhou", "eff_smoke_indoor", &HandObjectSaozhou::eff_smoke_indoor);
        ComponentFields::Add("HandObjectSaozhou", "eff_smoke_outdoor", &HandObjectSaozhou::eff_smoke_outdoor);
        HandPropMethod("smokeStart", &HandObjectSaozhou::smokeStart);
        HandPropMethod("smokeEnd", &HandObjectSaozhou::smokeEnd);
        HandPropMethod("smokeOutDoorStart", &HandObjectSaozhou::smokeOutDoorStart);
        HandPropMethod("smokeOutDoorEnd", &HandObjectSaozhou::smokeOutDoorEnd);

        HandPropKind<HandObjectSprayPaint>("HandObjectSprayPaint");
        ComponentFields::Add("HandObjectSprayPaint", "red", &HandObjectSprayPaint::red);
        ComponentFields::Add("HandObjectSprayPaint", "black", &HandObjectSprayPaint::black);
        HandPropMethod("RedStart", &HandObjectSprayPaint::RedStart);
        HandPropMethod("RedEnd", &HandObjectSprayPaint::RedEnd);
        HandPropMethod("BlackStart", &HandObjectSprayPaint::BlackStart);
        HandPropMethod("BlackEnd", &HandObjectSprayPaint::BlackEnd);

        // These last three need nothing beyond the shared fields and methods.
        HandPropKind<HandObjectPhone>("HandObjectPhone");
        HandPropKind<HandObjectSashuihu>("HandObjectSashuihu");
        HandPropKind<HandObjectScissors>("HandObjectScissors");
        return true;
    }();
    (void)once;
}

}  // namespace story
