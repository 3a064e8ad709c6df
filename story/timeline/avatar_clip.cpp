/*
 * Turns avatar clips into events on the bus. The reader fills a clip's template, the clip names
 * the assets to load, and CreatePlayable copies the template into a behaviour for one graph. When
 * the clip starts, that behaviour registers a stop handler, may place an effect at the character
 * and raises the change. Handler and behaviour share one link whose armed flag decides whether the
 * stop may still raise the return, so either side can end the wait without knowing if the other
 * still exists.
 */
#include "story/timeline/avatar_clip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/debug.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/world/table_batch_npc_data.h"

namespace story {

namespace {

using AvatarEv = Core::Event::GameEventDef;

void AvatarRaise(const AvatarStopLink& v, bool isMoveCamera, bool needToScreen) {
    Core::Event::EventManager::Instance()->DispatchEvent(AvatarEv::AvatarChange, v.avatarId, v.isRecordChange,
                                                         isMoveCamera, needToScreen);
}

}  // namespace

void AvatarStopHandler::operator()(engine::PlayableDirector*, bool, TimelineStopReason) const {
    if (!link || !link->armed) return;
    // Cleared before the event goes out, so an observer that causes another stop cannot make this
    // link raise a second return.
    link->armed = false;
    if (!link->isRecordChange && link->returnAvatar)
        Core::Event::EventManager::Instance()->DispatchEvent(AvatarEv::AvatarChangeReturn, link->avatarId);
    // The player runs a copy of its handlers: leaving the list here is safe.
    if (TimelineManager* manager = TimelineManager::Existing()) {
        auto& handlers = manager->OnStopEvent;
        // A copy of its own keeps the link alive and comparable while remove_if moves the stored
        // handlers about.
        const auto mine = link;
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [&](const TimelineManager::StopCallback& cb) {
                                          const auto* h = cb.target<AvatarStopHandler>();
                                          return h && h->link == mine;
                                      }),
                       handlers.end());
    }
}

// Copies the settings but not the link, the director or the effect object: a copy begins
// unsubscribed and does not destroy an effect it did not create.
AvatarBehaviour::AvatarBehaviour(const AvatarBehaviour& o)
    : engine::PlayableBehaviour(o),
      avatarId(o.avatarId),
      isRecordChange(o.isRecordChange),
      haveEffect(o.haveEffect),
      needToScreen(o.needToScreen),
      isMoveCamera(o.isMoveCamera),
      returnAvatar(o.returnAvatar),
      effectTemplate(o.effectTemplate),
      _timeLineInstanceId(o._timeLineInstanceId) {}

// A director that no longer plays means its stop is under way, so the link stays armed and the
// handler can still raise the return after this behaviour is gone.
AvatarBehaviour::~AvatarBehaviour() {
    // Torn down outside its director's stop: the stop this handler waits for belongs to no live graph.
    if (_link && (!_director || _director->isPlaying())) _link->armed = false;
    // A destructor is noexcept by default, so an exception that left it would end the program.
    try {
        // A recorded change holds after the cut-scene, skipped or not.
        if (isRecordChange && engine::Application::isPlaying()) RaiseChange();
        if (haveEffect && _effectObj) engine::Object::Destroy(_effectObj);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("avatar clip teardown: ") + e.what());
    }
    _effectObj = nullptr;
    effectTemplate = nullptr;
}

void AvatarBehaviour::RaiseChange() const {
    AvatarStopLink v{avatarId, isRecordChange, returnAvatar, true};
    AvatarRaise(v, isMoveCamera, needToScreen);
}

// Registers a handler for the coming stop. After a scrub the clip starts again with its handler
// still listed and returns early; once the handler has run, its link is disarmed and a new one is
// made.
void AvatarBehaviour::Subscribe(TimelineManager& manager) {
    // A handler that is still waiting is not added again: it runs once per cut-scene.
    if (_link && _link->armed) {
        for (const auto& cb : manager.OnStopEvent) {
            const auto* h = cb.target<AvatarStopHandler>();
            if (h && h->link == _link) return;
        }
    }
    _link = std::make_shared<AvatarStopLink>(AvatarStopLink{avatarId, isRecordChange, returnAvatar, true});
    manager.OnStopEvent.push_back(AvatarStopHandler{_link});
}

void AvatarBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || !playable.director) return;
    _director = playable.director;
    if (TimelineManager* manager = TimelineManager::Existing()) Subscribe(*manager);
    storyworld::TableBatchNpcData* table = AvatarClip::NpcTable ? AvatarClip::NpcTable() : nullptr;
    // The effect object is kept from the first start, so a restart adds no second one.
    if (haveEffect && table && !_effectObj) {
        const std::string effect = table->GetEffectNameByAvatarId(avatarId);
        AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
        // Only a key that the pack holds is asked for; otherwise the request is null and the
        // change goes out without an effect.
        engine::AssetRequestPtr request = pack && !effect.empty() && pack->ContainsKey(effect) ? pack->Get(effect, false) : nullptr;
        effectTemplate = request ? dynamic_cast<const engine::GameObject*>(request->asset()) : nullptr;
        NpcControllerManager* npcs = NpcControllerManager::Current();
        NpcInfo* npc = npcs ? npcs->GetNpcInfo(table->GetNpcIdByAvatarId(avatarId)) : nullptr;
        if (effectTemplate && npc && npc->NpcController) {
            _effectObj = engine::Instantiate(effectTemplate, nullptr);
            if (_effectObj) _effectObj->transform()->SetPosition(npc->NpcController->position());
        }
    }
    RaiseChange();
}

std::function<storyworld::TableBatchNpcData*()> AvatarClip::NpcTable = []() -> storyworld::TableBatchNpcData* {
    NpcControllerManager* npcs = NpcControllerManager::Current();
    return npcs ? npcs->NpcTable() : nullptr;
};

// Adds the effect key, then the prefab key, leaving out empty names: avatar 42 with both set gives
// Sparkle, then NPC1_Summer. Without a table nothing is added.
Framework::Tasks::Task<void> AvatarClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    storyworld::TableBatchNpcData* table = NpcTable ? NpcTable() : nullptr;
    if (!table) return {};
    std::string effect = table->GetEffectNameByAvatarId(template_.avatarId);
    if (!effect.empty()) keys.push_back(std::move(effect));
    std::string prefab = table->GetNpcPrefabByAvatarId(template_.avatarId);
    if (!prefab.empty()) keys.push_back(std::move(prefab));
    return {};
}

std::shared_ptr<engine::Playable> AvatarClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<AvatarBehaviour>(template_);
    // OnBehaviourPlay finds the request pack by this id, so it must be set before the graph can
    // play.
    b->SetTimelineInstanceId(GetTimelineInstanceId());
    return graph.Create(b);
}

void RegisterAvatarClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["AvatarTrack"] = [] { return std::make_shared<AvatarTrack>(); };
    kinds.clips["AvatarClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<AvatarClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        AvatarBehaviour& b = clip->template_;
        // An absent id becomes 0, which CheckIsEmptyClip takes for an empty clip.
        b.avatarId = TimelineReaderInt(t, "avatarId", 0);
        b.isRecordChange = TimelineReaderBool(t, "isRecordChange", false);
        b.haveEffect = TimelineReaderBool(t, "haveEffect", false);
        b.needToScreen = TimelineReaderBool(t, "needToScreen", false);
        b.isMoveCamera = TimelineReaderBool(t, "isMoveCamera", false);
        b.returnAvatar = TimelineReaderBool(t, "returnAvatar", false);
        return clip;
    };
}

}  // namespace story
