/*
 * A play-test screen for dialogs: a number typed by hand is resolved to a list of dialog ids,
 * which play one after another through the same timeline asset. Start loads the area tables and
 * builds the controls, Update checks the typed number, and a click resolves it and starts the
 * chain, in which a dialog's finish callback starts the next. While _isPlaying is set the controls
 * are hidden; StopTask clears it and unmutes the tracks that were silenced for the run.
 */
#include "story/dialogs/dialog_test_scene.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <string>

#include "content/modules/area_utility.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/lua_manager.h"
#include "story/timeline/dialog_clip.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/timeline_manager.h"

namespace story {

DialogTest::DialogTest(std::shared_ptr<engine::TimelineAsset> asset, std::string applicationDataPath,
                       config::FlatbufferObjManager& tables)
    : timelineAsset(std::move(asset)), _tables(tables), _applicationDataPath(std::move(applicationDataPath)) {}

// The timeline asset is shared and can outlive this object, so its tracks are unmuted before
// anything else goes.
DialogTest::~DialogTest() {
    StopTask();
    for (auto& [area, holder] : _areaData)
        if (holder) holder->Dispose();
}

// Runs once; a second pass would load the tables again and build a second screen. The scales must
// be set before BuildScreen, which multiplies its rectangles by them.
void DialogTest::Start() {
    if (_started) return;
    _started = true;
    _scaleWidth = static_cast<float>(engine::Screen::width()) / ScreenWidth;
    _scaleHeight = static_cast<float>(engine::Screen::height()) / ScreenHeight;
    // The scene plays under the game's own scripts, as the story does.
    if (LuaManager* lua = LuaManager::Instance(); lua && lua->lua) {
        // A failing script is logged and startup goes on, so the tables and the screen are still
        // set up.
        try {
            lua->doString(MainScript);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("Dialogs - ") + MainScript + ": " + e.what());
        }
    }
    LoadData();
    TimelineManager::Get();
    // Without a game object no screen is made and Update returns at once, but the tables are
    // loaded all the same.
    if (gameObject()) BuildScreen();
}

void DialogTest::BuildScreen() {
    // The editor's rectangles (x, y, width, height) on the reference screen, scaled.
    auto place = [this](engine::GameObject* go, float x, float y, float w, float h) {
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Anchors and pivot sit at the parent's top left, where UI y grows upwards, so y is
        // negated below: y 150 at scale 2 becomes -300.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {x * _scaleWidth, -y * _scaleHeight};
        rt->sizeDelta = {w * _scaleWidth, h * _scaleHeight};
    };
    _screen = engine::GameObject::Create("DialogTestScreen");
    _screen->transform()->SetParent(gameObject()->transform(), false);
    place(_screen, 0, 0, ScreenWidth, ScreenHeight);
    auto* label = engine::GameObject::Create("Label");
    label->transform()->SetParent(_screen->transform(), false);
    place(label, 200, 150, 400, 50);
    label->AddComponent<engine::Text>()->text = InputLabel;
    auto* field = engine::GameObject::Create("Input");
    field->transform()->SetParent(_screen->transform(), false);
    place(field, 200, 175, 400, 50);
    auto* fieldText = field->AddComponent<engine::Text>();
    fieldText->fontSize = InputFontSize;
    fieldText->alignment = engine::TextAnchor::MiddleCenter;
    _input = field->AddComponent<engine::InputField>();
    _input->textComponent = fieldText;
    _input->SetText("0");
    auto* button = engine::GameObject::Create("Play");
    button->transform()->SetParent(_screen->transform(), false);
    place(button, 200, 250, 400, 50);
    button->AddComponent<engine::Image>();
    _play = button->AddComponent<engine::Button>();
    _play->onClick.AddListener([this] { OnPlayClick(); });
    auto* caption = engine::GameObject::Create("Text");
    caption->transform()->SetParent(button->transform(), false);
    caption->AddComponent<engine::Text>()->text = PlayLabel;
    // Hidden until Update has read an id above 0; the field starts at "0".
    button->SetActive(false);
}

void DialogTest::Update() {
    if (!_screen) return;
    _screen->SetActive(!_isPlaying);
    if (_isPlaying) return;
    // Text that is not a whole number gives 0, and the field shows it.
    const std::string& typed = _input->text();
    // 64 bits wide, so a number just above INT32_MAX is still read and then refused by the range
    // check; one too long even for that sets ec. "12a" stops at the letter, before the end of the
    // text, and counts as 0.
    int64_t id = 0;
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), id);
    if (ec != std::errc() || end != typed.data() + typed.size() || id < 0 || id > INT32_MAX) id = 0;
    _inputId = static_cast<int32_t>(id);
    // Written back only on a difference, not on each frame: "007" becomes "7" and an empty field
    // "0".
    if (std::to_string(_inputId) != typed) _input->SetText(std::to_string(_inputId));
    _play->gameObject()->SetActive(_inputId > 0);
}

void DialogTest::OnPlayClick() {
    // TryGetDialogList appends to the list, so the ids of the previous click must go first.
    _dialogList.clear();
    if (!TryGetDialogList(_inputId, _dialogList)) return;
    std::erase_if(_running, [](const Framework::Tasks::Task<void>& t) { return t.IsCompleted(); });
    _running.push_back(PlayTask());
}

