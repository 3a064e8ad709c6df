/*
 * Plays the dialogs of one id through the real dialog module on a virtual clock and prints what
 * was said as JSON lines on stdout. RunStoryDialogs sets up tables, clock and timeline hooks,
 * starts the scene, then steps everything 1/30 second at a time. DialogRunScreen also plays the
 * reader's part and taps a page once it is fully out. DialogRunController gathers the pages of a
 * line and prints them when the next line or the end of the dialog comes. The timeline hooks and
 * singletons outlive the call, so DialogRunEnd has to undo them once they are set.
 */
#include "tools/story_dialog_run.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/file_reader.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "engine/game_object.h"
#include "engine/text_generator.h"
#include "engine/ui_graphics.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/text_ani.h"
#include "story/dialogs/dialog_test_scene.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDialogRunFrame = 1.0f / 30;
constexpr int kDialogRunFontSize = 28;
const engine::Vector2 kDialogRunTextBox{420, 80};

// The enum value is the index, 0 to 6. The cast to size_t turns a negative value into a huge one,
// so a single comparison catches both ends and gives None.
const char* DialogRunPositionName(story::DialogViewNpcPosition p) {
    static const char* names[] = {"None", "Left1", "Left2", "Left3", "Right1", "Right2", "Right3"};
    const auto i = static_cast<size_t>(p);
    return i < 7 ? names[i] : "None";
}

// The dialog screen, headless: the real controller, box and reveal over a
// text box of two lines. Each line said prints once its last page is shown,
// with every page it took.
class DialogRunController final : public story::DialogController {
public:
    // Runs once per page, not once per line. A call with the dialog id and index of the line being
    // gathered adds a page to it; another call prints the gathered line and begins a new one. A
    // line in two pages thus gives two calls but one JSON line with two entries in pages. The base
    // gets the arguments unchanged, so the real box still shows the page.
    void DoSayAsync(story::DialogEntry& entry, const std::vector<story::DialogViewNpcPosition>& speakers,
                    const std::string& text, story::DialogPositionNpcMap& last,
                    story::DialogPositionNpcMap& curr) override {
        const bool page = _line.contains("dialog") && _line["dialog"] == entry.dialogId && _line["line"] == entry.index;
        if (page) {
            _line["pages"].push_back(text);
        } else {
            Flush();
            _line = Describe(entry, speakers, text, curr);
        }
        said = true;
        story::DialogController::DoSayAsync(entry, speakers, text, last, curr);
    }
    // A page was started and wants its tap.
    bool said = false;
    // Cuts the page started last to what the box shows of it.
    void ShownPage(const std::function<std::string(const std::string&)>& shown) {
        // There is nothing to cut before the first line or after a Flush. The cut replaces the
        // last page in place, so it has to come before the next page is pushed.
        if (!_line.contains("pages") || _line["pages"].empty()) return;
        auto& page = _line["pages"].back();
        page = shown(page.get<std::string>());
    }
    // Prints the line said last, if one waits.
    void Flush() {
        // An empty object means that no line waits, so a second Flush in a row prints nothing.
        if (!_line.contains("dialog")) return;
        // The last page is known only now. Describe puts the first page in, so back() always has
        // an entry to read.
        _line["text"] = _line["pages"].back();
        std::cout << _line.dump() << "\n" << std::flush;
        _line = nlohmann::ordered_json::object();
    }

private:
    static nlohmann::ordered_json Describe(const story::DialogEntry& entry,
                                           const std::vector<story::DialogViewNpcPosition>& speakers,
                                           const std::string& text, story::DialogPositionNpcMap& curr) {
        const story::DialogEntryData& row = *entry.data;
        std::map<int32_t, std::string> names;
        // The shorter list of each pair sets the bound. emplace keeps the first name given for an
        // id, so a speaker's name wins over a listener's.
        for (size_t i = 0; i < row.speakerIdList.size() && i < row.speakerNameList.size(); ++i)
            names.emplace(row.speakerIdList[i], row.speakerNameList[i]);
        for (size_t i = 0; i < row.listenerIdList.size() && i < row.listenerNameList.size(); ++i)
            names.emplace(row.listenerIdList[i], row.listenerNameList[i]);
        const std::string speaker = story::DialogController::RawSpeakerName(row, speakers);
        nlohmann::ordered_json positions = nlohmann::ordered_json::array();
        for (auto p : speakers) positions.push_back(DialogRunPositionName(p));
        nlohmann::ordered_json stage = nlohmann::ordered_json::object();
        // Starts at 1 because 0 is None. An id of 0 marks an empty place, while an id the row does
        // not name is still listed, with an empty name, so the place shows as occupied.
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t id = curr.Get(static_cast<story::DialogViewNpcPosition>(p));
            if (id == 0) continue;
            auto it = names.find(id);
            stage[DialogRunPositionName(static_cast<story::DialogViewNpcPosition>(p))] = it == names.end() ? "" : it->second;
        }
        // ordered_json keeps the order of insertion, so the empty text holds its place ahead of
        // pages until Flush fills it in.
        return {{"dialog", entry.dialogId}, {"line", entry.index},  {"speaker", speaker},
                {"speakers", positions},    {"stage", stage},       {"text", ""},
                {"pages", nlohmann::ordered_json::array({text})},   {"style", row.dialogBoxStyle}};
    }
    nlohmann::ordered_json _line = nlohmann::ordered_json::object();
};

