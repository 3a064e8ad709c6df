/*
 * Turns JSON text into a tree of timelines, tracks and clips, or throws a TimelineAssetError. Read
 * parses the text and hands the root to ReadTimeline, which reads each track, then that track's
 * clips, then its child tracks. Clips and tracks are built by factories looked up by their "type"
 * in one shared registry, and a clip's factory may call ReadTimeline again for a nested timeline.
 * A depth count goes along with these calls and grows by one for a child track or a nested
 * timeline. The typed field readers give a fallback for an absent optional field but throw for a
 * present one of the wrong type.
 */
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_reader_fields.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/language_clip.h"
#include "ui/localisation/language.h"
#include "engine/json_read.h"

namespace story {

using json = nlohmann::json;

[[noreturn]] void TimelineReaderFail(const std::string& msg) { throw TimelineAssetError(msg); }

// The returned pointer points into obj, so it is good only while the parsed document lives. Null
// means an absent optional field; a key written with JSON null fails the type check and throws.
const json* TimelineReaderField(const json& obj, const char* key, json::value_t type, const char* typeName,
                                bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) TimelineReaderFail(std::string("field \"") + key + "\" is missing");
        return nullptr;
    }
    // number_float stands for any number here. The library stores 2 and 2.0 under different types,
    // so a plain type comparison would refuse "start": 2.
    const bool ok = type == json::value_t::number_float ? it->is_number() : it->type() == type;
    // Parsed whole numbers without a minus sign are stored as number_unsigned, so 4 does not equal
    // number_integer. is_number_integer() takes both forms, while 4.0 is still refused.
    if (!ok && !(type == json::value_t::number_integer && it->is_number_integer()))
        TimelineReaderFail(std::string("field \"") + key + "\" must be " + typeName);
    return &*it;
}

double TimelineReaderNumber(const json& obj, const char* key, bool required, double fallback) {
    const json* v = TimelineReaderField(obj, key, json::value_t::number_float, "a number", required);
    if (!v) return fallback;
    const double d = v->get<double>();
    // NaN would slip through the callers' range checks, because comparisons such as d < 0 are
    // false for it.
    if (!std::isfinite(d)) TimelineReaderFail(std::string("field \"") + key + "\" must be finite");
    return d;
}

// A whole number past int64 would wrap into a small one.
int64_t TimelineReaderWhole(const json& v, const char* key) {
    // 18446744073709551615 would convert to -1, which the callers' int32 range check accepts.
    // Negative numbers are stored signed and skip this test.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        TimelineReaderFail(std::string("field \"") + key + "\" is out of range");
    return v.get<int64_t>();
}

int32_t TimelineReaderInt(const json& obj, const char* key, int32_t fallback) {
    const json* v = TimelineReaderField(obj, key, json::value_t::number_integer, "an integer", false);
    if (!v) return fallback;
    const int64_t i = TimelineReaderWhole(*v, key);
    // Checked before the cast, which would turn 2147483648 into -2147483648.
    if (i < INT32_MIN || i > INT32_MAX) TimelineReaderFail(std::string("field \"") + key + "\" is out of range");
    return static_cast<int32_t>(i);
}

bool TimelineReaderBool(const json& obj, const char* key, bool fallback) {
    const json* v = TimelineReaderField(obj, key, json::value_t::boolean, "true or false", false);
    return v ? v->get<bool>() : fallback;
}

// An absent field and an empty string look the same to the caller. A clip without "type" is thus
// refused as the unknown kind "".
std::string TimelineReaderString(const json& obj, const char* key) {
    const json* v = TimelineReaderField(obj, key, json::value_t::string, "a string", false);
    return v ? v->get<std::string>() : std::string();
}

// The result refers either into obj or to one static empty object. Callers can therefore read the
// fields of an absent "template" and get each field's fallback, with no null check.
const json& TimelineReaderObject(const json& obj, const char* key, bool required) {
    static const json empty = json::object();
    const json* v = TimelineReaderField(obj, key, json::value_t::object, "an object", required);
    return v ? *v : empty;
}

