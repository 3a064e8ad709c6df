#pragma once
// The cut-scene track module that plays dialogs: it turns the rows of a
// content module's dialog file into resolved lines (names, NPC ids, picture
// objects, animation chains) once per module, and hands out blocks of the
// lines of one dialog id. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "story/dialogs/dialog_entry_data.h"
#include "story/timeline/timeline_manager.h"
#include "tables/dialog_character_table_generated.h"
#include "tables/dialog_data_table_generated.h"

namespace story {

class DialogModule : public TrackModuleBase {
public:
    static constexpr int32_t LeftNpcCount = 3;
    static constexpr std::string_view ProtagonistName = "Merin";
    static constexpr std::string_view UnknowName = "Unknow";
    static constexpr const char* DialogAnimLocation = "Characters/DialogAnim.bin";
    static constexpr const char* DialogImageLocation = "Characters/DialogImage.bin";

    // The NPC id of a character name in the current story world's NPC table;
    // unset when no world with such a table is current.
    using NpcIdByName = std::function<int32_t(const std::string& name)>;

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

    void OnStop() override;
    void Dispose() override;

    const std::string& currentModule() const { return _currentModule; }
    const std::map<int32_t, DialogEntryList>& allDialogEntryData() const { return _allDialogEntryData; }

    std::unordered_map<int32_t, const DialogCharacters::DialogImage*> dialogImageTable;
    std::unordered_map<int32_t, const DialogCharacters::DialogAnim*> dialogAnimTable;

private:
    void LoadCharacterTables();
    std::shared_ptr<DialogEntryData> ConvertRow(const Dialogs::DialogData& row) const;
    int32_t NpcId(const std::string& name) const;

    config::FlatbufferObjManager& _tables;
    NpcIdByName _npcIdByName;
    bool _isLoading = false;
    bool _characterTablesLoaded = false;
    std::string _currentModule;
    DialogEntryList _empty;
    std::map<int32_t, DialogEntryList> _allDialogEntryData;
    config::FlatbufferObjManager::Holder<DialogCharacters::DialogAnimTable> _animHolder;
    config::FlatbufferObjManager::Holder<DialogCharacters::DialogImageTable> _imageHolder;
};

}  // namespace story
