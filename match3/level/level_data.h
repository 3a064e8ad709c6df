/*
 * Defines how a level file becomes objects the game can query: a tree of small record types, the
 * lists and grids that hold them, and lookups that answer questions about a cell. Bytes enter
 * through Load or TryLoad; Deserialize starts from a root table that has already been verified, so
 * a direct caller must run VerifyBuffer first. Each list is read from a getter paired with an
 * element count, both made from one FlatBuffers vector that may be absent. Failures travel as
 * LevelDataError, gathering context on the way up, until TryLoad turns them into text. Item kinds
 * derived from itemData can also be held behind base pointers in itemDataDic, keyed by item type.
 * Values that change during play have an "original" twin, from which Reset starts the next
 * attempt.
 */
#pragma once
// The in-memory record of one level, read from one level file. It is built
// complete (on any thread), then read by the level while it runs; only the
// curtain lookup and board set-up's pattern letters write to it.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tsl/ordered_map.h>

#include "match3/level/flat_grid.h"
#include "match3/level/item_data.h"
#include "match3/level/level_data_error.h"
#include "match3/level/level_data_generated.h"
#include "match3/level/record_arena.h"
#include "match3/core/row_col.h"

// Values of LevelData::levelType. Files may hold any 16-bit number there.
enum class LevelType : int32_t {
    // The numbers are the ones stored in files, so they must not be renumbered. 4 has no name
    // here, and a switch over these values needs a default branch for it and for other unnamed
    // numbers.
    Tutorial = 0,
    Normal = 1,
    Hard = 2,
    SuperHard = 3,
    Bonus = 5,
    BonusCoin = 6,
};

// The result below holds just a pointer, so the name is enough here; code that destroys a result
// needs the full class that follows.
class LevelData;

// Outcome of TryLoad: a complete record, or none and the error text.
struct LevelDataLoadResult {
    // Sole owner of the record. A caller that wants to keep it moves it out, after which the
    // result tests as false even though the load succeeded.
    std::unique_ptr<LevelData> levelData;
    std::string error;
    // Success is judged by the pointer, not by an empty error text. Being explicit, the test works
    // in an if but does not let a result slip into arithmetic or comparisons.
    explicit operator bool() const { return levelData != nullptr; }
};

class LevelData {
public:
    // Index -> optional view of one element of a vector of tables: the
    // vector itself, so a read is a bounds check and an offset (no call
    // through a type-erased function); null when the vector is absent.
    template <class Table>
    class ElementGetter {
    public:
        using Vector = flatbuffers::Vector<flatbuffers::Offset<Table>>;
        // A getter made this way has no vector and gives null for each index, the same as one
        // built from an absent field.
        ElementGetter() = default;
        explicit ElementGetter(const Vector* vector) : vector_(vector) {}
        // Turns an absent vector, a negative index or one past the end into null: with three
        // elements, 0 to 2 give a table while -1 and 3 give null. The range test has to stay,
        // because the FlatBuffers Get guards its index with no more than an assert. The pointer
        // returned leads into the file's bytes and is valid only as long as they are.
        const Table* operator()(int32_t i) const {
            if (vector_ == nullptr || i < 0 || static_cast<flatbuffers::uoffset_t>(i) >= vector_->size()) return nullptr;
            return vector_->Get(static_cast<flatbuffers::uoffset_t>(i));
        }

    private:
        // Not owned: it points into the FlatBuffers data, so a getter must not outlive the buffer
        // it was made from.
        const Vector* vector_ = nullptr;
    };
    using Grid = FlatGrid;

    // The element getter of a vector field; it yields nothing when the vector is absent.
    template <class Table>
    static ElementGetter<Table> Elements(const flatbuffers::Vector<flatbuffers::Offset<Table>>* vector) {
        // Table is deduced from the argument, so callers can pass a generated accessor's result
        // straight in without naming the type or testing for null.
        return ElementGetter<Table>(vector);
    }
    // The partner of Elements: pass both results of the same field to a DeserializeArray. An
    // absent field counts as 0, so loops over it do not run. The template accepts vectors of plain
    // numbers as well as vectors of tables.
    template <class Vector>
    static int32_t Length(const Vector* vector) {
        return vector == nullptr ? 0 : static_cast<int32_t>(vector->size());
    }

    // ---- Pair records ----

