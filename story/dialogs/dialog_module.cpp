#include "story/dialogs/dialog_module.h"

#include <algorithm>
#include <unordered_set>

#include <xxhash.h>

#include "content/modules/area_utility.h"
#include "runtime/logging/zb_debug.h"

namespace story {

namespace {

std::string DialogModuleStr(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

template <class T>
std::vector<int32_t> DialogModuleInts(const flatbuffers::Vector<T>* v) {
    if (v == nullptr) return {};
    return std::vector<int32_t>(v->begin(), v->end());
}

// Element i of a float vector; a vector shorter than read gives 0.
float DialogModuleAt(const flatbuffers::Vector<float>* v, flatbuffers::uoffset_t i) {
    return v != nullptr && i < v->size() ? v->Get(i) : 0.0f;
}

bool DialogModuleEqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

DialogModule::DialogModule(config::FlatbufferObjManager& tables) : _tables(tables) {}

DialogModule::~DialogModule() { Dispose(); }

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

std::string DialogModule::GetDialogImagePath(const DialogPicObjData& data) {
    return "Assets/" + data.picPath + "/" + data.pic;
}

int32_t DialogModule::NameHashId(std::string_view name) {
    if (name.empty()) return 0;
    return static_cast<int32_t>(XXH32(name.data(), name.size(), 0));
}

int32_t DialogModule::NpcId(const std::string& name) const {
    if (!_npcIdByName) return NameHashId(name);
    const int32_t id = _npcIdByName(name);
    if (id == 0 && DialogModuleEqualsIgnoreCase(name, UnknowName)) return -1;
    return id;
}

void DialogModule::LoadCharacterTables() {
    if (_characterTablesLoaded) return;
    _characterTablesLoaded = true;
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

std::shared_ptr<DialogAnimData> DialogModule::GetDialogAnimData(int32_t id) const {
    std::shared_ptr<DialogAnimData> head;
    std::shared_ptr<DialogAnimData>* link = &head;
    std::unordered_set<int32_t> visited;
    const int32_t first = id;
    while (id != 0) {
        auto it = dialogAnimTable.find(id);
        if (it == dialogAnimTable.end()) break;
        const DialogCharacters::DialogAnim* row = it->second;
        if (row->Anim() == nullptr || row->Anim()->size() == 0) break;
        if (!visited.insert(id).second) {
            ZBDebug::LogErrorFormat("Dialogs - DialogAnim chain from {0} comes back to {1}; it ends there", {first, id});
            break;
        }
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

std::shared_ptr<DialogEntryData> DialogModule::ConvertRow(const Dialogs::DialogData& row) const {
    auto e = std::make_shared<DialogEntryData>();
    const int32_t dialogId = row.DialogId();
    e->dialogImage = DialogModuleInts(row.DialogImage());
    e->enterAnim = DialogModuleInts(row.EnterAnim());
    e->leaveAnim = DialogModuleInts(row.LeaveAnim());
    e->popTasks = DialogModuleInts(row.PopTasks());
    e->highlightedList = DialogModuleInts(row.Highlighted());
    e->language = DialogModuleStr(row.Language());
    e->dialogBoxStyle = row.DialogBoxStyle();
    e->expressionName = DialogModuleStr(row.ExpressionName());
    if (const auto* pos = row.ExpressionBubblePosition(); pos != nullptr && pos->size() == 2)
        e->expressionBubblePosition = {pos->Get(0), pos->Get(1)};

    auto side = [&](const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* names,
                    std::vector<std::string>& namePaths, std::vector<std::string>& paths,
                    std::vector<std::string>& nameList, std::vector<int32_t>& ids,
                    std::vector<std::shared_ptr<engine::Sprite>>& icons, bool speaker) {
        if (names == nullptr) return;
        for (const flatbuffers::String* s : *names) {
            const std::string text = DialogModuleStr(s);
            const size_t slash = text.find('/');
            std::string name;
            if (slash != std::string::npos && slash >= 1)
                name = text.substr(0, slash);
            else if (speaker)
                ZBDebug::LogErrorFormat("Dialogs - 无效的Speaker Path：{0}，{1}", {dialogId, text});
            namePaths.push_back(text);
            paths.push_back(GetSpeakerNamePath(text));
            ids.push_back(NpcId(name));
            nameList.push_back(std::move(name));
            icons.emplace_back();
        }
    };
    side(row.SpeakerName(), e->speakerNamePathList, e->speakerPathList, e->speakerNameList, e->speakerIdList,
         e->speakerIconList, true);
    side(row.ListenerName(), e->listenerNamePathList, e->listenerPathList, e->listenerNameList, e->listenerIdList,
         e->listenerIconList, false);

    for (int32_t id : e->enterAnim)
        if (auto chain = GetDialogAnimData(id)) e->enterAnimData.push_back(std::move(chain));
    for (int32_t id : e->leaveAnim)
        if (auto chain = GetDialogAnimData(id)) e->leaveAnimData.push_back(std::move(chain));
    for (int32_t id : e->dialogImage) {
        auto it = dialogImageTable.find(id);
        if (it == dialogImageTable.end()) continue;
        const DialogCharacters::DialogImage& img = *it->second;
        DialogPicObjData pic;
        pic.name = DialogModuleStr(img.Name());
        pic.namePath = DialogModuleStr(img.Path());
        pic.pic = DialogModuleStr(img.Image());
        pic.picPath = DialogModuleStr(img.ImagePath());
        pic.offset = {DialogModuleAt(img.Offset(), 0), DialogModuleAt(img.Offset(), 1), 0};
        pic.rotation = {DialogModuleAt(img.Rotation(), 0), DialogModuleAt(img.Rotation(), 1),
                        DialogModuleAt(img.Rotation(), 2)};
        pic.size = img.Size();
        pic.hasBackGround = img.HasBackGround();
        e->picObjData.push_back(std::move(pic));
    }
    return e;
}

bool DialogModule::LoadDialogDataAsync(const std::string& areaName) {
    _allDialogEntryData.clear();
    LoadCharacterTables();
    auto holder = _tables.LoadNativeBinaryTableAsync<Dialogs::DialogDataTable>("DialogData/Dialog_" + areaName + ".bin").get();
    if (!holder || holder->table == nullptr) return false;
    if (const auto* rows = holder->table->Data()) {
        int32_t lastId = -1;
        bool lastHighlighted = false;
        for (const Dialogs::DialogData* row : *rows) {
            const int32_t id = row->DialogId();
            const bool highlighted = row->Highlighted() != nullptr && row->Highlighted()->size() > 0;
            if (id != lastId) {
                if (_allDialogEntryData.count(id) != 0)
                    ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话在表中不连续！", {id});
            } else if (highlighted != lastHighlighted) {
                ZBDebug::LogErrorFormat("Dialogs - ID为{0}的对话没有配置高亮人物，请策划检查配置！", {id});
            }
            _allDialogEntryData[id].push_back(ConvertRow(*row));
            lastId = id;
            lastHighlighted = highlighted;
        }
    }
    holder->Dispose();
    return true;
}

const DialogEntryList& DialogModule::GetEntitiesAsync(int64_t dialogId) {
    std::string module;
    if (AssetBundleMgr::AreaUtility::TryGetModuleName(dialogId, module) && module != _currentModule) {
        _isLoading = true;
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

void DialogModule::OnStop() {
    _currentModule.clear();
    _allDialogEntryData.clear();
}

void DialogModule::Dispose() {
    OnStop();
    dialogAnimTable.clear();
    dialogImageTable.clear();
    if (_animHolder) _animHolder->Dispose();
    if (_imageHolder) _imageHolder->Dispose();
    _animHolder.reset();
    _imageHolder.reset();
    _characterTablesLoaded = false;
}

}  // namespace story
