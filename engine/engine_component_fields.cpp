/*
 * Defines how the JSON fields of templates are checked, written into engine components and copied
 * between them. Each list-like field is a ComponentField with three callbacks: check throws on bad
 * JSON, apply fills a component from the value, and copy carries the data from one component to
 * another. apply reads its input with little testing of its own, so it relies on check having
 * accepted the same value first. Both apply and copy do nothing when the component is not of the
 * expected type. Single members are registered by member pointer, all in one pass that runs once.
 */
#include "engine/engine_component_fields.h"

#include <stdexcept>
#include <string>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/state_behaviour_kinds.h"
#include "engine/ui_graphics.h"

namespace engine {

namespace {

using json = nlohmann::json;
using Known = std::function<bool(std::string_view)>;

// Every rejection by the checks leaves through here as an exception, so the code after a failed
// test can use the value without an else branch.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A list of named entries: each an object with a non-empty "name" and the
// optional members check() looks at.
template <class Check>
void CheckNamed(const json& v, const char* what, Check&& check) {
    // An empty list passes, and names are not compared with each other, so a repeated name is not
    // refused here.
    if (!v.is_array()) Fail(std::string("not a list of ") + what);
    for (const json& e : v) {
        // The order of the tests matters: at() throws its own error for a missing key and
        // get<std::string>() for another type, so contains and is_string come first and the
        // message stays readable.
        if (!e.is_object() || !e.contains("name") || !e.at("name").is_string() || e.at("name").get<std::string>().empty())
            Fail(std::string("a ") + what + " without a name");
        check(e, e.at("name").get<std::string>());
    }
}

// Checks an optional number of seconds-like size. A missing key passes because apply supplies a
// default. Negative values fail in both modes; 0 fails just when zeroAllowed is false, so a state
// length of 0 is refused while a clip length of 0 is accepted.
void CheckLength(const json& e, const char* key, const std::string& name, bool zeroAllowed) {
    if (!e.contains(key)) return;
    const json& v = e.at(key);
    float f = 0;
    // why is filled by JsonNumber when the value can't be read, and lives just long enough to go
    // into the message.
    if (std::string why; !JsonNumber(v, f, why)) Fail(name + ": " + key + ": " + why);
    if (f < 0 || (!zeroAllowed && f == 0)) Fail(name + ": " + key + (zeroAllowed ? " is below 0" : " is not above 0"));
}

// The numbers 0 and 1 are refused too: apply reads loop as a bool, and the JSON library throws on
// a number there.
void CheckLoop(const json& e, const std::string& name) {
    if (e.contains("loop") && !e.at("loop").is_boolean()) Fail(name + ": loop is not a flag");
}

// Each behaviour is built once in check, to try out its settings, and again in apply for the real
// state, so a factory must tolerate being run for a result that is thrown away.
ComponentField AnimatorStates() {
    ComponentField f;
    f.check = [](const json& v, const Known&, const Known&) {
        CheckNamed(v, "state", [](const json& s, const std::string& name) {
            CheckLength(s, "length", "state " + name, false);
            // A missing layer means 0, and anything that is not a whole number ends as nullopt. 2
            // is taken, while 2.0 is stored as a floating-point value and is refused.
            const auto layer = !s.contains("layer")              ? std::optional<int>(0)
                               : s.at("layer").is_number_integer() ? JsonNumber<int>(s.at("layer"))
                                                                   : std::nullopt;
            // The empty optional is tested before it is dereferenced. Both ends are allowed: 15
            // passes and 16 fails.
            if (!layer || *layer < 0 || *layer > 15)
                Fail("state " + name + ": layer is not 0 to 15");
            CheckLoop(s, "state " + name);
            if (!s.contains("behaviours")) return;
            if (!s.at("behaviours").is_array()) Fail("state " + name + ": behaviours is not a list");
            for (const json& b : s.at("behaviours")) {
                if (!b.is_object() || !b.contains("kind") || !b.at("kind").is_string())
                    Fail("state " + name + ": a behaviour without a kind");
                const std::string kind = b.at("kind").get<std::string>();
                const StateBehaviourKinds::Factory* make = StateBehaviourKinds::Find(kind);
                if (make == nullptr) {
                    // An unknown kind is reported through Fault rather than Fail, so when that
                    // call returns, the remaining behaviours and states are still checked.
                    TemplateNames::Fault("state " + name + ": no state behaviour kind \"" + kind + "\"");
                    continue;
                }
                // v is const and the factory should see the settings alone, so "kind" is removed
                // from a copy.
                json settings = b;
                settings.erase("kind");
                // The built behaviour is dropped at once; what counts is whether the factory
                // throws. Its message is passed on with the state and kind in front, as the
                // factory knows neither the state nor the template.
                try {
                    (*make)(settings);
                } catch (const std::exception& e) {
                    Fail("state " + name + ", behaviour " + kind + ": " + e.what());
                }
            }
        });
    };
    // Missing members get their defaults here: {"name": "Idle"} becomes a state of length 1 on
    // layer 0 that does not loop.
    f.apply = [](Component& c, const json& v, const FieldContext&) {
        auto* a = dynamic_cast<Animator*>(&c);
        if (a == nullptr) return;
        for (const json& s : v) {
            const std::string name = s.at("name").get<std::string>();
            const int layer = s.value("layer", 0);
            // The behaviours below refer to the state by name and layer, so the state is added
            // before them.
            a->AddState(name, s.value("length", 1.0f), layer, s.value("loop", false));
            // A missing list becomes an empty array and the loop does nothing. The returned array
            // is a temporary that the range-for keeps alive, so b stays valid through the loop.
            for (const json& b : s.value("behaviours", json::array())) {
                const StateBehaviourKinds::Factory* make = StateBehaviourKinds::Find(b.at("kind").get<std::string>());
                if (make == nullptr) continue;  // told while the tree was checked
                json settings = b;
                settings.erase("kind");
                a->AddBehaviour(name, (*make)(settings), layer);
            }
        }
    };
    // Works from the states the source component holds, not from JSON, so no template value is
    // needed to make the copy.
    f.copy = [](const Component& from, Component& to, const FieldContext&) {
        const auto* a = dynamic_cast<const Animator*>(&from);
        auto* b = dynamic_cast<Animator*>(&to);
        if (a == nullptr || b == nullptr) return;
        for (const auto& s : a->DeclaredStates()) {
            b->AddState(s.name, s.length, s.layer, s.loop);
            // Behaviours hold their settings only: the copy shares them.
            for (const auto& behaviour : a->BehavioursOf(s.name, s.layer)) b->AddBehaviour(s.name, behaviour, s.layer);
        }
    };
    return f;
}

// A clip may have length 0, unlike an animator state; a missing length becomes 1.
ComponentField AnimationClips() {
    ComponentField f;
    f.check = [](const json& v, const Known&, const Known&) {
        CheckNamed(v, "clip", [](const json& s, const std::string& name) {
            CheckLength(s, "length", "clip " + name, true);
            CheckLoop(s, "clip " + name);
        });
    };
    f.apply = [](Component& c, const json& v, const FieldContext&) {
        auto* a = dynamic_cast<Animation*>(&c);
        if (a == nullptr) return;
        for (const json& s : v) a->AddClip(s.at("name").get<std::string>(), s.value("length", 1.0f), s.value("loop", false));
    };
    f.copy = [](const Component& from, Component& to, const FieldContext&) {
        const auto* a = dynamic_cast<const Animation*>(&from);
        auto* b = dynamic_cast<Animation*>(&to);
        if (a == nullptr || b == nullptr) return;
        for (const auto& s : a->states()) b->AddClip(s.name, s.length, s.loop);
    };
    return f;
}

// "animations" of a skeleton player P (SkeletonAnimation, SkeletonGraphic):
// each with the events keyed in it.
template <class P>
ComponentField SkeletonAnimations() {
    // A type used for P has to offer AddAnimation, AddEvent, animationNames and CopySkeletonData.
    ComponentField f;
    f.check = [](const json& v, const Known&, const Known&) {
        CheckNamed(v, "skeleton animation", [](const json& s, const std::string& name) {
            CheckLength(s, "duration", "animation " + name, true);
            if (!s.contains("events")) return;
            // Events follow the same naming rule as animations. The inner check finishes before
            // this callback returns, so holding name by reference is enough.
            CheckNamed(s.at("events"), "event", [&name](const json& e, const std::string& event) {
                CheckLength(e, "time", "animation " + name + ", event " + event, true);
                // A value such as 1.5 fails the first test; the second catches whole numbers that
                // JsonNumber can't deliver as an int.
                if (e.contains("intValue") && (!e.at("intValue").is_number_integer() || !JsonNumber<int>(e.at("intValue"))))
                    Fail("animation " + name + ", event " + event + ": intValue is not a whole number");
                if (e.contains("floatValue") && !JsonNumber<float>(e.at("floatValue")))
                    Fail("animation " + name + ", event " + event + ": floatValue is not a number");
                if (e.contains("stringValue") && !e.at("stringValue").is_string())
                    Fail("animation " + name + ", event " + event + ": stringValue is not a text");
            });
        });
    };
    f.apply = [](Component& c, const json& v, const FieldContext&) {
        auto* a = dynamic_cast<P*>(&c);
        if (a == nullptr) return;
        for (const json& s : v) {
            const std::string name = s.at("name").get<std::string>();
            // Added before its events, which are attached by the animation's name.
            a->AddAnimation(name, s.value("duration", 1.0f));
            for (const json& e : s.value("events", json::array())) {
                // An event of {"name": "hit", "time": 0.5} gets intValue 0, floatValue 0 and an
                // empty stringValue.
                SkeletonEvent ev;
                ev.name = e.at("name").get<std::string>();
                ev.time = e.value("time", 0.0f);
                ev.intValue = e.value("intValue", 0);
                ev.floatValue = e.value("floatValue", 0.0f);
                ev.stringValue = e.value("stringValue", std::string());
                a->AddEvent(name, std::move(ev));
            }
        }
    };
    f.copy = [](const Component& from, Component& to, const FieldContext&) {
        const auto* a = dynamic_cast<const P*>(&from);
        auto* b = dynamic_cast<P*>(&to);
        // A target that already has animations keeps them, so copying twice does not add the data
        // a second time.
        if (a != nullptr && b != nullptr && b->animationNames().empty()) b->CopySkeletonData(*a);
    };
    return f;
}

// Skins are plain strings rather than objects with a "name", so the list has its own check instead
// of CheckNamed.
ComponentField SkeletonSkins() {
    ComponentField f;
    f.check = [](const json& v, const Known&, const Known&) {
        if (!v.is_array()) Fail("not a list of skin names");
        for (const json& s : v)
            if (!s.is_string() || s.get<std::string>().empty()) Fail("a skin without a name");
    };
    f.apply = [](Component& c, const json& v, const FieldContext&) {
        if (auto* a = dynamic_cast<SkeletonAnimation*>(&c))
            for (const json& s : v) a->AddSkin(s.get<std::string>());
    };
    f.copy = [](const Component& from, Component& to, const FieldContext&) {
        const auto* a = dynamic_cast<const SkeletonAnimation*>(&from);
        auto* b = dynamic_cast<SkeletonAnimation*>(&to);
        // Emptiness is tested once, before the loop; testing it per skin would stop after the
        // first one.
        if (a != nullptr && b != nullptr && b->skinNames().empty())
            for (const std::string& s : a->skinNames()) b->AddSkin(s);
    };
    return f;
}

}  // namespace

void RegisterEngineComponentFields() {
    // The initialiser of a function-local static runs on the first call and later calls skip it,
    // which keeps the fields from being registered twice. If a registration throws, the static
    // stays uninitialised and the next call starts over.
    static const bool once = [] {
        ComponentFields::Add<SpriteRenderer>("SpriteRenderer", "sprite", &SpriteRenderer::sprite);
        // sortingOrder belongs to the base class Renderer, so the member pointer is given for
        // Renderer while the string names the component kind used in templates. The mesh renderer
        // shares it the same way.
        ComponentFields::Add<Renderer>("SpriteRenderer", "sortingOrder", &Renderer::sortingOrder);
        ComponentFields::Add<Renderer>("MeshRenderer", "sortingOrder", &Renderer::sortingOrder);
        ComponentFields::Register("Animator", "states", AnimatorStates());
        ComponentFields::Add<Animator>("Animator", "applyRootMotion", &Animator::applyRootMotion);
        ComponentFields::Add<Animator>("Animator", "cullingMode", &Animator::cullingMode);
        ComponentFields::Add<Animator>("Animator", "keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
        ComponentFields::Register("Animation", "clips", AnimationClips());
        ComponentFields::Add<Animation>("Animation", "playAutomatically", &Animation::playAutomatically);
        ComponentFields::Register("SkeletonAnimation", "animations", SkeletonAnimations<SkeletonAnimation>());
        ComponentFields::Register("SkeletonAnimation", "skins", SkeletonSkins());
        ComponentFields::Add<SkeletonAnimation>("SkeletonAnimation", "AnimationName", &SkeletonAnimation::AnimationName);
        // Both skeleton players use the same template for their animations; "skins" is registered
        // for SkeletonAnimation alone, the one type its callbacks accept.
        ComponentFields::Register("SkeletonGraphic", "animations", SkeletonAnimations<SkeletonGraphic>());
        ComponentFields::Add<SkeletonGraphic>("SkeletonGraphic", "startingAnimation", &SkeletonGraphic::startingAnimation);
        ComponentFields::Add<SkeletonGraphic>("SkeletonGraphic", "startingLoop", &SkeletonGraphic::startingLoop);
        return true;
    }();
    (void)once;
}

}  // namespace engine
