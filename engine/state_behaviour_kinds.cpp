/*
 * Maps kind names to factories in one process-wide table without a lock of its own.
 */
#include "engine/state_behaviour_kinds.h"

#include <map>
#include <utility>

namespace engine {
namespace {
std::map<std::string, StateBehaviourKinds::Factory, std::less<>>& Kinds() {
    static std::map<std::string, StateBehaviourKinds::Factory, std::less<>> kinds;
    return kinds;
}
}  // namespace

// emplace leaves an existing entry alone, so a repeated kind keeps its first factory.
void StateBehaviourKinds::Register(const std::string& kind, Factory make) { Kinds().emplace(kind, std::move(make)); }

const StateBehaviourKinds::Factory* StateBehaviourKinds::Find(std::string_view kind) {
    auto it = Kinds().find(kind);
    return it == Kinds().end() ? nullptr : &it->second;
}

}  // namespace engine
