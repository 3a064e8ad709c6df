// Readers of the records nested in LevelData: pairs, producers and rules,
// board features and path items. Every 16-bit value is sign-extended.

#include <map>
#include <string>
#include <variant>

#include "match3/level/level_data.h"
#include "match3/level/level_read_helpers.h"

using namespace LevelDataConfig;
using level_read::BoolArray;
using level_read::InField;
using level_read::IntArray;
using level_read::ReadArray;
using level_read::RequiredIntArray;

// Defines R::DeserializeArray on top of R::Deserialize, so a record's single form and list form
// share one set of field reads. The return type spells out LevelData::R because it stands before
// the class scope is entered; after that, ElementGetter needs no prefix. A null element gives the
// nullopt of R::Deserialize, and ReadArray decides what becomes of it.
#define LEVEL_RECORD_ARRAY(R, TableType)                                                               \
    ArenaVector<LevelData::R> LevelData::R::DeserializeArray(const ElementGetter<TableType>& get,      \
                                                             int32_t count) {                          \
        return ReadArray<R>(get, count, [](const TableType* view) { return R::Deserialize(view); });  \
    }
// The same for a record of plain fields, read inline: a small record handed
// back out of line in an optional is written in parts and read whole, which
// stalls the load that reads it (about half of a cell list's read time).
#define LEVEL_FLAT_RECORD_ARRAY(R, TableType)                                                          \
    [[gnu::flatten]] ArenaVector<LevelData::R> LevelData::R::DeserializeArray(                        \
        const ElementGetter<TableType>& get, int32_t count) {                                          \
        return ReadArray<R>(get, count, [](const TableType* view) { return R::Deserialize(view); });  \
    }

// ---- Pairs ----

std::optional<LevelData::IdNumItem> LevelData::IdNumItem::Deserialize(const LevelDataIDNumTable* view) {
    // A null view is an absent table and gives nullopt, not a record of zeros, so callers can tell
    // "not in the file" from "all fields 0". The record readers below open with the same guard,
    // which must come before the first field is read through view.
    if (view == nullptr) return std::nullopt;
    IdNumItem r;
    r.id = view->Id();
    r.num = view->Num();
    return r;
}
// The flat form suits a record like this one, which reads two scalars and nothing nested. Records
// that read lists of their own, such as StepRule, take LEVEL_RECORD_ARRAY instead.
LEVEL_FLAT_RECORD_ARRAY(IdNumItem, LevelDataIDNumTable)

