/*
 * Runs the debug-screen commands by checking debug mode, then calling out to the engine and to a
 * replaceable set of hooks. Commands that change the game pass through Allowed() first, while the
 * listings only read. A task or area jump names its target with beginJumpTask, reloads the tasks,
 * and does the rest in OnJumpTaskFinish() when the reload calls back. The hooks live in one static
 * set shared by the whole file.
 */
#include "services/gm/gm_behaviour.h"

#include <charconv>
#include <cstdlib>

#include "engine/log_console.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/sys_config.h"

namespace {

GmHooks& Hooks() {
    static GmHooks h;
    return h;
}

// Calls a hook if it is set. A missing hook yields a default value of its return type: an empty
// optional or list, false or 0. Callers treat that as "nothing there", so a new hook's return type
// must be default-constructible.
template <class F, class... A>
auto Call(const F& f, A&&... a) {
    using R = decltype(f(std::forward<A>(a)...));
    if constexpr (std::is_void_v<R>) {
        if (f) f(std::forward<A>(a)...);
    } else {
        return f ? f(std::forward<A>(a)...) : R{};
    }
}

std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number: "12a", " 12", empty text and values beyond int32_t all give
    // none.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

GmBehaviour& GmBehaviour::Instance() {
    static GmBehaviour g;
    return g;
}

// Replaces the whole set; to add to it, start from the copy that CurrentHooks() returns.
void GmBehaviour::SetHooks(GmHooks hooks) { Hooks() = std::move(hooks); }

GmHooks GmBehaviour::CurrentHooks() { return Hooks(); }

bool GmBehaviour::Allowed(const char* command) {
    if (Core::SysConfig::IsDebugMode()) return true;
    engine::LogConsole::Write(engine::LogType::Warning, std::string("GM ") + command + " refused outside debug mode");
    return false;
}

void GmBehaviour::setGameSpeed(float speed) {
    if (Allowed("setGameSpeed")) engine::Time::SetTimeScale(speed);
}
void GmBehaviour::gameSpeedUp() {
    if (Allowed("gameSpeedUp")) engine::Time::SetTimeScale(engine::Time::timeScale() * 1.5f);
}
void GmBehaviour::gameSpeedDown() {
    if (Allowed("gameSpeedDown")) engine::Time::SetTimeScale(engine::Time::timeScale() / 1.5f);
}
void GmBehaviour::gameSpeedReset() {
    if (Allowed("gameSpeedReset")) engine::Time::SetTimeScale(1);
}
float GmBehaviour::getTimeScale() const { return engine::Time::timeScale(); }

// setHomeScale and setGameScale only store a value; it takes effect here, at the next scene load.
// A speed set directly with setGameSpeed is likewise replaced by the stored scale then, if debug
// mode allows it.
void GmBehaviour::ApplySceneScale(const std::string& sceneName) {
    float s = sceneName == "GameScene" ? gameScale : homeScale;
    // Only a scale changed through the GM screen is worth refusing.
    if (s == engine::Time::timeScale()) return;
    if (Allowed("scene time scale")) engine::Time::SetTimeScale(s);
}

namespace {
// Subscription held on the scene-loaded event; 0 means none yet.
int gSceneSubscription = 0;
}  // namespace

void GmBehaviour::InstallSceneHook() {
    if (gSceneSubscription > 0) engine::SceneManager::sceneLoaded().Remove(gSceneSubscription);
    gSceneSubscription = engine::SceneManager::sceneLoaded().Add(
        [](engine::Scene scene, engine::LoadSceneMode) { Instance().ApplySceneScale(scene.name()); });
}

bool GmBehaviour::SceneHookInstalled() {
    // Asks the event as well, because the stored number alone does not show that the handler is
    // still registered.
    return gSceneSubscription > 0 && engine::SceneManager::sceneLoaded().Contains(gSceneSubscription);
}

std::vector<std::string> GmBehaviour::getAllValidWorld() const {
    auto world = Call(Hooks().currentWorld);
    if (!world) return {"1"};
    if (world->branchRoom) return {"99"};
    std::vector<std::string> out;
    for (int32_t id : Call(Hooks().validWorldIds)) out.push_back(std::to_string(id));
    return out;
}

std::vector<std::string> GmBehaviour::getAllArea() const {
    auto world = Call(Hooks().currentWorld);
    if (world && world->branchRoom) {
        auto name = Call(Hooks().areaNameOfRoom, world->roomId);
        return name ? std::vector<std::string>{*name} : std::vector<std::string>{};
    }
    // Without a loaded world the labels are those of world 1, W1A1 to W1A15.
    const int32_t id = world ? world->id : 1;
    std::vector<std::string> out;
    for (int a = 1; a <= 15; ++a) out.push_back("W" + std::to_string(id) + "A" + std::to_string(a));
    return out;
}

std::vector<std::string> GmBehaviour::getAllTask() const {
    std::vector<std::string> out;
    auto rows = Call(Hooks().currentAreaTasks);
    if (!rows) return out;
    // Gives text such as "Intro-1010101", the form ParseTaskId reads back.
    for (const auto& [name, id] : *rows) out.push_back(name + "-" + std::to_string(id));
    return out;
}

std::optional<int32_t> GmBehaviour::ParseTaskId(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (parts.size() == 1) return ParseInt(parts[0]);
    if (parts.size() == 2) return ParseInt(parts[1]);
    // 0 is a value, not none, so jumpTask goes on with task id 0 for such text.
    return 0;
}

void GmBehaviour::Reload(std::function<void()> then) {
    auto& h = Hooks();
    // The follow-up runs only through this hook; when it is missing, the follow-up is dropped but
    // the download below still starts.
    if (h.reloadTasks) h.reloadTasks(std::move(then));
    Call(h.startDownload);
}

void GmBehaviour::jumpTask(const std::string& taskNameAndId) {
    if (!Allowed("jumpTask")) return;
    auto id = ParseTaskId(taskNameAndId);
    if (!id) return;
    Call(Hooks().beginJumpTask, *id);
    Reload([this] { OnJumpTaskFinish(); });
}

void GmBehaviour::jumpArea(const std::string& worldAreaId, std::function<void()> onComplete) {
    if (!Allowed("jumpArea")) return;
    auto module = Call(Hooks().moduleIdOf, worldAreaId);
    if (!module) return;
    // Targets the module's first task id: module 12 gives 12001.
    Call(Hooks().beginJumpTask, *module * 1000 + 1);
    Reload([this, onComplete = std::move(onComplete)] {
        OnJumpTaskFinish();
        if (onComplete) onComplete();
    });
}

void GmBehaviour::OnJumpTaskFinish() {
    auto& h = Hooks();
    auto world = Call(h.currentWorld);
    if (world && world->branchRoom) {
        Call(h.jumpTaskLine);
    } else {
        // Must be read before the gift data is cleared below, as this list is what gets handed
        // back after the jump.
        std::vector<int32_t> kept = Call(h.nonTaskFurniture);
        Call(h.clearGiftFurnitureData);
        Call(h.jumpTaskLine);
        for (int32_t id : kept) Call(h.acquireFurniture, id);
        auto chapters = Call(h.chapterRewards);
        const int32_t done = Call(h.completedChapters);
        // Gives the rewards of the chapters before the completed count: with 5 chapters and done =
        // 2, rows 0 and 1. A count beyond the list gives every row.
        for (int32_t i = 0; i < static_cast<int32_t>(chapters.size()) && i != done; ++i)
            for (int32_t id : chapters[static_cast<size_t>(i)]) Call(h.acquireFurniture, id);
        Call(h.ensureFurnitureUnlocked);
    }
    Core::Event::EventManager::Instance()->DispatchEvent(static_cast<uint32_t>(Core::Event::GameEventDef::GMTaskJump));
    Call(h.taskTypeChanged);
}

void GmBehaviour::AcquiredGiftFurniture(int32_t id, std::function<void(bool)> onResultCB,
                                        std::function<void()> onFinish) {
    if (!Allowed("AcquiredGiftFurniture")) return;
    auto& h = Hooks();
    // Holds its own copy of the callback, since the presentation may report after this method has
    // returned.
    auto report = [onResultCB](bool r) {
        if (onResultCB) onResultCB(r);
    };
    try {
        if (id == -1) {
            Call(h.resetAllGiftData, true);
            Debug::Log("领取家具礼包  : 重置了所有家具礼包领取状态");
            report(true);
        } else if (id < 0) {
            // An id of -25 previews gift 25. The preview's result goes only to the log; the caller
            // is told true.
            bool r = Call(h.previewGift, -id, 0);
            Debug::Log("预览家具礼包  :礼包ID " + std::to_string(id) + " 结果是 " + (r ? "True" : "False"));
            report(true);
        } else if (id < 1000000) {
            bool r = Call(h.acquireFurniture, id);
            Debug::Log("领取无表现家具礼包  :礼包ID " + std::to_string(id) + " 结果是 " + (r ? "True" : "False"));
            report(r);
        } else {
            // The millions only select the presentation: 1000025 shows gift 25. This is the one
            // branch that uses onFinish, and without the hook neither callback runs.
            const int32_t gift = id % 1000000;
            if (!h.receiveShow) return;
            h.receiveShow(gift, std::move(onFinish), [gift, report](bool r) {
                Debug::Log("展示领取过的家具礼包  :礼包ID " + std::to_string(gift) + " 结果是 " + (r ? "True" : "False"));
                report(r);
            });
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("AcquiredGiftFurniture ") + e.what());
    }
}

void GmBehaviour::deleteUserData() {
    if (!Allowed("deleteUserData")) return;
    auto& h = Hooks();
    // The archive is disposed of before the data is deleted, and the exit comes last. A missing
    // hook skips just its own step.
    Call(h.disposeArchive);
    Call(h.deleteUserData);
    Call(h.exitApp);
}
