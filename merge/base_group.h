#pragma once
// The groups: for each combination of required and excluded component types,
// the board items that match it now, kept one item at a time.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "merge/base_com.h"

namespace merge {

class MergeItem;

using ItemSnapshot = std::shared_ptr<std::vector<MergeItem*>>;

class BaseGroup {
public:
    BaseGroup(std::string_view name, std::vector<ComType> include, std::vector<ComType> fitter);
    virtual ~BaseGroup() = default;

    std::string_view name() const { return name_; }
    const std::vector<ComType>& include() const { return include_; }
    const std::vector<ComType>& fitter() const { return fitter_; }

    void Match(MergeItem* item);
    // The members as of the last change. Callers hold the snapshot while they
    // iterate, so they may change components meanwhile: the changes show in
    // the next call. Rebuilt in place when nobody else holds it.
    ItemSnapshot GetItems();
    // Counts the rebuilds of the snapshot.
    uint64_t version() const { return version_; }
    bool Contains(const MergeItem* item) const;
    size_t Count() const { return items_.size(); }
    void Clear();

private:
    std::string_view name_;
    std::vector<ComType> include_;
    std::vector<ComType> fitter_;
    ComMask includeMask_ = 0;
    ComMask fitterMask_ = 0;
    std::vector<MergeItem*> items_;  // insertion order
    ItemSnapshot itemArray_;
    bool isChanged_ = true;
    uint64_t version_ = 0;
};

// The ten groups, registered in this order.
enum class GroupId {
    ProduceGroup,
    CoverGroup,
    NoCoverGroup,
    ClickCMDGroup,
    HoldOnCMDGroup,
    PutDownCMDGroup,
    DeleteCMDGroup,
    SelectCMDGroup,
    CanMergeGroup,
    MergeHintCMDGroup,
    Count
};
std::vector<std::unique_ptr<BaseGroup>> MakeGroups();

}  // namespace merge