std::optional<LevelData::IdNumItemHasSub> LevelData::IdNumItemHasSub::Deserialize(
    const LevelDataIDHasSubNumTable* view) {
    if (view == nullptr) return std::nullopt;
    IdNumItemHasSub r;
    r.id = view->Id();
    r.num = view->Num();
    r.subId = view->SubId();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(IdNumItemHasSub, LevelDataIDHasSubNumTable)

// ---- Producers and rules ----

std::optional<LevelData::Condition> LevelData::Condition::Deserialize(const LevelDataConditionTable* view) {
    if (view == nullptr) return std::nullopt;
    Condition r;
    r.op = view->Op();
    r.num = view->Num();
    r.id = view->Id();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(Condition, LevelDataConditionTable)

namespace {
// Reads the fields that StepRule, NumberRule and ChanceRule have in common. The three tables only
// need accessors of the same names, not a common base. Each caller then adds what is its own: M
// and N for the first two, chance for the third. A field added here must exist in all three tables
// and all three records.
template <class Rule, class Table>
void ReadOldRule(Rule& r, const Table& t) {
    r.id = t.Id();
    r.mode = t.Mode();
    r.start = t.Start();
    r.end = t.End();
    r.P = t.P();
    r.Q = t.Q();
    r.T = t.T();
    // The nested read is handed over as a lambda so that it runs within InField, under the name
    // "Conditions". Written as a plain argument, it would have finished before InField was
    // entered, and the name could not apply to it.
    r.conditions = InField("Conditions", [&] {
        // The getter and the count must come from the same table vector, since the count bounds
        // the indexes the getter is asked for. LevelData:: is spelled out because this is a free
        // function; the member readers below call Elements and Length without it.
        return LevelData::Condition::DeserializeArray(LevelData::Elements(t.Conditions()),
                                                      LevelData::Length(t.Conditions()));
    });
}
}  // namespace

// StepRule and NumberRule read the same fields from two different tables. They stay separate types
// so that Produce can keep its stepRules and numberRules lists apart.
std::optional<LevelData::StepRule> LevelData::StepRule::Deserialize(const LevelDataStepRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    StepRule r;
    ReadOldRule(r, *view);
    r.M = view->M();
    r.N = view->N();
    return r;
}
LEVEL_RECORD_ARRAY(StepRule, LevelDataStepRuleTable)

std::optional<LevelData::NumberRule> LevelData::NumberRule::Deserialize(const LevelDataNumberRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    NumberRule r;
    ReadOldRule(r, *view);
    r.M = view->M();
    r.N = view->N();
    return r;
}
LEVEL_RECORD_ARRAY(NumberRule, LevelDataNumberRuleTable)

std::optional<LevelData::ChanceRule> LevelData::ChanceRule::Deserialize(const LevelDataChanceRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    ChanceRule r;
    ReadOldRule(r, *view);
    r.chance = view->Chance();
    return r;
}
LEVEL_RECORD_ARRAY(ChanceRule, LevelDataChanceRuleTable)

std::optional<LevelData::FixedSequence> LevelData::FixedSequence::Deserialize(
    const LevelDataFixedSequenceTable* view) {
    if (view == nullptr) return std::nullopt;
    FixedSequence r;
    r.isDefault = view->IsDefault();
    // The entries are the three-field pairs with a subId, not the plain IdNumItem used for weights
    // and containers further down.
    r.items = InField("Items", [&] {
        return IdNumItemHasSub::DeserializeArray(Elements(view->Items()), Length(view->Items()));
    });
    return r;
}
LEVEL_RECORD_ARRAY(FixedSequence, LevelDataFixedSequenceTable)

std::optional<LevelData::Produce> LevelData::Produce::Deserialize(const LevelDataProduceTable* view) {
    if (view == nullptr) return std::nullopt;
    Produce r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    // RequiredIntArray takes the field name as an argument, so unlike the record lists below this
    // read is not wrapped in InField. The same holds for ColorChances.
    r.produceItems = RequiredIntArray(view->ProduceItems(), "ProduceItems");
    r.fixedSequences = InField("FixedSequences", [&] {
        return FixedSequence::DeserializeArray(Elements(view->FixedSequences()), Length(view->FixedSequences()));
    });
    // Each rule in this list reads its own Conditions through ReadOldRule, so the InField calls
    // nest: StepRules is the outer name and Conditions the inner one. The same goes for
    // ChanceRules and NumberRules.
    r.stepRules = InField("StepRules", [&] {
        return StepRule::DeserializeArray(Elements(view->StepRules()), Length(view->StepRules()));
    });
    r.chanceRules = InField("ChanceRules", [&] {
        return ChanceRule::DeserializeArray(Elements(view->ChanceRules()), Length(view->ChanceRules()));
    });
    r.numberRules = InField("NumberRules", [&] {
        return NumberRule::DeserializeArray(Elements(view->NumberRules()), Length(view->NumberRules()));
    });
    r.colorChances = RequiredIntArray(view->ColorChances(), "ColorChances");
    r.groupId = view->GroupId();
    return r;
}
LEVEL_RECORD_ARRAY(Produce, LevelDataProduceTable)

std::optional<LevelData::SpawnLimit> LevelData::SpawnLimit::Deserialize(const LevelDataSpawnLimitTable* view) {
    if (view == nullptr) return std::nullopt;
    SpawnLimit r;
    r.id = view->Id();
    r.maxOnBoard = view->MaxOnBoard();
    r.minOnBoard = view->MinOnBoard();
    r.maxDropPerRound = view->MaxDropPerRound();
    r.maxTotal = view->MaxTotal();
    r.reduceRate = view->ReduceRate();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(SpawnLimit, LevelDataSpawnLimitTable)

std::optional<LevelData::NewNumberRule> LevelData::NewNumberRule::Deserialize(
    const LevelDataNewNumberRuleTable* view) {
    // This reader serves two owners: DropRule reads a list of these records, while
    // ProduceNewBalloonGroupRule reads a single one through Deserialize.
    if (view == nullptr) return std::nullopt;
    NewNumberRule r;
    r.id = view->Id();
    r.maxOnBoard = view->MaxOnBoard();
    r.minOnBoard = view->MinOnBoard();
    r.maxTotal = view->MaxTotal();
    r.generatePieces = view->GeneratePieces();
    r.perDrop = view->PerDrop();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(NewNumberRule, LevelDataNewNumberRuleTable)

std::optional<LevelData::ContainerRules> LevelData::ContainerRules::Deserialize(
    const LevelDataContainerRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    ContainerRules r;
    r.containers = InField("Containers", [&] {
        return IdNumItem::DeserializeArray(Elements(view->Containers()), Length(view->Containers()));
    });
    r.maxTotal = view->MaxTotal();
    r.probabilitys = RequiredIntArray(view->Probabilitys(), "Probabilitys");
    // An empty list is replaced by ProbabilityKinds zeros, so code that indexes by kind finds an
    // entry for each. Only the empty case is filled: a list that holds one entry keeps its length
    // of one. This has to follow the read above, which would otherwise overwrite the zeros.
    if (r.probabilitys.empty()) r.probabilitys.assign(ProbabilityKinds, 0);
    return r;
}
LEVEL_RECORD_ARRAY(ContainerRules, LevelDataContainerRuleTable)

std::optional<LevelData::DropRule> LevelData::DropRule::Deserialize(const LevelDataDropRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    DropRule r;
    r.moveStart = view->MoveStart();
    r.moveEnd = view->MoveEnd();
    r.weights = InField("Weights", [&] {
        return IdNumItem::DeserializeArray(Elements(view->Weights()), Length(view->Weights()));
    });
    r.spawnLimits = InField("SpawnLimits", [&] {
        return SpawnLimit::DeserializeArray(Elements(view->SpawnLimits()), Length(view->SpawnLimits()));
    });
    r.numberRules = InField("NumberRules", [&] {
        return NewNumberRule::DeserializeArray(Elements(view->NumberRules()), Length(view->NumberRules()));
    });
    // A single nested table, not a list, so it goes straight to Deserialize, and an absent table
    // comes back as nullopt. InField still supplies the name for the lists read inside it,
    // Containers and Probabilitys.
    r.containerRules = InField("ContainerRules", [&] { return ContainerRules::Deserialize(view->ContainerRules()); });
    return r;
}
LEVEL_RECORD_ARRAY(DropRule, LevelDataDropRuleTable)

std::optional<LevelData::RowColIdItem> LevelData::RowColIdItem::Deserialize(const LevelDataRowColIDTable* view) {
    if (view == nullptr) return std::nullopt;
    RowColIdItem r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(RowColIdItem, LevelDataRowColIDTable)

std::optional<LevelData::GroupRule> LevelData::GroupRule::Deserialize(const LevelDataGroupRuleTable* view) {
    if (view == nullptr) return std::nullopt;
    GroupRule r;
    r.id = view->Id();
    r.dropRules = InField("DropRules", [&] {
        return DropRule::DeserializeArray(Elements(view->DropRules()), Length(view->DropRules()));
    });
    // The member is produceItems but the table field is Produces, and the name given to InField
    // follows the table. These are id, row and col records, unlike Produce::produceItems, which is
    // a plain list of integers.
    r.produceItems = InField("Produces", [&] {
        return RowColIdItem::DeserializeArray(Elements(view->Produces()), Length(view->Produces()));
    });
    r.isBuilder = view->IsBuilder();
    return r;
}
LEVEL_RECORD_ARRAY(GroupRule, LevelDataGroupRuleTable)

std::optional<LevelData::ProduceNewBalloonData> LevelData::ProduceNewBalloonData::Deserialize(
    const LevelDataProduceNewBalloonTable* view) {
    if (view == nullptr) return std::nullopt;
    ProduceNewBalloonData r;
    r.row = view->Row();
    r.col = view->Col();
    r.groupId = view->GroupId();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(ProduceNewBalloonData, LevelDataProduceNewBalloonTable)

std::optional<LevelData::ProduceNewBalloonGroupRule> LevelData::ProduceNewBalloonGroupRule::Deserialize(
    const LevelDataProduceNewBalloonGroupTable* view) {
    if (view == nullptr) return std::nullopt;
    ProduceNewBalloonGroupRule r;
    r.id = view->Id();
    r.moveStart = view->MoveStart();
    r.moveEnd = view->MoveEnd();
    // An absent NumberRule table leaves this without a value, while the group itself is still
    // returned with its id and move range. NewNumberRule reads only scalars, so there is no nested
    // list here to name with InField.
    r.numberRule = NewNumberRule::Deserialize(view->NumberRule());
    return r;
}
LEVEL_RECORD_ARRAY(ProduceNewBalloonGroupRule, LevelDataProduceNewBalloonGroupTable)

// ---- Board features ----

std::optional<LevelData::Portal> LevelData::Portal::Deserialize(const LevelDataPortalTable* view) {
    if (view == nullptr) return std::nullopt;
    Portal r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.exitRow = view->ExitRow();
    r.exitCol = view->ExitCol();
    r.color = view->Color();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(Portal, LevelDataPortalTable)

std::optional<LevelData::Shaft> LevelData::Shaft::Deserialize(const LevelDataShaftTable* view) {
    if (view == nullptr) return std::nullopt;
    Shaft r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.exitRow = view->ExitRow();
    r.exitCol = view->ExitCol();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(Shaft, LevelDataShaftTable)

std::optional<LevelData::WaterGun> LevelData::WaterGun::Deserialize(const LevelDataWaterGunTable* view) {
    if (view == nullptr) return std::nullopt;
    WaterGun r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.color = view->Color();
    r.direction = view->Direction();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(WaterGun, LevelDataWaterGunTable)

std::optional<LevelData::IceBullet> LevelData::IceBullet::Deserialize(const LevelDataIceBulletTable* view) {
    if (view == nullptr) return std::nullopt;
    IceBullet r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.color = view->Color();
    r.level = view->Level();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(IceBullet, LevelDataIceBulletTable)

std::optional<LevelData::WindMill> LevelData::WindMill::Deserialize(const LevelDataWindMillTable* view) {
    if (view == nullptr) return std::nullopt;
    WindMill r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    // The order is fixed by position: Color1 lands at index 0 and Color6 at index 5. Swapping two
    // entries would still compile but give those slots each other's color.
    r.colors = {view->Color1(), view->Color2(), view->Color3(), view->Color4(), view->Color5(), view->Color6()};
    r.shell = view->Shell();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(WindMill, LevelDataWindMillTable)

std::optional<LevelData::JamWithEffect> LevelData::JamWithEffect::Deserialize(
    const LevelDataJamWithEffectTable* view) {
    if (view == nullptr) return std::nullopt;
    JamWithEffect r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.type = view->Type();
    r.jamLevel = view->JamLevel();
    // A jamLevel of 1 or more replaces the id read from the table. With Id 40 and JamLevel 2 the
    // record ends with id 2, and the 40 is not kept; with JamLevel 0 or below it stays 40. The
    // line must come after both reads, because it uses one and overwrites the other.
    if (r.jamLevel >= 1) r.id = r.jamLevel;
    return r;
}
// JamWithEffect has two Deserialize overloads. The macro's lambda takes a pointer to TableType,
// and that type selects the table overload rather than the one for named values.
LEVEL_FLAT_RECORD_ARRAY(JamWithEffect, LevelDataJamWithEffectTable)

std::optional<LevelData::JamWithEffect> LevelData::JamWithEffect::Deserialize(
    const std::map<std::string, NamedValue>* values) {
    // The second source of this record is a map of named values. A null map gives nullopt, as a
    // null table does, but a map that lacks a key or holds the wrong type throws LevelDataError
    // with that key. The keys are lower case, unlike the table's field names.
    if (values == nullptr) return std::nullopt;
    auto take = [values](const char* key) -> int32_t {
        // Looks the key up with find because the map is const, so operator[] is not available, and
        // because a missing key has to be told apart from a value of 0.
        auto it = values->find(key);
        if (it == values->end()) throw LevelDataError(key, "is missing");
        // get_if gives null when the variant holds any alternative other than int32_t. No
        // conversion is tried, so a number stored as another type is refused even if its value
        // would fit.
        const int32_t* v = std::get_if<int32_t>(&it->second);
        if (v == nullptr) throw LevelDataError(key, "is not a 32-bit integer");
        return *v;
    };
    JamWithEffect r;
    r.id = take("id");
    r.row = take("row");
    r.col = take("col");
    r.type = take("type");
    // Named values carry no level, so it is set to 0. That agrees with the table reader's rule:
    // below 1, the id stands as it was given.
    r.jamLevel = 0;
    return r;
}

// Two null pointers are equal, and one null never equals a record. jamLevel is not compared
// directly; it counts only through the id it may have replaced. A table record with Id 40 and
// JamLevel 2 therefore equals one with Id 2 and JamLevel 0 when row, col and type agree.
bool LevelData::JamWithEffect::IsEqual(const JamWithEffect* a, const JamWithEffect* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->id == b->id && a->row == b->row && a->col == b->col && a->type == b->type;
}

std::optional<LevelData::PocketWatchItemData> LevelData::PocketWatchItemData::Deserialize(
    const LevelDataPocketWatchTable* view) {
    if (view == nullptr) return std::nullopt;
    PocketWatchItemData r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.addStep = view->AddStep();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(PocketWatchItemData, LevelDataPocketWatchTable)

std::optional<LevelData::MillBox> LevelData::MillBox::Deserialize(const LevelDataMilkBoxTable* view) {
    if (view == nullptr) return std::nullopt;
    MillBox r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.shell = view->Shell();
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(MillBox, LevelDataMilkBoxTable)

std::optional<LevelData::Fridge> LevelData::Fridge::Deserialize(const LevelDataFridgeTable* view) {
    if (view == nullptr) return std::nullopt;
    Fridge r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    // Nine colors by position, Color1 at index 0 through Color9 at index 8, the same scheme as
    // WindMill with its six.
    r.colors = {view->Color1(), view->Color2(), view->Color3(), view->Color4(), view->Color5(),
                view->Color6(), view->Color7(), view->Color8(), view->Color9()};
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(Fridge, LevelDataFridgeTable)

const LevelData::RandEffect LevelData::RandEffect::defaultRandEffect = [] {
    RandEffect r;
    // The default gives the five kinds one share each, and total is their sum, the same relation
    // Deserialize keeps. If a share changes here, total has to change with it. The object is built
    // during static initialization, so a static initializer in another source file can't count on
    // it being ready.
    r.four = r.lineCol = r.lineRow = r.bomb = r.five = 1;
    r.total = 5;
    return r;
}();

std::optional<LevelData::RandEffect> LevelData::RandEffect::Deserialize(const LevelDataRandEffectTable* view) {
    if (view == nullptr) return std::nullopt;
    RandEffect r;
    r.four = view->Four();
    r.lineCol = view->LineCol();
    r.lineRow = view->LineRow();
    r.bomb = view->Bomb();
    r.five = view->Five();
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    // total is not stored in the table; it is the sum of the five shares just read, so it must
    // come after them. Shares of 2, 1, 1, 0 and 3 give 7, and five zeros give 0. Code that changes
    // a share later has to update total as well.
    r.total = r.four + r.lineCol + r.lineRow + r.bomb + r.five;
    return r;
}
LEVEL_FLAT_RECORD_ARRAY(RandEffect, LevelDataRandEffectTable)

std::optional<LevelData::LightBox> LevelData::LightBox::Deserialize(const LevelDataLightBoxTable* view) {
    if (view == nullptr) return std::nullopt;
    LightBox r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.startColor = view->StartColor();
    // When BoolArray returns no value, the record gets an empty list, so here an absent list and
    // an empty one look alike. LampItemData below keeps the optional and with it the difference.
    r.selectedColors = BoolArray(view->SelectColors()).value_or(ArenaVector<bool>{});
    return r;
}
LEVEL_RECORD_ARRAY(LightBox, LevelDataLightBoxTable)

std::optional<LevelData::IceCrusherItemData> LevelData::IceCrusherItemData::Deserialize(
    const LevelDataIceCrusherPathItemDataTable* view) {
    if (view == nullptr) return std::nullopt;
    IceCrusherItemData r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    // The table numbers its paths from 1 and the record from 0, so Path1 is path[0] and Path4 is
    // path[3]. The four are read independently, and one may be empty while others are filled.
    r.path[0] = DeserializeRowColArray(Elements(view->Path1()), Length(view->Path1()));
    r.path[1] = DeserializeRowColArray(Elements(view->Path2()), Length(view->Path2()));
    r.path[2] = DeserializeRowColArray(Elements(view->Path3()), Length(view->Path3()));
    r.path[3] = DeserializeRowColArray(Elements(view->Path4()), Length(view->Path4()));
    return r;
}
LEVEL_RECORD_ARRAY(IceCrusherItemData, LevelDataIceCrusherPathItemDataTable)

// ---- Path items ----

std::optional<LevelData::BasePathItemData> LevelData::BasePathItemData::Deserialize(
    const LevelDataBasePathItemTable* view) {
    // This record is returned by value in an optional, like those above. The path kinds further
    // down differ: their Deserialize returns a unique_ptr to the base itemData, so that different
    // kinds can be held through one pointer type.
    if (view == nullptr) return std::nullopt;
    BasePathItemData r;
    r.id = view->Id();
    r.row = view->Row();
    r.col = view->Col();
    r.path = DeserializeRowColArray(Elements(view->Path()), Length(view->Path()));
    return r;
}
LEVEL_RECORD_ARRAY(BasePathItemData, LevelDataBasePathItemTable)

std::unique_ptr<itemData> itemData::Deserialize(const ItemDataTable&) const { return nullptr; }

namespace {
// Room before each record for the arena it came from (null: the heap).
constexpr size_t kArenaTag = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// The tag must be able to hold the arena pointer. Its size is the default new alignment, so
// stepping past it keeps the record aligned: with 16 and an 8-byte pointer, the pointer fills the
// first 8 bytes and the other 8 are padding.
static_assert(kArenaTag >= sizeof(RecordArena*));
}  // namespace

// Puts a tag in front of the record that says which arena the memory came from, and returns the
// address just past it. With a 16-byte tag, a 40-byte record asks for 56 bytes and the caller gets
// base + 16. A record type must not need stricter alignment than kArenaTag, since no more than
// that is requested.
void* itemData::operator new(size_t size) {
    // The current arena is read once and stored with the block, because a different arena, or
    // none, may be current by the time the record is deleted.
    RecordArena* arena = RecordArena::Current();
    const size_t total = size + kArenaTag;
    void* base = arena != nullptr ? arena->Allocate(total, kArenaTag) : RecordArena::HeapAllocate(total, kArenaTag);
    *static_cast<RecordArena**>(base) = arena;
    return static_cast<std::byte*>(base) + kArenaTag;
}

// Undoes operator new: steps back to the tag, then returns the block to where it came from. The
// size must be the one operator new was given. When a kind is deleted through an itemData pointer,
// that depends on itemData having a virtual destructor.
void itemData::operator delete(void* p, size_t size) noexcept {
    // The language allows this function to be called for a null pointer. Stepping back from null
    // to look for a tag would read invalid memory.
    if (p == nullptr) return;
    void* base = static_cast<std::byte*>(p) - kArenaTag;
    // The tag is read before the block is released, as it lies inside it. A non-null arena is then
    // called, so an arena has to outlive the records allocated from it.
    RecordArena* arena = *static_cast<RecordArena**>(base);
    if (arena != nullptr) {
        // Size and alignment repeat what operator new asked for, tag included. If the layout
        // changes in one place, both branches here and both in operator new must follow.
        arena->Deallocate(base, size + kArenaTag, kArenaTag);
    } else {
        RecordArena::HeapDeallocate(base, size + kArenaTag, kArenaTag);
    }
}

namespace {

// Writes through the itemData base, so one template serves the kinds whatever their own table
// type. The Fill overloads call it first and then add their own fields.
template <class Table>
void ReadAnchor(itemData& r, const Table& t) {
    r.id = t.Id();
    r.row = t.Row();
    r.col = t.Col();
}

// Kept apart from ReadAnchor because not every kind has a path: the Fill overloads for
// ColorBottleMakerData, BombBoxItemData and CropperItemData don't call it, and their path stays as
// constructed.
template <class Table>
void ReadPath(itemData& r, const Table& t) {
    r.path = LevelData::DeserializeRowColArray(LevelData::Elements(t.Path()), LevelData::Length(t.Path()));
}

// The kind's own fields from its own table; one overload per kind.
void Fill(LevelData::ConveyorItemData& r, const LevelDataConveyorTable& t) {
    ReadAnchor(r, t);
    r.headDirection = t.HeadDirection();
    r.tailDirection = t.TailDirection();
    ReadPath(r, t);
}
void Fill(LevelData::ReelItemData& r, const LevelDataReelTable& t) {
    ReadAnchor(r, t);
    r.direction = t.Direction();
    ReadPath(r, t);
}
void Fill(LevelData::CurtainItemData& r, const LevelDataCurtainTable& t) {
    ReadAnchor(r, t);
    ReadPath(r, t);
    // An absent Target table gives nullopt through the null check in IdNumItem::Deserialize, so no
    // test is needed here.
    r.target = LevelData::IdNumItem::Deserialize(t.Target());
}
void Fill(LevelData::MatItemData& r, const LevelDataMatTable& t) {
    ReadAnchor(r, t);
    ReadPath(r, t);
    r.direction = t.Direction();
}
void Fill(LevelData::GlassCoverData& r, const LevelDataGlassCoverTable& t) {
    ReadAnchor(r, t);
    ReadPath(r, t);
}
void Fill(LevelData::RoseConveyorItemData& r, const LevelDataRoseConveyorItemDataTable& t) {
    ReadAnchor(r, t);
    r.isInverse = t.IsInverse();
    ReadPath(r, t);
}
void Fill(LevelData::LampItemData& r, const LevelDataLampTable& t) {
    ReadAnchor(r, t);
    ReadPath(r, t);
    r.startColor = t.StartColor();
    // The optional from BoolArray is stored as it is, without the fallback to an empty list that
    // LightBox uses.
    r.selectedColors = BoolArray(t.SelectColors());
}
void Fill(LevelData::PotStandItemData& r, const LevelDataPotStandTable& t) {
    ReadAnchor(r, t);
    r.initState = t.InitState();
    ReadPath(r, t);
}
void Fill(LevelData::ColorBottleMakerData& r, const LevelDataColorBottleMakerTable& t) {
    ReadAnchor(r, t);
    // An absent list leaves r.items without a value, while a list that is present but empty gives
    // it an empty one.
    if (const auto* items = t.Items()) {
        // This list is copied here directly and not through a level_read array reader, so its
        // length is charged to the read budget by hand. The charge comes before the copy, so the
        // entries are counted before memory is taken for them.
        level_read::ReadBudget::Spend(items->size());
        r.items.emplace(items->begin(), items->end());
    }
}
void Fill(LevelData::BombBoxItemData& r, const BombBoxTable& t) {
    ReadAnchor(r, t);
    r.item1 = t.Item1();
    r.item2 = t.Item2();
}
void Fill(LevelData::DirPathItemData& r, const LevelDataDirPathTable& t) {
    ReadAnchor(r, t);
    r.direction = t.Direction();
    ReadPath(r, t);
}
void Fill(LevelData::RainbowTubeItemData& r, const LevelDataRainbowTubeTable& t) {
    ReadAnchor(r, t);
    r.direction = t.Direction();
    r.color = t.Color();
    ReadPath(r, t);
}
void Fill(LevelData::CropperItemData& r, const LevelDataCropperTable& t) {
    ReadAnchor(r, t);
    r.corlor = t.Color();
    r.Num = t.CollectNum();
}

// Makes one heap or arena record of a kind from the variant of table pointers. Record::Table names
// the alternative to look for, and the pair of record and table types selects the Fill overload.
template <class Record>
std::unique_ptr<itemData> ReadKind(const ItemDataTable& table) {
    const auto* view = std::get_if<const typename Record::Table*>(&table);
    // A variant that holds another kind's table and one that holds a null pointer both give
    // nullptr, not an error. The outer pointer has to be tested first, since the second test reads
    // through it.
    if (view == nullptr || *view == nullptr) return nullptr;
    // make_unique goes through itemData::operator new, so the record carries its arena tag and can
    // be deleted through the base pointer.
    auto r = std::make_unique<Record>();
    // Fill has to be declared above this template to be found: argument-dependent lookup does not
    // search the unnamed namespace for overloads added later.
    Fill(*r, **view);
    return r;
}

// The list form holds records by value, with no pointers to the base. It calls Fill itself because
// a path kind's Deserialize takes the variant and returns a unique_ptr, which does not fit what
// ReadArray expects.
template <class Record>
ArenaVector<Record> ReadKindArray(const LevelData::ElementGetter<typename Record::Table>& get, int32_t count) {
    return ReadArray<Record>(get, count, [](const typename Record::Table* view) -> std::optional<Record> {
        if (view == nullptr) return std::nullopt;
        Record r;
        Fill(r, *view);
        return r;
    });
}

}  // namespace

// Deserialize is a const member called on an object of the kind, yet it reads nothing from that
// object: the object only selects R, and the result is a new record.
#define LEVEL_PATH_KIND(R)                                                                   \
    std::unique_ptr<itemData> LevelData::R::Deserialize(const ItemDataTable& table) const { \
        return ReadKind<R>(table);                                                           \
    }
// Table needs no prefix here because the parameter list is already in the scope of R, where each
// kind names its own table type. ReadKind and ReadKindArray rely on that same name.
#define LEVEL_PATH_KIND_ARRAY(R)                                                                       \
    ArenaVector<LevelData::R> LevelData::R::DeserializeArray(const ElementGetter<Table>& get, int32_t count) { \
        return ReadKindArray<R>(get, count);                                                           \
    }

// A new kind needs a Table type, a Fill overload and a line here. PotStandItemData,
// DirPathItemData, RainbowTubeItemData and CropperItemData have only the single form; the others
// also get a list form.
LEVEL_PATH_KIND(ConveyorItemData)
LEVEL_PATH_KIND_ARRAY(ConveyorItemData)
LEVEL_PATH_KIND(ReelItemData)
LEVEL_PATH_KIND_ARRAY(ReelItemData)
LEVEL_PATH_KIND(CurtainItemData)
LEVEL_PATH_KIND_ARRAY(CurtainItemData)
LEVEL_PATH_KIND(MatItemData)
LEVEL_PATH_KIND_ARRAY(MatItemData)
LEVEL_PATH_KIND(GlassCoverData)
LEVEL_PATH_KIND_ARRAY(GlassCoverData)
LEVEL_PATH_KIND(RoseConveyorItemData)
LEVEL_PATH_KIND_ARRAY(RoseConveyorItemData)
LEVEL_PATH_KIND(LampItemData)
LEVEL_PATH_KIND_ARRAY(LampItemData)
LEVEL_PATH_KIND(PotStandItemData)
LEVEL_PATH_KIND(ColorBottleMakerData)
LEVEL_PATH_KIND_ARRAY(ColorBottleMakerData)
LEVEL_PATH_KIND(BombBoxItemData)
LEVEL_PATH_KIND_ARRAY(BombBoxItemData)
LEVEL_PATH_KIND(DirPathItemData)
LEVEL_PATH_KIND(RainbowTubeItemData)
LEVEL_PATH_KIND(CropperItemData)
