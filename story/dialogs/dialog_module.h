#pragma once
// The cut-scene track module that plays dialogs: it turns the rows of a
// content module's dialog file into resolved lines (names, NPC ids, picture
// objects, animation chains) once per module, and hands out blocks of the
// lines of one dialog id. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/i_dialog_controller.h"
#include "story/dialogs/dialog_entry_data.h"
#include "story/dialogs/dialog_view_npc_position.h"
#include "story/timeline/timeline_manager.h"
#include "tables/dialog_character_table_generated.h"
#include "tables/dialog_data_table_generated.h"

namespace story {

// The first-time-user analytics names of the game's opening dialog lines.
class DialogFtueData {
public:
    DialogFtueData();
    // The name of a line, with "_skip" or "_skip_all"; empty when the line has none.
    std::string NameOf(int64_t dialogId, int32_t index, bool isSkip, bool isSkipAll) const;
    static constexpr int64_t StartGamePreloadKey = 101010010102;
    static int64_t Key(int64_t dialogId, int32_t index) { return dialogId * 100 + index + 1; }

private:
    std::unordered_map<int64_t, std::string> _data;
};

class DialogModule : public TrackModuleBase {
public:
    enum class Position : int32_t { Left1 = 1, Left2 = 2, Left3 = 3, Right1 = 4, Right2 = 5, Right3 = 6 };

    // What the module asks of the rest of the game; each may stay unset.
    struct Services {
        // The chapter id of the task line's current chapter.
        std::function<int32_t()> currentChapterId;
        // The icon of a pop task whose tip may show (its data is loaded and it
        // plays no cut-scene first); none otherwise.
        std::function<std::optional<std::string>(int32_t taskId)> popTaskIcon;
        // Whether the looping actions of a line stop looping.
        std::function<void(int32_t index, bool stop)> setStopLoop;
        // The text of a language key in a cut-scene instance's texts; the
        // instance's loaded cut-scene texts when unset.
        std::function<std::string(int32_t timelineInstanceId, const std::string& key)> languageText;
        // The first-time-user analytics event; the game's collector when unset.
        std::function<void(const std::string& name)> sendFtue;
    };
    static constexpr int32_t LeftNpcCount = 3;
    static constexpr std::string_view ProtagonistName = "Merin";
    static constexpr std::string_view UnknowName = "Unknow";
    static constexpr const char* DialogAnimLocation = "Characters/DialogAnim.bin";
    static constexpr const char* DialogImageLocation = "Characters/DialogImage.bin";

    // The NPC id of a character name in the current story world's NPC table;
    // unset when no world with such a table is current.
    using NpcIdByName = std::function<int32_t(const std::string& name)>;

    // Gives every module made from now on the host's services (the story
    // world's entry installs it).
    static inline std::function<void(Services&)> HostServices;

    explicit DialogModule(config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance());
    ~DialogModule() override;
    DialogModule(const DialogModule&) = delete;
    DialogModule& operator=(const DialogModule&) = delete;

    void SetNpcIdByName(NpcIdByName lookup) { _npcIdByName = std::move(lookup); }

    static std::string GetSpeakerNamePath(std::string_view text);
    static std::string GetExpression2DNamePath(std::string_view name);
    static std::string GetExpression3DNamePath(std::string_view name);
    static std::string GetDialogNamePath(const DialogPicObjData& data);
    static std::string GetDialogImagePath(const DialogPicObjData& data);
    // The id a character name stands for without an NPC table: a fixed hash of
    // its UTF-8 bytes, the same on every run and build; 0 for an empty name.
    static int32_t NameHashId(std::string_view name);
    // The player and pet placeholders filled with names that open no rich-text tag.
    static std::string FillNames(std::string text);

    // The rows of a dialog id, loading its content module first when another
    // one is cached; the shared empty list when it has none.
    const DialogEntryList& GetEntitiesAsync(int64_t dialogId);
    // Converts every row of "DialogData/Dialog_<areaName>.bin"; false when the
    // file is missing (the module then has no rows).
    bool LoadDialogDataAsync(const std::string& areaName);
    // The chain that starts at an animation step id; none for 0, an id without
    // a row and a row without an animation. A chain that comes back to one of
    // its steps ends before the repeat.
    std::shared_ptr<DialogAnimData> GetDialogAnimData(int32_t id) const;

