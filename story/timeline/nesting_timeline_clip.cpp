/*
 * Plays another timeline, or an object with particles, directors and time controls, inside a clip.
 * BeginNested works out the duration and returns the child timelines, CreatePlayable then builds
 * an instance of the template or controls a scene object, and EndNested lifts the recursion guard.
 * The resulting NestingTimelineBehaviour switches the object on, passes the clip's time to it and
 * restores it at the end. Asset collection walks the same child timelines separately, with a guard
 * of its own. Clip and behaviour share one reference slot, so an instance is destroyed once.
 */
#include "story/timeline/nesting_timeline_clip.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/timeline.h"
#include "runtime/logging/debug.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

// The templates whose playables are being built (a template may not reach itself).
std::set<std::string>& NestingBuilding() {
    // Filled by BeginNested and emptied by EndNested; shared by all clips, so a template is
    // recognised at any depth.
    static std::set<std::string> building;
    return building;
}

// The nested timelines whose clips are being collected.
std::vector<const engine::TimelineAsset*>& NestingCollecting() {
    static std::vector<const engine::TimelineAsset*> collecting;
    return collecting;
}

// Clip and behaviour hold the same slot. It is emptied before Destroy is called, so a second
// caller finds null and does nothing. An empty slot or an object already marked for destruction is
// accepted too.
void NestingDestroyOnce(const std::shared_ptr<engine::ObjectRef<engine::GameObject>>& slot) {
    if (!slot) return;
    engine::GameObject* go = slot->get();
    *slot = engine::ObjectRef<engine::GameObject>();
    if (go && !go->destroyRequested()) engine::Object::Destroy(go);
}

std::string NestingTimelineName(const engine::TimelineAsset* t) { return t && !t->name.empty() ? t->name : "(unnamed)"; }

void NestingMisconfigured(const ClipData& data, const std::string& what) {
    Debug::LogError("nested timeline invalid, it is not configured correctly: " + data.ToString() + " template " + what);
}

}  // namespace

NestingTimelineBehaviour::~NestingTimelineBehaviour() {
    // Covers a behaviour released without OnPlayableDestroy; after that call the slot is already
    // empty and this does nothing.
    if (ownsInstance) NestingDestroyOnce(instance);
}

void NestingTimelineBehaviour::OnPlayableDestroy(engine::Playable&) {
    // The controls are stopped before the instance they may belong to is destroyed.
    timeControls.Stop();
    if (ownsInstance) NestingDestroyOnce(instance);
}

void NestingTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    engine::GameObject* go = instance ? instance->get() : nullptr;
    // A repeated play call must not get past here, or wasActive_ would record the state this
    // behaviour set itself.
    if (!go || playing_) return;
    playing_ = true;
    // Read before SetActive, because OnBehaviourPause may have to return to it.
    wasActive_ = go->activeSelf();
    if (active) go->SetActive(true);
    if (updateParticle)
        for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play(false);
    for (auto& ref : directors)
        if (engine::PlayableDirector* d = ref.get()) {
            // With manual updates a director moves only when ProcessFrame evaluates it, not by its
            // own clock as well.
            d->timeUpdateMode = engine::DirectorUpdateMode::Manual;
            d->Play();
        }
    timeControls.Start();
}

void NestingTimelineBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&) {
    if (!playing_) return;
    timeControls.SetTime(playable.time);
    for (auto& ref : directors)
        if (engine::PlayableDirector* d = ref.get(); d != nullptr && d->isPlaying()) {
            // The clip's time is copied rather than added up, so jumps and pauses of the outer
            // timeline carry over without drift. Directors that are not playing are left out.
            d->time = playable.time;
            d->Evaluate();
        }
}

void NestingTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    engine::GameObject* go = instance ? instance->get() : nullptr;
    if (!go || !playing_) return;
    playing_ = false;
    // Controls, particles and directors are stopped before the object may be switched off below.
    timeControls.Stop();
    if (updateParticle)
        for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop(false);
    for (auto& ref : directors)
        if (engine::PlayableDirector* d = ref.get()) d->Stop();
    // A clip that did not activate the object does not change its active state afterwards either.
    if (!active) return;
    if (postPlayback == PostPlaybackState::Active) go->SetActive(true);
    else if (postPlayback == PostPlaybackState::Inactive) go->SetActive(false);
    else go->SetActive(wasActive_);
}

