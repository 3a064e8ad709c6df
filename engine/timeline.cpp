/*
 * Flattens a timeline's tracks and nested timelines into a list of clip instances with windows in
 * the director's time, then drives their behaviours. Play builds that graph when there is none,
 * Evaluate moves the time and sends play, frame and pause callbacks, and Stop or a rebuild tears
 * it down. Callbacks may themselves stop or rebuild the director, so the graph is compared again
 * after each one in Evaluate.
 */
#include "engine/timeline.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

namespace {

// Depth first, a parent before its children; a group adds only its children. The depth limit also
// ends a track loop.
void TimelineCollectOutputs(const std::shared_ptr<TrackAsset>& track, std::vector<std::shared_ptr<TrackAsset>>& out,
                            int depth) {
    if (!track || depth > PlayableDirector::kMaxNesting) return;
    if (!track->isGroup()) out.push_back(track);
    for (const auto& child : track->childTracks) TimelineCollectOutputs(child, out, depth + 1);
}

// offset is where this timeline's zero lies in the director's time, and from/to is the window of
// the enclosing clip. A control clip over 5 to 8 holding a nested clip over 2 to 6 gives offset 5
// and the window 7 to 8. A window that ends up empty stays in the list but is never entered.
void TimelineBuildInstances(PlayableDirector& director, const TimelineAsset& timeline, double offset, double from,
                            double to, int depth, PlayableDirector::Graph& g) {
    if (depth > PlayableDirector::kMaxNesting) return;
    for (const auto& track : timeline.outputs()) {
        if (track->muted) continue;
        for (const auto& clip : track->clips) {
            if (!clip.asset) continue;
            const double start = std::max(clip.start + offset, from);
            const double end = std::min(clip.end + offset, to);
            auto* control = dynamic_cast<ControlPlayableAsset*>(clip.asset.get());
            // Nested instances are added before the control clip's own, so they also get their
            // callbacks first. The test below stops a timeline that nests itself directly; longer
            // loops end at the depth limit.
            if (control)
                for (const auto& nested : control->BeginNested(timeline, depth))
                    if (nested && nested.get() != &timeline)
                        TimelineBuildInstances(director, *nested, clip.start + offset, start, end, depth + 1, g);
            auto playable = clip.asset->CreatePlayable(g.graph, director.gameObject());
            if (control) control->EndNested();
            if (!playable) continue;
            playable->director = &director;
            // The clip's own length, even where the enclosing window cuts it short.
            playable->duration = clip.duration();
            g.instances.push_back({start, end, std::move(playable), false});
        }
    }
}

}  // namespace

double TrackAsset::start() const {
    if (clips.empty()) return 0;
    double s = clips.front().start;
    for (const auto& c : clips) s = std::min(s, c.start);
    return s;
}

double TrackAsset::end() const {
    double e = 0;
    for (const auto& c : clips) e = std::max(e, c.end);
    return e;
}

std::vector<std::shared_ptr<TrackAsset>> TimelineAsset::outputs() const {
    std::vector<std::shared_ptr<TrackAsset>> out;
    for (const auto& t : rootTracks) TimelineCollectOutputs(t, out, 0);
    return out;
}

double TimelineAsset::duration() const {
    if (fixedDuration >= 0) return fixedDuration;
    double d = 0;
    // Muted tracks count towards the length although they get no instances.
    for (const auto& t : outputs()) d = std::max(d, t->end());
    return d;
}

TimeControlSet TimeControlSet::Find(GameObject* root) {
    TimeControlSet set;
    if (!root) return set;
    root->ForEachComponentInChildren<ITimeControl>(true, [&set](ITimeControl* c) {
        // The raw interface pointer can't tell when its component is gone, so the ref is kept
        // beside it and tested before each call.
        set.entries_.push_back({ObjectRef<Component>(dynamic_cast<Component*>(c)), c});
    });
    return set;
}

void TimeControlSet::Start() {
    if (started_) return;
    started_ = true;
    for (auto& e : entries_)
        if (e.component) e.control->OnControlTimeStart();
}

void TimeControlSet::SetTime(double time) {
    for (auto& e : entries_)
        if (e.component) e.control->SetTime(time);
}

void TimeControlSet::Stop() {
    // The flag pairs each stop with a start, so a pause followed by a destroy stops the controls
    // once.
    if (!started_) return;
    started_ = false;
    for (auto& e : entries_)
        if (e.component) e.control->OnControlTimeStop();
}

void TimeControlPlayable::OnBehaviourPlay(Playable&, const FrameData&) { controls.Start(); }
void TimeControlPlayable::ProcessFrame(Playable& playable, const FrameData&) { controls.SetTime(playable.time); }
void TimeControlPlayable::OnBehaviourPause(Playable&, const FrameData&) { controls.Stop(); }
// Needed when DropGraph leaves its pause loop early: the destroy call still stops the controls.
void TimeControlPlayable::OnPlayableDestroy(Playable&) { controls.Stop(); }

GameObject* ControlPlayableAsset::ResolveSourceObject(const PlayableGraph& graph) const {
    if (sourceObject.empty() || !graph.resolver) return nullptr;
    return dynamic_cast<GameObject*>(graph.resolver->GetReferenceValue(sourceObject));
}

