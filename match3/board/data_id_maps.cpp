/*
 * Fills a set of lookup tables from static rows on first use and answers questions about level
 * ids, produce ids, target ids and item types from them. Readers go through Built(), which runs
 * Build() once and then hands out the shared tables. RegisterKind is the exception: it writes to
 * the bare tables, because Build() itself ends by registering the built-in kinds. Tables keyed by
 * id throw on a second key, so conflicting rows stop the build. Item types are too sparse to index
 * directly, so view ids and factories are reached through TypeIndex.
 */
#include "match3/board/data_id_maps.h"

#include <string>

#include "match3/items/color_item.h"
#include "match3/items/game_item.h"
#include "match3/items/item_kinds.h"
#include "match3/items/special_items.h"
#include "match3/board/color_manager.h"
#include "match3/board/game_logic.h"
#include "match3/core/class_cast.h"
#include "match3/core/fill_once.h"
#include "match3/core/match3_exception.h"
#include "match3/board/level_record_lookups.h"

namespace Core {

// Returns a reference into the table, so nothing is copied. An id outside the range and an id
// inside it that was not added fail the same way; callers that expect gaps should use find() or
// has().
template <class V, int32_t MinId, int32_t MaxId>
const V& DenseIdTable<V, MinId, MaxId>::at(int32_t id) const {
    if (!has(id)) throw Match3Exception("KeyNotFoundException: id " + std::to_string(id));
    // The offset by MinId lets a range start below zero: in a table over -1 to 1, id -1 is slot 0
    // and id 1 is slot 2.
    return values_[id - MinId];
}

template <class V, int32_t MinId, int32_t MaxId>
void DenseIdTable<V, MinId, MaxId>::add(int32_t id, const V& value) {
    // The range check must come first, since the next line already indexes the array with the id.
    if (id < MinId || id > MaxId) throw Match3Exception("id out of table range: " + std::to_string(id));
    // A repeated key throws before anything is written, so the first value and the count stay as
    // they were.
    if (present_[id - MinId])
        throw Match3Exception("An item with the same key has already been added. Key: " + std::to_string(id));
    present_[id - MinId] = true;
    values_[id - MinId] = value;
    ++count_;
}

bool TargetTest::operator()(const Item* item) const {
    if (item == nullptr) return false;
    // A colour takes precedence over the type list: when one is set, types is not consulted. With
    // no colour and an empty list, no item matches.
    if (color != ColorType::None) return DataIdMaps::isColorTarget(item, color);
    for (ItemType t : types)
        if (item->itemType == t) return true;
    return false;
}

namespace {

// Item types are sparse (layer x 10000 + offset); a dense index over them.
constexpr int32_t kTypeSlots = 9 * 1000 + 2;
// Packs a sparse type value into a slot below kTypeSlots, or gives -1 when it doesn't fit. For
// example, 20015 is layer 2 with offset 15 and becomes 2015. Callers must test for a negative
// result before indexing.
int32_t TypeIndex(ItemType t) {
    const int32_t v = ToInt(t);
    // Tested first so that this type gets its own slot whatever its numeric value is.
    if (t == ItemType::RandEffect) return 9000;
    // All other negative values share slot 9001, so the tables can hold one such type at most; a
    // second one in the view-id rows counts as a duplicate.
    if (v < 0) return 9001;
    const int32_t layer = v / 10000, offset = v % 10000;
    // Each layer has 1000 slots. Without the offset limit, 11000 would become 2000 and collide
    // with 20000; without the layer limit, 90000 would land on the slot kept for RandEffect.
    if (layer > 8 || offset >= 1000) return -1;
    return layer * 1000 + offset;
}

struct Tables {
    DenseIdTable<ItemType, 0, ItemDataId::Max> item;
    DenseIdTable<ItemType, 0, StackDataId::Max> stack;
    DenseIdTable<ItemType, 0, CanCageStackDataId::Max> canCage;
    DenseIdTable<ItemType, -1, 1> map;
    DenseIdTable<bool, 0, ItemDataId::Max> isRand, isNormalRand, isFixedRand;
    // Kept apart from produce because an id may have a test without a created type, or the
    // reverse.
    DenseIdTable<ProduceTest, 0, ProduceItemDataId::Max> isProduce;
    DenseIdTable<ItemType, 0, ProduceItemDataId::Max> produce;
    DenseIdTable<ItemType, 0, BorderItemDataId::Max> border;
    DenseIdTable<TargetTest, 0, TargetDataId::Max> isTarget;
    // Indexed directly by target id, hence the extra element for Max itself. An id without a row
    // keeps an empty list.
    std::array<std::vector<ItemType>, TargetDataId::Max + 1> targetItemTypes;
    std::array<std::vector<ItemType>, TargetDataId::Max + 1> targetGameItemTypes;
    // An entry has meaning only where hasViewId is true at the same index, because 0 is itself a
    // view id in use.
    std::array<int32_t, kTypeSlots> viewIds;
    std::array<bool, kTypeSlots> hasViewId{};
    int32_t viewIdCount = 0;
    // Null marks a type without a registered kind.
    std::array<DataIdMaps::KindFactory, kTypeSlots> factories{};
};

// Gives the tables in whatever state they are in, filled or not, so readers use Built() instead.
// The object is allocated once and not deleted, so references to it stay valid even while other
// statics are being destroyed at exit.
Tables& T() {
    static Tables* t = new Tables();
    return *t;
}

// Both ends are included: Range(13, 15) gives 13, 14 and 15. It is empty when a is greater than b.
std::vector<int32_t> Range(int32_t a, int32_t b) {
    std::vector<int32_t> v;
    for (int32_t i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// Must run once on empty tables, since a second run would add the same keys again and throw. It
// writes to the tables it is given and must not call the public accessors, which would enter the
// fill that is still in progress.
void Build(Tables& t) {
    for (const auto& row : DataIdMapsData::kItemDataIds) DataIdMaps::gameItemtoMap(t.item, row.type, row.ids);
    // The stack rows may come in any order but must not overlap. Together they cover 1 to 11, 13
    // to 15 and 20 to 24; ids 12 and 16 to 19 stay absent, so has() is false for them.
    DataIdMaps::gameItemtoMap(t.stack, ItemType::FishTank, Range(13, 15));
    DataIdMaps::gameItemtoMap(t.stack, ItemType::Pot, {20});
    DataIdMaps::gameItemtoMap(t.stack, ItemType::MysteryBag, Range(22, 24));
    DataIdMaps::gameItemtoMap(t.stack, ItemType::Jelly, {1, 2, 3, 4, 10, 11});
    DataIdMaps::gameItemtoMap(t.stack, ItemType::IceBall, {8, 9});
    DataIdMaps::gameItemtoMap(t.stack, ItemType::Cage, Range(5, 7));
    DataIdMaps::gameItemtoMap(t.stack, ItemType::IronChain, {21});
    // These ids have a numbering of their own: id 1 is a Pot here but Jelly in the stack table, so
    // an id must be looked up in the table it belongs to.
    DataIdMaps::gameItemtoMap(t.canCage, ItemType::Pot, {1});
    DataIdMaps::gameItemtoMap(t.canCage, ItemType::MysteryBag, Range(2, 4));
    DataIdMaps::gameItemtoMap(t.map, ItemType::NormalMap, {MapDataId::Normal});
    DataIdMaps::gameItemtoMap(t.border, ItemType::WallBorder, {BorderItemDataId::Wall});
    DataIdMaps::gameItemtoMap(t.border, ItemType::RopeWallBorder, Range(2, 4));
    // Only true is stored in the three bool tables. An id that doesn't qualify is absent instead
    // of false, so test it with has() or find(); at() would throw.
    for (int32_t id : {1, 24, 25, 26, 27, 28, 29, 78}) t.isRand.add(id, true);
    t.isNormalRand.add(ItemDataId::RandColor, true);
    // Relies on the ids from ColorA to ColorF being consecutive.
    for (int32_t id = ItemDataId::ColorA; id <= ItemDataId::ColorF; ++id) t.isFixedRand.add(id, true);
    for (const auto& row : DataIdMapsData::kProduceIds) {
        for (int32_t id : row.ids) {
            // The two halves of a row are stored independently. The Pot row for 36 to 38 has no
            // created type and fills just the test table; the MysteryBag row has no test and fills
            // just the created table.
            if (row.created != ItemType::None) t.produce.add(id, row.created);
            if (row.test != ProduceTest::Kind::None) t.isProduce.add(id, ProduceTest{row.test, row.testType});
        }
    }
    for (const auto& row : DataIdMapsData::kTargets) {
        // A row with counts false, such as target 29, gets no counting test but still stores its
        // two type lists below.
        if (row.counts) t.isTarget.add(row.id, TargetTest{row.countTypes, row.color});
        // Row ids index these arrays directly and must lie in 0 to TargetDataId::Max. A repeated
        // id would replace the lists here, whereas isTarget.add throws for it.
        t.targetItemTypes[row.id] = row.targetItemTypes;
        t.targetGameItemTypes[row.id] = row.targetGameItemTypes;
    }
    for (const auto& [type, view] : DataIdMapsData::kViewIds) {
        int32_t i = TypeIndex(type);
        // Rejects a type that doesn't fit the index as well as one whose slot is taken. Two types
        // may share a view id, so the count below is of types and not of distinct views.
        if (i < 0 || t.hasViewId[i])
            throw Match3Exception("An item with the same key has already been added. Key: " +
                                  std::to_string(ToInt(type)));
        t.hasViewId[i] = true;
        t.viewIds[i] = view;
        ++t.viewIdCount;
    }
    // Needs T() to be usable while the fill is running, which is why RegisterKind doesn't go
    // through Built().
    RegisterBuiltInItemKinds();
}

// The single gate for readers: it makes sure the fill has finished before handing out the tables.
// The lambda captures nothing and reaches the tables through T().
Tables& Built() {
    // Read on every lookup: once built, the check is one acquire load.
    static const FillOnce built;
    built.ensure([] { Build(T()); });
    return T();
}

}  // namespace

// Lets a caller pay for the build at a chosen moment instead of at the first lookup.
void DataIdMaps::EnsureBuilt() { (void)Built(); }

// This and the accessors below trigger the build if needed and return references that may be kept,
// since the tables live until the process ends.
const DenseIdTable<ItemType, 0, ItemDataId::Max>& DataIdMaps::ItemDataIdMap() { return Built().item; }
const DenseIdTable<ItemType, 0, StackDataId::Max>& DataIdMaps::StackDataIdMap() { return Built().stack; }
const DenseIdTable<ItemType, 0, CanCageStackDataId::Max>& DataIdMaps::CanCageStackDataIdMap() {
    return Built().canCage;
}
const DenseIdTable<ItemType, -1, 1>& DataIdMaps::MapDataIdMap() { return Built().map; }
const DenseIdTable<bool, 0, ItemDataId::Max>& DataIdMaps::IsRandColorItemMap() { return Built().isRand; }
const DenseIdTable<bool, 0, ItemDataId::Max>& DataIdMaps::IsNormalRandColorItemMap() { return Built().isNormalRand; }
const DenseIdTable<bool, 0, ItemDataId::Max>& DataIdMaps::IsFixedRandColorItemMap() { return Built().isFixedRand; }
const DenseIdTable<ProduceTest, 0, ProduceItemDataId::Max>& DataIdMaps::IsProduceItemDataIdMap() {
    return Built().isProduce;
}
const DenseIdTable<ItemType, 0, ProduceItemDataId::Max>& DataIdMaps::ProduceItemDataIdMap() {
    return Built().produce;
}
const DenseIdTable<ItemType, 0, BorderItemDataId::Max>& DataIdMaps::BorderDataIdMap() { return Built().border; }
const DenseIdTable<TargetTest, 0, TargetDataId::Max>& DataIdMaps::IsTargetItemMap() { return Built().isTarget; }

bool DataIdMaps::HasViewId(ItemType type) {
    int32_t i = TypeIndex(type);
    // The sign test comes first, so a type outside the index is answered without reading the array
    // or building the tables.
    return i >= 0 && Built().hasViewId[i];
}

// Throws for a type without a view id, so call HasViewId first when that is possible. It can't
// signal absence by value, because ItemType::None has the valid view id 0.
EngineViewId DataIdMaps::ItemTypeViewId(ItemType type) {
    int32_t i = TypeIndex(type);
    if (i < 0 || !Built().hasViewId[i])
        throw Match3Exception("KeyNotFoundException: item type " + std::to_string(ToInt(type)));
    return static_cast<EngineViewId>(Built().viewIds[i]);
}

int32_t DataIdMaps::ItemTypeViewIdCount() { return Built().viewIdCount; }

void DataIdMaps::RegisterKind(ItemType type, KindFactory factory) {
    int32_t i = TypeIndex(type);
    if (i < 0) throw Match3Exception("item type outside the factory table: " + std::to_string(ToInt(type)));
    // Writes to T() so that it works during the build. A later registration replaces an earlier
    // one for the same type without an error, unlike the id tables. Nothing here synchronizes the
    // write with readers, so register kinds before other threads look them up.
    T().factories[i] = factory;
}

bool DataIdMaps::HasKind(ItemType type) {
    int32_t i = TypeIndex(type);
    return i >= 0 && Built().factories[i] != nullptr;
}

// Gives null both for a type outside the index and for one without a factory. Otherwise the result
// is whatever the kind's factory returns for the id, which can also be null. The game logic passed
// on is the current instance at the time of the call.
std::shared_ptr<Item> DataIdMaps::newByDataId(ItemType type, int32_t dataId, DataIdSource source, int32_t row,
                                              int32_t col, BorderDirection dir) {
    int32_t i = TypeIndex(type);
    if (i < 0) return nullptr;
    KindFactory f = Built().factories[i];
    if (f == nullptr) return nullptr;
    return f(dataId, source, GameLogic::Instance, row, col, dir);
}

std::shared_ptr<GameItem> DataIdMaps::GetRandEffectSubItem(int32_t, DataIdSource, GameLogic* logic, int32_t row,
                                                           int32_t col) {
    RandEffectWeights w = RandEffectSource::Weights(row, col);
    // One draw decides the piece by subtracting the weights in turn until the rest is zero or
    // less. With weights four 2, lineRow 1, lineCol 1 and a draw of 4, the rest goes 2, 1, 0 and a
    // column line results. A weight of zero can't win, because the rest is still at least 1 when
    // its turn comes.
    int32_t r = logic->rand(1, w.total, "GetRandEffectSubItem");
    if ((r -= w.four) <= 0) return FourItem::getItem(row, col, false, false);
    if ((r -= w.lineRow) <= 0) return LineItem::getItem(LineType::Row, row, col, false, false);
    if ((r -= w.lineCol) <= 0) return LineItem::getItem(LineType::Column, row, col, false, false);
    if ((r -= w.bomb) <= 0) return BombItem::getItem(row, col, false, false);
    // Five takes the share of the total that the four weights above leave over; a total equal to
    // their sum would make it unreachable.
    return FiveItem::getItem(row, col, false, false);
}

bool DataIdMaps::isProduceItemByColor(const GameItem* item, int32_t id) {
    if (item == nullptr || item->itemType != ItemType::Color) return false;
    // Two id ranges lead to a colour. Plain ids lie one above their ColorType value, so id 4 means
    // value 3. The ColorA to ColorF ids become an index from 0 that the colour manager resolves at
    // the time of the call, so they need a live GameLogic instance.
    ColorType want;
    if (id >= ProduceItemDataId::Color1 && id <= ProduceItemDataId::Color6)
        want = static_cast<ColorType>(id - 1);
    else if (id >= ProduceItemDataId::ColorA && id <= ProduceItemDataId::ColorF)
        want = GameLogic::Instance->colorManager->getFixedRandColor(id - ProduceItemDataId::ColorA);
    else
        return false;
    return item->color() == want;
}

bool DataIdMaps::isProduceItemByEffect(const GameItem* item, int32_t id) {
    if (item == nullptr || !item->isEffect()) return false;
    // The chance rules count specials on every production: the class is looked up once per class.
    const LineItem* line = ClassCast<const LineItem>(item);
    // The Line id accepts either direction, so one row line passes for both Row and Line. An
    // effect whose class isn't LineItem leaves line null and fails the three line cases.
    switch (id) {
        case ProduceItemDataId::Row: return line != nullptr && line->lineType() == LineType::Row;
        case ProduceItemDataId::Column: return line != nullptr && line->lineType() == LineType::Column;
        case ProduceItemDataId::Four: return item->itemType == ItemType::Four;
        case ProduceItemDataId::Bomb: return item->itemType == ItemType::Bomb;
        case ProduceItemDataId::Five: return item->itemType == ItemType::Five;
        case ProduceItemDataId::Line: return line != nullptr;
        default: return false;
    }
}

// Finds how the id is to be tested and hands over to that test. An id without a test, such as 70,
// gives false even though the produce table has a type for it.
bool DataIdMaps::IsProduceItem(int32_t produceId, const GameItem* item) {
    const ProduceTest* test = IsProduceItemDataIdMap().find(produceId);
    if (test == nullptr || item == nullptr) return false;
    switch (test->kind) {
        case ProduceTest::Kind::ByColor: return isProduceItemByColor(item, produceId);
        case ProduceTest::Kind::ByEffect: return isProduceItemByEffect(item, produceId);
        // The type comes from the test and not from what the id creates: id 36 creates nothing
        // here, yet matches a Pot.
        case ProduceTest::Kind::ByType: return item->itemType == test->type;
        case ProduceTest::Kind::None: return false;
    }
    // Covers a kind value outside the listed cases, as the switch has no default.
    return false;
}

bool DataIdMaps::isColorTarget(const Item* item, ColorType color) {
    // Both the type and the colour must match, so a coloured item of another type doesn't count
    // towards a colour goal.
    return item != nullptr && item->itemType == ItemType::Color && item->color() == color;
}

// Appends to the caller's list without clearing it or removing duplicates, so results for several
// targets can be gathered in one vector. An id out of range, or one without a row such as 13,
// leaves the list unchanged. The return value is the same vector that was passed in.
std::vector<ItemType>& DataIdMaps::GetTargetItemType(int32_t targetId, std::vector<ItemType>& itemTypes) {
    if (targetId < 0 || targetId > TargetDataId::Max) return itemTypes;
    const auto& add = Built().targetItemTypes[targetId];
    itemTypes.insert(itemTypes.end(), add.begin(), add.end());
    return itemTypes;
}

std::vector<ItemType> DataIdMaps::GetTargetGameItemType(int32_t targetId) {
    std::vector<ItemType> out;
    // The call returns a reference to the local vector, but this function returns by value, so the
    // caller gets its own copy.
    return GetTargetGameItemType(targetId, out);
}

// Appends in the same way as GetTargetItemType but from the other list, which can be empty for a
// known target, as it is for target 12.
std::vector<ItemType>& DataIdMaps::GetTargetGameItemType(int32_t targetId, std::vector<ItemType>& itemTypes) {
    if (targetId < 0 || targetId > TargetDataId::Max) return itemTypes;
    const auto& add = Built().targetGameItemTypes[targetId];
    itemTypes.insert(itemTypes.end(), add.begin(), add.end());
    return itemTypes;
}

// The bodies of at() and add() are in this file, so other files can link to them only for the
// types instantiated here. A table with a new value type or range needs its own line. A type may
// be listed once, which is why the three bool tables share one line.
template class DenseIdTable<ItemType, 0, ItemDataId::Max>;
template class DenseIdTable<ItemType, 0, StackDataId::Max>;
template class DenseIdTable<ItemType, 0, CanCageStackDataId::Max>;
template class DenseIdTable<ItemType, -1, 1>;
template class DenseIdTable<bool, 0, ItemDataId::Max>;
template class DenseIdTable<ProduceTest, 0, ProduceItemDataId::Max>;
template class DenseIdTable<ItemType, 0, ProduceItemDataId::Max>;
template class DenseIdTable<ItemType, 0, BorderItemDataId::Max>;
template class DenseIdTable<TargetTest, 0, TargetDataId::Max>;

}  // namespace Core
