/*
 * Looks up the function that builds a cover item by its type: a maker that was set wins over the
 * kind's default, and with neither the result is null.
 */
#include "match3/items/group_member_interfaces.h"

#include <map>
#include <utility>

namespace Core {

namespace {
// Created on first call, so registration during static initialisation works in any order.
std::map<int32_t, CoverKinds::Maker>& Makers() {
    static auto* m = new std::map<int32_t, CoverKinds::Maker>();
    return *m;
}
std::map<int32_t, CoverKinds::Maker>& DefaultMakers() {
    static auto* m = new std::map<int32_t, CoverKinds::Maker>();
    return *m;
}
}  // namespace

void CoverKinds::SetMaker(ItemType type, Maker maker) {
    // An empty maker removes the entry, which brings the default back into use.
    if (maker)
        Makers()[ToInt(type)] = std::move(maker);
    else
        Makers().erase(ToInt(type));
}

void CoverKinds::SetDefaultMaker(ItemType type, Maker maker) {
    if (maker)
        DefaultMakers()[ToInt(type)] = std::move(maker);
    else
        DefaultMakers().erase(ToInt(type));
}

std::shared_ptr<Item> CoverKinds::Make(const CoverSpec& spec) {
    auto it = Makers().find(ToInt(spec.type));
    if (it != Makers().end()) return it->second(spec);
    auto fallback = DefaultMakers().find(ToInt(spec.type));
    return fallback != DefaultMakers().end() ? fallback->second(spec) : nullptr;
}

}  // namespace Core
