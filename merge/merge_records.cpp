/*
 * Presents a saved game held in a Lua table through the C++ record interfaces. Each getter calls
 * the Lua member of the same name when it is asked, so nothing is read ahead or cached, and a bad
 * member surfaces as an exception from that one getter. LuaMergeGameData wraps the outer table,
 * whose getters wrap the item and component tables they receive in the same way. A nil record
 * becomes a null pointer, and a nil list or level an empty one.
 */
#include "merge/merge_records.h"

#include <algorithm>

#include "services/lua/binding/lua_call.h"

namespace merge {
namespace {

// Calls a member of a Lua record with the record first.
class LuaRecord {
public:
    explicit LuaRecord(Lua::LuaTable t) : t_(std::move(t)) {}

protected:
    // R is also the type check: the getters name the type they accept, and std::optional is used
    // where nil is a valid answer.
    template <class R, class... A>
    R Call(const char* member, A... args) const {
        return t_.CallMethod<R>(member, args...);
    }
    Lua::LuaTable t_;
};

class LuaItem final : public IMergeItem, LuaRecord {
public:
    using LuaRecord::LuaRecord;
    int32_t GetId() const override { return Call<int32_t>("GetId"); }
    int32_t GetItemId() const override { return Call<int32_t>("GetItemId"); }
};

class LuaProduce final : public IProduceCom, LuaRecord {
public:
    using LuaRecord::LuaRecord;
    int32_t GetResidueNum() const override { return Call<int32_t>("GetResidueNum"); }
    int32_t GetTimes() const override { return Call<int32_t>("GetTimes"); }
    int32_t GetCdStartTimestamp() const override { return Call<int32_t>("GetCdStartTimestamp"); }
    int32_t GetCdEndTimestamp() const override { return Call<int32_t>("GetCdEndTimestamp"); }
    int32_t GetAutoRecoveryStartTimestamp() const override { return Call<int32_t>("GetAutoRecoveryStartTimestamp"); }
    std::vector<int32_t> GetHasRequires() const override {
        auto v = Call<std::optional<std::vector<int32_t>>>("GetHasRequires");
        return v ? *v : std::vector<int32_t>{};
    }
    std::vector<std::pair<int32_t, int32_t>> GetHasProduces() const override {
        Lua::LuaTable m = Call<Lua::LuaTable>("GetHasProduces");
        std::vector<std::pair<int32_t, int32_t>> out;
        if (!m.IsValid()) return out;
        // From here the stack holds table, key and, inside the loop, value. lua_next needs the key
        // unchanged to find its successor, so the key is tested and read as an integer but never
        // converted to a string in place.
        lua_State* L = m.HostState();
        m.Push(L);
        lua_pushnil(L);
        // Kinds in ascending order, so the same save reads the same way.
        while (lua_next(L, -2) != 0) {
            if (!lua_isinteger(L, -2) || !lua_isinteger(L, -1)) {
                // Table, key and value all go, so the throw leaves the stack as it was before the
                // push.
                lua_pop(L, 3);
                throw Lua::LuaException("GetHasProduces: a kind or count is not an integer");
            }
            out.emplace_back(static_cast<int32_t>(lua_tointeger(L, -2)), static_cast<int32_t>(lua_tointeger(L, -1)));
            // Drops the count and keeps the kind, from which lua_next goes on.
            lua_pop(L, 1);
        }
        // lua_next removed the last key when it ran out, so only the table is left.
        lua_pop(L, 1);
        // lua_next promises no order: kinds met as 7, 2, 5 come out as 2, 5, 7.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
};

class LuaCover final : public ICoverCom, LuaRecord {
public:
    using LuaRecord::LuaRecord;
    int32_t GetCoverId() const override { return Call<int32_t>("GetCoverId"); }
    int32_t GetCdStartTimestamp() const override { return Call<int32_t>("GetCdStartTimestamp"); }
    int32_t GetCdEndTimestamp() const override { return Call<int32_t>("GetCdEndTimestamp"); }
};

class LuaStack final : public IStackCom, LuaRecord {
public:
    using LuaRecord::LuaRecord;
    std::vector<int32_t> GetItems() const override {
        auto v = Call<std::optional<std::vector<int32_t>>>("GetItems");
        return v ? *v : std::vector<int32_t>{};
    }
};

template <class Adapter, class I>
std::shared_ptr<I> Wrap(const Lua::LuaTable& t) {
    // Without this test a missing record would look like a present one whose getters have no table
    // to call.
    if (!t.IsValid()) return nullptr;
    return std::make_shared<Adapter>(t);
}

class LuaGameData final : public IMergeGameData, LuaRecord {
public:
    using LuaRecord::LuaRecord;
    std::string GetLevel() const override {
        auto v = Call<std::optional<std::string>>("GetLevel");
        return v ? *v : std::string{};
    }
    int32_t GetMergeItemNum() const override { return Call<int32_t>("GetMergeItemNum"); }
    std::shared_ptr<IMergeItem> GetItem(int32_t row, int32_t col) const override {
        return Wrap<LuaItem, IMergeItem>(Call<Lua::LuaTable>("GetItem", row, col));
    }
    std::shared_ptr<IProduceCom> GetProduce(int32_t id) const override {
        return Wrap<LuaProduce, IProduceCom>(Call<Lua::LuaTable>("GetProduce", id));
    }
    std::shared_ptr<ICoverCom> GetCover(int32_t id) const override {
        return Wrap<LuaCover, ICoverCom>(Call<Lua::LuaTable>("GetCover", id));
    }
    std::shared_ptr<IStackCom> GetStack(int32_t id) const override {
        return Wrap<LuaStack, IStackCom>(Call<Lua::LuaTable>("GetStack", id));
    }
};

}  // namespace

std::shared_ptr<IMergeGameData> LuaMergeGameData(Lua::LuaTable table) {
    // Nil from the script means no saved game; MergeScene::LoadGame passes this null on as a
    // success.
    if (!table.IsValid()) return nullptr;
    return std::make_shared<LuaGameData>(std::move(table));
}

}  // namespace merge
