/*
 * Each component class is tied to one ComType value through TypedCom, and that value serves as bit
 * in an item's mask, index of its name and index of its pool queue. Several classes have no
 * fields: their presence in the mask is the whole message. Those with fields override Reset, which
 * ComPool::Put calls before it stores a spare. ProduceCom, CoverCom and StackCom also convert to
 * and from saved records.
 */
#pragma once
// The components of a board item, their saved records and the shared pool of
// spare components.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "merge/merge_const.h"
#include "merge/merge_records.h"
#include "services/lua/binding/lua_env.h"

namespace merge {

// One slot per component type; the order is fixed (bit masks, pool queues).
enum class ComType : uint8_t {
    PosCom,
    MergeCom,
    ProduceCom,
    CoverCom,
    StackCom,
    ToolCom,
    ClickCMDCom,
    DeleteCMDCom,
    HoldOnCMDCom,
    MergeHintCMDCom,
    MoveCMDCom,
    ProduceCMDCom,
    PutDownCMDCom,
    SelectCMDCom,
    // Must stay last, since its value is the number of types and sizes the arrays indexed by
    // ComType.
    Count
};
constexpr size_t kComTypeCount = static_cast<size_t>(ComType::Count);
using ComMask = uint32_t;
// ProduceCom has the value 2, so its bit is 4. ComMask has 32 bits, so type values must stay below
// 32.
constexpr ComMask Bit(ComType t) { return ComMask{1} << static_cast<unsigned>(t); }
std::string_view ComTypeName(ComType t);

class BaseCom {
public:
    // Virtual because the pool owns and destroys components through BaseCom pointers.
    virtual ~BaseCom() = default;
    // Enough for a class without fields. A class that adds fields must override it, or the next
    // user of a pooled component sees the old values.
    virtual void Reset() {}
    virtual ComType type() const = 0;
};

// Gives the type twice: kType for code that knows the class at compile time, type() for code
// holding just a BaseCom.
template <ComType T>
class TypedCom : public BaseCom {
public:
    static constexpr ComType kType = T;
    ComType type() const override { return T; }
};

class PosCom final : public TypedCom<ComType::PosCom> {
public:
    int32_t row = 0;
    int32_t col = 0;
    void Reset() override { row = col = 0; }
};
class MergeCom final : public TypedCom<ComType::MergeCom> {};
class ToolCom final : public TypedCom<ComType::ToolCom> {};
class ClickCMDCom final : public TypedCom<ComType::ClickCMDCom> {};
class DeleteCMDCom final : public TypedCom<ComType::DeleteCMDCom> {};
class HoldOnCMDCom final : public TypedCom<ComType::HoldOnCMDCom> {};
class MergeHintCMDCom final : public TypedCom<ComType::MergeHintCMDCom> {};
class MoveCMDCom final : public TypedCom<ComType::MoveCMDCom> {};
class ProduceCMDCom final : public TypedCom<ComType::ProduceCMDCom> {};
class PutDownCMDCom final : public TypedCom<ComType::PutDownCMDCom> {
public:
    bool effective = false;
    void Reset() override { effective = false; }
};
class SelectCMDCom final : public TypedCom<ComType::SelectCMDCom> {
public:
    bool needRefreshDetails = false;
    void Reset() override { needRefreshDetails = false; }
};

class ProduceCom final : public TypedCom<ComType::ProduceCom> {
public:
    int32_t cdStartTimestamp = 0;
    int32_t cdEndTimestamp = 0;
    int32_t autoRecoveryStartTimestamp = 0;
    int32_t residueNum = 0;
    int32_t times = 0;
    std::vector<int32_t> hasRequires;
    // Insertion-ordered kind -> count.
    std::vector<std::pair<int32_t, int32_t>> hasProduces;

    void Reset() override;
    void DeSerialize(const IProduceCom& data);
    Lua::LuaTable Serialize(const Lua::LuaTable& table) const;
    // Returns 0 for a kind not produced yet.
    int32_t Produced(int32_t kind) const;
    void AddProduced(int32_t kind);
};

class CoverCom final : public TypedCom<ComType::CoverCom> {
public:
    int32_t coverId = 0;
    int32_t cdStartTimestamp = 0;
    int32_t cdEndTimestamp = 0;
    // Worked out from coverId on each call, so there is no second field to keep in step with the
    // id.
    CoverType coverType() const { return CoverTypeOf(coverId); }

    void Reset() override { coverId = cdStartTimestamp = cdEndTimestamp = 0; }
    void DeSerialize(const ICoverCom& data);
    Lua::LuaTable Serialize(const Lua::LuaTable& table) const;
};

// Pending kinds wait in cache apart from the stack. Saving joins the two into one list, and
// loading puts that list into items alone.
class StackCom final : public TypedCom<ComType::StackCom> {
public:
    std::vector<int32_t> cache;  // pending kinds, oldest first
    std::vector<int32_t> items;  // the stack, bottom first (back is the top)

    void Reset() override {
        cache.clear();
        items.clear();
    }
    void DeSerialize(const IStackCom& data);
    // "itemStack": pending from last to first, then the stack from top to bottom.
    Lua::LuaTable Serialize(const Lua::LuaTable& table) const;
    std::vector<int32_t> SavedOrder() const;
};

// Spare components by type, shared by all boards and never cleared.
class ComPool {
public:
    // The caller owns the result; it returns to the pool when handed to Put, not when it is
    // destroyed.
    static std::unique_ptr<BaseCom> Get(ComType type);
    // Ignores null. The caller gives up ownership.
    static void Put(std::unique_ptr<BaseCom> com);
    static size_t Spare(ComType type);

private:
    static std::array<std::vector<std::unique_ptr<BaseCom>>, kComTypeCount>& Queues();
};

}  // namespace merge
