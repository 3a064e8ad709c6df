/*
 * Runs the sample's page and dialog scripts beside a cut-scene and turns page events into JSON.
 * OpenStoryPageScreens adds the cut-scene's pack to the run's package, starts both scripts in one
 * Lua environment and posts a frame step to the main-thread context. That step completes waiting
 * package loads, calls both scripts and posts itself again. Destroying the screens clears a shared
 * flag, after which a step still in the queue does nothing. StoryPageEventData needs none of this:
 * it reads the event's arguments or, for an illustration, the timeline's module.
 */
#include "tools/tessily_story/story_page_screens.h"
#include "tools/shared/cutscene_run_package.h"

#include <any>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "engine/asset_package.h"
#include "engine/audio.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/png.h"
#include "engine/renderer.h"
#include "engine/package_writer.h"
#include "engine/video_player.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_module_lua.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/open_ui_module.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/track_modules_lua.h"
#include "tools/shared/story_dialog_screen.h"
#include "tools/shared/story_scripts.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Frames a dialog page stands before the sample dialog screen taps next.
constexpr int kPageScreensDialogNextFrames = 6;

using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Argument i as a T, or a default T when the event carries fewer arguments or another type there.
// any_cast matches the exact type, so an int32_t in the event is not found when asked for as
// int64_t.
template <class T>
T PageScreensArg(const GameEvent& e, size_t i) {
    if (i >= e.Data().size()) return T{};
    const auto* v = std::any_cast<T>(&e.Data()[i]);
    return v ? *v : T{};
}

// A missing sprite or object becomes JSON null, so its key still appears in the printed line.
ordered_json PageScreensSprite(const std::shared_ptr<engine::Sprite>& s) { return s ? ordered_json(s->name()) : ordered_json(); }
ordered_json PageScreensObject(const engine::GameObject* go) { return go ? ordered_json(go->name()) : ordered_json(); }

}  // namespace

// The answer tells whether the kind of event is known, not whether it carried anything: a known
// event without its content still gives true, with null data. For another event data is left
// untouched.
bool StoryPageEventData(const GameEvent& e, ordered_json& data) {
    switch (e.ID()) {
    case GameEventDef::ShowDialogSelectUI: {
        auto i = PageScreensArg<std::shared_ptr<story::DialogSelectInfo>>(e, 0);
        data = i ? ordered_json{{"question", i->QuestionLanguageText}, {"speaker", i->QuestionName},
                                {"portrait", PageScreensSprite(i->QuestionSprite)},
                                {"left", i->AnswerLeftLanguageText}, {"leftType", i->AnswerLeftType},
                                {"leftIcon", PageScreensObject(i->AnswerLeftIconGo)},
                                {"right", i->AnswerRightLanguageText}, {"rightType", i->AnswerRightType}}
                 : ordered_json();
        return true;
    }
    case GameEventDef::ShowOpenUI:
    case GameEventDef::ShowOtherUI: {
        auto i = PageScreensArg<std::shared_ptr<story::OpenUIInfo>>(e, 0);
        data = nullptr;
        if (!i) return true;
        data = {{"type", i->type}, {"systemType", i->systemType}, {"picture", PageScreensSprite(i->sprite)}};
        // Only ShowOpenUI prints this second argument; an event without it reads as false.
        if (e.ID() == GameEventDef::ShowOpenUI) data["captured"] = PageScreensArg<bool>(e, 1);
        return true;
    }
    case GameEventDef::ShowIllustration: {
        data = nullptr;
        // This event's content is read from the timeline's illustration module, not from the
        // event, so it shows what the module holds at the moment of the call.
        auto* m = story::TimelineManager::Existing();
        if (!m) return true;
        const auto& ill = m->GetTrackModule<story::IllustrationModule>();
        data = {{"illustration", PageScreensObject(ill.illustrationPrefab)},
                {"letter", PageScreensObject(ill.letterPrefab)},
                {"phone", PageScreensSprite(ill.sprite)},
                {"phoneNpc", ill.phoneInfo.phoneNpcName}};
        return true;
    }
    case GameEventDef::OpenNameEditorUI:
        // A missing argument 1 or 3 prints as 0.
        data = {{"viewType", PageScreensArg<int32_t>(e, 1)}, {"languageId", PageScreensArg<int32_t>(e, 3)}};
        return true;
    default: return false;
    }
}

