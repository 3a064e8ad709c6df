#pragma once
// Stand-in for the level record until the level reader lands on main: the
// same names, types and lookups as the real record, the part board set-up reads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match3/logic/row_col.h"

class LevelData {
public:
    using Grid = std::vector<std::vector<int32_t>>;

    struct IdNumItem {
        int32_t id = 0;
        int32_t num = 0;
    };
    struct FixedSequence {
        bool isDefault = false;
    };
    struct Produce {
        int32_t id = 0, row = 0, col = 0;
        int32_t groupId = 0;
    };
    struct RowColIdItem {
        int32_t id = 0, row = 0, col = 0;
    };
    struct Portal {
        int32_t id = 0, row = 0, col = 0, exitRow = 0, exitCol = 0;
        int32_t color = 0;
    };
    struct Shaft {
        int32_t id = 0, row = 0, col = 0, exitRow = 0, exitCol = 0;
    };
    struct IceBullet {
        int32_t id = 0, row = 0, col = 0, color = 0, level = 0;
    };
    struct RandEffect {
        int32_t id = 0, row = 0, col = 0;
        int32_t four = 0, lineCol = 0, lineRow = 0, bomb = 0, five = 0;
        int32_t total = 0;
        static const RandEffect defaultRandEffect;
    };
    struct ProduceNewBalloonData {
        int32_t row = 0, col = 0, groupId = 0;
    };
    class CurtainItemData {
    public:
        int32_t id = 0, row = 0, col = 0;
        std::optional<std::vector<RowCol>> path;
    };

    Grid map;
    Grid item;
    std::vector<Produce> produce;
    Grid stack;
    Grid canCageStack;
    std::vector<Portal> portal;
    std::vector<Shaft> shaft;
    std::vector<RowColIdItem> carpet;
    std::vector<RowColIdItem> fallCollect;
    std::vector<RowColIdItem> ice;
    std::vector<RowColIdItem> dig;
    Grid hBorder;
    Grid vBorder;
    std::vector<IceBullet> iceBullet;
    std::vector<RandEffect> randEffects;
    std::vector<CurtainItemData> curtains;
    std::vector<RowColIdItem> tile;
    std::vector<RowColIdItem> cloud;
    int32_t levelId = 0;
    int32_t seed = 0;
    int32_t originalSeed = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    int32_t steps = 0;
    int32_t originalSteps = 0;
    int32_t levelType = 0;
    std::vector<int32_t> startColorWeights;
    int32_t randomDiamondNum = 0;
    std::vector<ProduceNewBalloonData> produceNewBalloon;
    std::vector<RowColIdItem> ironChain;
    Grid originalItem;

    LevelData() = default;
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    int32_t getMapDataId(int32_t row, int32_t col) const;
    bool isMapExist(int32_t row, int32_t col) const { return getMapDataId(row, col) != 0; }
    int32_t getItemDataId(int32_t row, int32_t col) const;
    int32_t getStackDataId(int32_t row, int32_t col) const;
    int32_t getCanCageStackDataId(int32_t row, int32_t col) const;
    int32_t getHBorderDataId(int32_t row, int32_t col) const;
    int32_t getVBorderDataId(int32_t row, int32_t col) const;
    const Produce* getProduceData(int32_t row, int32_t col) const;
    const Portal* getPortalData(int32_t row, int32_t col) const;
    const Shaft* getShaftData(int32_t row, int32_t col) const;
    const RowColIdItem* getCarpetData(int32_t row, int32_t col) const;
    const RowColIdItem* getFallCollectData(int32_t row, int32_t col) const;
    const RowColIdItem* getIceData(int32_t row, int32_t col) const;
    const RowColIdItem* getDigData(int32_t row, int32_t col) const;
    const IceBullet* getIceBulletData(int32_t row, int32_t col) const;
    CurtainItemData* getCurtainData(int32_t row, int32_t col);
    const RowColIdItem* getTileData(int32_t row, int32_t col) const;
    const RowColIdItem* getCloudData(int32_t row, int32_t col) const;
    const RandEffect* getRandEffectData(int32_t row, int32_t col) const;
    const ProduceNewBalloonData* getProduceNewBalloonData(int32_t row, int32_t col) const;
    const RowColIdItem* getIronChainData(int32_t row, int32_t col) const;
    void Reset();
};
