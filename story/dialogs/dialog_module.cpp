/*
 * Converts an area's dialog table into lists of lines and plays one block of them on the dialog
 * screen. GetEntitiesAsync loads a table when the area changes, and CreateDialogBlock then takes
 * its lines from what was loaded, so the load has to come first. OnEnterClip waits until the
 * screen exists; from then on SayNext moves the block, works out who stands where, and hands the
 * line, its text and the position maps to the controller. The maps of the previous line are kept,
 * so people hold their places from line to line. OnStop drops the playback state and the lines,
 * while the character tables stay until Dispose.
 */
#include "story/dialogs/dialog_module.h"

#include <algorithm>

#include <xxhash.h>

#include "content/modules/area_utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "services/analytics/data_collect_manager.h"
#include "services/analytics/user_data_manager.h"
#include "story/tasks/task_top_tips_data.h"
#include "story/timeline/timeline_language.h"

namespace story {

namespace {

// A flatbuffers accessor gives null for an absent string field; it is read as an empty text.
std::string DialogModuleStr(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

// Element i of a float vector; a vector shorter than read gives 0.
float DialogModuleAt(const flatbuffers::Vector<float>* v, flatbuffers::uoffset_t i) {
    return v != nullptr && i < v->size() ? v->Get(i) : 0.0f;
}

// An absent vector leaves `out` as it was, which for a newly made line means empty.
template <class T>
void DialogModuleAssignInts(const flatbuffers::Vector<T>* v, DialogList<int32_t>& out) {
    if (v != nullptr) out.assign(v->begin(), v->end());
}

// The view points into the table's buffer, so it must be copied before the table is disposed;
// assigning it to a DialogText does that.
std::string_view DialogModuleView(const flatbuffers::String* s) {
    return s ? s->string_view() : std::string_view();
}

// A dialog's first arena block, per row: about what a row with a speaker, a
// listener, a step and a picture takes, so a common dialog needs one block.
constexpr size_t DialogModuleArenaBytesPerRow = sizeof(DialogEntryData) + 512;

// The sizes are compared first because std::equal here is given no end for `b`. The casts are
// needed since tolower is undefined for negative char values.
bool DialogModuleEqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The host's hook, when set, fills the services here, before any other method can read them.
DialogModule::DialogModule(config::FlatbufferObjManager& tables) : _tables(tables) {
    if (HostServices) HostServices(services);
}

// Dispose may have been called by hand before; a second run finds no block and no tables and does
// nothing more.
DialogModule::~DialogModule() { Dispose(); }

// "Pella/happy" becomes "Pella_happy". ConvertRow makes the same replacement in place for a line's
// paths, so the two must stay alike.
std::string DialogModule::GetSpeakerNamePath(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
}

std::string DialogModule::GetExpression2DNamePath(std::string_view name) {
    return "Assets/ArtAssetBuild/Bubble2D/" + std::string(name);
}

std::string DialogModule::GetExpression3DNamePath(std::string_view name) {
    return "Assets/ArtAssetBuild/Bubble3D/" + std::string(name);
}

std::string DialogModule::GetDialogNamePath(const DialogPicObjData& data) {
    return "Assets/" + data.namePath + "/" + data.name + ".prefab";
}

// Nothing is appended here, unlike the prefab path, so any extension has to be part of `pic`.
std::string DialogModule::GetDialogImagePath(const DialogPicObjData& data) {
    return "Assets/" + data.picPath + "/" + data.pic;
}

// An empty name gives 0, the id the position code takes for nobody. The 32-bit hash is cast to a
// signed number, so ids can be negative.
int32_t DialogModule::NameHashId(std::string_view name) {
    if (name.empty()) return 0;
    return static_cast<int32_t>(XXH32(name.data(), name.size(), 0));
}

// Without a look-up the id is the name's hash. With one, a result of 0 for the unknown name
// becomes -1, whatever the case of its letters: PlaceTwoPerson remembers no place for 0, but it
// does for -1.
int32_t DialogModule::NpcId(std::string_view name) const {
    if (!_npcIdByName) return NameHashId(name);
    const int32_t id = _npcIdByName(std::string(name));
    if (id == 0 && DialogModuleEqualsIgnoreCase(name, UnknowName)) return -1;
    return id;
}

// The flag goes up before the loads, so the tables are read once until Dispose takes it down
// again, even if a table turned out to be absent.
void DialogModule::LoadCharacterTables() {
    if (_characterTablesLoaded) return;
    _characterTablesLoaded = true;
    // get() waits for the load. The holder is kept in a member because the map stores pointers to
    // rows inside its table.
    _animHolder = _tables.LoadNativeBinaryTableAsync<DialogCharacters::DialogAnimTable>(DialogAnimLocation).get();
    if (_animHolder && _animHolder->table && _animHolder->table->Data())
        for (const DialogCharacters::DialogAnim* row : *_animHolder->table->Data())
            if (!dialogAnimTable.emplace(row->ID(), row).second)
                ZBDebug::LogErrorFormat("Dialogs - DialogAnim {0} repeats; the first row stays", {row->ID()});
    _imageHolder = _tables.LoadNativeBinaryTableAsync<DialogCharacters::DialogImageTable>(DialogImageLocation).get();
    if (_imageHolder && _imageHolder->table && _imageHolder->table->Data())
        for (const DialogCharacters::DialogImage* row : *_imageHolder->table->Data())
            if (!dialogImageTable.emplace(row->ID(), row).second)
                ZBDebug::LogErrorFormat("Dialogs - DialogImage {0} repeats; the first row stays", {row->ID()});
}

// Follows NextAnim from row to row until an id of 0, a missing row or a row without an animation.
// With 5 leading to 6 and 6 to 0, the result is two linked steps. It is null when the first id
// already gives no step.
std::shared_ptr<DialogAnimData> DialogModule::GetDialogAnimData(int32_t id) const {
    std::shared_ptr<DialogAnimData> head;
    // Points at the slot the next step goes into: first the head, then the nextData of the step
    // just added, so the first step needs no case of its own.
    std::shared_ptr<DialogAnimData>* link = &head;
    // Chains are a few steps long: a flat list is cheaper than a set.
    std::vector<int32_t> visited;
    const int32_t first = id;
    while (id != 0) {
        auto it = dialogAnimTable.find(id);
        if (it == dialogAnimTable.end()) break;
        const DialogCharacters::DialogAnim* row = it->second;
        if (row->Anim() == nullptr || row->Anim()->size() == 0) break;
        // Without this check a chain such as 3, 4, 3 would add steps without end. Here it keeps 3
        // and 4 and stops.
        if (std::find(visited.begin(), visited.end(), id) != visited.end()) {
            ZBDebug::LogErrorFormat("Dialogs - DialogAnim chain from {0} comes back to {1}; it ends there", {first, id});
            break;
        }
        visited.push_back(id);
        auto step = std::make_shared<DialogAnimData>();
        step->name = DialogModuleStr(row->Name());
        step->anim = row->Anim()->str();
        step->loop = row->Loop();
        *link = step;
        link = &step->nextData;
        id = row->NextAnim();
    }
    return head;
}

// A null result is stored too, so an id without a chain is worked out once per load. The steps are
// shared between lines, so changing them through one line changes them for the others.
std::shared_ptr<DialogAnimData> DialogModule::CachedDialogAnimData(int32_t id, DialogAnimChainCache& chains) const {
    auto [it, added] = chains.try_emplace(id);
    if (added) it->second = GetDialogAnimData(id);
    return it->second;
}

// Copies what the line needs out of the row, so the line stays valid after the table is disposed.
// The animation and image tables must be loaded before, as the ids are resolved here.
std::shared_ptr<DialogEntryData> DialogModule::ConvertRow(const Dialogs::DialogData& row, DialogAnimChainCache& chains,
                                                          const std::shared_ptr<DialogLineArena>& arena) const {
    std::shared_ptr<DialogEntryData> e = DialogLineArena::MakeLine(arena);
    const int32_t dialogId = row.DialogId();
    DialogModuleAssignInts(row.DialogImage(), e->dialogImage);
    DialogModuleAssignInts(row.EnterAnim(), e->enterAnim);
    DialogModuleAssignInts(row.LeaveAnim(), e->leaveAnim);
    DialogModuleAssignInts(row.PopTasks(), e->popTasks);
    DialogModuleAssignInts(row.Highlighted(), e->highlightedList);
    e->language = DialogModuleView(row.Language());
    e->dialogBoxStyle = row.DialogBoxStyle();
    e->expressionName = DialogModuleView(row.ExpressionName());
    if (const auto* pos = row.ExpressionBubblePosition(); pos != nullptr && pos->size() == 2)
        e->expressionBubblePosition = {pos->Get(0), pos->Get(1)};

    // The lists of one side are parallel: index i means the same person in each. "Pella/happy"
    // gives the name path as it stands, the path "Pella_happy", the name "Pella" and that name's
    // id. A text with no slash, or with one at its start, still adds an entry with an empty name,
    // so the indexes stay in step; it is logged for speakers only.
    auto side = [&](const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* names,
                    DialogList<DialogText>& namePaths, DialogList<DialogText>& paths,
                    DialogList<DialogText>& nameList, DialogList<int32_t>& ids,
                    DialogList<std::shared_ptr<engine::Sprite>>& icons, bool speaker) {
        if (names == nullptr) return;
        // The arena doesn't reuse memory given back to it, so a list that grew step by step would
        // leave its old copies there until the dialog's last line goes.
        namePaths.reserve(names->size());
        paths.reserve(names->size());
        nameList.reserve(names->size());
        ids.reserve(names->size());
        // The icons are empty pointers at this stage, one per name.
        icons.resize(names->size());
        for (const flatbuffers::String* s : *names) {
            const std::string_view text = s ? s->string_view() : std::string_view();
            const size_t slash = text.find('/');
            std::string_view name;
            if (slash != std::string::npos && slash >= 1)
                name = text.substr(0, slash);
            else if (speaker)
                ZBDebug::LogErrorFormat("Dialogs - 无效的Speaker Path：{0}，{1}", {dialogId, std::string(text)});
            namePaths.emplace_back(text);
            DialogText& path = paths.emplace_back(text);
            std::replace(path.begin(), path.end(), '/', '_');
            ids.push_back(NpcId(name));
            nameList.emplace_back(name);
        }
    };
    side(row.SpeakerName(), e->speakerNamePathList, e->speakerPathList, e->speakerNameList, e->speakerIdList,
         e->speakerIconList, true);
    side(row.ListenerName(), e->listenerNamePathList, e->listenerPathList, e->listenerNameList, e->listenerIdList,
         e->listenerIconList, false);

    // Ids without a chain are left out, so enterAnimData can be shorter than enterAnim and the two
    // must not be indexed together. The same holds for the leave animations and the pictures
    // below.
    e->enterAnimData.reserve(e->enterAnim.size());
    for (int32_t id : e->enterAnim)
        if (auto chain = CachedDialogAnimData(id, chains)) e->enterAnimData.push_back(std::move(chain));
    e->leaveAnimData.reserve(e->leaveAnim.size());
    for (int32_t id : e->leaveAnim)
        if (auto chain = CachedDialogAnimData(id, chains)) e->leaveAnimData.push_back(std::move(chain));
    e->picObjData.reserve(e->dialogImage.size());
    for (int32_t id : e->dialogImage) {
        auto it = dialogImageTable.find(id);
        if (it == dialogImageTable.end()) continue;
        const DialogCharacters::DialogImage& img = *it->second;
        DialogPicObjData& pic = e->picObjData.emplace_back();
        pic.name = DialogModuleStr(img.Name());
        pic.namePath = DialogModuleStr(img.Path());
        pic.pic = DialogModuleStr(img.Image());
        pic.picPath = DialogModuleStr(img.ImagePath());
        // Offsets are read in the plane: z stays 0 even if the table gives a third number.
        pic.offset = {DialogModuleAt(img.Offset(), 0), DialogModuleAt(img.Offset(), 1), 0};
        pic.rotation = {DialogModuleAt(img.Rotation(), 0), DialogModuleAt(img.Rotation(), 1),
                        DialogModuleAt(img.Rotation(), 2)};
        pic.size = img.Size();
        pic.hasBackGround = img.HasBackGround();
    }
    return e;
}

// Despite its name it returns with the lines ready, since it waits on the loads. The old lines are
// dropped first, so a false result leaves no dialogs at all.
bool DialogModule::LoadDialogDataAsync(const std::string& areaName) {
    // Lines a block or a script still holds keep the earlier conversion's arena.
    _allDialogEntryData.clear();
    // Has to come before the rows, whose animation and image ids are looked up in these tables.
    LoadCharacterTables();
    auto holder = _tables.LoadNativeBinaryTableAsync<Dialogs::DialogDataTable>("DialogData/Dialog_" + areaName + ".bin").get();
    if (!holder || holder->table == nullptr) return false;
    if (const auto* rows = holder->table->Data()) {
        // Chains never change while the rows load, so rows naming the same
        // step share one chain.
        DialogAnimChainCache chains;
        // One arena per run of a dialog's rows: a line held past a reload keeps its dialog's lines only.
        std::shared_ptr<DialogLineArena> arena;
        // No row has been seen yet. The first row's id must differ from this value for it to open
        // a run and get an arena.
        int32_t lastId = -1;
        bool lastHighlighted = false;
        for (flatbuffers::uoffset_t i = 0; i < rows->size(); ++i) {
            const Dialogs::DialogData* row = rows->Get(i);
            const int32_t id = row->DialogId();
            const bool highlighted = row->Highlighted() != nullptr && row->Highlighted()->size() > 0;
            if (id != lastId) {
                // Has to be asked before the [] below, which creates the entry. Rows of a dialog
                // that comes back later in the table are logged and still added to its list, in a
                // second arena.
                if (_allDialogEntryData.count(id) != 0)
                    ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话在表中不连续！", {id});
                // A dialog's rows stand together: room for the whole run at once.
                flatbuffers::uoffset_t end = i + 1;
                while (end < rows->size() && rows->Get(end)->DialogId() == id) ++end;
                DialogEntryList& lines = _allDialogEntryData[id];
                // Adds to the present size because a dialog that comes back already has lines. For
                // a run of rows 4 to 6, i is 4 and end is 7, so there is room for 3 more.
                lines.reserve(lines.size() + (end - i));
                arena = std::make_shared<DialogLineArena>((end - i) * DialogModuleArenaBytesPerRow);
            } else if (highlighted != lastHighlighted) {
                // Within one dialog either all rows name highlighted people or none do. The error
                // is logged at each change from one kind to the other, and the row is converted
                // all the same.
                ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话没有配置高亮人物，请策划检查配置！", {id});
            }
            _allDialogEntryData[id].push_back(ConvertRow(*row, chains, arena));
            lastId = id;
            lastHighlighted = highlighted;
        }
    }
    // The row pointers and views used above point into this table, so it goes after the last
    // conversion.
    holder->Dispose();
    return true;
}

// An id whose area is the current one, or has no area name, is served from the lines already
// loaded; an unknown dialog gives the shared empty list. The reference points into the map, so it
// must not be kept past another load, OnStop or Dispose.
const DialogEntryList& DialogModule::GetEntitiesAsync(int64_t dialogId) {
    std::string module;
    if (AssetBundleMgr::AreaUtility::TryGetModuleName(dialogId, module) && module != _currentModule) {
        _isLoading = true;
        // A throwing load takes the loading flag down and leaves the module name as it was, so the
        // next call tries the load again. The name is recorded whenever the load returns, whether
        // with true or false.
        try {
            LoadDialogDataAsync(module);
        } catch (...) {
            _isLoading = false;
            throw;
        }
        _isLoading = false;
        _currentModule = module;
    }
    auto it = _allDialogEntryData.find(static_cast<int32_t>(dialogId));
    return it == _allDialogEntryData.end() ? _empty : it->second;
}

// The keys must match what Key() makes of a dialog id and a line index. Lines not listed here are
// not reported.
DialogFtueData::DialogFtueData()
    : _data{{101010010101, "ftue_taskDialg1_1"},  {101010010102, "ftue_taskDialg1_2"},
            {101010010103, "ftue_taskDialg1_3"},  {101010010201, "ftue_taskDialg1_4"},
            {101010100101, "ftue_taskDialg10_1"}, {101010100102, "ftue_taskDialg10_2"},
            {101010020101, "ftue_taskDialg2_1"},  {101010020102, "ftue_taskDialg2_2"},
            {101010020103, "ftue_taskDialg2_3"},  {101010020201, "ftue_taskDialg2_4"},
            {101010020301, "ftue_taskDialg2_5"}} {}

// Skip-all wins when both flags are set. For "ftue_taskDialg1_1" a skip gives
// "ftue_taskDialg1_1_skip".
std::string DialogFtueData::NameOf(int64_t dialogId, int32_t index, bool isSkip, bool isSkipAll) const {
    auto it = _data.find(Key(dialogId, index));
    if (it == _data.end() || it->second.empty()) return {};
    return it->second + (isSkipAll ? "_skip_all" : isSkip ? "_skip" : "");
}

namespace {

// Does nothing when there is no event manager, so callers needn't check for one.
void DialogModuleRaise(uint32_t id) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(id);
}

template <class... A>
void DialogModuleRaise(uint32_t id, A&&... data) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(id, std::forward<A>(data)...);
}

using DialogModuleEv = Core::Event::GameEventDef;

}  // namespace

// The player's and pets' names go in escaped, so a name holding "<" opens no tag.
std::string DialogModule::FillNames(std::string text) { return UserDataManager::Instance().SetPlayerName(text); }

// The host's sendFtue replaces both analytics calls when it is set. Lines without a name return
// before anything is sent or raised.
void DialogModule::SetDialogData(int64_t dialogId, int32_t lineIndex, bool isSkip, bool isSkipAll) {
    const std::string name = _ftueData.NameOf(dialogId, lineIndex, isSkip, isSkipAll);
    if (name.empty()) return;
    if (services.sendFtue) {
        services.sendFtue(name);
    } else if (auto* collect = DataCollectManager::Instance()) {
        DataCollectManager::Record fields = DataCollectManager::Record::object();
        fields["ftue_name"] = name;
        collect->SendTidyEvent("ftue", fields, false, true);
        collect->SendFtueDeviceDataCollect(name);
    }
    // Reached only for lines listed in the ftue data, so the preload line has to stay in that list
    // for its event to be raised.
    if (DialogFtueData::Key(dialogId, lineIndex) == DialogFtueData::StartGamePreloadKey)
        DialogModuleRaise(DialogModuleEv::StartGamePreload);
}

// There is one block at a time: the earlier one is disposed, and references to it end here. A
// dialog that isn't loaded gives a block without lines.
DialogBlock& DialogModule::CreateDialogBlock(int32_t timelineInstanceId, int32_t dialogId) {
    if (_dialogBlock) _dialogBlock->Dispose();
    auto it = _allDialogEntryData.find(dialogId);
    _dialogBlock = std::make_unique<DialogBlock>(timelineInstanceId, dialogId,
                                                 it == _allDialogEntryData.end() ? _empty : it->second);
    // An id of 0 means not registered, so making several blocks in a row adds one observer. The
    // callback holds `this`, which is why OnStop must unregister it.
    if (_skipAllObserverId == 0)
        if (auto* bus = Core::Event::EventManager::Instance())
            _skipAllObserverId = bus->RegisterObserver(DialogModuleEv::UITaskSkip, [this](Core::Event::GameEvent&) { OnSkipAll(); });
    return *_dialogBlock;
}

// ShowDialog is raised first, as a screen set up by its handlers lets the first line be said in
// this same call. Otherwise the entry stays pending for StepEnter.
void DialogModule::OnEnterClip() {
    DialogModuleRaise(DialogModuleEv::ShowDialog);
    _entering = true;
    StepEnter();
}

// Returns true while the screen is still awaited, so it is to be called until it gives false. With
// a screen present, stopEnterDialog doesn't keep SayNext from running; SayNext then places the
// people but says nothing.
bool DialogModule::StepEnter() {
    if (!_entering) return false;
    if (dialogController != nullptr) {
        // Cleared before the call, so a StepEnter reached from within SayNext can't say a second
        // line.
        _entering = false;
        SayNext();
    } else if (stopEnterDialog) {
        _entering = false;
    }
    return _entering;
}

// The first three speakers take positions 1 to 3 and the first three listeners 4 to 6; further
// ones get no place. Someone in both lists ends at the listener's position, which is written
// later.
void DialogModule::PlaceHighlighted(const DialogEntryData& row, std::vector<int32_t>& highlightIds) {
    _currentNpcPositionMap.Clear();
    for (size_t i = 0; i < row.speakerIdList.size() && i < 3; ++i)
        _currentNpcPositionMap[row.speakerIdList[i]] = static_cast<Position>(i + 1);
    for (size_t j = 0; j < row.listenerIdList.size() && j < 3; ++j)
        _currentNpcPositionMap[row.listenerIdList[j]] = static_cast<Position>(j + 4);
    // Highlight values count from 1 across both sides: 2 is the second speaker and 5 is the second
    // listener (5 - 4 = index 1).
    for (int32_t h : row.highlightedList) {
        // Values that address no speaker or listener highlight nobody.
        if (h >= 1 && h <= LeftNpcCount && static_cast<size_t>(h - 1) < row.speakerIdList.size())
            highlightIds.push_back(row.speakerIdList[static_cast<size_t>(h - 1)]);
        else if (h > LeftNpcCount && h <= 6 && static_cast<size_t>(h - 4) < row.listenerIdList.size())
            highlightIds.push_back(row.listenerIdList[static_cast<size_t>(h - 4)]);
        else
            ZBDebug::LogErrorFormat("Dialogs - highlighted value {0} addresses nobody", {h});
    }
}

// Places one speaker and one listener and highlights the speaker. Whoever stood somewhere in the
// last two-person line stays there, and a newcomer takes the other side: if B stood at Right1 and
// now talks to a new C, C gets Left1. The protagonist overrides this and goes to Left1, with the
// other at Right1. Further names in the row are logged and not placed.
void DialogModule::PlaceTwoPerson(const DialogEntry& entry, std::vector<int32_t>& highlightIds) {
    const DialogEntryData& row = *entry.data;
    if (row.speakerNameList.size() > 1 || row.listenerIdList.size() > 1)
        ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话没有配置高亮人物，请策划检查配置！", {entry.dialogId});
    // A missing speaker or listener is carried on as id 0.
    const int32_t s = row.speakerIdList.empty() ? 0 : row.speakerIdList[0];
    if (row.speakerIdList.empty()) ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话没有说话人", {entry.dialogId});
    highlightIds.push_back(s);
    const int32_t l = row.listenerIdList.empty() ? 0 : row.listenerIdList[0];
    const std::string_view lName = row.listenerNameList.empty() ? std::string_view() : row.listenerNameList[0];
    const std::string_view sName = row.speakerNameList.empty() ? std::string_view() : row.speakerNameList[0];
    SetDialogData(entry.dialogId, entry.index, false, false);
    std::optional<int32_t> protagonist;
    if (DialogModuleEqualsIgnoreCase(lName, ProtagonistName))
        protagonist = l;
    else if (DialogModuleEqualsIgnoreCase(sName, ProtagonistName))
        protagonist = s;
    _currentNpcPositionMap.Clear();
    // These pointers lead into _lastNpcPositionMap, so that map must not change until both have
    // been used; it is cleared further down for this reason.
    const Position* sp = _lastNpcPositionMap.Find(s);
    const Position* lp = _lastNpcPositionMap.Find(l);
    if (sp) _currentNpcPositionMap[s] = *sp;
    if (lp) _currentNpcPositionMap[l] = *lp;
    auto opposite = [](Position p) { return p == Position::Left1 ? Position::Right1 : Position::Left1; };
    if (sp && !lp)
        _currentNpcPositionMap[l] = opposite(*sp);
    else if (lp && !sp)
        _currentNpcPositionMap[s] = opposite(*lp);
    else if (!sp && !lp) {
        // The speaker is written second, so if both ids are equal the one entry left is Left1. The
        // protagonist below is written last for the same effect.
        _currentNpcPositionMap[l] = Position::Right1;
        _currentNpcPositionMap[s] = Position::Left1;
    }
    if (protagonist) {
        const int32_t other = *protagonist == l ? s : l;
        _currentNpcPositionMap[other] = Position::Right1;
        _currentNpcPositionMap[*protagonist] = Position::Left1;
    }
    // Id 0 isn't remembered, or a missing person would pass a place on to the next missing one.
    // Lines with highlighted people don't touch this map, so places last across them.
    _lastNpcPositionMap.Clear();
    for (const auto& [id, pos] : _currentNpcPositionMap)
        if (id != 0) _lastNpcPositionMap[id] = pos;
}

// Says the next page of the current line if the screen still has text left, otherwise the next
// line of the block. With no line left it raises HideDialog and changes nothing.
void DialogModule::SayNext() {
    const bool newLine = dialogController == nullptr || !dialogController->HasNextText();
    if (newLine) {
        if (!_dialogBlock || !_dialogBlock->hasNext()) {
            DialogModuleRaise(DialogModuleEv::HideDialog, blackBorder);
            return;
        }
        // The leave animation needs the block still on the old line and the enter animation needs
        // it on the new one, so next() stands between them.
        if (_dialogBlock->hasCurrent() && dialogController) dialogController->PlayLeaveAnim(*_dialogBlock);
        _lastPositionNpcMap = _currPositionNpcMap;
        _currPositionNpcMap.Clear();
        _dialogBlock->next();
        if (dialogController) dialogController->PlayEnterAnim(*_dialogBlock);
    }
    if (!_dialogBlock || !_dialogBlock->hasCurrent()) return;
    DialogEntry& entry = _dialogBlock->current();
    const DialogEntryData& row = *entry.data;
    std::vector<int32_t> highlightIds;
    // A further page skips this and keeps the maps and speaker positions its line was given on the
    // first page.
    if (newLine) {
        if (!row.highlightedList.empty()) {
            SetDialogData(entry.dialogId, entry.index, false, false);
            PlaceHighlighted(row, highlightIds);
        } else {
            PlaceTwoPerson(entry, highlightIds);
        }
        _npcPositionMap.Clear();
        for (const auto& [id, pos] : _currentNpcPositionMap) {
            _npcPositionMap[id] = static_cast<DialogViewNpcPosition>(pos);
            _currPositionNpcMap[static_cast<DialogViewNpcPosition>(pos)] = id;
        }
        // Fills the seven positions that are unset with 0, in both maps, so a reader finds an
        // entry for each. With two people placed, the other five hold 0.
        for (int32_t p = 0; p <= 6; ++p) {
            const auto pos = static_cast<DialogViewNpcPosition>(p);
            if (!_lastPositionNpcMap.Contains(pos)) _lastPositionNpcMap[pos] = 0;
            if (!_currPositionNpcMap.Contains(pos)) _currPositionNpcMap[pos] = 0;
        }
        _speakerPositionList.clear();
        for (int32_t id : highlightIds) _speakerPositionList.push_back(_npcPositionMap.Get(id));
    }
    std::string text;
    const std::string key(row.language);
    // Text left over from a long line comes before the host's text, and that before the language
    // table.
    if (dialogController && !dialogController->nextText().empty())
        text = dialogController->nextText();
    else if (services.languageText)
        text = services.languageText(entry.timeLineInstanceId, key);
    else
        text = TimelineLanguageManager::GetTimelineLanguage(entry.timeLineInstanceId).GetLanguageText(key);
    text = FillNames(text);
    if (text.empty())
        ZBDebug::LogErrorFormat("对话内容为空，问题出在{0}，键值为{1}的第{2}条对话！", {entry.dialogId, key, entry.index});
    // Checked this late, the stop leaves the block moved and the people placed, but no line is
    // said and neither onSay nor the task tips follow.
    if (stopEnterDialog) return;
    if (dialogController)
        dialogController->DoSayAsync(entry, _speakerPositionList, text, _lastPositionNpcMap, _currPositionNpcMap);
    // onSay and the tips belong to the line, not to its pages, so they run once per line.
    if (!newLine) return;
    if (onSay) onSay(entry.index);
    // _speakerPositionList has one entry per highlighted id, so checking the ids is what makes
    // front() valid below. Tasks without an icon are left out of both lists, which keeps them
    // equally long.
    if (!row.popTasks.empty() && !highlightIds.empty()) {
        TaskTopTipsData tips;
        tips.position = static_cast<int32_t>(_speakerPositionList.front());
        for (int32_t task : row.popTasks)
            if (services.popTaskIcon)
                if (auto icon = services.popTaskIcon(task)) {
                    tips.taskIds.push_back(task);
                    tips.icons.push_back(*icon);
                }
        // Raised with no task too: the view takes the empty list as no tips.
        DialogModuleRaise(DialogModuleEv::ShowTaskTopTips, tips);
    }
}

void DialogModule::OnNextClick() {
    DialogModuleRaise(DialogModuleEv::HideTaskTopTips);
    if (!_dialogBlock || !_dialogBlock->hasCurrent()) return;
    // Has to come before SayNext, which may move the block and change the index of the line whose
    // loop is to end.
    if (services.setStopLoop) services.setStopLoop(_dialogBlock->currentIndex(), true);
    SayNext();
}

void DialogModule::OnSkipClick() {
    DialogModuleRaise(DialogModuleEv::HideTaskTopTips);
    if (!_dialogBlock || !_dialogBlock->hasCurrent()) return;
    DialogEntry& entry = _dialogBlock->current();
    if (services.setStopLoop) services.setStopLoop(entry.index, true);
    // Reported while the block still stands on the line clicked away. The event below carries the
    // dialog id without its last two digits: 1234567 gives 12345.
    SetDialogData(entry.dialogId, entry.index, true, false);
    _dialogBlock->SetIndexToLast();
    const int32_t chapter = services.currentChapterId ? services.currentChapterId() : 0;
    DialogModuleRaise(DialogModuleEv::DialogClickSkip, static_cast<int32_t>(entry.dialogId / 100), chapter);
    DialogModuleRaise(DialogModuleEv::HideDialog, blackBorder);
}

// Clears the leftover text because SayNext would otherwise take it for the text of what is said
// next. It reports the skip but raises no HideDialog of its own.
void DialogModule::OnSkipAll() {
    if (!_dialogBlock || !_dialogBlock->hasCurrent()) return;
    if (dialogController) dialogController->nextText().clear();
    DialogEntry& entry = _dialogBlock->current();
    SetDialogData(entry.dialogId, entry.index, false, true);
}

void DialogModule::OnFinish() {
    ++index;
    DialogModuleRaise(DialogModuleEv::HideTaskTopTips);
    if (onDialogFinish) {
        // Moved out and cleared before it runs, so the callback is called once and may set a new
        // onDialogFinish, which clearing afterwards would wipe.
        auto finish = std::move(onDialogFinish);
        onDialogFinish = nullptr;
        finish();
    }
}

// Without a block it returns at once and clears nothing. The callbacks go before the events are
// raised, so a handler that leads to OnFinish can't run the finish callback of a stopped dialog.
void DialogModule::OnStop() {
    if (!_dialogBlock) return;
    index = 0;
    onSay = nullptr;
    onDialogFinish = nullptr;
    _entering = false;
    DialogModuleRaise(DialogModuleEv::HideTaskTopTips);
    DialogModuleRaise(DialogModuleEv::HideDialog);
    _dialogBlock->Dispose();
    _dialogBlock.reset();
    if (_skipAllObserverId != 0)
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_skipAllObserverId);
    _skipAllObserverId = 0;
    // Goes together with the lines: if the name stayed, GetEntitiesAsync would take the area for
    // loaded and return an empty list.
    _currentModule.clear();
    _lastNpcPositionMap.Clear();
    _currentNpcPositionMap.Clear();
    _npcPositionMap.Clear();
    _lastPositionNpcMap.Clear();
    _currPositionNpcMap.Clear();
    _allDialogEntryData.clear();
}

// OnStop returns early when there is no block, so the module name and the lines are cleared here
// as well. The two row maps are emptied before the holders go, as they point into the holders'
// tables. Taking the flag down lets the character tables be loaded again.
void DialogModule::Dispose() {
    OnStop();
    _currentModule.clear();
    _allDialogEntryData.clear();
    dialogAnimTable.clear();
    dialogImageTable.clear();
    if (_animHolder) _animHolder->Dispose();
    if (_imageHolder) _imageHolder->Dispose();
    _animHolder.reset();
    _imageHolder.reset();
    _characterTablesLoaded = false;
}

}  // namespace story