// The screen's objects, stepped by the run's frames.
struct DialogRunScreen {
    // The text object, its text component and the sound callback are in place before Init runs.
    // The text object is parented to root, the one object the destructor destroys.
    DialogRunScreen() {
        root = engine::GameObject::Create("DialogView");
        controller = root->AddComponent<DialogRunController>();
        panel = root->AddComponent<story::DialogPanelController>();
        panel->textObj = engine::GameObject::Create("Text");
        panel->textObj->transform()->SetParent(root->transform(), false);
        // Two lines of about thirty characters in the headless font.
        panel->textObj->AddComponent<engine::RectTransform>()->sizeDelta = kDialogRunTextBox;
        panel->storyText = panel->textObj->AddComponent<engine::Text>();
        panel->storyText->fontSize = kDialogRunFontSize;
        ani = panel->textObj->AddComponent<story::TextAni>();
        ani->Awake();
        panel->playSoundEffect = [](int32_t) {};
        panel->Init();
        controller->dialogPanelController = panel;
        controller->playSoundEffect = [](int32_t) {};
    }
    ~DialogRunScreen() { engine::Object::DestroyImmediate(root); }
    void Step(float dt) {
        controller->Step(dt);
        panel->Step(dt);
        ani->Step(dt);
    }
    // The page is out and the box waits for a tap.
    bool waiting() const { return !controller->busy() && panel->ChangeState() == 3; }
    // The page as the box shows it, then the tap.
    void Tap() {
        // Cleared before the click, because the click may start the next page at once and
        // DoSayAsync must be able to set it again.
        controller->said = false;
        // The page is cut before the click, while the box still has this page's style to measure
        // with.
        controller->ShownPage([this](const std::string& page) {
            const std::u16string text = engine::Utf8ToUtf16(page);
            // The count is used in UTF-16 units, hence the conversion there and back. For a page
            // of 50 units, a result of 42 keeps the first 42, 60 keeps all 50 and -1 keeps none.
            const auto shown = static_cast<size_t>(std::max(0, panel->recalculateText(page)));
            return engine::Utf16ToUtf8(text.substr(0, std::min(shown, text.size())));
        });
        controller->onNextClick();
    }

    engine::GameObject* root = nullptr;
    DialogRunController* controller = nullptr;
    story::DialogPanelController* panel = nullptr;
    story::TextAni* ani = nullptr;
};

// Needed on each way out once the hooks are set. References to the manager or its modules must not
// be used afterwards.
void DialogRunEnd() {
    story::FinishTimelineBehaviour::TaskLineReady = nullptr;
    story::TimelineManager::LoadPack = nullptr;
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
}

}  // namespace