// Converts seconds to whole ticks. Adding 0.5 and cutting off the fraction rounds positive times
// to the nearest tick: 2.4 ticks become 2.9 and then 2, while 2.6 become 3.1 and then 3. Throws
// std::out_of_range when the result does not fit.
int64_t NestingTimelineClip::DoubleToDiscreteTime(double seconds) {
    const double ticks = seconds / Tick + 0.5;
    // 2^63: the first value past the range.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated range test so that NaN, which fails every comparison, throws as well.
    // Casting a value outside the range to int64_t would be undefined.
    if (!(ticks > -kLimit && ticks < kLimit)) throw std::out_of_range("Time is over the discrete range.");
    return static_cast<int64_t>(ticks);
}

NestingTimelineClip::~NestingTimelineClip() { DestroyInstance(); }

void NestingTimelineClip::DestroyInstance() {
    NestingDestroyOnce(_instancedObject);
    _instancedObject.reset();
}

void NestingTimelineClip::OnLoaded() {
    // Zero stands for "no seed yet". The draw starts at 1, so a seed once chosen is kept by later
    // calls.
    if (particleRandomSeed != 0) return;
    static std::mt19937 rng{std::random_device{}()};
    particleRandomSeed = std::uniform_int_distribution<uint32_t>(1, MaxRandInt - 1)(rng);
}

// Identifies the template for the recursion guard and in messages. Templates with the same name
// count as the same one; an unnamed one is told apart by its address.
std::string NestingTimelineClip::TemplateKey() const {
    if (!templateObject) return {};
    if (!templateObject->name.empty()) return templateObject->name;
    return "#" + std::to_string(reinterpret_cast<uintptr_t>(templateObject.get()));
}

// The pointers lead into the template's own vector, so they hold only while that template lives
// and its list is unchanged. Without searchHierarchy the list is empty.
std::vector<const NestingTimelineTemplate::Director*> NestingTimelineClip::Directors() const {
    std::vector<const NestingTimelineTemplate::Director*> out;
    if (!templateObject || !searchHierarchy) return out;
    for (const auto& d : templateObject->directors) out.push_back(&d);
    return out;
}

// Needs a templateObject, which BeginNested has checked. The longest part gives the duration, and
// one looping part is enough to make the clip loop: a 3 s timeline with a looping 5 s particle
// system gives 5 s and looping.
void NestingTimelineClip::UpdateDurationAndLoop() {
    std::vector<std::pair<const engine::TimelineAsset*, bool>> directors;
    if (updateDirector) {
        if (templateObject->timeline) directors.emplace_back(templateObject->timeline.get(), templateObject->loop);
        for (const auto* d : Directors())
            if (d->timeline) directors.emplace_back(d->timeline.get(), d->loop);
    }
    const size_t particles = updateParticle ? templateObject->particles.size() : 0;
    // With nothing to control, the unlimited duration and the loop flag set by BeginNested stay.
    if (directors.empty() && particles == 0) return;
    double longest = -std::numeric_limits<double>::infinity();
    bool loop = false;
    for (const auto& [timeline, loops] : directors) {
        double d = timeline->duration();
        // Rounds to a tick and adds one, so the clip outlasts its timeline: 10.4 ticks become 11,
        // and 10.6 become 12. A length of zero is not padded.
        if (d > 0) d = static_cast<double>(DoubleToDiscreteTime(d) + 1) * Tick;
        longest = std::max(longest, d);
        loop |= loops;
    }
    for (size_t i = 0; i < particles; ++i) {
        longest = std::max(longest, static_cast<double>(templateObject->particles[i].duration));
        loop |= templateObject->particles[i].loop;
    }
    // A longest value still at minus infinity is no usable length and is turned into an unlimited
    // one.
    _duration = std::isinf(longest) && longest < 0 ? std::numeric_limits<double>::infinity() : longest;
    _supportLoop = loop;
}

