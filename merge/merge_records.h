#pragma once
// The saved records the board reads back, as the Lua side implements them.
// Each reader throws Lua::LuaException for a missing member or a value of
// the wrong type; the board skips that item.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/lua/binding/lua_env.h"

namespace merge {

class IMergeItem {
public:
    virtual ~IMergeItem() = default;
    virtual int32_t GetId() const = 0;
    virtual int32_t GetItemId() const = 0;
};

class IProduceCom {
public:
    virtual ~IProduceCom() = default;
    virtual int32_t GetResidueNum() const = 0;
    virtual int32_t GetTimes() const = 0;
    virtual int32_t GetCdStartTimestamp() const = 0;
    virtual int32_t GetCdEndTimestamp() const = 0;
    virtual int32_t GetAutoRecoveryStartTimestamp() const = 0;
    virtual std::vector<int32_t> GetHasRequires() const = 0;
    virtual std::vector<std::pair<int32_t, int32_t>> GetHasProduces() const = 0;
};

class ICoverCom {
public:
    virtual ~ICoverCom() = default;
    virtual int32_t GetCoverId() const = 0;
    virtual int32_t GetCdStartTimestamp() const = 0;
    virtual int32_t GetCdEndTimestamp() const = 0;
};

class IStackCom {
public:
    virtual ~IStackCom() = default;
    virtual std::vector<int32_t> GetItems() const = 0;
};

class IMergeGameData {
public:
    virtual ~IMergeGameData() = default;
    virtual std::string GetLevel() const = 0;
    virtual int32_t GetMergeItemNum() const = 0;
    virtual std::shared_ptr<IMergeItem> GetItem(int32_t row, int32_t col) const = 0;
    virtual std::shared_ptr<IProduceCom> GetProduce(int32_t id) const = 0;
    virtual std::shared_ptr<ICoverCom> GetCover(int32_t id) const = 0;
    virtual std::shared_ptr<IStackCom> GetStack(int32_t id) const = 0;
};

// The saved game as a Lua table whose members are called with the table first.
std::shared_ptr<IMergeGameData> LuaMergeGameData(Lua::LuaTable table);

}  // namespace merge
