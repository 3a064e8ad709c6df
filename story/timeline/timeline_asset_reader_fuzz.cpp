// Timeline asset bytes into the stored-form reader, and a read asset into a
// director that plays it through: whatever the bytes, the reader refuses
// them with a message or gives a timeline whose graph builds and plays.
// Seeds reach: TimelineAssetRead

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/timeline.h"
#include "story/timeline/timeline_asset_reader.h"

namespace {

volatile size_t g_timelineReaderSink;

[[gnu::noinline]] void TimelineAssetRead() { g_timelineReaderSink = g_timelineReaderSink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScopedLogCapture quiet;
    std::string error;
    auto tl = story::TimelineAssetReader::TryRead(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!tl) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    TimelineAssetRead();
    // Only the engine's own kinds play here: story clips reach the player's services.
    auto* go = engine::GameObject::Create("fuzz");
    auto* director = go->AddComponent<engine::PlayableDirector>();
    director->playableAsset = tl;
    director->RebuildGraph();
    if (director->duration < 0) __builtin_trap();
    engine::Object::DestroyImmediate(go);
    return 0;
}