void DialogTest::LoadData() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(_applicationDataPath + DialogDataFolder);
    std::error_code ec;
    std::vector<std::string> files;
    // The error_code overloads report instead of throwing: a missing folder leaves the list empty
    // and no area is loaded.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".bin") files.push_back(it->path().string());
    // Directory order differs between file systems: by name, so every run loads the same.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::string area;
        if (!AssetBundleMgr::AreaUtility::TryGetAreaName(file, area)) continue;
        // The first file by name wins an area; later ones are logged and skipped.
        if (_areaData.count(area) != 0) {
            ZBDebug::LogError("Dialogs - 区域" + area + "存在多个配置文件");
            continue;
        }
        // The file on disk supplies just the area name; the table itself is fetched by this
        // relative path. An area whose table fails to load stays out of _areaData, so its ids are
        // refused later.
        const std::string path = "DialogData/Dialog_" + area + ".bin";
        auto holder = _tables.GetObject<Dialogs::DialogDataTable>(path, false, true);
        if (holder && holder->table != nullptr)
            _areaData[area] = std::move(holder);
        else
            ZBDebug::LogWarning("FlatbufferObjManager.GetObject Warning: " + path);
    }
}

// Resolves a typed number in one of three ways. From 1000000000 to 1999999999 it is a dialog id,
// taken without a table lookup. From 20001 to 19999999 it selects the area's rows whose id without
// the last two digits equals it: 10101001 selects 1010100101. Other numbers with a known area take
// all its dialogs. False means out of range or no loaded area; a table without rows still gives
// true.
bool DialogTest::TryGetDialogList(int64_t id, std::vector<int32_t>& list) const {
    if (id >= 1000000000) {
        if (id > 1999999999) return false;
        list.push_back(static_cast<int32_t>(id));
        return true;
    }
    std::string area;
    if (!AssetBundleMgr::AreaUtility::TryGetAreaName(id, area)) return false;
    auto it = _areaData.find(area);
    if (it == _areaData.end() || !it->second || it->second->table == nullptr) return false;
    const bool isTask = id >= 20001 && id <= 19999999;
    if (const auto* rows = it->second->table->Data())
        for (const Dialogs::DialogData* row : *rows) {
            const int32_t dialogId = row->DialogId();
            if (std::find(list.begin(), list.end(), dialogId) != list.end()) continue;
            if (!isTask || dialogId / 100 == id) list.push_back(dialogId);
        }
    // Ascending ids set the playing order, whatever the order of the rows.
    std::sort(list.begin(), list.end());
    return true;
}

// Not a coroutine itself: the set-up runs at once, and the returned task is that of the first
// dialog. It gathers the dialog clips and mutes the other tracks except the finish track, so a
// dialog plays without the rest of the timeline.
Framework::Tasks::Task<void> DialogTest::PlayTask() {
    TimelineManager& player = TimelineManager::Get();
    if (!player.IsFinished()) player.Skip();
    _trackAssets.clear();
    _dialogClips.clear();
    if (timelineAsset)
        for (const auto& track : timelineAsset->outputs()) {
            if (dynamic_cast<DialogTrack*>(track.get()) != nullptr) {
                for (const auto& clip : track->clips)
                    if (auto* d = dynamic_cast<DialogClip*>(clip.asset.get())) _dialogClips.push_back(d);
            } else if (dynamic_cast<FinishTimelineTrack*>(track.get()) == nullptr && !track->muted) {
                // Only tracks that were not muted already are remembered, so StopTask does not
                // switch on one that the asset itself keeps silent.
                track->muted = true;
                _trackAssets.push_back(track.get());
            }
        }
    return PlayTaskAsync(0);
}

// Plays one entry and leaves the next to the finish callback. With three ids, indexes 0 to 2 play
// and index 3 finds the list used up and calls StopTask.
Framework::Tasks::Task<void> DialogTest::PlayTaskAsync(size_t index) {
    if (index >= _dialogList.size()) {
        if (_isPlaying) StopTask();
        co_return;
    }
    // The same clips serve the whole list, so the id must be written into them before this round
    // is prepared and played.
    for (DialogClip* clip : _dialogClips) clip->template_.dialogId = _dialogList[index];
    TimelineManager& player = TimelineManager::Get();
    auto prepare = player.PrepareAssetsAsync(timelineAsset);
    co_await prepare;
    player.Play(timelineAsset, nullptr, [this, index](engine::PlayableDirector*, bool realFinish, TimelineStopReason) {
        // A timeline that ended without really finishing does not start the next dialog.
        if (!realFinish) return;
        std::erase_if(_running, [](const Framework::Tasks::Task<void>& t) { return t.IsCompleted(); });
        _running.push_back(PlayTaskAsync(index + 1));
    });
    ZBDebug::Log("Dialogs - 正在播放" + std::to_string(_dialogList[index]));
    _isPlaying = true;
}

// Calling it again does no harm: the list is empty by then, so no track is touched twice.
void DialogTest::StopTask() {
    for (engine::TrackAsset* track : _trackAssets) track->muted = false;
    _trackAssets.clear();
    _isPlaying = false;
}

}  // namespace story