    struct IdNumItem {
        // The same pair serves the level's targets, the drop weights, the containers of a rule and
        // a curtain's target, so a change to how it is read reaches all of these.
        int32_t id = 0;
        int32_t num = 0;
        // The optional lets a read yield no record without a sentinel id; test it before use.
        static std::optional<IdNumItem> Deserialize(const LevelDataConfig::LevelDataIDNumTable* view);
        // The count is passed separately from the getter. If it is larger than the vector, the
        // extra indexes give a null view instead of a read out of bounds. The other record types
        // follow the same pairing of one-element and list readers.
        static ArenaVector<IdNumItem> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataIDNumTable>& get, int32_t count);
    };

    // A type of its own because it is read from a different table; it does not convert to or from
    // IdNumItem. FixedSequence is its user.
    struct IdNumItemHasSub {
        int32_t id = 0;
        int32_t num = 0;
        int32_t subId = 0;
        static std::optional<IdNumItemHasSub> Deserialize(const LevelDataConfig::LevelDataIDHasSubNumTable* view);
        static ArenaVector<IdNumItemHasSub> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataIDHasSubNumTable>& get, int32_t count);
    };

    // ---- Producers and rules ----

    struct Condition {
        // Shared by the step, number and chance rules. The operator is a plain number with no enum
        // here, so code that branches on it needs a path for values it does not know.
        int32_t op = 0;
        int32_t num = 0;
        int32_t id = 0;
        static std::optional<Condition> Deserialize(const LevelDataConfig::LevelDataConditionTable* view);
        static ArenaVector<Condition> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataConditionTable>& get, int32_t count);
    };

    // Although NumberRule has the same fields, the two are separate types read from separate
    // tables, so a list of one kind cannot be passed where the other is expected.
    struct StepRule {
        int32_t id = 0, mode = 0, start = 0, end = 0, M = 0, N = 0, P = 0, Q = 0, T = 0;
        ArenaVector<Condition> conditions;
        static std::optional<StepRule> Deserialize(const LevelDataConfig::LevelDataStepRuleTable* view);
        static ArenaVector<StepRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataStepRuleTable>& get, int32_t count);
    };

    // A field added here is not added to StepRule; if both kinds need it, change both structs and
    // both readers.
    struct NumberRule {
        int32_t id = 0, mode = 0, start = 0, end = 0, M = 0, N = 0, P = 0, Q = 0, T = 0;
        ArenaVector<Condition> conditions;
        static std::optional<NumberRule> Deserialize(const LevelDataConfig::LevelDataNumberRuleTable* view);
        static ArenaVector<NumberRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataNumberRuleTable>& get, int32_t count);
    };

    // Carries a chance of its own and the same condition list as the other two kinds of rule.
    struct ChanceRule {
        int32_t id = 0, mode = 0, start = 0, end = 0, chance = 0, P = 0, Q = 0, T = 0;
        ArenaVector<Condition> conditions;
        static std::optional<ChanceRule> Deserialize(const LevelDataConfig::LevelDataChanceRuleTable* view);
        static ArenaVector<ChanceRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataChanceRuleTable>& get, int32_t count);
    };

    // One drop bag of a producer.
    struct FixedSequence {
        // A producer can hold several bags, so the flag marks the default one instead of relying
        // on its position in the list.
        bool isDefault = false;
        ArenaVector<IdNumItemHasSub> items;
        static std::optional<FixedSequence> Deserialize(const LevelDataConfig::LevelDataFixedSequenceTable* view);
        static ArenaVector<FixedSequence> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataFixedSequenceTable>& get, int32_t count);
    };

    // Ties a cell to what it produces. The rule lists are of the same types as the level-wide
    // lists in LevelData, but belong to this producer alone.
    struct Produce {
        int32_t id = 0;
        int32_t row = 0;
        int32_t col = 0;
        ArenaVector<int32_t> produceItems;
        ArenaVector<FixedSequence> fixedSequences;
        ArenaVector<StepRule> stepRules;
        ArenaVector<ChanceRule> chanceRules;
        ArenaVector<NumberRule> numberRules;
        ArenaVector<int32_t> colorChances;
        // Never read from the file: the production logic then uses the level's.
        std::optional<ArenaVector<IdNumItem>> mainDropWeights;
        // 1-based position in LevelData::generatorGroups.
        int32_t groupId = 0;
        // Kept here and in GroupRule as two independent flags; nothing in these types keeps them
        // in step.
        bool isBuilder = false;

        // The rule switch: the producer has production logic.
        bool hasProduceLogic() const {
            // One non-empty list out of the four is enough. Items, fixed sequences and a group do
            // not count: a producer with two drop bags but no rules and no colour chances gives
            // false, and adding a single colour chance makes it true.
            return !stepRules.empty() || !chanceRules.empty() || !numberRules.empty() || !colorChances.empty();
        }
        static std::optional<Produce> Deserialize(const LevelDataConfig::LevelDataProduceTable* view);
        static ArenaVector<Produce> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataProduceTable>& get, int32_t count);
    };

    // Plain ints that start at 0, so the record itself cannot tell a limit of 0 from one that was
    // not set.
    struct SpawnLimit {
        int32_t id = 0, maxOnBoard = 0, minOnBoard = 0, maxDropPerRound = 0, maxTotal = 0, reduceRate = 0;
        static std::optional<SpawnLimit> Deserialize(const LevelDataConfig::LevelDataSpawnLimitTable* view);
        static ArenaVector<SpawnLimit> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataSpawnLimitTable>& get, int32_t count);
    };

    // Used in two places: as a list in DropRule and as a single optional in
    // ProduceNewBalloonGroupRule. A change to its meaning affects both.
    struct NewNumberRule {
        int32_t id = 0, maxOnBoard = 0, minOnBoard = 0, maxTotal = 0, generatePieces = 0, perDrop = 0;
        static std::optional<NewNumberRule> Deserialize(const LevelDataConfig::LevelDataNewNumberRuleTable* view);
        static ArenaVector<NewNumberRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataNewNumberRuleTable>& get, int32_t count);
    };

    struct ContainerRules {
        // Pairs of id and number, in the same form as the drop weights.
        ArenaVector<IdNumItem> containers;
        int32_t maxTotal = 0;
        // Percentages by piece kind: Color1..Color6, Column, Four, Row, Bomb, Five, Butterfly.
        ArenaVector<int32_t> probabilitys;
        // Six colours plus six specials make 12. In that order Color1 is slot 0, Column slot 6 and
        // Butterfly slot 11. The list is a vector, so its type does not enforce this length.
        static constexpr int32_t ProbabilityKinds = 12;
        static std::optional<ContainerRules> Deserialize(const LevelDataConfig::LevelDataContainerRuleTable* view);
        static ArenaVector<ContainerRules> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataContainerRuleTable>& get, int32_t count);
    };

    // One stretch of moves with the weights and limits that go with it; a group holds a list of
    // these, so its drops can change as the level goes on.
    struct DropRule {
        int32_t moveStart = 0;
        int32_t moveEnd = 0;
        ArenaVector<IdNumItem> weights;
        ArenaVector<SpawnLimit> spawnLimits;
        ArenaVector<NewNumberRule> numberRules;
        // Absent differs from present but empty, so test the optional before reading containers or
        // percentages.
        std::optional<ContainerRules> containerRules;
        static std::optional<DropRule> Deserialize(const LevelDataConfig::LevelDataDropRuleTable* view);
        static ArenaVector<DropRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataDropRuleTable>& get, int32_t count);
    };

    // The common shape for features that need no more than an id on a cell: carpet, ice, tile,
    // cloud, iron chain and others, and the producer cells of a group. The id comes first, so the
    // initialiser {5, 2, 3} means id 5 at row 2, column 3.
    struct RowColIdItem {
        int32_t id = 0;
        int32_t row = 0;
        int32_t col = 0;
        static std::optional<RowColIdItem> Deserialize(const LevelDataConfig::LevelDataRowColIDTable* view);
        static ArenaVector<RowColIdItem> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataRowColIDTable>& get, int32_t count);
    };

    // Drop rules shared by several producers, whose cells are listed in produceItems.
    struct GroupRule {
        int32_t id = 0;
        ArenaVector<DropRule> dropRules;
        ArenaVector<RowColIdItem> produceItems;
        bool isBuilder = false;
        static std::optional<GroupRule> Deserialize(const LevelDataConfig::LevelDataGroupRuleTable* view);
        static ArenaVector<GroupRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataGroupRuleTable>& get, int32_t count);
    };

    struct ProduceNewBalloonData {
        // Places a producer on a cell and refers to its rule by number. The rule is held apart, so
        // several cells can share one.
        int32_t row = 0;
        int32_t col = 0;
        int32_t groupId = 0;
        static std::optional<ProduceNewBalloonData> Deserialize(
            const LevelDataConfig::LevelDataProduceNewBalloonTable* view);
        static ArenaVector<ProduceNewBalloonData> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataProduceNewBalloonTable>& get, int32_t count);
    };

    struct ProduceNewBalloonGroupRule {
        int32_t id = 0;
        int32_t moveStart = 0;
        int32_t moveEnd = 0;
        // May be absent even when the group itself is found, so getting a group from a lookup is
        // not enough to read its limits.
        std::optional<NewNumberRule> numberRule;
        static std::optional<ProduceNewBalloonGroupRule> Deserialize(
            const LevelDataConfig::LevelDataProduceNewBalloonGroupTable* view);
        static ArenaVector<ProduceNewBalloonGroupRule> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataProduceNewBalloonGroupTable>& get, int32_t count);
    };

    // ---- Board features ----

    struct Portal {
        // One record holds both ends: row and col give one cell, exitRow and exitCol the other.
        int32_t id = 0, row = 0, col = 0, exitRow = 0, exitCol = 0;
        int32_t color = 0;  // ColorType; 0 shows Color5
        static std::optional<Portal> Deserialize(const LevelDataConfig::LevelDataPortalTable* view);
        static ArenaVector<Portal> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataPortalTable>& get, int32_t count);
    };

    // The same two-ended form as Portal without a colour, kept as a separate type with its own
    // table.
    struct Shaft {
        int32_t id = 0, row = 0, col = 0, exitRow = 0, exitCol = 0;
        static std::optional<Shaft> Deserialize(const LevelDataConfig::LevelDataShaftTable* view);
        static ArenaVector<Shaft> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataShaftTable>& get, int32_t count);
    };

    struct WaterGun {
        int32_t id = 0, row = 0, col = 0, color = 0, direction = 0;
        static std::optional<WaterGun> Deserialize(const LevelDataConfig::LevelDataWaterGunTable* view);
        static ArenaVector<WaterGun> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataWaterGunTable>& get, int32_t count);
    };

    struct IceBullet {
        int32_t id = 0, row = 0, col = 0, color = 0, level = 0;
        static std::optional<IceBullet> Deserialize(const LevelDataConfig::LevelDataIceBulletTable* view);
        static ArenaVector<IceBullet> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataIceBulletTable>& get, int32_t count);
    };

    struct WindMill {
        int32_t id = 0, row = 0, col = 0;
        std::array<int32_t, 6> colors{};  // one per blade; 0 keeps the blade's default
        bool shell = false;
        static std::optional<WindMill> Deserialize(const LevelDataConfig::LevelDataWindMillTable* view);
        static ArenaVector<WindMill> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataWindMillTable>& get, int32_t count);
    };

    struct JamWithEffect {
        // The named-value reader takes no jamLevel entry, and IsEqual skips the field, so a record
        // made from named values can still match one read from the file.
        int32_t id = 0, row = 0, col = 0, type = 0, jamLevel = 0;
        static std::optional<JamWithEffect> Deserialize(const LevelDataConfig::LevelDataJamWithEffectTable* view);
        // The named-value form: "id", "row", "col" and "type", each a 32-bit int.
        // Throws LevelDataError on a missing entry or a value of another type.
        using NamedValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string>;
        // The type check is exact: a "row" stored as the 64-bit integer 3 or as the double 3.0 is
        // refused, not converted. With two pointer overloads, a bare nullptr argument is ambiguous
        // and must be cast to one of the types.
        static std::optional<JamWithEffect> Deserialize(const std::map<std::string, NamedValue>* values);
        static ArenaVector<JamWithEffect> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataJamWithEffectTable>& get, int32_t count);
        // Equal when both absent, or id, row, col and type match (jamLevel is ignored).
        static bool IsEqual(const JamWithEffect* a, const JamWithEffect* b);
    };

    struct PocketWatchItemData {
        int32_t id = 0, row = 0, col = 0, addStep = 0;
        static std::optional<PocketWatchItemData> Deserialize(const LevelDataConfig::LevelDataPocketWatchTable* view);
        static ArenaVector<PocketWatchItemData> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataPocketWatchTable>& get, int32_t count);
    };

    // The record says MillBox and its table MilkBox; search for both spellings when changing this
    // feature.
    struct MillBox {
        int32_t id = 0, row = 0, col = 0;
        bool shell = false;
        static std::optional<MillBox> Deserialize(const LevelDataConfig::LevelDataMilkBoxTable* view);
        static ArenaVector<MillBox> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataMilkBoxTable>& get, int32_t count);
    };

    struct Fridge {
        int32_t id = 0, row = 0, col = 0;
        // The braces zero the nine slots, so one that a reader leaves untouched holds 0 and not an
        // undefined value.
        std::array<int32_t, 9> colors{};
        static std::optional<Fridge> Deserialize(const LevelDataConfig::LevelDataFridgeTable* view);
        static ArenaVector<Fridge> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataFridgeTable>& get, int32_t count);
    };

    struct RandEffect {
        int32_t id = 0, row = 0, col = 0;
        // Weights of the five specials for this cell. The shared default gives each the same
        // weight, so no special is favoured.
        int32_t four = 0, lineCol = 0, lineRow = 0, bomb = 0, five = 0;
        int32_t total = 0;
        // Shared by every cell without a record: each special weighted 1.
        static const RandEffect defaultRandEffect;
        static std::optional<RandEffect> Deserialize(const LevelDataConfig::LevelDataRandEffectTable* view);
        static ArenaVector<RandEffect> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataRandEffectTable>& get, int32_t count);
    };

    struct LightBox {
        int32_t id = 0, row = 0, col = 0;
        // The flags below skip Color2, so a slot is not simply the colour number minus one: Color1
        // is slot 0, but Color4 is slot 2 and Color6 slot 4.
        int32_t startColor = 0;
        // Selected flags for Color1, Color3, Color4, Color5, Color6.
        ArenaVector<bool> selectedColors;
        static std::optional<LightBox> Deserialize(const LevelDataConfig::LevelDataLightBoxTable* view);
        static ArenaVector<LightBox> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataLightBoxTable>& get, int32_t count);
    };

    struct IceCrusherItemData {
        // The four chains run clockwise from the top, so path[2] is the bottom side and path[2][0]
        // its cell nearest the crusher. Each is a separate list, and their lengths may differ.
        int32_t id = 0, row = 0, col = 0;
        // Icicle chains on the Top, Right, Bottom and Left side, nearest cell first.
        std::array<ArenaVector<RowCol>, 4> path;
        static std::optional<IceCrusherItemData> Deserialize(
            const LevelDataConfig::LevelDataIceCrusherPathItemDataTable* view);
        static ArenaVector<IceCrusherItemData> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataIceCrusherPathItemDataTable>& get, int32_t count);
    };

    // ---- Path items ----

    struct BasePathItemData {
        // A plain struct shared by the balloon chains, cupboards, cats, machine tools, dogs and
        // power links. Unlike the classes below it does not derive from itemData, so it cannot
        // itself be stored in itemDataDic.
        int32_t id = 0, row = 0, col = 0;
        ArenaVector<RowCol> path;
        static std::optional<BasePathItemData> Deserialize(const LevelDataConfig::LevelDataBasePathItemTable* view);
        static ArenaVector<BasePathItemData> DeserializeArray(
            const ElementGetter<LevelDataConfig::LevelDataBasePathItemTable>& get, int32_t count);
    };

    // The first of the item kinds derived from itemData. Each names its FlatBuffers type as Table,
    // which is how a template that is given just the class finds the matching getter type.
    class ConveyorItemData : public itemData {
    public:
        int32_t headDirection = 0;
        int32_t tailDirection = 0;
        using Table = LevelDataConfig::LevelDataConveyorTable;
        // Const, and returns a new object: the instance it is called on serves to choose the kind
        // and is not filled in. The result is owned through the base type, so reaching the
        // directions takes a cast.
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<ConveyorItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class ReelItemData : public itemData {
    public:
        // One direction for the whole reel, where a conveyor keeps one for the head and one for
        // the tail.
        int32_t direction = 0;
        using Table = LevelDataConfig::LevelDataReelTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<ReelItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class CurtainItemData : public itemData {
    public:
        // A curtain may have no target; check before reading its id and number.
        std::optional<IdNumItem> target;
        using Table = LevelDataConfig::LevelDataCurtainTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<CurtainItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class MatItemData : public itemData {
    public:
        int32_t direction = 0;
        using Table = LevelDataConfig::LevelDataMatTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<MatItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    // Adds no fields to itemData; it exists to bind its own table and reader.
    class GlassCoverData : public itemData {
    public:
        using Table = LevelDataConfig::LevelDataGlassCoverTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<GlassCoverData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class RoseConveyorItemData : public itemData {
    public:
        bool isInverse = false;
        using Table = LevelDataConfig::LevelDataRoseConveyorItemDataTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<RoseConveyorItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class LampItemData : public itemData {
    public:
        int32_t startColor = 0;
        // Two levels of emptiness: the list may be absent, or present with no flags. LightBox has
        // a plain list for the same purpose, so code for one does not carry over unchanged.
        std::optional<ArenaVector<bool>> selectedColors;
        using Table = LevelDataConfig::LevelDataLampTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<LampItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    // Has no list reader of its own, and LevelData keeps no typed list of these.
    // DeserializeArrayDataManager can still read the kind, since it needs just a default
    // constructor, Table and Deserialize.
    class PotStandItemData : public itemData {
    public:
        int32_t initState = 0;
        using Table = LevelDataConfig::LevelDataPotStandTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
    };

    class ColorBottleMakerData : public itemData {
    public:
        // Ids here are 16-bit while most records use 32-bit ones; they widen without loss, but
        // storing a 32-bit id back can truncate it.
        std::optional<ArenaVector<int16_t>> items;
        using Table = LevelDataConfig::LevelDataColorBottleMakerTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<ColorBottleMakerData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    class BombBoxItemData : public itemData {
    public:
        int16_t item1 = 0;
        int16_t item2 = 0;
        using Table = LevelDataConfig::BombBoxTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
        static ArenaVector<BombBoxItemData> DeserializeArray(const ElementGetter<Table>& get, int32_t count);
    };

    // Like the pot stand, this kind has no typed list in LevelData.
    class DirPathItemData : public itemData {
    public:
        int32_t direction = 0;
        using Table = LevelDataConfig::LevelDataDirPathTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
    };

    class RainbowTubeItemData : public itemData {
    public:
        int32_t direction = 0;
        int32_t color = 0;
        using Table = LevelDataConfig::LevelDataRainbowTubeTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
    };

    class CropperItemData : public itemData {
    public:
        // Zero stands for a default in both fields, so a record left at its initial values asks
        // for six pieces of Color6. Code must map the zeros before it compares or counts. The
        // spelling of the name is part of the interface.
        int32_t corlor = 0;  // ColorType collected; 0 means Color6
        int32_t Num = 0;     // pieces to collect; 0 means 6
        using Table = LevelDataConfig::LevelDataCropperTable;
        std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const override;
    };

    using ItemDataList = ArenaVector<std::unique_ptr<itemData>>;

private:
    // The room of the lists a load reads; declared first, so it goes last.
    std::unique_ptr<RecordArena> arena_;

public:
    // ---- Fields, in declaration order ----

    ArenaVector<StepRule> stepRules;
    // Rules of the level as a whole. Produce::hasProduceLogic looks at the producer's own lists
    // and takes no notice of these.
    ArenaVector<ChanceRule> chanceRules;
    ArenaVector<NumberRule> numberRules;
    ArenaVector<int32_t> colorChances;
    Grid map;
    // The working grid, which can differ from the file once an attempt has begun. Code that needs
    // the layout as authored must read originalItem.
    Grid item;
    ArenaVector<Produce> produce;
    Grid stack;
    Grid canCageStack;
    ArenaVector<Portal> portal;
    ArenaVector<Shaft> shaft;
    ArenaVector<RowColIdItem> carpet;
    ArenaVector<RowColIdItem> fallCollect;
    ArenaVector<RowColIdItem> ice;
    ArenaVector<RowColIdItem> dig;
    ArenaVector<RowColIdItem> changeColor;
    ArenaVector<ConveyorItemData> conveyor;
    ArenaVector<BasePathItemData> ballonChain;
    ArenaVector<BasePathItemData> cupBoards;
    Grid hBorder;
    Grid vBorder;
    ArenaVector<WaterGun> waterGun;
    ArenaVector<IceBullet> iceBullet;
    ArenaVector<WindMill> windMill;
    ArenaVector<JamWithEffect> jamWithEffect;
    ArenaVector<Fridge> fridges;
    ArenaVector<RandEffect> randEffects;
    ArenaVector<ReelItemData> reel;
    ArenaVector<CurtainItemData> curtains;
    ArenaVector<BasePathItemData> cats;
    ArenaVector<BasePathItemData> machineTool;
    ArenaVector<RowColIdItem> tile;
    ArenaVector<RowColIdItem> cloud;
    ArenaVector<RoseConveyorItemData> roseConveyors;
    ArenaVector<PocketWatchItemData> PocketWatchItemDatas;
    // Unlike the lists around it, this one is optional, so test it before iterating; dereferencing
    // an empty optional is undefined behaviour.
    std::optional<ArenaVector<CropperItemData>> CropperItemDatas;  // none when the level has no croppers
    ArenaVector<MillBox> millBoxs;
    ArenaVector<LightBox> lightBox;
    ArenaVector<GlassCoverData> glassCoverDatas;
    ArenaVector<BasePathItemData> dogs;
    ArenaVector<IceCrusherItemData> iceCrusher;
    ArenaVector<MatItemData> mat;
    ArenaVector<LampItemData> lamp;
    ArenaVector<BasePathItemData> powerLink;
    ArenaVector<ColorBottleMakerData> colorBottleMaker;
    ArenaVector<BombBoxItemData> bombBox;
    int32_t levelId = 0;
    float extraLevelId = 0.0f;
    std::string levelDataType;
    // The seed of the current attempt. originalSeed keeps the file's value, so that Reset can undo
    // a change made during play.
    int32_t seed = 0;
    int32_t originalSeed = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t minRow = 0;
    int32_t maxRow = 0;
    int32_t minCol = 0;
    int32_t maxCol = 0;
    // The same pairing as the seeds: play may change steps, while originalSteps must keep the
    // number from the file or Reset would restore a wrong one.
    int32_t steps = 0;
    int32_t originalSteps = 0;
    int32_t gameMode = 0;
    // The same 400 as FixedWBTotalEnergy, written out a second time; change the two together.
    int32_t wBTotalEnergy = 400;
    ArenaVector<IdNumItem> targets;
    int32_t colorCount = 0;
    ArenaVector<int32_t> excludeColors;
    bool isHard = false;
    // An int and not a LevelType, so that a number without a name, such as 4, can be kept as it
    // is. It is separate from isHard, and nothing here ties the two.
    int32_t levelType = 0;
    // Slots 0..5 are colours 1..6 (produce ids 2..7), slot 6 the butterfly (23).
    ArenaVector<int32_t> startColorWeights;
    // The weights that apply to a producer whose own mainDropWeights is absent.
    ArenaVector<IdNumItem> mainDropWeights;
    // Produce::groupId counts from 1: a groupId of 1 means generatorGroups[0] and 3 means
    // generatorGroups[2]. The default 0 refers to no group, so test for it before subtracting 1.
    ArenaVector<GroupRule> generatorGroups;
    int32_t produceIceBulletLevel = 0;
    int32_t randomDiamondNum = 0;
    ArenaVector<ProduceNewBalloonData> produceNewBalloon;
    ArenaVector<ProduceNewBalloonGroupRule> produceNewBalloonGroups;
    ArenaVector<RowColIdItem> ironChain;
    // The data managers: per ItemType, the item data the item groups are built from.
    tsl::ordered_map<int32_t, ItemDataList> itemDataDic;
    // The item grid as the file gives it; Reset puts it back.
    Grid originalItem;

    // Six colours plus the butterfly. For the colours the slot is the produce id minus 2, so id 5
    // is slot 3, colour 4. The butterfly's id 23 does not fit that formula and needs a case of its
    // own for slot 6.
    static constexpr int32_t StartColorSlots = 7;
    static constexpr int32_t FixedWBTotalEnergy = 400;

    LevelData() = default;
    // The record owns its arena and item data through unique_ptr, so a memberwise copy is
    // impossible; deleting it states this outright. Declaring these suppresses the implicit moves,
    // which is why those are spelled out.
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;
    LevelData(LevelData&&) = default;
    LevelData& operator=(LevelData&&) = default;

    // ---- Reading ----

    // Verifies the bytes of one level file and reads them into a complete
    // record. Throws LevelDataError naming the level and the field.
    static std::unique_ptr<LevelData> Load(std::span<const uint8_t> bytes, std::string_view levelName);
    // The same without throwing: logs the error and returns it with no record.
    static LevelDataLoadResult TryLoad(std::span<const uint8_t> bytes, std::string_view levelName);
    // Runs the FlatBuffers verifier over the whole buffer; on failure names
    // the first root field whose data does not fit the buffer.
    static bool VerifyBuffer(std::span<const uint8_t> bytes, std::string* problem = nullptr,
                             std::string* field = nullptr);

    // Reads an already verified root table. Throws LevelDataError.
    // `fileBytes`, the size of the file when known, sizes the record's room.
    static std::unique_ptr<LevelData> Deserialize(const LevelDataConfig::LevelDataTable* root,
                                                  std::string_view levelName = {}, size_t fileBytes = 0);
    // Concerned with the per-type entries of itemDataDic. tsl::ordered_map iterates in insertion
    // order, so reordering the steps that add entries changes the order in which a later walk sees
    // the item types.
    static void DeserializeManager(LevelData& levelData, const LevelDataConfig::LevelDataTable* root);
    // Works on one type and one cell and needs no root table, so it can be called on a record
    // already in memory. When changing a list through an iterator of tsl::ordered_map, use
    // value(), as the iterator gives const access to the mapped value.
    void AddDataToDataManager(int32_t itemType, RowCol cell);
    static void AllCommonDeserialize(LevelData& levelData, const LevelDataConfig::LevelDataTable* root);
    static void CommonDeserialize(LevelData& levelData, const LevelDataConfig::LevelDataTable* root,
                                  int32_t itemType);
    // Plain itemData of one of the eight plain path vectors; none for another key or no entries.
    static std::optional<ItemDataList> DeserializeItemDataArrayData(int32_t itemType,
                                                                     const LevelDataConfig::LevelDataTable* root);
    // One new record of the kind per element, read through the kind's own
    // Deserialize; none for a count of 0.
    template <class Record>
    static std::optional<ArenaVector<std::unique_ptr<Record>>> DeserializeArrayDataManager(
        const ElementGetter<typename Record::Table>& get, int32_t count) {
        // Also catches negative counts, which the cast to size_t below would turn into a huge
        // reservation. Callers therefore see either no value or a list with at least one element,
        // not an empty list.
        if (count <= 0) return std::nullopt;
        ArenaVector<std::unique_ptr<Record>> out;
        out.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            // A default-made instance that does no more than select which Deserialize runs; the
            // data goes into the new object that the call returns.
            Record kind;
            try {
                // A count beyond the vector's length hands a null table to the read here, because
                // the getter does not throw.
                out.push_back(itemData::DeserializeAs<Record>(kind, get(i)));
            } catch (LevelDataError& e) {
                // Adds the element's position before passing the error on: a failure in the fourth
                // element adds "[3]". Catching by reference and using a bare throw keep the same
                // error object, so the added context reaches the callers.
                e.AddContext("[" + std::to_string(i) + "]");
                throw;
            }
        }
        // Reached only if no element threw, so the list has exactly count entries and index i
        // matches element i of the file.
        return out;
    }
    // FlatBuffers has no vector of vectors, so each row of a grid arrives as a table that wraps
    // its own list of ints.
    static Grid DeserializeTwoDIntArray(const ElementGetter<LevelDataConfig::LevelDataIntArrayTable>& get,
                                        int32_t count);
    // Reads the cells of a path; their order matters to the records that hold them, such as the
    // icicle chains that start at the nearest cell.
    static ArenaVector<RowCol> DeserializeRowColArray(const ElementGetter<LevelDataConfig::LevelDataRowColTable>& get,
                                                      int32_t count);
    // Receives the record but not the root table, so whatever it works from must already have been
    // read into the record when it runs.
    static void InitMapRect(LevelData& levelData);

    // ---- Lookups by cell (row 0 at the top) ----

    int32_t getMapDataId(int32_t row, int32_t col) const;
    bool isMapExist(int32_t row, int32_t col) const;
    // Arguments go row first, then column, in this and the other cell lookups. Both are int32_t,
    // so swapping them compiles without complaint.
    int32_t getItemDataId(int32_t row, int32_t col) const;
    int32_t getStackDataId(int32_t row, int32_t col) const;
    int32_t getCanCageStackDataId(int32_t row, int32_t col) const;
    int32_t getHBorderDataId(int32_t row, int32_t col) const;
    int32_t getVBorderDataId(int32_t row, int32_t col) const;

    // The pointer returned by this and the similar lookups below belongs to the record. Do not
    // delete it or keep it past the record's life, and expect null unless a lookup promises
    // otherwise.
    const Produce* getProduceData(int32_t row, int32_t col) const;
    const Portal* getPortalData(int32_t row, int32_t col) const;
    const Shaft* getShaftData(int32_t row, int32_t col) const;
    const RowColIdItem* getCarpetData(int32_t row, int32_t col) const;
    const RowColIdItem* getFallCollectData(int32_t row, int32_t col) const;
    const RowColIdItem* getIceData(int32_t row, int32_t col) const;
    const RowColIdItem* getDigData(int32_t row, int32_t col) const;
    const RowColIdItem* getChangeColorData(int32_t row, int32_t col) const;
    const ConveyorItemData* getConveyorData(int32_t row, int32_t col) const;
    const ReelItemData* getReelData(int32_t row, int32_t col) const;
    const WaterGun* getWaterGunData(int32_t row, int32_t col) const;
    const IceBullet* getIceBulletData(int32_t row, int32_t col) const;
    const WindMill* getWindMillData(int32_t row, int32_t col) const;
    const JamWithEffect* getJamWithEffectData(int32_t row, int32_t col) const;
    // Also sets the found curtain's id to its 0-based position in `curtains`.
    CurtainItemData* getCurtainData(int32_t row, int32_t col);
    const BasePathItemData* getCatData(int32_t row, int32_t col) const;
    const RowColIdItem* getTileData(int32_t row, int32_t col) const;
    const RowColIdItem* getCloudData(int32_t row, int32_t col) const;
    const Fridge* getFridgeData(int32_t row, int32_t col) const;
    // Never null: the shared default record when the cell has none.
    const RandEffect* getRandEffectData(int32_t row, int32_t col) const;
    const MillBox* getMillBoxData(int32_t row, int32_t col) const;
    const LightBox* getLightBoxItemData(int32_t row, int32_t col) const;
    const ProduceNewBalloonData* getProduceNewBalloonData(int32_t row, int32_t col) const;
    const RowColIdItem* getIronChainData(int32_t row, int32_t col) const;
    const RoseConveyorItemData* getRoseConveyorData(int32_t row, int32_t col) const;
    bool hasReel(int32_t row, int32_t col) const;
    // Const, so it can be asked of a read-only record; getCurtainData cannot, because it writes
    // the curtain's id.
    bool hasCurtain(int32_t row, int32_t col) const;
    // Takes a group number and not a cell: first get the cell's record from
    // getProduceNewBalloonData, test it for null, then pass its groupId here.
    const ProduceNewBalloonGroupRule* getProduceNewBalloonRule(int32_t groupId) const;

    // The data manager entry of one item type, or none.
    const ItemDataList* getItemDatas(int32_t itemType) const;

    // A scoped enum does not convert to int by itself, hence the cast. Comparing as ints means an
    // unnamed number simply gives false: 6 is true, while 5, the plain Bonus, is not.
    bool isBonusCoinLevel() const { return levelType == static_cast<int32_t>(LevelType::BonusCoin); }

    // Before each attempt: the file's moves, seed and item grid again.
    void Reset();
};
