#pragma once
// The stored form of cut-scenes: a "timeline" asset is JSON text, an object
// with "name", an optional "duration" and "tracks". Tracks and clips are
// objects keyed by their fields' names, each with a "type" naming a
// registered kind (story/timeline/README.md lists them). The bytes come from
// outside: an unknown kind, a wrong field type, a negative time or length,
// or nesting past kMaxDepth refuses the whole asset with an error naming the
// track and clip.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/timeline.h"

namespace story {

class TimelineAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TimelineAssetReader {
public:
    static constexpr int kMaxDepth = engine::PlayableDirector::kMaxNesting;

    // Reads the clip's kind-specific fields; depth is the clip's timeline's nesting.
    using ClipFactory =
        std::function<std::shared_ptr<engine::PlayableAsset>(const nlohmann::json& clip, int depth)>;
    using TrackFactory = std::function<std::shared_ptr<engine::TrackAsset>()>;

    static void RegisterClip(const std::string& type, ClipFactory factory);
    static void RegisterTrack(const std::string& type, TrackFactory factory);

    // Throws TimelineAssetError.
    static std::shared_ptr<engine::TimelineAsset> Read(std::string_view text);
    // Null with `error` set instead of throwing.
    static std::shared_ptr<engine::TimelineAsset> TryRead(std::string_view text, std::string& error);
    // A nested timeline object inside a clip's fields.
    static std::shared_ptr<engine::TimelineAsset> ReadTimeline(const nlohmann::json& timeline, int depth);
};

}  // namespace story