std::shared_ptr<Playable> ControlPlayableAsset::CreatePlayable(PlayableGraph& graph, GameObject*) {
    if (!updateTimeControl) return nullptr;
    TimeControlSet controls = TimeControlSet::Find(ResolveSourceObject(graph));
    // With nothing to control the clip gets no instance of its own; its nested timelines keep
    // theirs.
    if (controls.empty()) return nullptr;
    auto b = std::make_shared<TimeControlPlayable>();
    b->controls = std::move(controls);
    return graph.Create(std::move(b));
}

void PlayableDirector::SetReferenceValue(const std::string& id, Object* value) {
    for (auto& [name, ref] : references_)
        if (name == id) {
            ref = ObjectRef<Object>(value);
            return;
        }
    references_.emplace_back(id, ObjectRef<Object>(value));
}

// idValid tells an unknown id from a known one whose object is null.
Object* PlayableDirector::GetReferenceValue(const std::string& id, bool* idValid) const {
    for (const auto& [name, ref] : references_)
        if (name == id) {
            if (idValid) *idValid = true;
            return ref.get();
        }
    if (idValid) *idValid = false;
    return nullptr;
}

void PlayableDirector::ClearReferenceValue(const std::string& id) {
    std::erase_if(references_, [&id](const auto& r) { return r.first == id; });
}

PlayableDirector::~PlayableDirector() { graph_.reset(); }

size_t PlayableDirector::InstanceCount() const { return graph_ ? graph_->instances.size() : 0; }

void PlayableDirector::DropGraph(bool wasPlaying) {
    // Detached before any callback runs, so a nested Stop finds no graph and can't send the
    // callbacks twice. Active instances get a pause first, then all get the destroy call.
    auto g = std::move(graph_);
    graph_.reset();
    if (!g) return;
    FrameData info{0, speed_};
    info.effectivePlayState = wasPlaying ? PlayState::Playing : PlayState::Paused;
    info.rootDone = duration > 0 && time >= duration;
    for (auto& in : g->instances) {
        if (!in.active) continue;
        in.active = false;
        in.playable->behaviour->OnBehaviourPause(*in.playable, info);
        if (graph_) break;  // a callback built another graph: the old one is done
    }
    for (auto& in : g->instances) in.playable->behaviour->OnPlayableDestroy(*in.playable);
}

void PlayableDirector::RebuildGraph() {
    // Dropped before duration changes, because rootDone for the old graph is worked out from the
    // old duration.
    DropGraph(playing_);
    auto tl = std::dynamic_pointer_cast<TimelineAsset>(playableAsset);
    duration = tl ? tl->duration() : 0;
    if (!tl) return;
    auto g = std::make_shared<Graph>();
    g->graph.resolver = this;
    // The root window cuts clips at the duration: with a fixed duration of 4, a clip over 3 to 6
    // runs from 3 to 4.
    TimelineBuildInstances(*this, *tl, 0, 0, duration, 0, *g);
    // Behaviourless playables never call back; drop them here once.
    g->instances.erase(std::remove_if(g->instances.begin(), g->instances.end(),
                                      [](const Instance& in) { return !in.playable->behaviour; }),
                       g->instances.end());
    // Each instance left has a behaviour, which DropGraph and Evaluate rely on when they call it
    // without a null test.
    graph_ = std::move(g);
}

// An existing graph is kept and time isn't rewound, so playing again goes on from the current
// position.
void PlayableDirector::Play() {
    if (!graph_) RebuildGraph();
    playing_ = true;
    for (size_t i = 0; i < played.size(); ++i)
        if (played[i]) played[i](this);
}

void PlayableDirector::Stop() {
    const bool was = playing_;
    // Cleared before the callbacks, so a Stop from inside one returns early and the listeners hear
    // of it once. A director that wasn't playing still loses its graph, silently.
    playing_ = false;
    DropGraph(was);
    if (!was) return;
    for (size_t i = 0; i < stopped.size(); ++i)
        if (stopped[i]) stopped[i](this);
}

void PlayableDirector::Evaluate(double deltaTime) {
    if (!graph_) return;
    const std::shared_ptr<Graph> g = graph_;  // outlives a stop from inside a callback
    time += deltaTime * speed_;
    const FrameData info{deltaTime, speed_};
    for (auto& in : g->instances) {
        Playable& p = *in.playable;
        // The end is exclusive: with clips over 0 to 2 and 2 to 4, time 2 leaves the first and
        // enters the second at local time 0. A clip that one step jumps over entirely gets no
        // callbacks.
        if (time >= in.start && time < in.end) {
            p.time = time - in.start;
            if (!in.active) {
                // Set before the callback, so that a stop from inside it finds the instance active
                // and pauses it.
                in.active = true;
                p.behaviour->OnBehaviourPlay(p, info);
                // The callback dropped this graph, and DropGraph has already dealt with its
                // instances.
                if (graph_ != g) return;
            }
            p.behaviour->ProcessFrame(p, info);
            if (graph_ != g) return;
        } else if (in.active) {
            in.active = false;
            FrameData left = info;
            // Only the director's own step runs a clip out; a seek leaves it playing.
            if (deltaTime > 0 && time >= in.end) left.effectivePlayState = PlayState::Paused;
            left.rootDone = time >= duration;
            p.behaviour->OnBehaviourPause(p, left);
            if (graph_ != g) return;
        }
    }
    // Comes after the loop, so clips ending exactly at the duration have already had their pause.
    if (playing_ && time >= duration) Stop();
}

}  // namespace engine