    DialogBlock& CreateDialogBlock(int32_t timelineInstanceId, int32_t dialogId);
    DialogBlock* DialogBlockEntry() { return _dialogBlock.get(); }
    void OnEnterClip();
    // One frame of the wait for the controller after OnEnterClip; false once it ended.
    bool StepEnter();
    void OnNextClick();
    void OnSkipClick();
    void OnSkipAll();
    void OnFinish();
    void OnStop() override;
    void Dispose() override;

    Services services;
    int32_t index = 0;
    BlackBorder blackBorder = BlackBorder::None;
    IDialogController* dialogController = nullptr;
    std::function<void(int32_t)> onSay;
    std::function<void()> onDialogFinish;
    bool stopEnterDialog = false;

    const std::vector<DialogViewNpcPosition>& speakerPositionList() const { return _speakerPositionList; }
    const DialogPositionNpcMap& lastPositionNpcMap() const { return _lastPositionNpcMap; }
    const DialogPositionNpcMap& currPositionNpcMap() const { return _currPositionNpcMap; }
    // The module's own maps, for a line a script says on the controller.
    DialogPositionNpcMap& lastPositionNpcMapForScripts() { return _lastPositionNpcMap; }
    DialogPositionNpcMap& currPositionNpcMapForScripts() { return _currPositionNpcMap; }

    const std::string& currentModule() const { return _currentModule; }
    const std::map<int32_t, DialogEntryList>& allDialogEntryData() const { return _allDialogEntryData; }

    std::unordered_map<int32_t, const DialogCharacters::DialogImage*> dialogImageTable;
    std::unordered_map<int32_t, const DialogCharacters::DialogAnim*> dialogAnimTable;

private:
    void SayNext();
    void PlaceHighlighted(const DialogEntryData& row, std::vector<int32_t>& highlightIds);
    void PlaceTwoPerson(const DialogEntry& entry, std::vector<int32_t>& highlightIds);
    void SetDialogData(int64_t dialogId, int32_t lineIndex, bool isSkip, bool isSkipAll);
    void LoadCharacterTables();
    using DialogAnimChainCache = std::unordered_map<int32_t, std::shared_ptr<DialogAnimData>>;
    std::shared_ptr<DialogAnimData> CachedDialogAnimData(int32_t id, DialogAnimChainCache& chains) const;
    // The line is made in the conversion's arena.
    std::shared_ptr<DialogEntryData> ConvertRow(const Dialogs::DialogData& row, DialogAnimChainCache& chains,
                                                const std::shared_ptr<DialogLineArena>& arena) const;
    int32_t NpcId(std::string_view name) const;

    config::FlatbufferObjManager& _tables;
    NpcIdByName _npcIdByName;
    bool _isLoading = false;
    bool _characterTablesLoaded = false;
    std::string _currentModule;
    DialogEntryList _empty;
    std::map<int32_t, DialogEntryList> _allDialogEntryData;
    std::unique_ptr<DialogBlock> _dialogBlock;
    DialogFtueData _ftueData;
    uint32_t _skipAllObserverId = 0;
    bool _entering = false;
    DialogOrderedMap<int32_t, Position> _lastNpcPositionMap;
    DialogOrderedMap<int32_t, Position> _currentNpcPositionMap;
    DialogOrderedMap<int32_t, DialogViewNpcPosition> _npcPositionMap;
    std::vector<DialogViewNpcPosition> _speakerPositionList;
    DialogPositionNpcMap _lastPositionNpcMap;
    DialogPositionNpcMap _currPositionNpcMap;
    config::FlatbufferObjManager::Holder<DialogCharacters::DialogAnimTable> _animHolder;
    config::FlatbufferObjManager::Holder<DialogCharacters::DialogImageTable> _imageHolder;
};

}  // namespace story
