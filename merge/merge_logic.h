#pragma once
// The board's rules as systems, run by the board update in a fixed order,
// each over the items of its groups.

#include <cstdint>
#include <memory>
#include <vector>

namespace merge {

class MergeManager;
class MergeItem;

class BaseLogic {
public:
    virtual ~BaseLogic() = default;
    virtual void Update(MergeManager&) {}
};

class MergeLogic {
public:
    void Init();
    void Update(MergeManager& manager);
    const std::vector<std::unique_ptr<BaseLogic>>& logics() const { return logics_; }

private:
    std::vector<std::unique_ptr<BaseLogic>> logics_;
};

class SelectLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
    float preRefreshTime = 0.0f;
};

class ClickItemLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
    static void Clicked(MergeManager& m, MergeItem* item);
    static void ClickStack(MergeManager& m, MergeItem* item);
    static void ClickTool(MergeManager& m, MergeItem* item);
    static void ClickCover(MergeItem* item);
    static void ClickProduce(MergeItem* item);
    static void ClickNormal(MergeItem* item);
    // Puts a new item of the kind on the target cell and flies it there.
    static MergeItem* FlyItem(MergeManager& m, int32_t itemId, int32_t fromRow, int32_t fromCol, int32_t targetRow,
                              int32_t targetCol, bool toolHook = true);
};

class HoldOnItemLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
    static void CheckHold(MergeManager& m, MergeItem* selectMergeItem);
};

class PutDownItemLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
    static void PutDown(MergeManager& m, MergeItem* selectMergeItem);
    static void GoBack(MergeManager& m, MergeItem* item);
    static void Occupy(MergeManager& m, MergeItem* item);
    static void Swap(MergeManager& m, MergeItem* item1, MergeItem* item2);
    static void Require(MergeManager& m, MergeItem* item1, MergeItem* item2);
    static void Merge(MergeManager& m, MergeItem* item1, MergeItem* item2);
};

class ProduceItemLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
    void ProduceItem(MergeManager& m, MergeItem* item);
    int32_t preRefreshProduceTime = 0;
};

class CoverItemLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
};

class MergeHintLogic final : public BaseLogic {
public:
    void Update(MergeManager& m) override;
};

// Rules the systems share.
bool CanTakeByMerge(const MergeItem& target, const MergeItem& held);
bool RequiresItem(const MergeItem& generator, const MergeItem& held);
// The cell under the held piece when a drop may land there.
bool UsableTarget(MergeManager& m, MergeItem& held, int32_t& row, int32_t& col);
void GuideIfWaitingForRequires(MergeManager& m, MergeItem* item);

}  // namespace merge