int RunStoryDialogs(const std::string& assets, int64_t id) {
    const fs::path file = fs::path(assets) / "cutscenes" / "dialog_test.json";
    std::string text;
    if (!engine::FileReader::ReadAll(file.string(), text)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return 1;
    }
    std::string error;
    auto asset = story::TimelineAssetReader::TryRead(text, error);
    if (!asset) {
        std::cerr << "tessily_story: " << file.string() << ": " << error << "\n";
        return 1;
    }
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance();
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    tables.SetApplicationDataPath(assets);
    // Declared before the scope that puts it in use, so the clock outlives that scope on each
    // return.
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock useClock(clock);
    // The viewer's cut-scene needs no assets beyond its tables and texts.
    story::TimelineManager::LoadPack = [](const std::vector<std::string>&) { return nullptr; };
    story::FinishTimelineBehaviour::TaskLineReady = [] { return true; };

    story::DialogTest scene(asset, assets, tables);
    scene.Start();
    // The hooks are set by now, so this early return has to go through DialogRunEnd too.
    if (!scene.TryGetDialogList(id, scene.dialogList()) || scene.dialogList().empty()) {
        std::cerr << "tessily_story: no dialog of " << id << " in " << assets << "\n";
        DialogRunEnd();
        return 1;
    }
    auto& manager = story::TimelineManager::Get();
    story::DialogModule& module = manager.GetTrackModule<story::DialogModule>();
    DialogRunScreen view;
    module.dialogController = view.controller;
    view.controller->onNextClickCallback = [&module] { module.OnNextClick(); };
    auto* bus = Core::Event::EventManager::Instance();
    bool hidden = false;
    bool closing = false;
    // The observer holds references to locals of this function, so it must be unregistered before
    // they go. It only notes the end in hidden; the loop does the closing, outside the event call.
    const uint32_t hide = bus->RegisterObserver(Core::Event::GameEventDef::HideDialog, [&](Core::Event::GameEvent& e) {
        if (e.Data().empty() || !module.DialogBlockEntry()) return;  // the stop's close
        // No further line comes to push out the last one, so it is printed here, ahead of
        // dialog_finish.
        view.controller->Flush();
        std::cout << nlohmann::ordered_json({{"step", "dialog_finish"}, {"dialog", module.DialogBlockEntry()->count()
                                                                                      ? module.DialogBlockEntry()->entry(0).dialogId
                                                                                      : 0}})
                         .dump()
                  << "\n"
                  << std::flush;
        hidden = true;
    });
    auto started = scene.PlayTask();
    auto* timers = Core::Manager::TimeManager::Instance();
    // Ten seconds of frames per dialog bound the run.
    const int limit = static_cast<int>(scene.dialogList().size()) * 300 + 300;
    int frame = 0;
    for (; frame < limit && scene.isPlaying(); ++frame) {
        // The clock moves first, so the timers and the timeline work with this frame's time.
        // Posted work runs after them and before the view, so what it changes can show in the same
        // frame.
        clock.Advance(kDialogRunFrame);
        timers->Update();
        manager.Step(kDialogRunFrame);
        if (Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>())
            story::FreedomTimelinePlayable::Instance().Step(kDialogRunFrame);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        view.Step(kDialogRunFrame);
        // Closing takes more than one frame: hidden starts the remove animation, then closing
        // waits from the next frame on until the controller is no longer busy, and OnFinish tells
        // the module. The else branches keep taps out meanwhile.
        if (hidden) {
            // The box closes before the cut-scene goes on.
            hidden = false;
            closing = true;
            view.controller->PlayRemoveAnimAsync(module.blackBorder, module.DialogBlockEntry());
        } else if (closing) {
            if (!view.controller->busy()) {
                closing = false;
                module.OnFinish();
            }
        } else if (view.controller->said && view.waiting()) {
            view.Tap();
        }
    }
    // Comes before StopTask, so the close sent by the stop does not reach the observer.
    bus->UnRegisterObserver(hide);
    // Read before StopTask, to tell a scene that ended by itself from one cut off by the frame
    // limit.
    const bool done = !scene.isPlaying();
    scene.StopTask();
    // The module must let go of the controller before view is destroyed, and while the manager it
    // was taken from still exists.
    module.dialogController = nullptr;
    DialogRunEnd();
    if (!done) {
        std::cerr << "tessily_story: the dialogs did not finish\n";
        return 1;
    }
    return 0;
}
