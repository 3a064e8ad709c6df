#pragma once
// The piece producer of a cell: the piece that drops into it from above when
// nothing else can, from the level's fixed drop sequences, the production
// rules, the difficulty drops and the colour weights, in that order.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/items/game_item.h"
#include "match3/items/income_interfaces.h"
#include "match3/level/level_data.h"

namespace Core {

class GameLogicProduceLevel;
class ProduceLogic;

class UpDownProduceMapItem : public MapItem, public IBackgroundItem {
public:
    static std::shared_ptr<UpDownProduceMapItem> getItem(int32_t row, int32_t col,
                                                         const LevelData::Produce* record = nullptr);
    UpDownProduceMapItem();
    ~UpDownProduceMapItem() override;

    // The next piece for the cell above the producer, queued for the stable
    // phase when it acts between moves. Never null while a level runs.
    std::shared_ptr<GameItem> getItem();
    std::shared_ptr<GameItem> produceItem();

    int32_t getHasProduceNum() const { return hasProduceNum; }
    ProduceLogic* GetProduceLogic() const { return produceLogic.get(); }
    // Kept for callers of the older name.
    ProduceLogic* getProduceLogic() const { return produceLogic.get(); }
    int32_t GetGroupId() const { return groupId; }
    bool NeedCreateItemView() const override { return isBuilder; }

    // The icons a builder producer would show for a group rule.
    static std::vector<int32_t> getBuilderItemDataId(const LevelData::GroupRule& rule);

    std::vector<int32_t> produceItems;
    std::vector<LevelData::FixedSequence> fixedSequences;
    // Index into fixedSequences of the first default sequence, or -1.
    int32_t defaultfixedSequences = -1;
    int32_t hasProduceNum = 0;
    bool isBuilder = false;
    std::vector<int32_t> iconIdList;
    int32_t groupId = 0;
    // Data ids queued by the difficulty adjustment; taken from the back, 0 yields nothing.
    std::vector<int32_t> ddaDropList;
    // Per fixed sequence: each item's id (and sub id) repeated count times.
    std::vector<std::vector<int32_t>> randomIdListMap;
    std::vector<std::vector<int32_t>> randomSubIdListMap;

private:
    void build(const LevelData::Produce* record);
    std::shared_ptr<GameItem> fromSequence(int32_t index, int32_t row, int32_t col);
    void countProduced(GameItem* piece, bool inLevelTotal);

    std::unique_ptr<GameLogicProduceLevel> produceLevel_;
    std::unique_ptr<ProduceLogic> produceLogic;
    bool groupCountSkipLogged_ = false;
};

}  // namespace Core
