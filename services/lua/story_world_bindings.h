#pragma once
// The story world's host as the scripts reach it ("IsometricWorldBehavior"
// with its static Root). The world side implements the host and sets Root
// while it lives; without one, Root is nil.

#include <cstdint>
#include <functional>
#include <vector>

#include "services/lua/binding/lua_env.h"

class IStoryWorldLua {
public:
    virtual ~IStoryWorldLua() = default;
    static inline IStoryWorldLua* Root = nullptr;

    virtual void SwitchWorld(int32_t worldId) = 0;
    virtual void PlayBGM() = 0;
    virtual bool IsLoading() const = 0;
    virtual void SkipCurTask() = 0;
    virtual int64_t GetCurFnPropertyForPreview(int32_t areaId, int32_t fnIndex) const = 0;
    virtual int64_t GetCurrentFidByFid(int64_t fid) const = 0;
    virtual void ChangeFurnitureState(int64_t fid) = 0;
    virtual void DeleteFurnitureState(int64_t fid) = 0;
    virtual void ChangePreviewFurnitureProperty(int32_t areaId, int32_t fnIndex, int64_t fid, bool isPreview) = 0;
    virtual void ApplyFid(int64_t fid) = 0;
    virtual bool CheckIsMutexFur(int64_t fid) const = 0;
    virtual std::vector<int64_t> GetMutexKeyArrayByFid(int64_t fid) const = 0;
    virtual void SavePreSelectResultForPreview(int64_t fid) = 0;
    virtual bool IsUnLock4Preview(int32_t areaId) const = 0;
    virtual void MoveToPreviewPos(int32_t rewardFurnitureId, std::function<void()> finished) = 0;
    virtual void EnableTapInteract() = 0;
    virtual void DisableTapInteract() = 0;
    // The characters' fades and visibility; nothing in a branch room.
    virtual void HideAllNPC() = 0;
    virtual void ShowAllNPC() = 0;
    virtual void HideAllNPCFast() = 0;
    virtual void ShowAllNPCFast() = 0;
    virtual void ShowAllNPCButHide(const std::vector<int32_t>& npcIds) = 0;
    virtual bool HasLongTapFurnitureHelper() const = 0;
    virtual int32_t WorldId() const = 0;
    virtual int32_t RoomId() const = 0;
    virtual int32_t TargetTaskWorldAreaId() const = 0;
};

void InstallStoryWorldBindings(Lua::Env& env);
