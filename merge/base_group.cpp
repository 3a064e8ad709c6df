/*
 * Keeps, for each group, the items whose component mask has all required bits and none of the
 * excluded ones. Match updates membership for one item and has to run again whenever that item's
 * mask changes. GetItems turns the live list into a shared snapshot, rebuilt when membership has
 * changed since the last call. Items are plain pointers that a group does not own.
 */
#include "merge/base_group.h"

#include <algorithm>

#include "merge/merge_item.h"

namespace merge {

// The name is a view, so its text must outlive the group; MakeGroups passes literals.
BaseGroup::BaseGroup(std::string_view name, std::vector<ComType> include, std::vector<ComType> fitter)
    : name_(name), include_(std::move(include)), fitter_(std::move(fitter)) {
    for (ComType t : include_) includeMask_ |= Bit(t);
    for (ComType t : fitter_) fitterMask_ |= Bit(t);
    items_.reserve(MergeConst::MaxRow * MergeConst::MaxCol);
}

void BaseGroup::Match(MergeItem* item) {
    ComMask m = item->mask();
    // ProduceGroup requires bits 1 and 4 and excludes 8: mask 5 fits, and adding CoverCom makes it
    // 13, which does not.
    bool fits = (m & includeMask_) == includeMask_ && (m & fitterMask_) == 0;
    auto it = std::find(items_.begin(), items_.end(), item);
    if (fits) {
        if (it == items_.end()) {
            items_.push_back(item);
            isChanged_ = true;
        }
    } else if (it != items_.end()) {
        items_.erase(it);
        isChanged_ = true;
    }
}

bool BaseGroup::Contains(const MergeItem* item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

ItemSnapshot BaseGroup::GetItems() {
    if (isChanged_ || !itemArray_) {
        isChanged_ = false;
        // A count of 1 means that the group alone holds the snapshot. Otherwise a new vector is
        // made, so a caller still iterating over the old one is not disturbed.
        if (itemArray_ && itemArray_.use_count() == 1) {
            itemArray_->assign(items_.begin(), items_.end());
        } else {
            auto fresh = std::make_shared<std::vector<MergeItem*>>();
            fresh->reserve(MergeConst::MaxRow * MergeConst::MaxCol);
            fresh->assign(items_.begin(), items_.end());
            itemArray_ = std::move(fresh);
        }
        ++version_;
    }
    return itemArray_;
}

void BaseGroup::Clear() {
    // Snapshots already handed out keep their pointers; the next GetItems builds an empty one.
    items_.clear();
    isChanged_ = true;
}

std::vector<std::unique_ptr<BaseGroup>> MakeGroups() {
    using C = ComType;
    // The order must match GroupId, whose values follow the order of registration.
    std::vector<std::unique_ptr<BaseGroup>> g;
    auto add = [&](std::string_view n, std::vector<C> inc, std::vector<C> fit) {
        g.push_back(std::make_unique<BaseGroup>(n, std::move(inc), std::move(fit)));
    };
    add("ProduceGroup", {C::PosCom, C::ProduceCom}, {C::CoverCom});
    add("CoverGroup", {C::PosCom, C::CoverCom}, {});
    add("NoCoverGroup", {C::PosCom}, {C::CoverCom, C::StackCom, C::DeleteCMDCom});
    add("ClickCMDGroup", {C::PosCom, C::ClickCMDCom}, {});
    add("HoldOnCMDGroup", {C::PosCom, C::HoldOnCMDCom}, {});
    add("PutDownCMDGroup", {C::PosCom, C::PutDownCMDCom}, {});
    add("DeleteCMDGroup", {C::PosCom, C::DeleteCMDCom}, {});
    add("SelectCMDGroup", {C::PosCom, C::SelectCMDCom}, {C::DeleteCMDCom});
    add("CanMergeGroup", {C::PosCom, C::MergeCom}, {C::DeleteCMDCom, C::MoveCMDCom});
    add("MergeHintCMDGroup", {C::PosCom, C::MergeHintCMDCom}, {C::DeleteCMDCom});
    return g;
}

}  // namespace merge
