/*
 * Copies one parsed configuration record into process-wide static values, and puts those values
 * back to their defaults for tests. Init may run again with a later record: it overwrites the
 * single values and the detail levels, but leaves the fall times alone once they are built. The
 * statics carry no lock, so Init must not overlap with readers on another thread. A new value
 * needs a declaration with its default, a copy in Init and a matching line in ResetForTest.
 */
#include "match3/config/game_config.h"

namespace Core {

// root must not be null, because its fields are read without a check. It has to stay valid for as
// long as table is used, which is why the shared buffer is handed over together with it.
void GameConfig::Init(const MatchGameCore::GameConfigTable* root, std::shared_ptr<const std::vector<uint8_t>> bytes) {
    table = root;
    // This assignment may free the previous buffer. table already points at the new record by
    // then, so it is not left pointing into freed bytes.
    tableBytes = std::move(bytes);
    // The fall times are built once per process: a later build keeps those of the first.
    if (!FallActionFramesArrayBuilt) {
        // A separate flag is needed because the array starts out with usable defaults, so its
        // contents cannot tell whether a table has been read yet.
        FallActionFramesArrayBuilt = true;
        FallActionFramesArray = {root->FallActionFrames1(), root->FallActionFrames2(), root->FallActionFrames3(),
                                 root->FallActionFrames4(), root->FallActionFrames5(), root->FallActionFrames6(),
                                 root->FallActionFrames7(), root->FallActionFrames8(), root->FallActionFrames9()};
    }
    ColorMatchFallForbidTime = root->ColorMatchFallForbidTime();
    EffectGenFallForbidTime = root->EffectGenFallForbidTime();
    EffectGenDelayTime = root->EffectGenDelayTime();
    ButterFlyGenDelayTime = root->ButterFlyGenDelayTime();
    FourFourDelayTime = root->FourFourDelayTime();
    FourFourFallForbidTime = root->FourFourFallForbidTime();
    // Row and column values are copied independently; neither is derived from the other, so tuning
    // one direction leaves the other as it was.
    LineDelayTimeRow = root->LineDelayTimeRow();
    LineFallForbidTimeRow = root->LineFallForbidTimeRow();
    LineDelayTimeCol = root->LineDelayTimeCol();
    LineFallForbidTimeCol = root->LineFallForbidTimeCol();
    FourLineDelayTimeRow = root->FourLineDelayTimeRow();
    FourLineFallForbidTimeRow = root->FourLineFallForbidTimeRow();
    FourLineDelayTimeCol = root->FourLineDelayTimeCol();
    FourLineFallForbidTimeCol = root->FourLineFallForbidTimeCol();
    BombFourDelayTime = root->BombFourDelayTime();
    BombFourFallForbidTime = root->BombFourFallForbidTime();
    LineLineBoomDelayTime = root->LineLineBoomDelayTime();
    LineLineDelayTimeRow = root->LineLineDelayTimeRow();
    LineLineFallForbidTimeRow = root->LineLineFallForbidTimeRow();
    LineLineDelayTimeCol = root->LineLineDelayTimeCol();
    LineLineFallForbidTimeCol = root->LineLineFallForbidTimeCol();
    BombLineDelayTime = root->BombLineDelayTime();
    BombLineFallForbidTimeRow = root->BombLineFallForbidTimeRow();
    BombLineFallForbidTimeCol = root->BombLineFallForbidTimeCol();
    BombBombDelayTime = root->BombBombDelayTime();
    BombBombFallForbidTime = root->BombBombFallForbidTime();
    BombBombAniTime = root->BombBombAniTime();
    BombFourAniTime = root->BombFourAniTime();
    BombLineAniTime = root->BombLineAniTime();
    FourFourAniTime = root->FourFourAniTime();
    FourLineAniTime = root->FourLineAniTime();
    LineLineAniTime = root->LineLineAniTime();
    EffectSwapDelayTime = root->EffectSwapDelayTime();
    ButterflyItemForbidFallSubTime = root->ButterflyItemForbidFallSubTime();
    CoinItemDestoryedDelayTime = root->CoinItemDestoryedDelayTime();
    StreetLampItemActivedDelayTime = root->StreetLampItemActivedDelayTime();
    PostSuccessStateGenEffectItemDelayTime = root->PostSuccessStateGenEffectItemDelayTime();
    PostSuccessStateHitEffectItemDelayTime = root->PostSuccessStateHitEffectItemDelayTime();
    BallonChainDestroyDelayTime = root->BallonChainDestroyDelayTime();
    MilkBoxItemHitCollectDelayTime = root->MilkBoxItemHitCollectDelayTime();
    GiftBoxHitCollectDelayTime = root->GiftBoxHitCollectDelayTime();
    RakeHitedItemDelayTime = root->RakeHitedItemDelayTime();
    RakeFobiddenFallDelayTime = root->RakeFobiddenFallDelayTime();
    CurtainCollectCoinAniTime = root->CurtainCollectCoinAniTime();
    CurtainCollectMilkBoxAniTime = root->CurtainCollectMilkBoxAniTime();
    GloveSwapItemDelayTime = root->GloveSwapItemDelayTime();
    MatchItemDestroyViewFrames = root->MatchItemDestroyViewFrames();
    ReduceRate = root->ReduceRate();
    RefreshItemDuration = root->RefreshItemDuration();
    ResetWeight = root->ResetWeight();
    GloveViewMoveDataT = root->GloveViewMoveDataT();
    GloveViewMoveDataDur = root->GloveViewMoveDataDur();
    GloveViewMoveDataRemove = root->GloveViewMoveDataRemove();
    // The list is replaced whole, in the order Lod1, Lod2, Lod3 whatever their values. It is empty
    // until the first Init, so a reader cannot count on three entries.
    LodLevels = {root->Lod1(), root->Lod2(), root->Lod3()};
}

float GameConfig::FallActionFrames(int32_t cellIndex) {
    // Clamping both ends keeps the array access in range. With the default times, index -1 gives
    // 0.1 and index 12 is read as 8 and gives 0.05; a three-cell fall takes 0.1 + 0.085 + 0.075 =
    // 0.26 seconds.
    if (cellIndex < 0) cellIndex = 0;
    if (cellIndex > 8) cellIndex = 8;
    return FallActionFramesArray[static_cast<size_t>(cellIndex)];
}

void GameConfig::ResetForTest() {
    // The raw pointer is cleared before the buffer is released, so it does not outlive the bytes.
    // Other holders of the shared buffer keep it alive.
    table = nullptr;
    tableBytes.reset();
    FallActionFramesArray = DefaultFallActionFrames;
    // Clearing the flag lets the next Init read the fall times from its own table again; otherwise
    // a test would run on the defaults restored just above.
    FallActionFramesArrayBuilt = false;
    ColorMatchFallForbidTime = 0.0f;
    EffectGenFallForbidTime = 0.0f;
    EffectGenDelayTime = 0.0f;
    ButterFlyGenDelayTime = 0.0f;
    FourFourDelayTime = 0.0f;
    FourFourFallForbidTime = 0.0f;
    LineDelayTimeRow = 0.0f;
    LineFallForbidTimeRow = 0.0f;
    LineDelayTimeCol = 0.0f;
    LineFallForbidTimeCol = 0.0f;
    FourLineDelayTimeRow = 0.0f;
    FourLineFallForbidTimeRow = 0.0f;
    FourLineDelayTimeCol = 0.0f;
    FourLineFallForbidTimeCol = 0.0f;
    BombFourDelayTime = 0.0f;
    BombFourFallForbidTime = 0.0f;
    LineLineBoomDelayTime = 0.0f;
    LineLineDelayTimeRow = 0.0f;
    LineLineFallForbidTimeRow = 0.0f;
    LineLineDelayTimeCol = 0.0f;
    LineLineFallForbidTimeCol = 0.0f;
    BombLineDelayTime = 0.0f;
    BombLineFallForbidTimeRow = 0.0f;
    BombLineFallForbidTimeCol = 0.0f;
    BombBombDelayTime = 0.0f;
    BombBombFallForbidTime = 0.0f;
    BombBombAniTime = 0.0f;
    BombFourAniTime = 0.0f;
    BombLineAniTime = 0.0f;
    FourFourAniTime = 0.0f;
    FourLineAniTime = 0.0f;
    LineLineAniTime = 0.0f;
    EffectSwapDelayTime = 0.0f;
    ButterflyItemForbidFallSubTime = 0.0f;
    CoinItemDestoryedDelayTime = 0.0f;
    StreetLampItemActivedDelayTime = 0.0f;
    PostSuccessStateGenEffectItemDelayTime = 0.0f;
    PostSuccessStateHitEffectItemDelayTime = 0.0f;
    BallonChainDestroyDelayTime = 0.0f;
    MilkBoxItemHitCollectDelayTime = 0.0f;
    GiftBoxHitCollectDelayTime = 0.0f;
    RakeHitedItemDelayTime = 0.0f;
    RakeFobiddenFallDelayTime = 0.0f;
    CurtainCollectCoinAniTime = 0.0f;
    CurtainCollectMilkBoxAniTime = 0.0f;
    GloveSwapItemDelayTime = 0.0f;
    MatchItemDestroyViewFrames = 0.0f;
    ReduceRate = 0.0f;
    // Unlike the neighbouring floats, this one has a default other than zero, which must match the
    // initial value in the class.
    RefreshItemDuration = DefaultRefreshItemDuration;
    ResetWeight = false;
    GloveViewMoveDataT = 0.0f;
    GloveViewMoveDataDur = 0.0f;
    GloveViewMoveDataRemove = 0.0f;
    LodLevels.clear();
}

}  // namespace Core
