/*
 * Lets a test run feature code against plain in-memory records. The test fills the public fields,
 * runs the feature, which reaches the host through IHomeFeatureHost, and then reads back the
 * fields and the journal. The own and friend build data and the extension data write into the
 * host's one journal, so the order of calls across them can be checked; field requests go to a
 * list of their own. EventRecorder collects raised events beside it, and TestInstanceObject lets
 * the test decide when an object loads, streams in and streams out.
 */
#pragma once
// A feature host over plain maps for the feature tests: unlock states, field
// data and farming times per id, the journal of brackets, sounds and
// outline calls, the events raised, and a settable server time. Installed
// for its lifetime.

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/transform.h"
#include "home/features/home_feature_host.h"
#include "home/render/instance_object.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"

namespace home::testing {

struct RecordingFuncBuildData final : IFuncBuildDataManager {
    std::map<uint64_t, int32_t> states;
    std::map<int32_t, InstanceObject*> placed;  // by function id
    // The instance id is ignored, so a later object with the same function id replaces the earlier
    // one, and a null is stored as given.
    void SetInstanceObject(uint64_t, int32_t funcId, InstanceObject* object) override { placed[funcId] = object; }
    // Null until a host sets it; a record used alone then keeps states without journalling.
    std::vector<std::string>* journal = nullptr;
    // An id never set reads as 0, and the count check keeps the lookup from adding it to the map.
    int32_t GetFuncBuildState(uint64_t id) override { return states.count(id) ? states[id] : 0; }
    // Each call is journalled, even one that leaves the state as it was, and without the id: state
    // 2 reads "state 2". Writing to states directly leaves no line.
    void SetFuncBuildState(uint64_t id, int32_t s) override {
        states[id] = s;
        if (journal) journal->push_back("state " + std::to_string(s));
    }
};

struct RecordingFieldData final : IFieldDataManager {
    std::map<int32_t, FieldUnitData> fields;
    int32_t selected = 0;
    // Hands out a copy, so a feature changing it does not alter fields.
    std::optional<FieldUnitData> GetDataById(int32_t id) override {
        auto it = fields.find(id);
        if (it == fields.end()) return std::nullopt;
        return it->second;
    }
    int32_t GetCurSelectFieldId() override { return selected; }
    void SetCurSelectFieldId(int32_t id) override { selected = id; }
    // Only notes the request and gives the preset answer; fields stay as they are. Planting 7 in
    // field 3 adds "plant 3 7".
    bool TryPlantingSeeds(int32_t id, int32_t plantId) override {
        asked.push_back("plant " + std::to_string(id) + " " + std::to_string(plantId));
        return plantAnswer;
    }
    int32_t TryPlantingHarvest(int32_t id) override {
        asked.push_back("harvest " + std::to_string(id));
        return harvestAnswer;
    }
    void SetStayHarvestFieldId(int32_t id) override { asked.push_back("stay " + std::to_string(id)); }
    bool plantAnswer = true;
    int32_t harvestAnswer = 0;
    std::vector<std::string> asked;
};

struct RecordingFarmingConfig final : IFarmingConfigManager {
    int32_t plantingTime = 100;
    int32_t GetPlantPlantingTimeByPlantId(int32_t) override { return plantingTime; }
    // Builds a distinct path for each pair, so a test can tell which sprite was asked for: plant 5
    // in state 2 gives "crop5_2".
    std::string GetPlantSpriteAssetPathByPlantIdAndState(int32_t plantId, int32_t state) override {
        return "crop" + std::to_string(plantId) + "_" + std::to_string(state);
    }
    engine::Vector3 GetPlantSizeByPlantIdAndState(int32_t, int32_t) override { return {1, 1, 1}; }
    std::string GetFarmCropIconPath(int32_t cropId) override { return "icon" + std::to_string(cropId); }
    int32_t GetFarmCropYield(int32_t) override { return yield; }
    int32_t yield = 2;
};

// The two numbers are independent, so a test can set a full or even overfull warehouse directly.
struct RecordingWarehouseData final : IWarehouseDataManager {
    int32_t GetCurCapacity() override { return count; }
    int32_t GetCurMaxCapacity() override { return max; }
    int32_t count = 0, max = 100;
};

struct RecordingExtendData final : IExtendDataManager {
    std::map<int32_t, int64_t> remaining;
    int32_t newest = -1, selected = -1;
    std::vector<std::string>* journal = nullptr;
    // Needs journal to be set, as the host's constructor does; there is no null check here, unlike
    // in RecordingFuncBuildData.
    void Note(const std::string& what, int32_t id) { journal->push_back(what + " " + std::to_string(id)); }
    int64_t GetRemainingSecond(int32_t id) override { return remaining.count(id) ? remaining[id] : 0; }
    int32_t GetCurNewExtendId() override { return newest; }
    // The id setters change the fields without a journal line; only the three calls that use Note
    // are recorded.
    void SetCurNewExtendId(int32_t id) override { newest = id; }
    int32_t GetSelectedExtendId() override { return selected; }
    void SetSelectedExtendId(int32_t id) override { selected = id; }
    void EndExtend(int32_t id) override { Note("EndExtend", id); }
    void TryUpdateExpansionTask(int32_t id) override { Note("TryUpdateExpansionTask", id); }
    void SendTidyClaim(int32_t id) override { Note("SendTidyClaim", id); }
};

struct RecordingFishingData final : IFishingDataManager {
    std::string rod = "Rods/rod1";
    std::string GetCurRodPrefabPath() override { return rod; }
};

class RecordingFeatureHost final : public IHomeFeatureHost {
public:
    // The journal is declared after the records that point to it, but this body runs once all
    // members are built. Installing comes last, when the records are wired.
    RecordingFeatureHost() {
        own.journal = &journal;
        friends.journal = &journal;
        extend.journal = &journal;
        Install(this);
    }
    // Installs null, not the host that was there before, so the lifetimes of two hosts should not
    // overlap.
    ~RecordingFeatureHost() override { Install(nullptr); }

