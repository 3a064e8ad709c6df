#pragma once
// The key-frame tables of the match-3 view: the force animations of the nine
// special-effect ring maps (filled at each configuration load) and the
// built-in animations (border shake, swap hint, destroy), plus builders of
// fresh pooled animations (landing squash, fades, hint glow and wobble).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/core/hit_property.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/swap_tip.h"

namespace Core {

using KeyFrameMap = std::map<int32_t, std::shared_ptr<KeyFrameArray>>;

class KeyFrameDataConfig {
public:
    // The nine force maps, by position code.
    static KeyFrameMap BombBombRingForceAnim;
    static KeyFrameMap BombFourRingForceAnim;
    static KeyFrameMap BombRingForceAnim;
    static KeyFrameMap FourFourRingForceAnim;
    static KeyFrameMap FourRingForceAnim;
    static KeyFrameMap RowColumnRingForceAnim;
    static KeyFrameMap LineForceAnim;
    static KeyFrameMap FiveFiveRingForceAnim;
    static KeyFrameMap LineAroundRingForceAnim;

    // For each record in order: map[record's Key] = its frames; other keys stay.
    template <class Record>
    static void InitRingForceAnim(KeyFrameMap& map, const std::vector<Record>& records) {
        std::lock_guard<std::mutex> g(lock());
        for (const Record& r : records) map[r.Key()] = OneKeyFrameData::DeserializeArr(r);
    }
    // Empties the nine force maps (a configuration rebuild refills them whole).
    static void ClearRingForceAnims();
    // A force animation, or null.
    static std::shared_ptr<KeyFrameArray> GetForceAnim(const KeyFrameMap& map, int32_t key);

    // The built-in tables, built on first use; their frames belong to them.
    static const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& SwapTipItemAnimFrames();
    static const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& GameItemDestroyAnim();
    static const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& GameBorderItemShakeAnim();
    static std::shared_ptr<KeyFrameArray> GenMoveBorderAni(MoveDirection direction);
    static std::shared_ptr<KeyFrameArray> GenSwapTipAnimFrames(SwapTipDirection direction);

    // Frames for a player. The landing squash and the fades are shared
    // read-only builds kept by their arguments (prepared, not pooled); the
    // others are fresh pooled frames for the player to consume.
    static std::shared_ptr<KeyFrameArray> GetNewGameItemShakeAnim(float oriScaleX, float oriScaleY);
    static std::shared_ptr<KeyFrameArray> GetNewGameItemShakeAnimSetScale(float maxScale, float oriScaleX,
                                                                          float oriScaleY);
    static std::shared_ptr<KeyFrameArray> GetSwapLightItemAni();
    static std::shared_ptr<KeyFrameArray> getSwapRotateTip();
    static std::shared_ptr<KeyFrameArray> GetGameItemFadeOutAni(float durationTime, float endScaleX, float endScaleY);
    static std::shared_ptr<KeyFrameArray> GetGameItemFadeInAni(float durationTime, float endScaleX, float endScaleY,
                                                               bool isToHiddenMap);
    static std::shared_ptr<KeyFrameArray> NewGetGameItemFadeInAni(float durationTime, float endScaleX,
                                                                  float endScaleY, bool isToHiddenMap);

private:
    static std::mutex& lock();
};

}  // namespace Core