// An absent list reads as an empty one. One bad element refuses the whole list instead of being
// skipped.
std::vector<int32_t> TimelineReaderIntList(const json& obj, const char* key) {
    std::vector<int32_t> out;
    const json* v = TimelineReaderField(obj, key, json::value_t::array, "an array", false);
    if (!v) return out;
    for (const auto& e : *v) {
        if (!e.is_number_integer()) TimelineReaderFail(std::string("field \"") + key + "\" must hold integers");
        const int64_t i = TimelineReaderWhole(e, key);
        if (i < INT32_MIN || i > INT32_MAX) TimelineReaderFail(std::string("field \"") + key + "\" is out of range");
        out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

int64_t TimelineReaderInt64(const json& obj, const char* key, int64_t fallback) {
    const json* v = TimelineReaderField(obj, key, json::value_t::number_integer, "an integer", false);
    return v ? TimelineReaderWhole(*v, key) : fallback;
}

// A number can be finite as a double and still not fit a float: 1e39 is past the float limit of
// about 3.4e38. JsonNumber reports that in why, and the field's key is put in front.
float TimelineReaderFloat(const json& obj, const char* key, float fallback) {
    const json* v = TimelineReaderField(obj, key, json::value_t::number_float, "a number", false);
    if (!v) return fallback;
    float f = 0;
    if (std::string why; !engine::JsonNumber(*v, f, why)) TimelineReaderFail(std::string("field \"") + key + "\": " + why);
    return f;
}

std::vector<std::string> TimelineReaderStringList(const json& obj, const char* key) {
    std::vector<std::string> out;
    const json* v = TimelineReaderField(obj, key, json::value_t::array, "an array", false);
    if (!v) return out;
    for (const auto& e : *v) {
        if (!e.is_string()) TimelineReaderFail(std::string("field \"") + key + "\" must hold strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

namespace {

void TimelineReaderBuiltIns(TimelineReaderKinds& k);

// Built on first use, so a registration made during another file's static initialisation finds the
// built-ins in place. The initialiser fills the local k directly, because calling RegisterClip or
// RegisterTrack from in here would enter the initialisation of the same static again, which is
// undefined.
TimelineReaderKinds& TimelineReaderRegistry() {
    static TimelineReaderKinds kinds = [] {
        TimelineReaderKinds k;
        TimelineReaderBuiltIns(k);
        RegisterStoryTimelineKinds(k);
        return k;
    }();
    return kinds;
}

// The keys are the "type" strings written in stored assets, so renaming one makes assets that use
// it unreadable. Each factory call makes a new object, so tracks and clips share no state through
// the registry.
void TimelineReaderBuiltIns(TimelineReaderKinds& k) {
    k.tracks["TrackAsset"] = [] { return std::make_shared<engine::TrackAsset>(); };
    k.tracks["GroupTrack"] = [] { return std::make_shared<engine::GroupTrack>(); };
    k.tracks["ControlTrack"] = [] { return std::make_shared<engine::ControlTrack>(); };
    k.tracks["FinishTimelineTrack"] = [] { return std::make_shared<FinishTimelineTrack>(); };
    k.tracks["ShowSkipAllTrack"] = [] { return std::make_shared<ShowSkipAllTrack>(); };
    k.tracks["LanguageTrack"] = [] { return std::make_shared<LanguageTrack>(); };
    k.tracks["FreedomTimelineTrack"] = [] { return std::make_shared<FreedomTimelineTrack>(); };

    k.clips["ControlPlayableAsset"] = [](const json& c, int depth) {
        auto clip = std::make_shared<engine::ControlPlayableAsset>();
        // A clip that leaves this out counts as having a source object, even when "sourceObject"
        // is absent too.
        clip->hasSourceObject = TimelineReaderBool(c, "hasSourceObject", true);
        clip->sourceObject = TimelineReaderString(c, "sourceObject");
        clip->updateTimeControl = TimelineReaderBool(c, "updateTimeControl", true);
        // Without "timeline" the pointer stays null, while a present value that is not an object
        // throws. The depth + 1 is what ends the recursion for deeply nested input.
        if (c.contains("timeline")) clip->timeline = TimelineAssetReader::ReadTimeline(
                                        TimelineReaderObject(c, "timeline", true), depth + 1);
        return clip;
    };
    k.clips["FinishTimelineClip"] = [](const json& c, int) {
        auto clip = std::make_shared<FinishTimelineClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        clip->template_.needReturnCamera = TimelineReaderBool(t, "needReturnCamera", false);
        clip->template_.destroyNpcs = TimelineReaderIntList(t, "destroyNpcs");
        clip->template_.recordAniNpcs = TimelineReaderIntList(t, "recordAniNpcs");
        return clip;
    };
    k.clips["ShowSkipAllClip"] = [](const json& c, int) {
        // The result is dropped on purpose: the call only refuses a "template" that is not an
        // object.
        TimelineReaderObject(c, "template", false);
        return std::make_shared<ShowSkipAllClip>();
    };
    k.clips["LanguageClip"] = [](const json& c, int) {
        auto clip = std::make_shared<LanguageClip>();
        const json& t = TimelineReaderObject(c, "behaviourTemplate", false);
        const json* items = TimelineReaderField(t, "items", json::value_t::array, "an array", false);
        if (!items) return clip;
        for (const auto& item : *items) {
            if (!item.is_object()) TimelineReaderFail("field \"items\" must hold objects");
            const int32_t lang = TimelineReaderInt(item, "language", 0);
            // 0 is accepted without asking IsLanguage and is also what an item without "language"
            // gets. Any other number must pass before the cast to the enum below.
            if (lang != 0 && !Localisation::IsLanguage(lang))
                TimelineReaderFail("language " + std::to_string(lang) + " is no language of the game");
            LanguageClipItem entry{static_cast<Language>(lang), nullptr};
            // An item without "asset" is still added, with a null asset.
            if (item.contains("asset")) {
                const json& a = TimelineReaderObject(item, "asset", true);
                entry.asset = std::make_shared<TimelineTextAsset>(
                    TimelineTextAsset{TimelineReaderString(a, "name"), TimelineReaderString(a, "text")});
            }
            clip->behaviourTemplate.items.push_back(std::move(entry));
        }
        return clip;
    };
    k.clips["FreedomTimelineClip"] = [](const json& c, int depth) {
        auto clip = std::make_shared<FreedomTimelineClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        if (t.contains("timelineAsset"))
            clip->template_.timelineAsset =
                TimelineAssetReader::ReadTimeline(TimelineReaderObject(t, "timelineAsset", true), depth + 1);
        clip->template_.repeatInterval = TimelineReaderFloat(t, "repeatInterval", -1);
        clip->template_.lineIndex = TimelineReaderInt(t, "lineIndex", -1);
        return clip;
    };
}

std::shared_ptr<engine::TrackAsset> TimelineReaderTrack(const json& t, int depth, const std::string& where);

void TimelineReaderClips(const json& t, engine::TrackAsset& track, int depth, const std::string& where) {
    const json* clips = TimelineReaderField(t, "clips", json::value_t::array, "an array", false);
    if (!clips) return;
    auto& kinds = TimelineReaderRegistry().clips;
    size_t n = 0;
    for (const auto& c : *clips) {
        // n goes up before the clip is read, so the message gives the clip's zero-based place in
        // the array.
        const std::string at = where + " clip " + std::to_string(n++);
        try {
            if (!c.is_object()) TimelineReaderFail("must be an object");
            const std::string type = TimelineReaderString(c, "type");
            auto kind = kinds.find(type);
            if (kind == kinds.end()) TimelineReaderFail("unknown clip kind \"" + type + "\"");
            engine::TimelineClip clip;
            clip.start = TimelineReaderNumber(c, "start", true);
            clip.end = TimelineReaderNumber(c, "end", true);
            clip.displayName = TimelineReaderString(c, "displayName");
            if (clip.start < 0) TimelineReaderFail("negative start");
            // Equal times pass, so a clip may have zero length. Together with the check above this
            // also rules out a negative end.
            if (clip.end < clip.start) TimelineReaderFail("negative duration");
            // Runs last, since it may read a whole nested timeline; a clip with bad times is
            // refused before that. The clip's own depth is passed on, and the factory adds one
            // when it goes deeper.
            clip.asset = kind->second(c, depth);
            track.clips.push_back(std::move(clip));
        } catch (const TimelineAssetError& e) {
            // An error from a track of a nested timeline already starts with its own place, such
            // as track "t" clip 0, and goes up unchanged. Other messages, such as a field error or
            // "timeline nested too deep", get this clip's place in front. New messages must keep
            // to that: only a located one may start with "track ".
            if (std::string_view(e.what()).starts_with("track ")) throw;
            throw TimelineAssetError(at + ": " + e.what());
        }
    }
}

std::shared_ptr<engine::TrackAsset> TimelineReaderTrack(const json& t, int depth, const std::string& parent) {
    if (!t.is_object()) TimelineReaderFail(parent + ": a track must be an object");
    // Read leniently so that later errors have a name to show. A "name" of 5 becomes "(unnamed)"
    // here, and the strict read below then refuses it under that label.
    std::string name = t.contains("name") && t["name"].is_string() ? t["name"].get<std::string>() : "(unnamed)";
    const std::string where = "track \"" + name + "\"";
    std::shared_ptr<engine::TrackAsset> track;
    try {
        // Needed besides the check in ReadTimeline, because child tracks recurse through this
        // function alone.
        if (depth > TimelineAssetReader::kMaxDepth) TimelineReaderFail("nested too deep");
        const std::string type = TimelineReaderString(t, "type");
        auto& kinds = TimelineReaderRegistry().tracks;
        auto kind = kinds.find(type);
        if (kind == kinds.end()) TimelineReaderFail("unknown track kind \"" + type + "\"");
        track = kind->second();
        track->name = TimelineReaderString(t, "name");
        track->muted = TimelineReaderBool(t, "muted", false);
    } catch (const TimelineAssetError& e) {
        throw TimelineAssetError(where + ": " + e.what());
    }
    // Kept outside the try blocks: errors of single clips already name this track and would
    // otherwise name it twice.
    TimelineReaderClips(t, *track, depth, where);
    // Only the field lookup is wrapped. The children are read after the try, since each names
    // itself in its errors; a fault in child "a" of group "g" is reported for track "a".
    const json* children = nullptr;
    try {
        children = TimelineReaderField(t, "childTracks", json::value_t::array, "an array", false);
    } catch (const TimelineAssetError& e) {
        throw TimelineAssetError(where + ": " + e.what());
    }
    if (children)
        for (const auto& c : *children) track->childTracks.push_back(TimelineReaderTrack(c, depth + 1, where));
    return track;
}

}  // namespace

// Replaces a factory already held under the name, built-in or not. The registry is filled before
// the assignment, so the built-ins cannot overwrite it later.
void TimelineAssetReader::RegisterClip(const std::string& type, ClipFactory factory) {
    TimelineReaderRegistry().clips[type] = std::move(factory);
}

void TimelineAssetReader::RegisterTrack(const std::string& type, TrackFactory factory) {
    TimelineReaderRegistry().tracks[type] = std::move(factory);
}

std::shared_ptr<engine::TimelineAsset> TimelineAssetReader::ReadTimeline(const json& j, int depth) {
    if (depth > kMaxDepth) TimelineReaderFail("timeline nested too deep");
    if (!j.is_object()) TimelineReaderFail("a timeline must be an object");
    auto tl = std::make_shared<engine::TimelineAsset>();
    tl->name = TimelineReaderString(j, "name");
    tl->fixedDuration = TimelineReaderNumber(j, "duration", false, -1);
    // -1 also marks an absent duration, so contains() is needed to tell a written -1 from none.
    if (j.contains("duration") && tl->fixedDuration < 0) TimelineReaderFail("negative duration of the timeline");
    const json* tracks = TimelineReaderField(j, "tracks", json::value_t::array, "an array", false);
    // Root tracks take the timeline's own depth, so only child tracks and nested timelines use up
    // the limit.
    if (tracks)
        for (const auto& t : *tracks) tl->rootTracks.push_back(TimelineReaderTrack(t, depth, "timeline " + tl->name));
    return tl;
}

std::shared_ptr<engine::TimelineAsset> TimelineAssetReader::Read(std::string_view text) {
    json j;
    // Numbers that no double holds, such as 1e400, are already refused by this step.
    if (std::string why; !engine::ParseJson(text, j, why)) TimelineReaderFail("a timeline asset must be JSON: " + why);
    return ReadTimeline(j, 0);
}

// On success error is left as it was, so callers must test the returned pointer and not the text.
std::shared_ptr<engine::TimelineAsset> TimelineAssetReader::TryRead(std::string_view text, std::string& error) {
    try {
        return Read(text);
    } catch (const TimelineAssetError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // Takes what is not a TimelineAssetError, such as a failed allocation. The fixed prefix
        // keeps the message from being empty. This handler must stay second, as TimelineAssetError
        // is a std::exception too.
        error = std::string("timeline asset refused: ") + e.what();
    }
    return nullptr;
}

}  // namespace story