    bool FriendAccess() override { return friendAccess; }
    IFuncBuildDataManager* FuncBuildDataManager(bool f) override { return f ? &friends : &own; }
    IFieldDataManager* FieldDataManager(bool f) override { return f ? &friendFields : &fields; }
    IFarmingConfigManager* FarmingConfigManager() override { return &config; }
    // The flag is ignored: the own home and a friend's share one record, unlike the build and
    // field data.
    IExtendDataManager* ExtendDataManager(bool) override { return &extend; }
    IFishingDataManager* FishingDataManager() override { return &fishing; }
    IWarehouseDataManager* WarehouseDataManager() override { return &warehouse; }
    // A rod: an object named after the path with an inactive animated child.
    engine::GameObject* InstantiateTemplateSync(const std::string& path, engine::Transform* parent) override {
        // Counted before the path check, so a request with an empty path raises the count though
        // it yields no object.
        ++instantiated;
        if (path.empty()) return nullptr;
        engine::GameObject* rod = engine::GameObject::Create(path);
        rod->transform()->SetParent(parent);
        engine::GameObject* line = engine::GameObject::Create("line");
        line->transform()->SetParent(rod->transform());
        line->AddComponent<engine::SkeletonAnimation>();
        // Inactive, so a component search that skips inactive children finds no animation on this
        // rod.
        line->SetActive(false);
        return rod;
    }
    home::SceneWorld* MainWorld() override { return mainWorld; }
    // Action 5 gives "begin 5", or "begin 5 modify" with the flag; the matching end line never
    // carries the flag.
    void OperationBegin(int32_t action, bool modify) override {
        journal.push_back("begin " + std::to_string(action) + (modify ? " modify" : ""));
    }
    void OperationEnd(int32_t action) override { journal.push_back("end " + std::to_string(action)); }
    void PlaySoundEffect(int32_t id) override { journal.push_back("sound " + std::to_string(id)); }
    int64_t GetValidTime() override { return now; }
    void DisposeBuildingOutLine() override { journal.push_back("outline dispose"); }
    // Calls done before returning, so a test needs no waiting. Clearing loadSprites delivers null,
    // as for a sprite that failed to load.
    void LoadSpriteAsync(const std::string& path, SpriteDone done) override {
        if (loadSprites) done(std::make_shared<engine::Sprite>(path));
        else done(nullptr);
    }