// Returns the child timelines to build for this clip. The template's key stays in the guard until
// EndNested, so that call has to come after the children are built. Without a template, or when
// refused, the list is empty and the guard is not entered.
std::vector<std::shared_ptr<engine::TimelineAsset>> NestingTimelineClip::BeginNested(const engine::TimelineAsset& outer,
                                                                                     int depth) {
    // Results of an earlier build are cleared first, since CreatePlayable relies on refused_ and
    // ControllingDirectors.
    refused_ = false;
    entered_ = false;
    _duration = std::numeric_limits<double>::infinity();
    _supportLoop = ControllingDirectors = ControllingParticles = false;
    if (!templateObject) return {};
    const std::string key = TemplateKey();
    const std::string where = "NestingTimelineClip on " + NestingTimelineName(&outer) + ": template " + key;
    // If template A holds a clip that uses A again, the inner clip finds the key here and is
    // refused, which ends the recursion after one level.
    if (NestingBuilding().count(key)) {
        Debug::LogWarning(where + " would instantiate itself recursively; further instances are aborted");
        refused_ = true;
        return {};
    }
    if (depth + 1 > engine::PlayableDirector::kMaxNesting) {
        Debug::LogWarning(where + " is nested deeper than " + std::to_string(engine::PlayableDirector::kMaxNesting) +
                          " timelines; it is not built");
        refused_ = true;
        return {};
    }
    // Runs before the key is inserted, so a length out of range leaves no entry behind in the
    // guard.
    try {
        UpdateDurationAndLoop();
    } catch (const std::out_of_range& e) {
        Debug::LogError(where + ": " + e.what());
        _duration = std::numeric_limits<double>::infinity();
        refused_ = true;
        return {};
    }
    NestingBuilding().insert(key);
    // Set even if no timeline is returned below, because the key is already in the set and
    // EndNested has to remove it.
    entered_ = true;
    std::vector<std::shared_ptr<engine::TimelineAsset>> nested;
    if (!updateDirector) return nested;
    if (templateObject->timeline) nested.push_back(templateObject->timeline);
    for (const auto* d : Directors())
        if (d->timeline && d->timeline != templateObject->timeline) nested.push_back(d->timeline);
    ControllingDirectors = !nested.empty();
    return nested;
}

void NestingTimelineClip::EndNested() {
    // A refused clip may carry the key of the outer clip still being built. Erasing it regardless
    // would lift the outer clip's guard too early, hence the test of entered_.
    if (entered_) NestingBuilding().erase(TemplateKey());
    entered_ = false;
}

// Used when the clip has no template: it controls an object already in the scene. That object is
// not owned, so it is not destroyed with the playable. If it cannot be resolved, an empty playable
// takes its place.
std::shared_ptr<engine::Playable> NestingTimelineClip::CreateSourcePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) {
    engine::GameObject* go = ResolveSourceObject(graph);
    if (go == nullptr) return graph.Create(std::make_shared<engine::PlayableBehaviour>());
    engine::PlayableDirector* ownDirector = owner ? owner->GetComponent<engine::PlayableDirector>() : nullptr;
    if (ownDirector != nullptr) _controlDirectorAsset = ownDirector->playableAsset;
    // Switching this object off at the end of the clip would also switch off the director playing
    // it. The change is made to the clip's own fields and so lasts beyond this call.
    if (owner == go) {
        Debug::LogWarning("NestingTimelineClip " + NestingTimelineName(_timelineAsset) +
                          ": its source object is the object of the director it plays in; it is not activated");
        active = false;
        // Without the hierarchy search, the only director to be found on this object is the one
        // playing the clip.
        if (!searchHierarchy) updateDirector = false;
    }
    auto b = std::make_shared<NestingTimelineBehaviour>();
    b->instance = std::make_shared<engine::ObjectRef<engine::GameObject>>(go);
    b->ownsInstance = false;
    b->active = active;
    b->postPlayback = postPlayback;
    b->updateParticle = updateParticle;
    b->particleRandomSeed = particleRandomSeed;
    if (updateDirector) {
        std::vector<engine::PlayableDirector*> found;
        if (searchHierarchy)
            found = go->GetComponentsInChildren<engine::PlayableDirector>(true);
        else if (auto* d = go->GetComponent<engine::PlayableDirector>())
            found.push_back(d);
        // The director playing this clip is never driven by it.
        const std::shared_ptr<engine::PlayableAsset> ownAsset = _controlDirectorAsset.lock();
        for (engine::PlayableDirector* d : found)
            if (d != ownDirector && d->playableAsset != ownAsset) b->directors.push_back(d);
        ControllingDirectors = !b->directors.empty();
    }
    ControllingParticles = updateParticle && !go->GetComponentsInChildren<engine::ParticleSystem>(true).empty();
    if (updateTimeControl) b->timeControls = engine::TimeControlSet::Find(go);
    // One input for the base, one for activation and one for each director: an active clip with
    // two directors gets four.
    const int inputs = 1 + (active ? 1 : 0) + static_cast<int>(b->directors.size());
    return graph.Create(std::move(b), inputs);
}