namespace {

// Packages the pictures, templates, videos and sounds of the description; false when there is none.
bool PageScreensPackage(const fs::path& description, CutsceneRunPackage& run) {
    std::vector<uint8_t> bytes;
    if (!engine::FileReader::ReadAll(description.string(), bytes)) return false;
    json d;
    std::string why;
    if (!engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), d, why) || !d.is_object()) {
        std::cerr << "tessily_story: " << description.string() << " is no pack description"
                  << (why.empty() ? "" : " (not JSON: " + why + ")") << "\n";
        return false;
    }
    // The assets are gathered first and handed to the writer as one bundle at the end, so a bad
    // entry anywhere in the description leaves the package without any of them.
    std::vector<std::tuple<std::string, std::string, std::string>> assets;
    try {
        // value() with an empty array lets a description leave out a whole group. Inside an entry
        // at() throws when a field is missing, and the catch below turns that into a message and
        // false.
        for (const auto& p : d.value("pictures", json::array())) {
            const int w = engine::JsonAs<int>(p.at("size").at(0)), h = engine::JsonAs<int>(p.at("size").at(1));
            // The size is checked before the pixels are filled in. At the limit, 4096 x 4096 is
            // 16,777,216 pixels, so w * h stays well within an int.
            if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw std::runtime_error("picture size out of range");
            uint8_t colour[4];
            for (int c = 0; c < 4; ++c) colour[c] = engine::JsonAs<uint8_t>(p.at("rgba").at(c));
            std::vector<uint8_t> rgba;
            for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), colour, colour + 4);
            std::vector<uint8_t> png;
            // A picture that does not encode is left out alone, whereas a malformed entry drops
            // the whole description.
            if (!engine::EncodePng(rgba.data(), w, h, png)) continue;
            assets.emplace_back(p.at("key").get<std::string>(), "texture", std::string(png.begin(), png.end()));
        }
        for (const auto& t : d.value("templates", json::array()))
            assets.emplace_back(t.at("key").get<std::string>(), engine::AssetBundle::kTemplateKind, t.at("tree").dump());
        for (const auto& v : d.value("videos", json::array())) {
            json clip = {{"length", engine::JsonAs<double>(v.at("length"))}};
            if (v.contains("frameRate")) clip["frameRate"] = engine::JsonAs<double>(v.at("frameRate"));
            assets.emplace_back(v.at("key").get<std::string>(), engine::VideoClip::kAssetKind, clip.dump());
        }
        for (const auto& a : d.value("sounds", json::array()))
            assets.emplace_back(a.at("key").get<std::string>(), engine::AudioClip::kAssetKind,
                                engine::AudioClip::AssetBytes(engine::JsonAs<float>(a.at("length"))));
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: " << description.string() << ": " << e.what() << "\n";
        return false;
    }
    run.Writer().AddBundle("cutscene_pack", assets);
    return true;
}

}  // namespace

