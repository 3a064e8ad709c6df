/*
 * Keeps one highlighted node and one group of attachments, and switches their blinking on and off
 * through the world. Opening a node stores its area and number; Update then re-reads that node's
 * style every half second through Refresh. _curFId is the furniture being followed, and _preFId
 * the one last switched on, which stops Refresh from switching it on twice. A group can be opened
 * at once or held until the next patch load ends.
 */
#include "ui/effects/furniture_twinkle_control.h"

#include "engine/time.h"

using storyworld::FnPropertyType;

void FurnitureTwinkleControl::OpenFurnitureTwinkle(int64_t fnId) {
    if (_curFId > 0) {
        if (World != nullptr)
            if (TwinkleAttachment* t = World->GetTwinkleAttachment(_curFId, false)) t->SetRendererCannotTwinkle();
        // Forgetting the last id lets Refresh switch the same furniture on again when it is
        // reopened.
        _preFId = 0;
    }
    _curFId = fnId;
    // Area and node are decimal digit groups of the id: 3001200000 gives area 3 and node 12.
    areaId = static_cast<int32_t>(fnId / 1000000000 % 100);
    fn = static_cast<int32_t>(fnId / 100000 % 1000);
    _time = 0;
    Refresh();
}

void FurnitureTwinkleControl::Refresh() {
    if (World == nullptr || !World->IsRunning()) return;
    const int64_t fid = World->GetFnProperty(areaId, fn, FnPropertyType::Style);
    TwinkleAttachment* t = World->GetTwinkleAttachment(fid, true);
    // Leaving before the ids change keeps the highlight pending, so a later refresh tries again
    // once the object exists.
    if (t == nullptr) return;
    _curFId = fid;
    if (fid < 1 || fid == _preFId) return;
    t->GetRenderer();
    t->SetRendererCanTwinkle();
    _preFId = fid;
}

void FurnitureTwinkleControl::Update() {
    if (_curFId < 1) return;
    if (World == nullptr || !World->IsRunning()) {
        CloseFurnitureTwinkle();
        return;
    }
    _time += engine::Time::deltaTime();
    if (_time >= 0.5f) {
        _time = 0;
        Refresh();
    }
}

void FurnitureTwinkleControl::CloseFurnitureTwinkle() {
    // Once the world has stopped, attachments are left alone and only the state below is reset.
    if (_curFId >= 1 && World != nullptr && World->IsRunning())
        if (TwinkleAttachment* t = World->GetTwinkleAttachment(_curFId, false)) t->SetRendererCannotTwinkle();
    _time = 0;
    _curFId = 0;
    areaId = 0;
    fn = 0;
    _preFId = 0;
}

void FurnitureTwinkleControl::AddGroupFid(int64_t fid) {
    if (World == nullptr) return;
    const std::optional<storyworld::FidStruct> record = World->GetFidStruct(fid);
    if (!record) return;
    // The group blinks whatever style the node has now, which may differ from the fid passed in.
    const int64_t style = World->GetFnProperty(record->AreaId, record->FNodeId, FnPropertyType::Style);
    TwinkleAttachment* t = World->GetTwinkleAttachment(style, true);
    if (t == nullptr) return;
    _twinkleGroup.push_back(t);
    t->GetRenderer();
    t->SetRendererCanTwinkle();
}

void FurnitureTwinkleControl::OpenFurnitureGroupTwinkle(std::span<const int64_t> fids) {
    for (int64_t fid : fids) AddGroupFid(fid);
}

void FurnitureTwinkleControl::OpenFurnitureGroupTwinkleAfterEndPatchLoadAsset(std::vector<int64_t> fids) {
    if (World == nullptr) return;
    // A new request replaces the one still waiting, so at most one listener is registered.
    if (listener_ != 0) World->RemoveEndPatchLoadListener(listener_);
    curNeedTwinkleFIds = std::move(fids);
    listener_ = World->AddEndPatchLoadListener([this](int32_t) {
        if (World != nullptr) World->RemoveEndPatchLoadListener(listener_);
        listener_ = 0;
        std::vector<int64_t> fids = std::move(curNeedTwinkleFIds);
        curNeedTwinkleFIds.clear();
        OpenFurnitureGroupTwinkle(fids);
    });
}

void FurnitureTwinkleControl::CloseFurnitureGroupTwinkle() {
    for (TwinkleAttachment* t : _twinkleGroup) t->SetRendererCannotTwinkle();
    _twinkleGroup.clear();
}

FurnitureTwinkleControl::~FurnitureTwinkleControl() {
    // The comparison leaves a different control's installation untouched.
    if (Installed == this) Installed = nullptr;
}

void FurnitureTwinkleControl::OnDestroy() {
    if (Installed == this) Installed = nullptr;
    CloseFurnitureTwinkle();
    CloseFurnitureGroupTwinkle();
    if (listener_ != 0 && World != nullptr) World->RemoveEndPatchLoadListener(listener_);
    listener_ = 0;
}
