#include "tools/story_cutscene_run.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "engine/asset_bundle.h"
#include "engine/file_reader.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/story_cutscene_player.h"
#include "story/timeline/timeline_language.h"
#include "story/timeline/timeline_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr float kCutsceneRunFrame = 1.0f / 30;
// Frames played past the real end, to show that nothing runs on.
constexpr int kCutsceneRunAfterFrames = 150;

double CutsceneRunTime(double t) { return std::round(t * 1000) / 1000; }

void CutsceneRunLine(nlohmann::ordered_json j) { std::cout << j.dump() << "\n" << std::flush; }

// The story world as the run shows it: what the player asks of its characters.
class CutsceneRunWorld final : public story::ITimelineWorld {
public:
    bool CanDirectNpcs() const override { return true; }
    void ShowOnlyNpcs(const std::set<int32_t>& keep, float fade) override {
        CutsceneRunLine({{"step", "npcs"}, {"show", std::vector<int32_t>(keep.begin(), keep.end())}, {"fade", CutsceneRunTime(fade)}});
    }
    void FadeAllNpcs(bool fadeIn, float fade) override {
        CutsceneRunLine({{"step", "npcs"}, {"all", fadeIn ? "in" : "out"}, {"fade", CutsceneRunTime(fade)}});
    }
};

}  // namespace

int RunStoryCutscene(const std::string& assets, const std::string& data, const std::string& name) {
    const fs::path file = fs::path(assets) / "cutscenes" / (name + ".json");
    std::vector<uint8_t> bytes;
    if (!engine::FileReader::ReadAll(file.string(), bytes)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return 1;
    }
    std::cerr << "tessily_story: cut-scene " << name << ", data in " << data << "\n";
    const engine::Asset asset(name, engine::CutscenePlayer::AssetKind, std::move(bytes));
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock useClock(clock);
    CutsceneRunWorld world;
    story::TimelineManager::SetWorld(&world);
    story::InstallCutscenePlayer();
    auto* player = engine::CutscenePlayer::Instance();
    auto& manager = story::TimelineManager::Get();

    bool prepared = false;
    player->PrepareAssetsAsync(&asset, [&prepared] { prepared = true; });
    for (int i = 0; i < 100 && !prepared; ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    if (!prepared || !manager.IsReady) {
        std::cerr << "tessily_story: cut-scene " << name << " was not prepared\n";
        story::TimelineManager::SetWorld(nullptr);
        return 1;
    }
    const int32_t id = manager.ActiveTimelineInstanceId();
    const auto& texts = story::TimelineLanguageManager::GetTimelineLanguage(id);
    CutsceneRunLine({{"step", "prepared"},
                     {"instance", id},
                     {"keys", story::TimelineAnalyzer::GetRequestPack(id) ? story::TimelineAnalyzer::GetRequestPack(id)->Length() : 0},
                     {"language", static_cast<int32_t>(texts.langID)},
                     {"title", texts.GetLanguageText("title")}});

    double now = 0;
    auto& skip = *manager.timelineSkip;
    skip.createTimelineSkipUiAct = [](int32_t task, std::function<void()>) {
        CutsceneRunLine({{"step", "skip button"}, {"action", "create"}, {"task", task}});
    };
    bool shown = false;
    skip.showTimelineSkipUiAction = [&] {
        if (shown) return;  // shown on every frame of its window: one line
        shown = true;
        CutsceneRunLine({{"step", "skip button"}, {"action", "show"}, {"time", CutsceneRunTime(now)}});
    };
    skip.hideTimelineSkipUiAction = [&] {
        shown = false;
        CutsceneRunLine({{"step", "skip button"}, {"action", "hide"}, {"time", CutsceneRunTime(now)}});
    };
    skip.CreateTimelineSkipUi(0, nullptr, true);

    bool ended = false;
    player->Play(&asset, nullptr, [&](engine::PlayableDirector*, bool realFinish, int32_t reason) {
        CutsceneRunLine({{"step", "stop"},
                         {"realFinish", realFinish},
                         {"reason", story::TimelineStopReasonName(static_cast<story::TimelineStopReason>(reason))},
                         {"time", CutsceneRunTime(now)}});
        if (realFinish) ended = true;
    });
    bool playing = manager.IsPlaying();
    size_t running = 0;
    int after = 0;
    auto* timers = Core::Manager::TimeManager::Instance();
    for (int frame = 0; frame < 30 * 60 && after < kCutsceneRunAfterFrames; ++frame) {
        clock.Advance(kCutsceneRunFrame);
        now += kCutsceneRunFrame;
        timers->Update();
        manager.Step(kCutsceneRunFrame);
        if (Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>())
            story::FreedomTimelinePlayable::Instance().Step(kCutsceneRunFrame);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        if (!ended && manager.IsPlaying() != playing) {
            playing = manager.IsPlaying();
            CutsceneRunLine({{"step", playing ? "resume" : "hold"}, {"time", CutsceneRunTime(now)}});
        }
        const size_t r = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                             ? story::FreedomTimelinePlayable::Instance().RunningCount()
                             : 0;
        if (r != running) {
            running = r;
            CutsceneRunLine({{"step", "sub-timelines"}, {"running", r}, {"time", CutsceneRunTime(now)}});
        }
        if (ended) ++after;
    }
    const size_t pending = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                               ? story::FreedomTimelinePlayable::Instance().PendingRepeatCount()
                               : 0;
    CutsceneRunLine({{"step", "end"},
                     {"packs", story::TimelineAnalyzer::RequestPackCount()},
                     {"sub-timelines", running},
                     {"repeats", pending}});
    story::TimelineManager::SetWorld(nullptr);
    engine::CutscenePlayer::Install(nullptr);
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
    if (!ended) {
        std::cerr << "tessily_story: cut-scene " << name << " did not end\n";
        return 1;
    }
    return 0;
}