    bool friendAccess = false;
    bool loadSprites = true;
    int64_t now = 1000;
    RecordingFuncBuildData own, friends;
    RecordingFieldData fields, friendFields;
    RecordingFarmingConfig config;
    RecordingExtendData extend;
    RecordingFishingData fishing;
    RecordingWarehouseData warehouse;
    int instantiated = 0;
    home::SceneWorld* mainWorld = nullptr;
    std::vector<std::string> journal;
};

// Records the ids of the events raised while it lives.
class EventRecorder {
public:
    // The callbacks hold this recorder's address, so it must stay in place until its destructor
    // unregisters them. An id listed twice is registered twice.
    explicit EventRecorder(std::vector<uint32_t> ids) {
        for (uint32_t id : ids)
            _observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this](Core::Event::GameEvent& e) { events.push_back(e.ID()), data.push_back(e.Data()); }));
    }
    ~EventRecorder() {
        for (uint32_t o : _observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
    }
    std::vector<uint32_t> events;
    // Grows in step with events: data[i] is the payload of events[i].
    std::vector<std::vector<std::any>> data;

private:
    std::vector<uint32_t> _observers;
};

// A streamed object with no template behind it; Load gives it an engine
// object and tells its listeners, as a finished template load does.
class TestInstanceObject : public InstanceObject {
public:
    explicit TestInstanceObject(FuncUnpackData func, uint64_t objectId = 0, int4 aabb = {0, 0, 2, 2}) {
        InstanceObjData d;
        d.data.funcInstanceId = Utility::PackFuncId(func);
        d.data.objectId = objectId;
        d.data.aabb = aabb;
        RefreshInsObjData(d);
    }
    void SetData(const InstanceObjData& d) { RefreshInsObjData(d); }
    // Starts from the current data, so the object id and box survive and only the function id
    // changes.
    void SetFunc(FuncUnpackData func) {
        InstanceObjData d = Data();
        d.data.funcInstanceId = Utility::PackFuncId(func);
        RefreshInsObjData(d);
    }
    void Load(engine::GameObject* go) {
        // Set before the listeners run, so they can already reach the engine object through
        // Instance().
        _instance = go;
        for (const auto& f : OnAssetLoaded)
            if (f) f();
    }
    // Only forgets the engine object: it is not destroyed here, and no listener is told.
    void Unload() { _instance = nullptr; }
    // Activates it in the adapter; it is deactivated when it goes, as a recycled object is.
    void StreamIn(IFuncDataAdapter& adapter) {
        // The adapter is remembered, not owned, and must outlive this object or its StreamOut,
        // since the destructor calls back into it.
        _adapter = &adapter;
        adapter.OnActivated(*this);
    }
    void StreamOut() {
        if (_adapter == nullptr) return;
        IFuncDataAdapter* a = _adapter;
        // Cleared before the call, so a StreamOut made from within it, or the destructor later,
        // does not deactivate the object twice.
        _adapter = nullptr;
        a->OnUnactivated(*this);
    }
    ~TestInstanceObject() override {
        // Runs while the object is still whole, so the adapter can read its data and instance; the
        // instance is cleared only afterwards, before the base destructor.
        StreamOut();
        _instance = nullptr;
    }

private:
    IFuncDataAdapter* _adapter = nullptr;
};

}  // namespace home::testing
