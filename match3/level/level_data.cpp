#include "match3/level/level_data.h"

namespace {
int32_t At(const LevelData::Grid& g, int32_t row, int32_t col) {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= g.size()) return 0;
    const auto& r = g[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : 0;
}
template <class T>
auto* First(T& list, int32_t row, int32_t col) {
    for (auto& e : list)
        if (e.row == row && e.col == col) return &e;
    return static_cast<decltype(&list[0])>(nullptr);
}
}  // namespace

const LevelData::RandEffect LevelData::RandEffect::defaultRandEffect{0, 0, 0, 1, 1, 1, 1, 1, 5};

int32_t LevelData::getMapDataId(int32_t r, int32_t c) const { return At(map, r, c); }
int32_t LevelData::getItemDataId(int32_t r, int32_t c) const { return At(item, r, c); }
int32_t LevelData::getStackDataId(int32_t r, int32_t c) const { return At(stack, r, c); }
int32_t LevelData::getCanCageStackDataId(int32_t r, int32_t c) const { return At(canCageStack, r, c); }
int32_t LevelData::getHBorderDataId(int32_t r, int32_t c) const { return At(hBorder, r, c); }
int32_t LevelData::getVBorderDataId(int32_t r, int32_t c) const { return At(vBorder, r, c); }
const LevelData::Produce* LevelData::getProduceData(int32_t r, int32_t c) const { return First(produce, r, c); }
const LevelData::Portal* LevelData::getPortalData(int32_t r, int32_t c) const { return First(portal, r, c); }
const LevelData::Shaft* LevelData::getShaftData(int32_t r, int32_t c) const { return First(shaft, r, c); }
const LevelData::RowColIdItem* LevelData::getCarpetData(int32_t r, int32_t c) const { return First(carpet, r, c); }
const LevelData::RowColIdItem* LevelData::getFallCollectData(int32_t r, int32_t c) const {
    return First(fallCollect, r, c);
}
const LevelData::RowColIdItem* LevelData::getIceData(int32_t r, int32_t c) const { return First(ice, r, c); }
const LevelData::RowColIdItem* LevelData::getDigData(int32_t r, int32_t c) const { return First(dig, r, c); }
const LevelData::IceBullet* LevelData::getIceBulletData(int32_t r, int32_t c) const { return First(iceBullet, r, c); }
LevelData::CurtainItemData* LevelData::getCurtainData(int32_t r, int32_t c) {
    for (size_t i = 0; i < curtains.size(); ++i)
        if (curtains[i].row == r && curtains[i].col == c) {
            curtains[i].id = static_cast<int32_t>(i);
            return &curtains[i];
        }
    return nullptr;
}
const LevelData::RowColIdItem* LevelData::getTileData(int32_t r, int32_t c) const { return First(tile, r, c); }
const LevelData::RowColIdItem* LevelData::getCloudData(int32_t r, int32_t c) const { return First(cloud, r, c); }
const LevelData::RandEffect* LevelData::getRandEffectData(int32_t r, int32_t c) const {
    const RandEffect* e = First(randEffects, r, c);
    return e != nullptr ? e : &RandEffect::defaultRandEffect;
}
const LevelData::ProduceNewBalloonData* LevelData::getProduceNewBalloonData(int32_t r, int32_t c) const {
    return First(produceNewBalloon, r, c);
}
const LevelData::RowColIdItem* LevelData::getIronChainData(int32_t r, int32_t c) const {
    return First(ironChain, r, c);
}
void LevelData::Reset() {
    steps = originalSteps;
    seed = originalSeed;
    if (!originalItem.empty()) item = originalItem;
}
