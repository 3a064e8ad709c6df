/*
 * Implements the components' saving and loading and the pool that recycles them. Records are read
 * into a component by DeSerialize and written by Serialize into a table the caller supplies, which
 * is also returned. A component leaves the pool through Get, which builds one when no spare is
 * left, and comes back through Put, which resets it. The numeric value of ComType picks both the
 * name and the pool queue, so these tables depend on the order of the enum.
 */
#include "merge/base_com.h"

#include <algorithm>

#include "services/lua/binding/lua_call.h"

namespace merge {

// The names must stand in enum order. A type appended to the enum without a name here still
// compiles and gets an empty one. Count itself has no entry and must not be passed.
std::string_view ComTypeName(ComType t) {
    static constexpr std::array<std::string_view, kComTypeCount> names = {
        "PosCom",          "MergeCom",   "ProduceCom",    "CoverCom",      "StackCom",
        "ToolCom",         "ClickCMDCom", "DeleteCMDCom", "HoldOnCMDCom",  "MergeHintCMDCom",
        "MoveCMDCom",      "ProduceCMDCom", "PutDownCMDCom", "SelectCMDCom"};
    return names[static_cast<size_t>(t)];
}

void ProduceCom::Reset() {
    cdStartTimestamp = cdEndTimestamp = autoRecoveryStartTimestamp = residueNum = times = 0;
    hasRequires.clear();
    hasProduces.clear();
}

int32_t ProduceCom::Produced(int32_t kind) const {
    for (const auto& [k, n] : hasProduces)
        if (k == kind) return n;
    return 0;
}

// Keeps one pair per kind, in order of first appearance: kinds 5, 7, 5 give (5, 2), (7, 1).
// Produced relies on this, as it stops at the first match.
void ProduceCom::AddProduced(int32_t kind) {
    for (auto& [k, n] : hasProduces)
        if (k == kind) {
            ++n;
            return;
        }
    hasProduces.emplace_back(kind, 1);
}

void ProduceCom::DeSerialize(const IProduceCom& data) {
    // Read everything first, so a wrong-shaped record leaves the component as it was.
    int32_t t = data.GetTimes(), r = data.GetResidueNum(), s = data.GetCdStartTimestamp(),
            e = data.GetCdEndTimestamp(), a = data.GetAutoRecoveryStartTimestamp();
    auto req = data.GetHasRequires();
    auto prod = data.GetHasProduces();
    times = t;
    residueNum = r;
    cdStartTimestamp = s;
    cdEndTimestamp = e;
    autoRecoveryStartTimestamp = a;
    hasRequires = std::move(req);
    hasProduces = std::move(prod);
}

Lua::LuaTable ProduceCom::Serialize(const Lua::LuaTable& table) const {
    table.Set("cdStartTimestamp", cdStartTimestamp);
    table.Set("cdEndTimestamp", cdEndTimestamp);
    table.Set("autoRecoveryStartTimestamp", autoRecoveryStartTimestamp);
    table.Set("residueNum", residueNum);
    table.Set("times", times);
    table.Set("hasRequires", hasRequires);
    // A fresh table from the same machine, keyed by kind.
    lua_State* L = table.HostState();
    // The kinds are keys, not positions 1 to n, so the room is reserved in the hash part.
    lua_createtable(L, 0, static_cast<int>(hasProduces.size()));
    for (const auto& [k, n] : hasProduces) {
        lua_pushinteger(L, n);
        // With the count on top, the table is at -2; lua_rawseti pops the count, so the table is
        // on top again for the next pair.
        lua_rawseti(L, -2, k);
    }
    Lua::LuaTable produces(L, -1);
    // Popped after the wrapper has been made from index -1, which leaves the host stack at the
    // height it had.
    lua_pop(L, 1);
    table.Set("hasProduces", produces);
    return table;
}

void CoverCom::DeSerialize(const ICoverCom& data) {
    // All getters run before the first field changes, as in ProduceCom.
    int32_t id = data.GetCoverId(), s = data.GetCdStartTimestamp(), e = data.GetCdEndTimestamp();
    coverId = id;
    cdStartTimestamp = s;
    cdEndTimestamp = e;
}

Lua::LuaTable CoverCom::Serialize(const Lua::LuaTable& table) const {
    table.Set("coverId", coverId);
    table.Set("cdStartTimestamp", cdStartTimestamp);
    table.Set("cdEndTimestamp", cdEndTimestamp);
    return table;
}

// Cache {1, 2} and items {3, 4} give {2, 1, 4, 3}: the newest pending kind comes first and the
// bottom of the stack last.
std::vector<int32_t> StackCom::SavedOrder() const {
    std::vector<int32_t> out(cache.rbegin(), cache.rend());
    out.insert(out.end(), items.rbegin(), items.rend());
    return out;
}

// Appends to items, so the component should be empty beforehand. Pending kinds are not told apart
// again: a saved {2, 1, 4, 3} loads as items {3, 4, 1, 2} with an empty cache, and saving that
// gives the same list.
void StackCom::DeSerialize(const IStackCom& data) {
    std::vector<int32_t> saved = data.GetItems();
    // Element 0 ends on top.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) items.push_back(*it);
}

Lua::LuaTable StackCom::Serialize(const Lua::LuaTable& table) const {
    table.Set("itemStack", SavedOrder());
    return table;
}

std::array<std::vector<std::unique_ptr<BaseCom>>, kComTypeCount>& ComPool::Queues() {
    // A local static is built on first use, so the pool can be called during the start-up of other
    // globals.
    static std::array<std::vector<std::unique_ptr<BaseCom>>, kComTypeCount> queues;
    return queues;
}

namespace {
// Each component type needs a case here; without one, Get returns null whenever it has no spare.
std::unique_ptr<BaseCom> Make(ComType type) {
    switch (type) {
    case ComType::PosCom: return std::make_unique<PosCom>();
    case ComType::MergeCom: return std::make_unique<MergeCom>();
    case ComType::ProduceCom: return std::make_unique<ProduceCom>();
    case ComType::CoverCom: return std::make_unique<CoverCom>();
    case ComType::StackCom: return std::make_unique<StackCom>();
    case ComType::ToolCom: return std::make_unique<ToolCom>();
    case ComType::ClickCMDCom: return std::make_unique<ClickCMDCom>();
    case ComType::DeleteCMDCom: return std::make_unique<DeleteCMDCom>();
    case ComType::HoldOnCMDCom: return std::make_unique<HoldOnCMDCom>();
    case ComType::MergeHintCMDCom: return std::make_unique<MergeHintCMDCom>();
    case ComType::MoveCMDCom: return std::make_unique<MoveCMDCom>();
    case ComType::ProduceCMDCom: return std::make_unique<ProduceCMDCom>();
    case ComType::PutDownCMDCom: return std::make_unique<PutDownCMDCom>();
    case ComType::SelectCMDCom: return std::make_unique<SelectCMDCom>();
    case ComType::Count: break;
    }
    return nullptr;
}
}  // namespace

std::unique_ptr<BaseCom> ComPool::Get(ComType type) {
    auto& q = Queues()[static_cast<size_t>(type)];
    if (q.empty()) return Make(type);
    // Takes the spare that was returned last, which avoids shifting the vector.
    std::unique_ptr<BaseCom> com = std::move(q.back());
    q.pop_back();
    return com;
}

void ComPool::Put(std::unique_ptr<BaseCom> com) {
    if (!com) return;
    // Resetting on return means that a reused component starts out like a new one, and that spares
    // hold no old item data.
    com->Reset();
    Queues()[static_cast<size_t>(com->type())].push_back(std::move(com));
}

size_t ComPool::Spare(ComType type) { return Queues()[static_cast<size_t>(type)].size(); }

}  // namespace merge
