#pragma once
// The developer's dialog viewer, a component of its scene: from an area,
// task or dialog id it plays every matching dialog, in id order, one after
// another inside a test cut-scene whose only tracks left playing are its
// dialog and finish tracks. When the scene starts it runs the game's main
// script in the Lua host; the dialog tables come straight from the editor's
// data folder; while nothing plays its screen asks for the id (a label, a
// number field and, for an id above 0, the play button); quitting unmutes
// what it muted. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/component.h"
#include "engine/timeline.h"
#include "runtime/core/task.h"
#include "tables/dialog_data_table_generated.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine

namespace story {

class DialogClip;

class DialogTest : public engine::Component {
public:
    static constexpr const char* MainScript = "require('App.Lua.AppMain')";
    static constexpr float ScreenWidth = 800;
    static constexpr float ScreenHeight = 450;
    static constexpr const char* DialogDataFolder = "/ConfigAssetsData/Data/DialogData";
    static constexpr const char* InputLabel = "请输入（区域 or 任务 or 对话）ID：";
    static constexpr const char* PlayLabel = "播放";
    static constexpr int InputFontSize = 20;

    // applicationDataPath: the folder the tables' local-file route reads below.
    DialogTest(std::shared_ptr<engine::TimelineAsset> timelineAsset, std::string applicationDataPath,
               config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance());
    ~DialogTest();
    DialogTest(const DialogTest&) = delete;
    DialogTest& operator=(const DialogTest&) = delete;

    // Once: the scale factors, the main script, the tables and the cut-scene player.
    void Start() override;
    void OnApplicationQuit() override { StopTask(); }
    // The screen follows the typed id each frame while nothing plays.
    void Update() override;
    // The play button: the dialogs of the typed id, played when there are any.
    void OnPlayClick();
    int32_t inputId() const { return _inputId; }
    engine::GameObject* screen() const { return _screen; }
    engine::InputField* inputField() const { return _input; }
    engine::Button* playButton() const { return _play; }
    void LoadData();
    // The dialog ids an area, task or dialog id names, ascending; false when none can be named.
    bool TryGetDialogList(int64_t id, std::vector<int32_t>& list) const;
    // Plays the dialogs of _dialogList; the returned task ends when the first one plays.
    Framework::Tasks::Task<void> PlayTask();
    Framework::Tasks::Task<void> PlayTaskAsync(size_t index);
    void StopTask();

    bool isPlaying() const { return _isPlaying; }
    std::vector<int32_t>& dialogList() { return _dialogList; }
    const std::map<std::string, config::FlatbufferObjManager::Holder<Dialogs::DialogDataTable>>& areaData() const {
        return _areaData;
    }

    std::shared_ptr<engine::TimelineAsset> timelineAsset;

private:
    config::FlatbufferObjManager& _tables;
    std::string _applicationDataPath;
    bool _isPlaying = false;
    bool _started = false;
    int32_t _inputId = 0;
    engine::GameObject* _screen = nullptr;
    engine::InputField* _input = nullptr;
    engine::Button* _play = nullptr;
    void BuildScreen();
    float _scaleWidth = 1;
    float _scaleHeight = 1;
    std::vector<int32_t> _dialogList;
    std::vector<engine::TrackAsset*> _trackAssets;
    std::vector<DialogClip*> _dialogClips;
    std::map<std::string, config::FlatbufferObjManager::Holder<Dialogs::DialogDataTable>> _areaData;
    std::vector<Framework::Tasks::Task<void>> _running;
};

}  // namespace story
