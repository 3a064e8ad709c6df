/*
 * Keeps playback state without sounding anything: a source's calls change its flags and position,
 * and its per-frame update moves the position on by unscaled time. Each state change that takes
 * effect is logged through Note into the recorder's event list, while the sources themselves stand
 * in a shared list that the constructor and destructor maintain. The mixer is separate from
 * playback: it is parsed from JSON, then a snapshot hands itself back to its mixer, which moves
 * the group volumes with a tween. Both recorder lists are function-local statics, made on first
 * use and shared by the whole process.
 */
#include "engine/audio.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tween.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::FromAsset(const Object* asset, std::string name) {
    nlohmann::json doc;
    double length = 0;
    const Asset* a = TimedAsset(asset, kAssetKind, doc, length);
    if (a == nullptr) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name.empty() ? a->name() : std::move(name);
    clip->length = static_cast<float>(length);
    return clip;
}

std::string AudioClip::AssetBytes(float length) { return nlohmann::json{{"length", length}}.dump(); }

// --- sources

AudioSource::AudioSource() { AudioRecorder::Sources().push_back(this); }

// The list holds raw pointers, so a source must leave it here or NowPlaying would read a dead
// object.
AudioSource::~AudioSource() {
    auto& all = AudioRecorder::Sources();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

// Copies the names and settings into the event, so it stays readable after the clip or object is
// gone and later changes to the source don't alter it.
void AudioSource::Note(const char* what) {
    AudioRecorder::Event e;
    e.what = what;
    e.clip = clip ? clip->name : std::string();
    e.object = gameObject() != nullptr ? gameObject()->name() : std::string();
    e.group = outputAudioMixerGroup;
    e.volume = volume_;
    e.mute = mute;
    e.loop = loop;
    e.time = Time::realtimeSinceStartup();
    AudioRecorder::Add(std::move(e));
}

// Restarts even a playing or paused source from 0, logging another "play" with no "stop" before
// it.
void AudioSource::Play() {
    playing_ = true;
    paused_ = false;
    time_ = 0;
    Note("play");
}

void AudioSource::Stop() {
    // A paused source still has playing_ set, so it can be stopped and logs the event; a second
    // Stop logs nothing.
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    Note("stop");
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Note("pause");
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Note("unpause");
}

void AudioSource::Update() {
    if (!isPlaying() || !clip) return;
    time_ += Time::unscaledDeltaTime();
    if (time_ < clip->length) return;
    // Carries the overshoot into the next round: with a 2 s clip, a position of 6.5 s becomes 0.5
    // s. A zero-length clip must not get here, as subtracting 0 would never end the loop; it stops
    // below instead.
    if (loop && clip->length > 0) {
        while (time_ >= clip->length) time_ -= clip->length;
        return;
    }
    // Stop comes before Destroy so that the event can still name the object.
    Stop();
    if (oneShot_) Object::Destroy(gameObject());
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // The clip must be set before Play, since Note records its name at that moment.
    source->clip = std::move(clip);
    source->loop = false;
    source->oneShot_ = true;
    source->Play();
    return source;
}

// --- mixer

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view name) {
    auto text = Resources::LoadText(name);
    std::shared_ptr<AudioMixer> mixer = text ? FromJson(std::string(name), *text) : nullptr;
    if (!mixer) LogConsole::Write(LogType::Error, "AudioMixer: cannot load the mixer " + std::string(name));
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, const std::string& text) {
    // With exceptions off, malformed text yields a discarded value, which fails is_object; a
    // missing "groups" or "snapshots" reads as null and is refused too.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.value("groups", nlohmann::json()).is_object() ||
        !doc.value("snapshots", nlohmann::json()).is_object())
        return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name_ = std::move(name);
    for (const auto& [group, db] : doc["groups"].items()) {
        const auto volume = JsonNumber<float>(db);
        if (!volume) return nullptr;
        mixer->groups_[group] = *volume;
    }
    for (const auto& [snap, volumes] : doc["snapshots"].items()) {
        if (!volumes.is_object()) return nullptr;
        auto s = std::make_unique<AudioMixerSnapshot>();
        s->mixer_ = mixer.get();
        s->name_ = snap;
        for (const auto& [group, db] : volumes.items()) {
            const auto volume = JsonNumber<float>(db);
            // Groups are read first so that a snapshot naming an unknown one rejects the whole
            // document; Begin can then rely on every snapshot group existing in groups_.
            if (!volume || !mixer->groups_.count(group)) return nullptr;
            s->volumes_[group] = *volume;
        }
        mixer->snapshots_.push_back(std::move(s));
    }
    return mixer;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view snapshot) {
    for (auto& s : snapshots_)
        if (s->name_ == snapshot) return s.get();
    return nullptr;
}

