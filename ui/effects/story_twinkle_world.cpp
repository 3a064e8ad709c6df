/*
 * Serves the twinkle control from the scene, its tables and its data, with the scene pointer as
 * the running switch. Once Stop has cleared it, lookups give null, nullopt or 0, while the
 * listener calls still reach the data, so a listener can be removed after the stop.
 */
#include "ui/effects/story_twinkle_world.h"

#include "engine/game_object.h"
#include "tables/fid_math.h"



::TwinkleAttachment* StoryTwinkleWorld::GetTwinkleAttachment(int64_t fid, bool add) {
    if (_scene == nullptr) return nullptr;
    storyworld::Attachment* a = _scene->GetFssAttachmentById(fid);
    // An attachment with another Fid counts as not placed, so a different style is never handed
    // out.
    if (a == nullptr || a->Fid != fid) return nullptr;
    auto* twinkle = a->gameObject()->GetComponent<StoryTwinkleAttachment>();
    if (twinkle == nullptr && add) twinkle = a->gameObject()->AddComponent<StoryTwinkleAttachment>();
    return twinkle;
}

std::optional<storyworld::FidStruct> StoryTwinkleWorld::GetFidStruct(int64_t fid) const {
    if (_scene == nullptr) return std::nullopt;
    const storyworld::IsometricAreaTable* t = _table->Item(tables::fid::AreaOf(fid));
    return t == nullptr ? std::nullopt : t->GetFidInfo(fid);
}

int64_t StoryTwinkleWorld::GetFnProperty(int32_t area, int32_t node, storyworld::FnPropertyType type) const {
    return _scene == nullptr ? 0 : _data->GetFnProperty(area, node, type);
}

int StoryTwinkleWorld::AddEndPatchLoadListener(std::function<void(int32_t)> listener) {
    return _data->AddEndPatchLoadListener(std::move(listener));
}

void StoryTwinkleWorld::RemoveEndPatchLoadListener(int id) { _data->RemoveEndPatchLoadListener(id); }


