#pragma once
// The engine's timing and tuning values, copied out of the "GameConfig" table
// at each configuration build so that timed steps never read the buffer.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "match3/config/game_config_table_generated.h"
#include "match3/core/game_status.h"

namespace Core {

class GameConfig {
public:
    // The root record last filled from, with the bytes it lives in.
    static inline const MatchGameCore::GameConfigTable* table = nullptr;
    static inline std::shared_ptr<const std::vector<uint8_t>> tableBytes;

    // Seconds per cell of one fall, cells 1 to 9 (later cells take the ninth).
    // Taken from the table at every build; these values serve until the first.
    static constexpr std::array<float, 9> DefaultFallActionFrames = {0.1f,  0.085f, 0.075f, 0.065f, 0.06f,
                                                                    0.055f, 0.05f,  0.05f,  0.05f};
    static constexpr float DefaultRefreshItemDuration = 0.3f;
    static inline std::array<float, 9> FallActionFramesArray = DefaultFallActionFrames;
    static inline bool FallActionFramesArrayBuilt = false;

    static inline float ColorMatchFallForbidTime = 0.0f;
    static inline float EffectGenFallForbidTime = 0.0f;
    static inline float EffectGenDelayTime = 0.0f;
    static inline float ButterFlyGenDelayTime = 0.0f;
    static inline float FourFourDelayTime = 0.0f;
    static inline float FourFourFallForbidTime = 0.0f;
    static inline float LineDelayTimeRow = 0.0f;
    static inline float LineFallForbidTimeRow = 0.0f;
    static inline float LineDelayTimeCol = 0.0f;
    static inline float LineFallForbidTimeCol = 0.0f;
    static inline float FourLineDelayTimeRow = 0.0f;
    static inline float FourLineFallForbidTimeRow = 0.0f;
    static inline float FourLineDelayTimeCol = 0.0f;
    static inline float FourLineFallForbidTimeCol = 0.0f;
    static inline float BombFourDelayTime = 0.0f;
    static inline float BombFourFallForbidTime = 0.0f;
    static inline float LineLineBoomDelayTime = 0.0f;
    static inline float LineLineDelayTimeRow = 0.0f;
    static inline float LineLineFallForbidTimeRow = 0.0f;
    static inline float LineLineDelayTimeCol = 0.0f;
    static inline float LineLineFallForbidTimeCol = 0.0f;
    static inline float BombLineDelayTime = 0.0f;
    static inline float BombLineFallForbidTimeRow = 0.0f;
    static inline float BombLineFallForbidTimeCol = 0.0f;
    static inline float BombBombDelayTime = 0.0f;
    static inline float BombBombFallForbidTime = 0.0f;
    static inline float BombBombAniTime = 0.0f;
    static inline float BombFourAniTime = 0.0f;
    static inline float BombLineAniTime = 0.0f;
    static inline float FourFourAniTime = 0.0f;
    static inline float FourLineAniTime = 0.0f;
    static inline float LineLineAniTime = 0.0f;
    static inline float EffectSwapDelayTime = 0.0f;
    static inline float ButterflyItemForbidFallSubTime = 0.0f;
    static inline float CoinItemDestoryedDelayTime = 0.0f;
    static inline float StreetLampItemActivedDelayTime = 0.0f;
    static inline float PostSuccessStateGenEffectItemDelayTime = 0.0f;
    static inline float PostSuccessStateHitEffectItemDelayTime = 0.0f;
    static inline float BallonChainDestroyDelayTime = 0.0f;
    static inline float MilkBoxItemHitCollectDelayTime = 0.0f;
    static inline float GiftBoxHitCollectDelayTime = 0.0f;
    static inline float RakeHitedItemDelayTime = 0.0f;
    static inline float RakeFobiddenFallDelayTime = 0.0f;
    static inline float CurtainCollectCoinAniTime = 0.0f;
    static inline float CurtainCollectMilkBoxAniTime = 0.0f;
    static inline float GloveSwapItemDelayTime = 0.0f;
    static inline float MatchItemDestroyViewFrames = 0.0f;
    static inline float ReduceRate = 0.0f;
    static inline float RefreshItemDuration = DefaultRefreshItemDuration;
    static inline bool ResetWeight = false;
    static inline float GloveViewMoveDataT = 0.0f;
    static inline float GloveViewMoveDataDur = 0.0f;
    static inline float GloveViewMoveDataRemove = 0.0f;

    // Effect counts at which the view lowers its effect detail.
    static inline std::vector<int32_t> LodLevels;

    static void Init(const MatchGameCore::GameConfigTable* root, std::shared_ptr<const std::vector<uint8_t>> bytes);
    // Seconds for the n-th cell (from 0) of an uninterrupted fall.
    static float FallActionFrames(int32_t cellIndex);

    // Test support: forget everything, the fall times included.
    static void ResetForTest();
};

}  // namespace Core