std::optional<float> AudioMixer::GetFloat(std::string_view group) const {
    auto it = groups_.find(std::string(group));
    if (it == groups_.end()) return std::nullopt;
    return it->second;
}

// Changes existing groups only, so the set of groups stays as loaded. During a transition the next
// tween step overwrites the value.
bool AudioMixer::SetFloat(std::string_view group, float decibels) {
    auto it = groups_.find(std::string(group));
    if (it == groups_.end()) return false;
    it->second = decibels;
    return true;
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
    if (mixer_ != nullptr) mixer_->Begin(*this, seconds);
}

void AudioMixer::Begin(const AudioMixerSnapshot& s, float seconds) {
    if (transition_) transition_->Kill();
    transition_.reset();
    current_ = s.name_;
    // Starting from the present volumes lets a new transition take over midway without a jump.
    // Groups the snapshot doesn't name get equal ends in from_ and to_, and so hold their volume.
    from_ = groups_;
    to_ = groups_;
    for (const auto& [group, db] : s.volumes_) to_[group] = db;
    // Interpolates linearly in decibels: from 0 to -80, p = 0.25 gives -20. The weak pointer keeps
    // the tween from extending the mixer's life.
    auto apply = [weak = weak_from_this()](float p) {
        auto self = weak.lock();
        if (!self) return;
        for (auto& [group, db] : self->groups_) db = self->from_[group] + (self->to_[group] - self->from_[group]) * p;
    };
    // Applied at once without a tween, so inTransition() is false on return.
    if (seconds <= 0) {
        apply(1);
        return;
    }
    auto t = Tweening::To<float>(apply, 0.0f, 1.0f, seconds);
    t->SetEase(Ease::Linear).SetUpdate(true).SetTarget(this).OnKill([weak = weak_from_this(), raw = t.get()] {
        // The comparison with raw keeps an older tween's kill callback from clearing a newer
        // transition.
        if (auto self = weak.lock(); self && self->transition_.get() == raw) self->transition_.reset();
    });
    transition_ = t;
}

// --- recorder

namespace {
std::vector<AudioRecorder::Event>& EventList() {
    static std::vector<AudioRecorder::Event> events;
    return events;
}
}  // namespace

std::vector<AudioSource*>& AudioRecorder::Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

const std::vector<AudioRecorder::Event>& AudioRecorder::Events() { return EventList(); }

void AudioRecorder::Add(Event e) {
    // Dropping half at once makes the costly erase at the front rare: at 4096 events the oldest
    // 2048 go, and the new one makes 2049.
    auto& events = EventList();
    // A long run keeps the latest events only.
    if (events.size() >= kMaxEvents) events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
    events.push_back(std::move(e));
}

void AudioRecorder::Clear() { EventList().clear(); }

size_t AudioRecorder::LiveSources() { return Sources().size(); }

std::vector<AudioRecorder::Playing> AudioRecorder::NowPlaying() {
    std::vector<Playing> out;
    for (AudioSource* s : Sources()) {
        // Paused sources are left out, but those playing without a clip are listed with an empty
        // clip name.
        if (!s->isPlaying()) continue;
        out.push_back({s->clip ? s->clip->name : std::string(),
                       s->gameObject() != nullptr ? s->gameObject()->name() : std::string(), s->volume(), s->mute,
                       s->loop});
    }
    return out;
}

std::vector<std::string> AudioRecorder::PlayingClips() {
    std::vector<std::string> out;
    for (const auto& p : NowPlaying()) out.push_back(p.clip);
    return out;
}

}  // namespace engine
