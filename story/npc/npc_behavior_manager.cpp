#include "story/npc/npc_behavior_manager.h"

#include <charconv>

#include "engine/log_console.h"
#include "engine/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/cover/home_npc_cover.h"
#include "tables/npc_timeline_position_table_generated.h"
#include "tables/table_open.h"

namespace story {

namespace {

std::vector<std::string_view> NpcBehaviorSplit(const flatbuffers::String* s) {
    std::vector<std::string_view> parts;
    if (!s) return parts;
    std::string_view rest = s->string_view();
    for (;;) {
        const size_t at = rest.find('$');
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return parts;
}

template <class T>
bool NpcBehaviorNumber(std::string_view text, T& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

void NpcBehaviorBadPart(std::string_view id, const char* field) {
    Debug::LogWarning("NPCBehaviorManager: " + std::string(field) + " of " + std::string(id) +
                      " holds a part that is not a number; the row's list is dropped");
}

// Listens beside the camera's own listener for the end of one move, then steps back.
class NpcBehaviorCameraRelay final : public storyworld::ICameraMotion {
public:
    NpcBehaviorCameraRelay(storyworld::BaseCameraController* camera, std::function<void()> done)
        : camera_(camera), previous_(camera->CameraMotion()), done_(std::move(done)) {
        camera_->CameraMotion(this);
    }
    ~NpcBehaviorCameraRelay() override {
        if (camera_ && camera_->CameraMotion() == this) camera_->CameraMotion(previous_);
    }
    void OnMoveStart(storyworld::CameraMoveEndType type, std::optional<engine::Vector3> target) override {
        if (previous_) previous_->OnMoveStart(type, target);
    }
    void OnMoveEnd(storyworld::CameraMoveEndType type) override {
        if (previous_) previous_->OnMoveEnd(type);
        if (type != storyworld::CameraMoveEndType::MoveCameraSetEnd && type != storyworld::CameraMoveEndType::MoveCameraEnd)
            return;
        if (camera_->CameraMotion() == this) camera_->CameraMotion(previous_);
        if (auto done = std::move(done_)) done();
        done_ = nullptr;
    }

private:
    engine::ObjectRef<storyworld::BaseCameraController> camera_;
    storyworld::ICameraMotion* previous_;
    std::function<void()> done_;
};

}  // namespace

void NPCBehaviorManager::MoveCamera(engine::Vector2 point, float time, std::function<void()> callback) {
    storyworld::BaseCameraController* camera = cameraController ? cameraController() : storyworld::BaseCameraController::Root();
    if (!camera) return;
    // The 2-D move reports its end at once and never calls a callback itself.
    NpcBehaviorCameraRelay relay(camera, std::move(callback));
    camera->MoveCamera(engine::Vector3{point.x, point.y, 0}, time, nullptr);
}

NPCBehaviorManager& NPCBehaviorManager::Instance() {
    static NPCBehaviorManager instance;
    return instance;
}

void NPCBehaviorManager::InstallEngineHooks() {
    engine::NPCBehaviorManager::pauseAIFunc = [](bool pause, const std::vector<int32_t>& ids) {
        if (ids.empty()) Instance().pauseAI(pause);
        else Instance().pauseAI(pause, ids);
    };
}

void NPCBehaviorManager::Reset() {
    *this = NPCBehaviorManager();
}

tsl::ordered_map<std::string, NPCBehaviorManager::LineConfigData> NPCBehaviorManager::ReadPositionTable(
    const NPCBehavior::NPCTimelinePositionTable& table) {
    tsl::ordered_map<std::string, LineConfigData> out;
    if (!table.Data()) return out;
    for (const NPCBehavior::NPCTimelinePosition* row : *table.Data()) {
        if (!row) continue;
        const std::string id = row->TimeLineID() ? row->TimeLineID()->str() : std::string();
        LineConfigData d;
        const auto camera = NpcBehaviorSplit(row->CameraPosition());
        if (camera.size() >= 2) {
            engine::Vector2 p{};
            if (NpcBehaviorNumber(camera[0], p.x) && NpcBehaviorNumber(camera[1], p.y)) {
                d.cameraPosition = p;
                d.setCameraPosition = true;
            } else {
                NpcBehaviorBadPart(id, "CameraPosition");
            }
        }
        const auto pos = NpcBehaviorSplit(row->NpcPosition());
        if (pos.size() > 2) {
            std::vector<std::pair<int32_t, engine::Vector2>> list;
            bool ok = true;
            for (size_t j = 1; j + 1 < pos.size() && ok; j += 3) {
                std::pair<int32_t, engine::Vector2> e{};
                ok = NpcBehaviorNumber(pos[j - 1], e.first) && NpcBehaviorNumber(pos[j], e.second.x) &&
                     NpcBehaviorNumber(pos[j + 1], e.second.y);
                list.push_back(e);
            }
            if (ok) d.npcPosition = std::move(list);
            else NpcBehaviorBadPart(id, "NpcPosition");
        }
        const auto rot = NpcBehaviorSplit(row->NpcRotation());
        if (rot.size() > 1) {
            std::vector<std::pair<int32_t, float>> list;
            bool ok = true;
            for (size_t j = 0; j + 1 < rot.size() && ok; j += 2) {
                std::pair<int32_t, float> e{};
                ok = NpcBehaviorNumber(rot[j], e.first) && NpcBehaviorNumber(rot[j + 1], e.second);
                list.push_back(e);
            }
            if (ok) d.npcRotation = std::move(list);
            else NpcBehaviorBadPart(id, "NpcRotation");
        }
        out[id] = std::move(d);
    }
    return out;
}

void NPCBehaviorManager::LoadTimelineNpcPositionConfig(config::FlatbufferObjManager& manager) {
    _timelineNpcPositionConfig.clear();
    auto table = tables::KeptTable<NPCBehavior::NPCTimelinePositionTable>::Open(manager, kPositionTableLocation);
    if (!table || !table->table) {
        Debug::LogWarning("FlatbufferObjManager.GetObject Warning: NPCBehavior/TimeLineNpcPosition.bin");
        return;
    }
    _timelineNpcPositionConfig = ReadPositionTable(*table->table);
}

void NPCBehaviorManager::SetTimelineNpcPosition(const std::string& name, bool cache) {
    auto it = _timelineNpcPositionConfig.find(name);
    if (it == _timelineNpcPositionConfig.end()) return;
    NpcControllerManager* m = Mgr();
    const LineConfigData& d = it->second;
    for (const auto& [id, p] : d.npcPosition.value_or(decltype(d.npcPosition)::value_type{})) {
        NpcInfo* info = nullptr;
        if (TryGetNpc(id, info)) info->NpcController->set_position({p.x, p.y, 0});
        else if (cache && m) m->AddCacheTimelineNpcPosition(id, p.x, p.y);
    }
    for (const auto& [id, r] : d.npcRotation.value_or(decltype(d.npcRotation)::value_type{})) {
        NpcInfo* info = nullptr;
        if (TryGetNpc(id, info)) info->NpcController->setRotation(r);
        else if (cache && m) m->AddCacheTimelineNpcRotation(id, r);
    }
}

bool NPCBehaviorManager::CacheTimelineNpcPosition(const std::string& name) {
    auto it = _timelineNpcPositionConfig.find(name);
    if (it == _timelineNpcPositionConfig.end()) return false;
    _cacheTimelineName = name;
    NpcControllerManager* m = Mgr();
    if (m) m->ClearCacheTimelineNpcPosition();
    const LineConfigData& d = it->second;
    if (d.setCameraPosition && setCameraPosition) setCameraPosition(d.cameraPosition.x, d.cameraPosition.y);
    if (m) {
        if (d.npcPosition)
            for (const auto& [id, p] : *d.npcPosition) m->AddCacheTimelineNpcPosition(id, p.x, p.y);
        if (d.npcRotation)
            for (const auto& [id, r] : *d.npcRotation) m->AddCacheTimelineNpcRotation(id, r);
    }
    return d.setCameraPosition;
}

void NPCBehaviorManager::ClearCacheTimelineNpcPosition(const std::optional<std::string>& name) {
    if (name != _cacheTimelineName) return;
    if (NpcControllerManager* m = Mgr()) m->ClearCacheTimelineNpcPosition();
    _cacheTimelineName.reset();
}

void NPCBehaviorManager::DelayShowTimelineNpc(float t) {
    NpcControllerManager* m = Mgr();
    if (!m) return;
    for (const auto& info : m->GetAllNpc()) {
        if (!info) continue;
        if (!info->NpcController) break;
        story::NpcController* npc = info->NpcController.get();
        npc->HideNpc(0);
        if (info->coverLogic) info->coverLogic->DelayShow([npc] { npc->ShowNpc(0.2); }, t);
    }
}

NpcControllerManager* NPCBehaviorManager::Mgr() const { return npcManager ? npcManager() : NpcControllerManager::Current(); }

bool NPCBehaviorManager::TryGetNpc(int32_t npcId, NpcInfo*& info) const {
    info = GetNPCInfo(npcId);
    return info && info->NpcController;
}

NpcInfo* NPCBehaviorManager::GetNPCInfo(int32_t npcId) const {
    NpcControllerManager* m = Mgr();
    return m ? m->GetNpcInfo(npcId) : nullptr;
}

void NPCBehaviorManager::RemoveNPC(int32_t npcId, bool force) {
    if (NpcControllerManager* m = Mgr()) m->RemoveNpc(npcId, force);
}

void NPCBehaviorManager::ShowNPC(int32_t npcId) {
    NpcInfo* info = nullptr;
    if (TryGetNpc(npcId, info)) info->NpcController->ShowNpc(0.2);
}

void NPCBehaviorManager::HideNPC(int32_t npcId) {
    NpcInfo* info = nullptr;
    if (TryGetNpc(npcId, info)) info->NpcController->HideNpc(0.2);
}

void NPCBehaviorManager::EnsureNPCAndAsync(int32_t npcId, int32_t state, std::function<void()> complete) {
    if (NpcControllerManager* m = Mgr()) m->EnsureNpcAsync(npcId, state, std::move(complete));
}

void NPCBehaviorManager::ForceNpcStay(int32_t npcId, bool stay) {
    if (NpcControllerManager* m = Mgr()) m->ForceNpcStay(npcId, stay);
}

bool NPCBehaviorManager::IsNpcForceStay(int32_t npcId) const {
    NpcControllerManager* m = Mgr();
    return m && m->IsNpcForceStay(npcId);
}

void NPCBehaviorManager::ForceNpcEnd() {
    if (NpcControllerManager* m = Mgr()) m->ForceNpcEnd();
}

}  // namespace story