// Builds the template as a new object, with one child for each particle system. BeginNested must
// have run first, since it decides refused_ and ControllingDirectors. Nested timelines are not
// added to the behaviour's directors here; BeginNested returns them.
std::shared_ptr<engine::Playable> NestingTimelineClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) {
    if (refused_) return graph.Create(std::make_shared<engine::PlayableBehaviour>());
    if (!templateObject) return CreateSourcePlayable(graph, owner);
    engine::GameObject* go = engine::GameObject::Create(templateObject->name.empty() ? "NestingTemplate" : templateObject->name);
    // Stays hidden until OnBehaviourPlay activates it. The state remembered there is then
    // inactive, so reverting afterwards hides the object again.
    if (active) go->SetActive(false);
    for (const auto& p : templateObject->particles) {
        engine::GameObject* child = engine::GameObject::Create("Particle");
        child->transform()->SetParent(go->transform(), false);
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->main.duration = p.duration;
        ps->main.loop = p.loop;
    }
    // The slot is handed to the behaviour as well, so either side can destroy the instance and the
    // other sees that it is gone.
    _instancedObject = std::make_shared<engine::ObjectRef<engine::GameObject>>(go);
    auto b = std::make_shared<NestingTimelineBehaviour>();
    b->instance = _instancedObject;
    b->active = active;
    b->postPlayback = postPlayback;
    b->updateParticle = updateParticle;
    b->particleRandomSeed = particleRandomSeed;
    // A named source object takes precedence over the new instance when time controls are looked
    // up.
    if (updateTimeControl) b->timeControls = engine::TimeControlSet::Find(sourceObject.empty() ? go : ResolveSourceObject(graph));
    ControllingParticles = updateParticle && !templateObject->particles.empty();
    int inputs = 1 + (active ? 1 : 0);
    // Counts the root and every listed director, even one without a timeline. An active clip with
    // one director and two particle systems gets 1 + 1 + 2 + 2 = 6 inputs.
    if (ControllingDirectors) inputs += static_cast<int>(1 + Directors().size());
    if (ControllingParticles) inputs += static_cast<int>(templateObject->particles.size());
    return graph.Create(std::move(b), inputs);
}

Framework::Tasks::Task<void> NestingTimelineClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // The local copy keeps the template alive across the awaits below. Without a root timeline
    // nothing is collected, not even from the directors.
    const std::shared_ptr<NestingTimelineTemplate> tmpl = templateObject;
    if (!tmpl || !tmpl->timeline) co_return;
    const int32_t id = _timelineInstanceID;
    // The nested timelines are collected one after another under the outer instance's id, so their
    // clips use the same request pack.
    auto root = CollectTimelineAssetsAsyncRunTime(keys, tmpl->timeline, id);
    co_await root;
    for (const auto* d : Directors()) {
        if (!d->timeline || d->timeline == tmpl->timeline) continue;
        auto step = CollectTimelineAssetsAsyncRunTime(keys, d->timeline, id);
        co_await step;
    }
}