// The posted frame step holds this object's address, so the object must stay where it was made; it
// is handed around only through its owning pointer.
class StoryPageScreens {
public:
    // The flag is cleared first, then the scripts are closed while the Lua environment and the
    // dialog screen still exist. Errors are swallowed because a destructor must not let them out,
    // and because OpenStoryPageScreens also destroys screens whose scripts never loaded.
    ~StoryPageScreens() {
        *alive = false;
        try {
            lua.DoString("PageScreens.Close(); CutsceneDialogs:stop()", "PageScreens");
        } catch (const std::exception&) {
        }
        // The timeline manager can outlive this object, so its dialog module lets go of the
        // controller before dialogScreen is destroyed with the other members.
        if (dialogScreen)
            if (story::TimelineManager* m = story::TimelineManager::Existing())
                m->GetTrackModule<story::DialogModule>().dialogController = nullptr;
    }
    // Once per frame, on the main thread's posted work.
    void Repost() {
        // The step captures its own copy of the flag's pointer beside `this`. When the queue runs
        // it after the object is gone, the flag is the one thing it may still read.
        Framework::Tasks::MainThreadContext::Instance().Post([this, a = alive] {
            if (!*a) return;
            // The run steps no engine frames: the pack's loads complete here.
            if (packaged) {
                engine::AssetBundle::CompletePendingRequests();
                engine::AssetPackage::CompletePendingRequests();
            }
            // The dialog screen's parts move with the run's engine frame, as components.
            try {
                // An error in the page script also skips the dialog script for this frame; it is
                // printed, and the step is still posted again below.
                lua.DoString("PageScreens.Frame(); CutsceneDialogs:frame()", "PageScreens");
            } catch (const std::exception& e) {
                std::cerr << "tessily_story: PageScreens.lua: " << e.what() << "\n";
            }
            Repost();
        });
    }
    // Declared before dialogScreen, so the environment that was given the screen's controller is
    // destroyed after the screen.
    Lua::Env lua;
    float frameSeconds = 0;
    // The headless dialog screen the scripts open when a dialog starts.
    std::unique_ptr<StoryDialogScreen> dialogScreen;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool packaged = false;
};

// The header only declares StoryPageScreens, so the delete has to stand here, where the class is
// complete.
void StoryPageScreensDeleter::operator()(StoryPageScreens* s) const { delete s; }

StoryPageScreensPtr OpenStoryPageScreens(const std::string& assets, const std::string& name,
                                         float frameSeconds, std::function<double()> now,
                                         std::function<void(ordered_json)> line, CutsceneRunPackage& package) {
    StoryPageScreensPtr screens(new StoryPageScreens);
    screens->frameSeconds = frameSeconds;
    // The pack is optional: without a usable description packaged stays false, the frame step
    // completes no loads, and the screens still open.
    screens->packaged = PageScreensPackage(fs::path(assets) / "cutscenes" / (name + "_pack.json"), package);
    std::vector<uint8_t> script;
    const fs::path file = fs::path(assets) / "Lua" / "PageScreens.lua";
    if (!engine::FileReader::ReadAll(file.string(), script)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return nullptr;
    }
    // Bindings and globals come before any script text, because the start-up calls below already
    // use PageScreensLine and CutsceneDialogScreen.
    story::InstallTrackModuleBindings(screens->lua);
    story::InstallDialogBindings(screens->lua);
    InstallStoryScripts(screens->lua, (fs::path(assets) / "Lua").string());
    screens->dialogScreen =
        std::make_unique<StoryDialogScreen>(story::TimelineManager::Get().GetTrackModule<story::DialogModule>());
    screens->lua.Global().Set("CutsceneDialogScreen", screens->dialogScreen->controller());
    // `now` and `line` are copied into the function, but whatever they refer to must last as long
    // as the screens do.
    screens->lua.Global().Set("PageScreensLine", std::function<void(std::string, std::string)>(
                                                     [now, line](std::string step, std::string what) {
                                                         line({{"step", step}, {"what", what}, {"time", now()}});
                                                     }));
    try {
        screens->lua.DoString(std::string(script.begin(), script.end()), "PageScreens.lua");
        screens->lua.DoString("PageScreens.Line = PageScreensLine; PageScreens.Open()", "PageScreens");
        screens->lua.DoString("CutsceneDialogs = require('DialogScreen').start({next = " +
                                  std::to_string(kPageScreensDialogNextFrames) + "}, CutsceneDialogScreen)",
                              "DialogScreen");
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: PageScreens.lua: " << e.what() << "\n";
        return nullptr;
    }
    // Posted only once both scripts have started, so no frame step reaches a half-opened
    // environment.
    screens->Repost();
    return screens;
}
