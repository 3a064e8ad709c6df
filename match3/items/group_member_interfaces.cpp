#include "match3/items/group_member_interfaces.h"

#include <map>
#include <utility>

namespace Core {

namespace {
std::map<int32_t, CoverKinds::Maker>& Makers() {
    static auto* m = new std::map<int32_t, CoverKinds::Maker>();
    return *m;
}
}  // namespace

void CoverKinds::SetMaker(ItemType type, Maker maker) {
    if (maker)
        Makers()[ToInt(type)] = std::move(maker);
    else
        Makers().erase(ToInt(type));
}

std::shared_ptr<Item> CoverKinds::Make(const CoverSpec& spec) {
    auto it = Makers().find(ToInt(spec.type));
    return it != Makers().end() ? it->second(spec) : nullptr;
}

bool CoverKinds::HasMaker(ItemType type) { return Makers().count(ToInt(type)) != 0; }

}  // namespace Core