Framework::Tasks::Task<void> NestingTimelineClip::CollectTimelineAssetsAsyncRunTime(
    std::vector<std::string>& keys, std::shared_ptr<engine::TimelineAsset> timeline, int32_t instanceId) {
    if (!timeline) co_return;
    auto& collecting = NestingCollecting();
    // Only timelines still being collected are refused: with A containing B and B containing A,
    // the second A stops here. A timeline used twice side by side is collected twice, since its
    // entry is gone by then.
    if (std::find(collecting.begin(), collecting.end(), timeline.get()) != collecting.end()) {
        Debug::LogWarning("nested timeline " + NestingTimelineName(timeline.get()) +
                          " reaches itself; its clips are collected once");
        co_return;
    }
    if (collecting.size() >= static_cast<size_t>(engine::PlayableDirector::kMaxNesting)) {
        Debug::LogWarning("nested timeline " + NestingTimelineName(timeline.get()) + " is nested too deep; its keys are left out");
        co_return;
    }
    collecting.push_back(timeline.get());
    // The exception is kept until the timeline has been taken off the list; otherwise a later
    // collection would wrongly report it as reaching itself.
    std::exception_ptr failure;
    try {
        for (const auto& track : timeline->outputs()) {
            for (const auto& clip : track->clips) {
                auto* a = dynamic_cast<IAddressableClip*>(clip.asset.get());
                if (!a) continue;
                // Set before collecting because clips use the id while they collect, as
                // LanguageClip does to register its text.
                a->SetTimelineInstanceId(timeline.get(), instanceId);
                auto t = a->CollectAssetsAsync(keys);
                if (t.IsValid()) co_await t;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    std::erase(collecting, timeline.get());
    if (failure) std::rethrow_exception(failure);
}

const std::vector<ClipAsset>& NestingTimelineClip::GetClipAssets(const ClipData& data) {
    if (!templateObject || !templateObject->timeline) {
        NestingMisconfigured(data, templateObject ? TemplateKey() : std::string("null"));
        return AddressableClip::ClipAssets;
    }
    // The reference returned at the end points to this member, so the next call replaces its
    // content.
    clipAssets_.clear();
    std::vector<const engine::TimelineAsset*> seen;
    auto collect = [&](const engine::TimelineAsset* tl) {
        // Directors may share a timeline; its assets are listed once.
        if (std::find(seen.begin(), seen.end(), tl) != seen.end()) return;
        seen.push_back(tl);
        TrackList tracks;
        TimelineAnalyzer::GetTrackAssets(tl->outputs(), tracks, true);
        for (const auto& track : tracks) {
            auto* at = dynamic_cast<IAddressableTrack*>(track.get());
            if (!at) continue;
            for (IAddressableClip* c : at->GetAddressableClips()) {
                // Skipping itself keeps this clip from clearing clipAssets_ while it is being
                // filled.
                if (c == this) continue;
                const auto& list = c->GetClipAssets(ClipData{tl, track.get(), c});
                // Copied, because the list belongs to the nested clip, which may rebuild it.
                clipAssets_.insert(clipAssets_.end(), list.begin(), list.end());
            }
        }
    };
    collect(templateObject->timeline.get());
    for (const auto* d : Directors()) {
        if (!d->timeline) {
            // A director without a timeline is reported and passed over; the remaining ones still
            // count.
            NestingMisconfigured(data, TemplateKey() + " director " + d->name);
            continue;
        }
        collect(d->timeline.get());
    }
    return clipAssets_;
}

const std::vector<std::shared_ptr<engine::TimelineAsset>>& NestingTimelineClip::GetTimelineAssets(const ClipData& data) {
    if (!templateObject || !templateObject->timeline) {
        NestingMisconfigured(data, templateObject ? TemplateKey() : std::string("null"));
        return AddressableClip::TimelineAssets;
    }
    // The root comes first and is not repeated, but directors are not compared with each other:
    // root A with directors A, B and B gives A, B, B.
    timelineAssets_.assign(1, templateObject->timeline);
    for (const auto* d : Directors()) {
        if (!d->timeline) {
            NestingMisconfigured(data, TemplateKey() + " director " + d->name);
            continue;
        }
        if (d->timeline != templateObject->timeline) timelineAssets_.push_back(d->timeline);
    }
    return timelineAssets_;
}

namespace {

// Reads a template with its timelines, which may hold nesting clips in turn; depth + 1 tells the
// reader how far down it is.
std::shared_ptr<NestingTimelineTemplate> NestingReadTemplate(const nlohmann::json& t, int depth) {
    auto tmpl = std::make_shared<NestingTimelineTemplate>();
    tmpl->name = TimelineReaderString(t, "name");
    tmpl->loop = TimelineReaderBool(t, "loop", false);
    if (t.contains("timeline"))
        tmpl->timeline = TimelineAssetReader::ReadTimeline(TimelineReaderObject(t, "timeline", true), depth + 1);
    if (const nlohmann::json* ds = TimelineReaderField(t, "directors", nlohmann::json::value_t::array, "an array", false)) {
        for (const auto& d : *ds) {
            if (!d.is_object()) TimelineReaderFail("field \"directors\" must hold objects");
            NestingTimelineTemplate::Director dir;
            dir.name = TimelineReaderString(d, "name");
            dir.loop = TimelineReaderBool(d, "loop", false);
            if (d.contains("timeline"))
                dir.timeline = TimelineAssetReader::ReadTimeline(TimelineReaderObject(d, "timeline", true), depth + 1);
            // Added even without a timeline, so that GetClipAssets and GetTimelineAssets can
            // report it by name.
            tmpl->directors.push_back(std::move(dir));
        }
    }
    if (const nlohmann::json* ps = TimelineReaderField(t, "particles", nlohmann::json::value_t::array, "an array", false)) {
        for (const auto& p : *ps) {
            if (!p.is_object()) TimelineReaderFail("field \"particles\" must hold objects");
            // A particle system with no duration given lasts 5 s and does not loop.
            tmpl->particles.push_back({TimelineReaderFloat(p, "duration", 5), TimelineReaderBool(p, "loop", false)});
        }
    }
    return tmpl;
}

}  // namespace

void RegisterNestingTimelineKinds(TimelineReaderKinds& k) {
    k.tracks["NestingTimelineTrack"] = [] { return std::make_shared<NestingTimelineTrack>(); };
    k.clips["NestingTimelineClip"] = [](const nlohmann::json& c, int depth) {
        auto clip = std::make_shared<NestingTimelineClip>();
        if (c.contains("templateObject"))
            clip->templateObject = NestingReadTemplate(TimelineReaderObject(c, "templateObject", true), depth);
        if (clip->templateObject) clip->timeline = clip->templateObject->timeline;
        clip->updateParticle = TimelineReaderBool(c, "updateParticle", true);
        const int64_t seed = TimelineReaderInt64(c, "particleRandomSeed", 0);
        // Checked while still 64 bits wide: narrowing would silently turn -1 into 4294967295.
        if (seed < 0 || seed > static_cast<int64_t>(UINT32_MAX))
            TimelineReaderFail("particleRandomSeed " + std::to_string(seed) + " is no seed");
        clip->particleRandomSeed = static_cast<uint32_t>(seed);
        clip->updateDirector = TimelineReaderBool(c, "updateDirector", true);
        clip->updateTimeControl = TimelineReaderBool(c, "updateTimeControl", true);
        clip->sourceObject = TimelineReaderString(c, "sourceObject");
        clip->searchHierarchy = TimelineReaderBool(c, "searchHierarchy", false);
        clip->active = TimelineReaderBool(c, "active", true);
        const int32_t post = TimelineReaderInt(c, "postPlayback", 2);
        // Checked before the cast, which would accept any number. A missing field counts as 2.
        if (post < 0 || post > 2) TimelineReaderFail("postPlayback " + std::to_string(post) + " is no post-playback state");
        clip->postPlayback = static_cast<PostPlaybackState>(post);
        // Comes after the seed is read, so that a missing or zero seed is replaced by a random one
        // and a given seed is kept.
        clip->OnLoaded();
        return clip;
    };
}

}  // namespace story
