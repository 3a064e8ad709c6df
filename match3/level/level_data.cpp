// Reading one level file into a LevelData: verification, the root fields
// with their fix-ups, the used rectangle, the checks that keep a level from
// failing mid-play, and the data managers.

#include "match3/level/level_data.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/core/item_type.h"
#include "match3/level/level_read_helpers.h"
#include "match3/core/logic_time.h"
#include "runtime/logging/zb_debug.h"

using namespace LevelDataConfig;
using level_read::InField;
using level_read::IntArray;
using level_read::ReadBudget;
using level_read::RequiredIntArray;

namespace {

constexpr std::string_view kLogTag = "LevelData";

// The room a record's lists take, from its file's size: about the size of
// the values a file holds widened to 32 bits.
size_t RecordBytesFor(size_t fileBytes) { return fileBytes == 0 ? 4096 : fileBytes * 2; }

// Both pointers describe the innermost open ReadBudget of this thread and change together. Spend
// looks only at the count, while the budget pointer is what the next nested budget saves, so that
// its destructor can bring the outer one back. Being thread-local, loads on two threads do not
// draw on each other's count.
thread_local ReadBudget* tBudget = nullptr;
thread_local int64_t* tBudgetLeft = nullptr;

// Reads one cell and gives 0 for a position outside the grid, including an absent grid. The signs
// are tested before the casts because a negative index turned into size_t would become huge. Rows
// may differ in length, so the column is checked against this row's own size and not against a
// common width.
int32_t At(const LevelData::Grid& grid, int32_t row, int32_t col) {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= grid.size()) return 0;
    const auto line = grid[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= line.size()) return 0;
    return line[static_cast<size_t>(col)];
}

template <class Record>
const Record* FirstAt(const ArenaVector<Record>& records, int32_t row, int32_t col) {
    // A linear search in list order, so of two records at the same cell the earlier one wins.
    // CellIndex has to give the same answer. The pointer leads into the list itself and is good
    // only until that list is changed or destroyed.
    for (const Record& r : records) {
        if (r.row == row && r.col == col) return &r;
    }
    return nullptr;
}

// A present grid must cover `needRows` rows of `needCols` entries; an absent
// grid (no rows) reads as 0 everywhere.
void RequireCovers(const LevelData::Grid& grid, const char* field, int32_t needRows, int32_t needCols) {
    if (grid.empty()) return;
    // Only too few rows or entries are refused, so a larger grid passes. Both needs must be zero
    // or more, since a negative number cast to size_t would be larger than any grid and reject all
    // of them.
    if (grid.size() < static_cast<size_t>(needRows)) {
        throw LevelDataError(field, "has " + std::to_string(grid.size()) + " rows; the board needs " +
                                        std::to_string(needRows));
    }
    for (int32_t r = 0; r < needRows; ++r) {
        const size_t have = grid[static_cast<size_t>(r)].size();
        if (have < static_cast<size_t>(needCols)) {
            throw LevelDataError(std::string(field) + "[" + std::to_string(r) + "].Element",
                                 "has " + std::to_string(have) + " entries; the board needs " +
                                     std::to_string(needCols));
        }
    }
}

// The text of a rule's move window for the error messages, such as "5..10".
std::string Window(const LevelData::DropRule& d) {
    return std::to_string(d.moveStart) + ".." + std::to_string(d.moveEnd);
}

// Data that the production logic would only reject in the middle of a level.
void CheckProduction(const LevelData& ld) {
    const size_t groups = ld.generatorGroups.size();
    // Marks the generator groups that some producer with production rules refers to. The rule
    // checks further down skip an unmarked group, so faulty rules in a group nobody uses do not
    // stop the level from loading.
    std::vector<bool> used(groups, false);
    for (size_t i = 0; i < ld.produce.size(); ++i) {
        const LevelData::Produce& p = ld.produce[i];
        if (!p.hasProduceLogic()) continue;
        if (p.groupId < 1 || static_cast<size_t>(p.groupId) > groups) {
            throw LevelDataError("Produce[" + std::to_string(i) + "].GroupId",
                                 "is " + std::to_string(p.groupId) + " but the level has " + std::to_string(groups) +
                                     " generator groups (a producer with production rules needs one of 1.." +
                                     std::to_string(groups) + ")");
        }
        // GroupId counts from 1 and the list from 0, so GroupId 3 marks used[2]. The range test
        // above must come first: a GroupId of 0 would otherwise turn into an index far outside the
        // vector.
        used[static_cast<size_t>(p.groupId - 1)] = true;
    }
    for (size_t g = 0; g < groups; ++g) {
        if (!used[g]) continue;
        const ArenaVector<LevelData::DropRule>& rules = ld.generatorGroups[g].dropRules;
        const std::string group = "GeneratorGroups[" + std::to_string(g) + "].DropRules";
        for (size_t k = 0; k < rules.size(); ++k) {
            // Each rule is compared with those before it, so the error names the later one as the
            // repeat and points back to the earlier. Only equal windows clash: 5..10 twice is
            // refused, while 5..10 and 8..12 overlap and still pass.
            for (size_t j = 0; j < k; ++j) {
                if (rules[j].moveStart == rules[k].moveStart && rules[j].moveEnd == rules[k].moveEnd) {
                    throw LevelDataError(group + "[" + std::to_string(k) + "]",
                                         "repeats the move window " + Window(rules[k]) + " of DropRules[" +
                                             std::to_string(j) + "]");
                }
            }
        }
        // Only the last drop rule with containers becomes the group's container rule.
        for (size_t k = rules.size(); k-- > 0;) {
            // The walk runs from the last rule towards the first and stops at the first one found
            // with containers, which is the one that counts. Earlier container rules in the same
            // group are not looked at. A rule without a container part, or with an empty container
            // list, is passed over.
            const std::optional<LevelData::ContainerRules>& c = rules[k].containerRules;
            if (!c || c->containers.empty()) continue;
            if (c->probabilitys.size() < static_cast<size_t>(LevelData::ContainerRules::ProbabilityKinds)) {
                throw LevelDataError(group + "[" + std::to_string(k) + "].ContainerRules.Probabilitys",
                                     "has " + std::to_string(c->probabilitys.size()) +
                                         " entries; a container rule needs none or at least 12");
            }
            break;
        }
    }
    for (size_t i = 0; i < ld.produceNewBalloon.size(); ++i) {
        const int32_t id = ld.produceNewBalloon[i].groupId;
        for (size_t g = 0; g < ld.produceNewBalloonGroups.size(); ++g) {
            // The search stops at the first group with the wanted id, the same one
            // getProduceNewBalloonRule returns, so a later group with a repeated id is not
            // checked. An id that matches no group is not an error here, and the getter then
            // answers nullptr.
            if (ld.produceNewBalloonGroups[g].id != id) continue;
            if (!ld.produceNewBalloonGroups[g].numberRule) {
                throw LevelDataError("ProduceNewBalloonGroups[" + std::to_string(g) + "].NumberRule",
                                     "is missing; ProduceNewBalloon[" + std::to_string(i) + "] uses the group");
            }
            break;
        }
    }
}

void FillStartColorWeights(LevelData& ld, std::string_view levelName) {
    ArenaVector<int32_t>& w = ld.startColorWeights;
    // Falls back to the main drop weights only when the list has exactly the seven slots and all
    // are 0. One weight other than 0 keeps the file's list as it is. A list of another length,
    // even all zeros or empty, skips the fallback and is only brought to seven slots below.
    const bool allZero = std::all_of(w.begin(), w.end(), [](int32_t x) { return x == 0; });
    if (w.size() == static_cast<size_t>(LevelData::StartColorSlots) && allZero) {
        for (const LevelData::IdNumItem& e : ld.mainDropWeights) {
            if (e.id >= 2 && e.id <= 7) {
                // Ids 2 to 7 go to slots 0 to 5 and id 23 to slot 6; other ids are ignored. An
                // entry with id 4 and num 30 therefore sets w[2] to 30. When an id occurs twice,
                // the later entry overwrites the earlier.
                w[static_cast<size_t>(e.id - 2)] = e.num;
            } else if (e.id == 23) {
                w[6] = e.num;
            }
        }
    }
    if (w.size() != static_cast<size_t>(LevelData::StartColorSlots)) {
        // Consumers index seven slots: missing ones read as 0, extra ones are ignored.
        ZBDebug::LogWarning(kLogTag, "level \"" + std::string(levelName) + "\": StartColorWeights has " +
                                         std::to_string(w.size()) + " entries, read as 7");
        w.resize(static_cast<size_t>(LevelData::StartColorSlots), 0);
    }
}

template <class Table>
bool VerifyTableVector(flatbuffers::Verifier& v, const flatbuffers::Vector<flatbuffers::Offset<Table>>* vec) {
    // The vector's own bounds must hold before its elements are followed, so the order of the two
    // calls matters. An absent vector is null and passes both, which makes a missing field valid.
    return v.VerifyVector(vec) && v.VerifyVectorOfTables(vec);
}

// The first root field whose data does not verify, for the error text.
std::string FailingRootField(const uint8_t* data, size_t size) {
    // May be called only once the root offset and the root's vtable are known to lie inside the
    // buffer, because the root is dereferenced at once. VerifyBuffer makes sure of both before it
    // comes here.
    const auto* root = GetLevelDataTable(data);
    const auto* table = reinterpret_cast<const flatbuffers::Table*>(root);
    // Each field check below starts with a new Verifier, so the table and depth counts of one
    // field do not add to the next. A file that fails only through the sum over its fields
    // therefore gets an empty name from this function, and VerifyBuffer then reports the nesting
    // or table limit.
    auto fresh = [&](flatbuffers::Verifier& v) { return table->VerifyTableStart(v); };
// The three macros return from the enclosing function with the field's schema name as soon as one
// check fails. A field absent from the vtable passes. This one checks a plain number stored inside
// the root table, so no offset has to be followed.
#define SCALAR(Name, VT, Type)                                          \
    {                                                                   \
        flatbuffers::Verifier v(data, size);                            \
        if (!fresh(v) || !table->VerifyField<Type>(v, LevelDataTable::VT, sizeof(Type))) return #Name; \
    }
// For a vector of plain numbers the offset is checked first and then the extent of the vector. The
// accessor root->Name() follows the offset, so it must not run before VerifyOffset has accepted
// it; the short-circuit of || keeps that order.
#define SCALAR_VECTOR(Name, VT)                                                                            \
    {                                                                                                      \
        flatbuffers::Verifier v(data, size);                                                               \
        if (!fresh(v) || !table->VerifyOffset(v, LevelDataTable::VT) || !v.VerifyVector(root->Name())) return #Name; \
    }
// As for a vector of numbers, but each table in the vector is verified as well, with whatever it
// refers to.
#define TABLE_VECTOR(Name, VT)                                                                      \
    {                                                                                               \
        flatbuffers::Verifier v(data, size);                                                        \
        if (!fresh(v) || !table->VerifyOffset(v, LevelDataTable::VT) || !VerifyTableVector(v, root->Name())) \
            return #Name;                                                                           \
    }
    // The first failure in this order is the one reported, so with several damaged fields only the
    // earliest in the list is named. VT and type must agree with the schema: a wrong type would
    // check the wrong number of bytes.
    SCALAR(LevelId, VT_LEVELID, int32_t)
    SCALAR(WBTotalEnergy, VT_WBTOTALENERGY, int16_t)
    SCALAR(Seed, VT_SEED, int16_t)
    SCALAR(Steps, VT_STEPS, int16_t)
    SCALAR(Rows, VT_ROWS, int16_t)
    SCALAR(Cols, VT_COLS, int16_t)
    SCALAR(GameMode, VT_GAMEMODE, int16_t)
    TABLE_VECTOR(Targets, VT_TARGETS)
    SCALAR(ColorCount, VT_COLORCOUNT, int16_t)
    SCALAR_VECTOR(ExcludeColors, VT_EXCLUDECOLORS)
    SCALAR(IsHard, VT_ISHARD, uint8_t)
    SCALAR(LevelType, VT_LEVELTYPE, int16_t)
    SCALAR(ProduceIceBulletLevel, VT_PRODUCEICEBULLETLEVEL, int16_t)
    SCALAR(RandomDiamondNum, VT_RANDOMDIAMONDNUM, int16_t)
    TABLE_VECTOR(Map, VT_MAP)
    TABLE_VECTOR(Item, VT_ITEM)
    TABLE_VECTOR(Produce, VT_PRODUCE)
    TABLE_VECTOR(Stack, VT_STACK)
    TABLE_VECTOR(Portal, VT_PORTAL)
    TABLE_VECTOR(Shaft, VT_SHAFT)
    TABLE_VECTOR(Carpet, VT_CARPET)
    TABLE_VECTOR(FallCollect, VT_FALLCOLLECT)
    TABLE_VECTOR(Ice, VT_ICE)
    TABLE_VECTOR(Dig, VT_DIG)
    TABLE_VECTOR(CakeCup, VT_CAKECUP)
    TABLE_VECTOR(ChangeColor, VT_CHANGECOLOR)
    TABLE_VECTOR(Conveyor, VT_CONVEYOR)
    TABLE_VECTOR(ButtonChain, VT_BUTTONCHAIN)
    TABLE_VECTOR(CupBoard, VT_CUPBOARD)
    TABLE_VECTOR(HBorder, VT_HBORDER)
    TABLE_VECTOR(VBorder, VT_VBORDER)
    TABLE_VECTOR(Reel, VT_REEL)
    TABLE_VECTOR(Curtain, VT_CURTAIN)
    TABLE_VECTOR(Cat, VT_CAT)
    TABLE_VECTOR(Tile, VT_TILE)
    TABLE_VECTOR(Cloud, VT_CLOUD)
    TABLE_VECTOR(IceCrusher, VT_ICECRUSHER)
    SCALAR_VECTOR(ColorChances, VT_COLORCHANCES)
    SCALAR_VECTOR(ProduceItems, VT_PRODUCEITEMS)
    TABLE_VECTOR(NumberRules, VT_NUMBERRULES)
    TABLE_VECTOR(StepRules, VT_STEPRULES)
    TABLE_VECTOR(ChanceRules, VT_CHANCERULES)
    TABLE_VECTOR(ProduceNewBalloon, VT_PRODUCENEWBALLOON)
    TABLE_VECTOR(ProduceNewBalloonGroups, VT_PRODUCENEWBALLOONGROUPS)
    TABLE_VECTOR(IronChain, VT_IRONCHAIN)
    TABLE_VECTOR(NewCage, VT_NEWCAGE)
    TABLE_VECTOR(Magnet, VT_MAGNET)
    TABLE_VECTOR(Dog, VT_DOG)
    TABLE_VECTOR(DirPath, VT_DIRPATH)
    TABLE_VECTOR(MainDropWeights, VT_MAINDROPWEIGHTS)
    SCALAR_VECTOR(StartColorWeights, VT_STARTCOLORWEIGHTS)
    TABLE_VECTOR(GeneratorGroups, VT_GENERATORGROUPS)
    TABLE_VECTOR(WaterGun, VT_WATERGUN)
    TABLE_VECTOR(IceBullet, VT_ICEBULLET)
    TABLE_VECTOR(WindMill, VT_WINDMILL)
    TABLE_VECTOR(JamWithEffects, VT_JAMWITHEFFECTS)
    TABLE_VECTOR(PocketWatchs, VT_POCKETWATCHS)
    TABLE_VECTOR(Croppers, VT_CROPPERS)
    TABLE_VECTOR(Balloons, VT_BALLOONS)
    TABLE_VECTOR(MilkBoxs, VT_MILKBOXS)
    TABLE_VECTOR(Fridges, VT_FRIDGES)
    TABLE_VECTOR(RandEffects, VT_RANDEFFECTS)
    TABLE_VECTOR(CanCageStack, VT_CANCAGESTACK)
    TABLE_VECTOR(BookCase, VT_BOOKCASE)
    TABLE_VECTOR(PlasticBubble, VT_PLASTICBUBBLE)
    TABLE_VECTOR(LightBox, VT_LIGHTBOX)
    TABLE_VECTOR(RoseConveyor, VT_ROSECONVEYOR)
    TABLE_VECTOR(CandyCane, VT_CANDYCANE)
    TABLE_VECTOR(MachineTool, VT_MACHINETOOL)
    TABLE_VECTOR(Mat, VT_MAT)
    TABLE_VECTOR(Lamp, VT_LAMP)
    TABLE_VECTOR(GlassCover, VT_GLASSCOVER)
    TABLE_VECTOR(RainbowTube, VT_RAINBOWTUBE)
    TABLE_VECTOR(PotStand, VT_POTSTAND)
    TABLE_VECTOR(PowerLink, VT_POWERLINK)
    TABLE_VECTOR(ColorBottleMaker, VT_COLORBOTTLEMAKER)
    TABLE_VECTOR(BombBox, VT_BOMBBOX)
#undef SCALAR
#undef SCALAR_VECTOR
#undef TABLE_VECTOR
    return {};
}

}  // namespace

// ---- Read budget ----

namespace level_read {

// Opening a budget puts it on top of the thread's current one, which is remembered in previous_.
// Elements spent from now on count against this one only and are not passed on to the outer
// budget.
ReadBudget::ReadBudget(int64_t elements) : left_(elements), previous_(tBudget) {
    tBudget = this;
    tBudgetLeft = &left_;
}

// Brings back the budget that was current before, or none. Budgets must therefore end in the
// reverse order of their opening and on the same thread, as local variables do, also when an
// exception leaves the scope.
ReadBudget::~ReadBudget() {
    tBudget = previous_;
    tBudgetLeft = previous_ != nullptr ? &previous_->left_ : nullptr;
}

void ReadBudget::Spend(size_t elements) {
    // Without an open budget on this thread there is no limit. This is the case when Deserialize
    // runs without Load around it.
    if (tBudgetLeft == nullptr) return;
    *tBudgetLeft -= static_cast<int64_t>(elements);
    // Spending down to exactly 0 is allowed; the next element throws. Callers spend before they
    // allocate, so a small file whose entries all point at one big table is stopped before the
    // memory is taken. The empty field name leaves it to the callers on the way out to say where
    // it happened.
    if (*tBudgetLeft < 0) {
        throw LevelDataError("", "refers to far more data than the file holds (shared tables); not read");
    }
}

}  // namespace level_read

// ---- Verification and loading ----

bool LevelData::VerifyBuffer(std::span<const uint8_t> bytes, std::string* problem, std::string* field) {
    // Stores the two texts where the caller asked for them and returns false, so each failing
    // check can be a single return statement. Either output pointer may be null. On success
    // neither string is touched.
    auto fail = [&](std::string f, std::string p) {
        if (field != nullptr) *field = std::move(f);
        if (problem != nullptr) *problem = std::move(p);
        return false;
    };
    // The verifier needs the buffer aligned for the largest scalar. A misaligned input is copied
    // into a vector, whose storage is aligned, and the function calls itself once on the copy. The
    // copy may go away afterwards because the error texts are strings of their own.
    if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(flatbuffers::largest_scalar_t) != 0) {
        const std::vector<uint8_t> aligned(bytes.begin(), bytes.end());
        return VerifyBuffer(aligned, problem, field);
    }
    const size_t size = bytes.size();
    const std::string sizeText = std::to_string(size) + "-byte file";
    using flatbuffers::soffset_t;
    using flatbuffers::uoffset_t;
    // The size limits come before the Verifier is built, as it is made for buffers below the
    // library's maximum. The lower limit also gives an empty or cut-off file a clear message
    // instead of a failed offset.
    if (size >= FLATBUFFERS_MAX_BUFFER_SIZE) return fail("", "is larger than a level buffer can be");
    if (size < FLATBUFFERS_MIN_BUFFER_SIZE) return fail("", "is truncated: a " + sizeText + " holds no level buffer");
    flatbuffers::Verifier verifier(bytes.data(), size);
    if (VerifyLevelDataTableBuffer(verifier))
        return config::FlatBufferVerifier::RootAtFront(bytes.data(), size) ||
               fail("root offset", "does not lead to the root table at the front of the " + sizeText);

    // From here on the file is known to be bad and the code only looks for the best description.
    // The steps go from the outside in: root offset, then the root's vtable, then single fields.
    // Each step makes the next one possible, since a table may be read only after its place in the
    // buffer has been checked.
    flatbuffers::Verifier probe(bytes.data(), size);
    if (probe.VerifyOffset(0) == 0) return fail("root offset", "points outside the " + sizeText);
    const auto* table = reinterpret_cast<const flatbuffers::Table*>(GetLevelDataTable(bytes.data()));
    flatbuffers::Verifier start(bytes.data(), size);
    if (!table->VerifyTableStart(start)) return fail("LevelDataTable", "has a vtable outside the " + sizeText);
    std::string failing = FailingRootField(bytes.data(), size);
    if (!failing.empty()) return fail(failing, "does not fit the " + sizeText + " (truncated or malformed)");
    return fail("LevelDataTable", "fails verification (nested too deep or too many tables)");
}

std::unique_ptr<LevelData> LevelData::Load(std::span<const uint8_t> bytes, std::string_view levelName) {
    // Bytes cut out of a larger blob may sit at any address; the buffer's
    // scalars and offsets must be read aligned.
    if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(flatbuffers::largest_scalar_t) != 0) {
        // The copy lives until this call returns, so it covers the whole of the nested Load. A
        // record built from it must not keep a pointer or view into the buffer.
        const std::vector<uint8_t> aligned(bytes.begin(), bytes.end());
        return Load(aligned, levelName);
    }
    std::string problem;
    std::string field;
    if (!VerifyBuffer(bytes, &problem, &field)) {
        // The level's name is added here because this error arises before Deserialize, whose own
        // handler names the level in the errors it passes on.
        LevelDataError error(field, problem);
        error.SetLevel(std::string(levelName));
        throw error;
    }
    // Every element of an honest file takes at least one byte, and a few
    // vectors are read twice (record list and data manager).
    ReadBudget budget(static_cast<int64_t>(bytes.size()) * 4 + 4096);
    // The budget above stays open for the whole of Deserialize, including the data managers. A
    // file of 1000 bytes may spend 1000 * 4 + 4096 = 8096 elements; the constant leaves room for
    // very small files.
    return Deserialize(GetLevelDataTable(bytes.data()), levelName, bytes.size());
}

// Load for callers that want an answer and not an exception: on failure levelData stays null and
// error holds the text, which is also logged. Errors of other types, such as a failed allocation,
// do not carry the level's name, so it is put in front here. Only exceptions derived from
// std::exception are turned into a result.
LevelDataLoadResult LevelData::TryLoad(std::span<const uint8_t> bytes, std::string_view levelName) {
    LevelDataLoadResult result;
    try {
        result.levelData = Load(bytes, levelName);
    } catch (const LevelDataError& e) {
        result.error = e.what();
    } catch (const std::exception& e) {
        result.error = "level \"" + std::string(levelName) + "\": " + e.what();
    }
    if (!result.levelData) ZBDebug::LogError(kLogTag, result.error);
    return result;
}

// ---- Reading ----

std::unique_ptr<LevelData> LevelData::Deserialize(const LevelDataTable* root, std::string_view levelName,
                                                  size_t fileBytes) {
    std::string name(levelName);
    if (root == nullptr) {
        LevelDataError error("LevelDataTable", "is missing");
        error.SetLevel(name);
        throw error;
    }
    // Errors still need something to identify the level when the caller gave no name, so the id
    // from the file stands in, as in "LevelId 12". This must come after the null test because it
    // reads the root.
    if (name.empty()) name = "LevelId " + std::to_string(root->LevelId());
    try {
        auto arena = std::make_unique<RecordArena>(RecordBytesFor(fileBytes));
        // The scope has to be open before the first list or record is made, since it makes the
        // load's arena the current one. It holds the arena's plain address, which stays the same
        // when the unique_ptr is moved into the record on one of the next lines. The record then
        // owns the memory its lists live in.
        const RecordArena::Scope scope(arena.get());
        auto ld = std::make_unique<LevelData>();
        ld->arena_ = std::move(arena);
        LevelData& d = *ld;
        d.levelId = root->LevelId();
        // The value is kept twice because play may change the working copy; Reset puts the
        // original back. The steps below are handled the same way.
        d.seed = d.originalSeed = root->Seed();
        d.rows = root->Rows();
        d.cols = root->Cols();
        (void)root->WBTotalEnergy();
        // The file's own value has no effect: each level gets the fixed amount.
        d.wBTotalEnergy = FixedWBTotalEnergy;
        d.produceIceBulletLevel = root->ProduceIceBulletLevel();
        d.randomDiamondNum = root->RandomDiamondNum();
        d.steps = d.originalSteps = root->Steps();
        d.gameMode = root->GameMode();
        d.targets = InField("Targets", [&] {
            return IdNumItem::DeserializeArray(Elements(root->Targets()), Length(root->Targets()));
        });
        d.colorCount = root->ColorCount();
        d.excludeColors = RequiredIntArray(root->ExcludeColors(), "ExcludeColors");
        d.isHard = root->IsHard();
        // The hard flag takes precedence over the file's LevelType: a level with both is given the
        // BonusCoin type whatever the type field says.
        d.levelType = d.isHard ? static_cast<int32_t>(LevelType::BonusCoin) : root->LevelType();
        d.mainDropWeights = InField("MainDropWeights", [&] {
            return IdNumItem::DeserializeArray(Elements(root->MainDropWeights()), Length(root->MainDropWeights()));
        });
        d.startColorWeights = RequiredIntArray(root->StartColorWeights(), "StartColorWeights");
        // Needs both lists already read: it may fill the start weights from mainDropWeights, so it
        // cannot move above that field.
        FillStartColorWeights(d, name);
        d.generatorGroups = InField("GeneratorGroups", [&] {
            return GroupRule::DeserializeArray(Elements(root->GeneratorGroups()), Length(root->GeneratorGroups()));
        });

        auto grid = [&](const char* field, const flatbuffers::Vector<flatbuffers::Offset<LevelDataIntArrayTable>>* v) {
            return InField(field, [&] { return DeserializeTwoDIntArray(Elements(v), Length(v)); });
        };
        d.item = grid("Item", root->Item());
        d.stack = grid("Stack", root->Stack());
        d.canCageStack = grid("CanCageStack", root->CanCageStack());
        d.map = grid("Map", root->Map());
        // Works on the map alone and can run before the grids are checked for size, because it
        // reads through At, which gives 0 for cells a short map does not have.
        InitMapRect(d);
        d.hBorder = grid("HBorder", root->HBorder());
        d.vBorder = grid("VBorder", root->VBorder());

        d.produce = InField("Produce", [&] {
            return Produce::DeserializeArray(Elements(root->Produce()), Length(root->Produce()));
        });
        d.portal = InField("Portal", [&] {
            return Portal::DeserializeArray(Elements(root->Portal()), Length(root->Portal()));
        });
        d.shaft = InField("Shaft", [&] {
            return Shaft::DeserializeArray(Elements(root->Shaft()), Length(root->Shaft()));
        });
        d.carpet = InField("Carpet", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->Carpet()), Length(root->Carpet()));
        });
        d.fallCollect = InField("FallCollect", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->FallCollect()), Length(root->FallCollect()));
        });
        d.ice = InField("Ice", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->Ice()), Length(root->Ice()));
        });
        d.dig = InField("Dig", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->Dig()), Length(root->Dig()));
        });
        d.changeColor = InField("ChangeColor", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->ChangeColor()), Length(root->ChangeColor()));
        });
        // This list and the one under ConveyorMap in itemDataDic are separate sets of records.
        // DeserializeManager reads the entries again and renumbers its own, so the ids here are
        // not affected. The same holds for the other path kinds that appear in both places.
        d.conveyor = InField("Conveyor", [&] {
            return ConveyorItemData::DeserializeArray(Elements(root->Conveyor()), Length(root->Conveyor()));
        });
        d.ballonChain = InField("ButtonChain", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->ButtonChain()), Length(root->ButtonChain()));
        });
        d.powerLink = InField("PowerLink", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->PowerLink()), Length(root->PowerLink()));
        });
        d.cupBoards = InField("CupBoard", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->CupBoard()), Length(root->CupBoard()));
        });
        d.waterGun = InField("WaterGun", [&] {
            return WaterGun::DeserializeArray(Elements(root->WaterGun()), Length(root->WaterGun()));
        });
        d.iceBullet = InField("IceBullet", [&] {
            return IceBullet::DeserializeArray(Elements(root->IceBullet()), Length(root->IceBullet()));
        });
        d.windMill = InField("WindMill", [&] {
            return WindMill::DeserializeArray(Elements(root->WindMill()), Length(root->WindMill()));
        });
        d.reel = InField("Reel", [&] {
            return ReelItemData::DeserializeArray(Elements(root->Reel()), Length(root->Reel()));
        });
        d.jamWithEffect = InField("JamWithEffects", [&] {
            return JamWithEffect::DeserializeArray(Elements(root->JamWithEffects()), Length(root->JamWithEffects()));
        });
        d.curtains = InField("Curtain", [&] {
            return CurtainItemData::DeserializeArray(Elements(root->Curtain()), Length(root->Curtain()));
        });
        d.cats = InField("Cat", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->Cat()), Length(root->Cat()));
        });
        d.tile = InField("Tile", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->Tile()), Length(root->Tile()));
        });
        d.cloud = InField("Cloud", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->Cloud()), Length(root->Cloud()));
        });
        d.PocketWatchItemDatas = InField("PocketWatchs", [&] {
            return PocketWatchItemData::DeserializeArray(Elements(root->PocketWatchs()), Length(root->PocketWatchs()));
        });
        if (auto croppers = DeserializeArrayDataManager<CropperItemData>(Elements(root->Croppers()),
                                                                          Length(root->Croppers()))) {
            ArenaVector<CropperItemData> list;
            list.reserve(croppers->size());
            // An entry that could not be read becomes a default record and is not dropped, so the
            // positions in the list still match those in the file. The records are moved out of
            // their owning pointers, which leaves the temporary list of no further use.
            for (auto& c : *croppers) list.push_back(c ? std::move(*c) : CropperItemData{});
            d.CropperItemDatas = std::move(list);
        }
        d.millBoxs = InField("MilkBoxs", [&] {
            return MillBox::DeserializeArray(Elements(root->MilkBoxs()), Length(root->MilkBoxs()));
        });
        d.fridges = InField("Fridges", [&] {
            return Fridge::DeserializeArray(Elements(root->Fridges()), Length(root->Fridges()));
        });
        d.randEffects = InField("RandEffects", [&] {
            return RandEffect::DeserializeArray(Elements(root->RandEffects()), Length(root->RandEffects()));
        });
        d.ironChain = InField("IronChain", [&] {
            return RowColIdItem::DeserializeArray(Elements(root->IronChain()), Length(root->IronChain()));
        });
        d.stepRules = InField("StepRules", [&] {
            return StepRule::DeserializeArray(Elements(root->StepRules()), Length(root->StepRules()));
        });
        d.chanceRules = InField("ChanceRules", [&] {
            return ChanceRule::DeserializeArray(Elements(root->ChanceRules()), Length(root->ChanceRules()));
        });
        d.numberRules = InField("NumberRules", [&] {
            return NumberRule::DeserializeArray(Elements(root->NumberRules()), Length(root->NumberRules()));
        });
        d.colorChances = RequiredIntArray(root->ColorChances(), "ColorChances");
        d.produceNewBalloonGroups = InField("ProduceNewBalloonGroups", [&] {
            return ProduceNewBalloonGroupRule::DeserializeArray(Elements(root->ProduceNewBalloonGroups()), Length(root->ProduceNewBalloonGroups()));
        });
        d.produceNewBalloon = InField("ProduceNewBalloon", [&] {
            return ProduceNewBalloonData::DeserializeArray(Elements(root->ProduceNewBalloon()), Length(root->ProduceNewBalloon()));
        });
        d.iceCrusher = InField("IceCrusher", [&] {
            return IceCrusherItemData::DeserializeArray(Elements(root->IceCrusher()), Length(root->IceCrusher()));
        });
        d.dogs = InField("Dog", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->Dog()), Length(root->Dog()));
        });
        d.lightBox = InField("LightBox", [&] {
            return LightBox::DeserializeArray(Elements(root->LightBox()), Length(root->LightBox()));
        });
        d.roseConveyors = InField("RoseConveyor", [&] {
            return RoseConveyorItemData::DeserializeArray(Elements(root->RoseConveyor()), Length(root->RoseConveyor()));
        });
        d.machineTool = InField("MachineTool", [&] {
            return BasePathItemData::DeserializeArray(Elements(root->MachineTool()), Length(root->MachineTool()));
        });
        d.mat = InField("Mat", [&] {
            return MatItemData::DeserializeArray(Elements(root->Mat()), Length(root->Mat()));
        });
        d.lamp = InField("Lamp", [&] {
            return LampItemData::DeserializeArray(Elements(root->Lamp()), Length(root->Lamp()));
        });
        d.glassCoverDatas = InField("GlassCover", [&] {
            return GlassCoverData::DeserializeArray(Elements(root->GlassCover()), Length(root->GlassCover()));
        });
        d.colorBottleMaker = InField("ColorBottleMaker", [&] {
            return ColorBottleMakerData::DeserializeArray(Elements(root->ColorBottleMaker()), Length(root->ColorBottleMaker()));
        });
        d.bombBox = InField("BombBox", [&] {
            return BombBoxItemData::DeserializeArray(Elements(root->BombBox()), Length(root->BombBox()));
        });

        // The board the level engine builds must be covered by the grids.
        if (d.rows < 0 || d.rows > Core::LogicTime::Board_Rows) {
            // Both limits are checked before the border grids are, because those take their needed
            // size from Rows and Cols. A negative value would otherwise become a huge count in
            // RequireCovers.
            throw LevelDataError("Rows", "is " + std::to_string(d.rows) + "; the board has 0.." +
                                             std::to_string(Core::LogicTime::Board_Rows) + " rows");
        }
        if (d.cols < 0 || d.cols > Core::LogicTime::Board_Cols) {
            throw LevelDataError("Cols", "is " + std::to_string(d.cols) + "; the board has 0.." +
                                             std::to_string(Core::LogicTime::Board_Cols) + " columns");
        }
        // These four grids must cover the full board even when the level's own Rows and Cols are
        // smaller, since lookups may ask for any board cell. A grid that is absent altogether
        // passes.
        RequireCovers(d.map, "Map", Core::LogicTime::Board_Rows, Core::LogicTime::Board_Cols);
        RequireCovers(d.item, "Item", Core::LogicTime::Board_Rows, Core::LogicTime::Board_Cols);
        RequireCovers(d.stack, "Stack", Core::LogicTime::Board_Rows, Core::LogicTime::Board_Cols);
        RequireCovers(d.canCageStack, "CanCageStack", Core::LogicTime::Board_Rows, Core::LogicTime::Board_Cols);
        // Borders lie between cells, so there is one more line of them than there are cells in
        // that direction. A level with 5 rows and 6 columns needs an HBorder of 6 rows with 6
        // entries and a VBorder of 5 rows with 7 entries.
        RequireCovers(d.hBorder, "HBorder", d.rows + 1, d.cols);
        RequireCovers(d.vBorder, "VBorder", d.rows, d.cols + 1);
        CheckProduction(d);

        // The copy is what Reset returns to, so it must be taken before play writes to the grid.
        // It is a full copy of the grid and shares nothing with the working one.
        d.originalItem = d.item;
        DeserializeManager(d, root);
        // Whatever grows from here on (on any thread) grows on the heap.
        d.arena_->Seal();
        return ld;
    } catch (LevelDataError& e) {
        // The same exception object is completed and thrown on, so the field and context collected
        // deeper down are kept. Other exception types pass through unchanged; TryLoad names the
        // level for those.
        e.SetLevel(name);
        throw;
    }
}

LevelData::Grid LevelData::DeserializeTwoDIntArray(const ElementGetter<LevelDataIntArrayTable>& get, int32_t count) {
    if (count <= 0) return Grid();
    ReadBudget::Spend(static_cast<size_t>(count));
    // Sized first, so the grid is one block; a missing row stays empty.
    auto values = [&](size_t i) -> const flatbuffers::Vector<int16_t>* {
        const LevelDataIntArrayTable* row = get(static_cast<int32_t>(i));
        return row == nullptr ? nullptr : row->Element();
    };
    // The first pass checks each row and spends its size before the grid is allocated. Many rows
    // pointing at one shared long row are thus counted in full each time and stopped by the
    // budget. A row table without values is an error, while a missing row table is allowed.
    for (int32_t i = 0; i < count; ++i) {
        const LevelDataIntArrayTable* row = get(i);
        if (row == nullptr) continue;
        if (row->Element() == nullptr) {
            throw LevelDataError("[" + std::to_string(i) + "].Element", "is missing (every grid row needs its values)");
        }
        ReadBudget::Spend(row->Element()->size());
    }
    // Shaped asks for each row's length twice, once for the total and once for the row starts, so
    // the lambda must give the same answer both times. Lengths of 3, 0 and 2 give the row starts
    // 0, 3, 3 and 5, with five cells behind them.
    Grid grid = Grid::Shaped(static_cast<size_t>(count), [&](size_t i) {
        const auto* v = values(i);
        return v == nullptr ? size_t{0} : static_cast<size_t>(v->size());
    });
    for (size_t i = 0; i < grid.size(); ++i) {
        const auto* v = values(i);
        if (v == nullptr) continue;
        // The stored values are little-endian 16-bit, as this machine reads them.
        static_assert(FLATBUFFERS_LITTLEENDIAN, "the level grids are copied as stored");
        // Each value is widened from 16 to 32 bits with its sign kept. The target row has exactly
        // v->size() cells because its length came from the same vector.
        std::copy(v->data(), v->data() + v->size(), grid[i].begin());
    }
    return grid;
}

ArenaVector<RowCol> LevelData::DeserializeRowColArray(const ElementGetter<LevelDataRowColTable>& get, int32_t count) {
    ArenaVector<RowCol> cells;
    if (count <= 0) return cells;
    ReadBudget::Spend(static_cast<size_t>(count));
    cells.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // A missing entry leaves the default cell in its place, so the path keeps its length and
        // the later cells keep their positions.
        if (const LevelDataRowColTable* cell = get(i)) {
            cells[static_cast<size_t>(i)] = RowCol(cell->Row(), cell->Col());
        }
    }
    return cells;
}

// Finds the smallest rectangle that holds all map cells other than 0, by moving each side inwards
// until it meets a used row or column. With only (2,3) and (4,7) used, the result is rows 2 to 4
// and columns 3 to 7. The bounds are inclusive and refer to the board, not to the level's Rows and
// Cols.
void LevelData::InitMapRect(LevelData& d) {
    const int32_t R = Core::LogicTime::Board_Rows;
    const int32_t C = Core::LogicTime::Board_Cols;
    auto rowUsed = [&](int32_t r) {
        for (int32_t c = 0; c < C; ++c) {
            if (At(d.map, r, c) != 0) return true;
        }
        return false;
    };
    auto colUsed = [&](int32_t c) {
        for (int32_t r = 0; r < R; ++r) {
            if (At(d.map, r, c) != 0) return true;
        }
        return false;
    };
    // The search from the top stops at the last row without testing it, and the one from the
    // bottom stops at minRow. So minRow <= maxRow holds also for an empty map, where both end on
    // the last row and the rectangle shrinks to the board's last cell. The columns work in the
    // same way.
    d.minRow = 0;
    while (d.minRow < R - 1 && !rowUsed(d.minRow)) ++d.minRow;
    d.maxRow = R - 1;
    while (d.maxRow > d.minRow && !rowUsed(d.maxRow)) --d.maxRow;
    d.minCol = 0;
    while (d.minCol < C - 1 && !colUsed(d.minCol)) ++d.minCol;
    d.maxCol = C - 1;
    while (d.maxCol > d.minCol && !colUsed(d.maxCol)) --d.maxCol;
}

// ---- Data managers ----

namespace {

// One data manager list of a path kind, read from its entries straight into
// the list: unfiltered kinds are renumbered 1..n; filtered kinds keep only id 1.
template <class Record>
void FileList(LevelData& d, ItemType key, const char* field,
              const flatbuffers::Vector<flatbuffers::Offset<typename Record::Table>>* v, bool onlyIdOne) {
    const int32_t count = LevelData::Length(v);
    if (count <= 0) return;
    LevelData::ItemDataList list;
    InField(field, [&] {
        list.reserve(static_cast<size_t>(count));
        const LevelData::ElementGetter<typename Record::Table> get(v);
        // An empty record whose only use is to select the kind: DeserializeAs calls its virtual
        // Deserialize, which makes the new record.
        const Record kind;
        int32_t next = 1;
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<Record> r;
            try {
                r = itemData::DeserializeAs<Record>(kind, get(i));
            } catch (LevelDataError& e) {
                e.AddContext("[" + std::to_string(i) + "]");
                throw;
            }
            // An entry that yields no record is left out and uses up no number. Three entries of
            // which the second yields nothing become ids 1 and 2, so the ids stay without gaps but
            // need not match the positions in the file.
            if (!r) continue;
            if (onlyIdOne) {
                if (r->id != 1) continue;
            } else {
                r->id = next++;
            }
            list.push_back(std::move(r));
        }
    });
    // Nothing is stored for a kind without records, so getItemDatas answers nullptr for it and not
    // an empty list.
    if (list.empty()) return;
    d.itemDataDic.insert_or_assign(static_cast<int32_t>(key), std::move(list));
}

// Maps a value of the item grid to the set its cell is filed under; several values may share one
// set. The result counts only when found is true. WaterMap at the end is just a filler, and it is
// also a real set, so a caller that ignored found would file ordinary cells there.
ItemType ItemGridKind(int32_t value, bool& found) {
    found = true;
    switch (value) {
        case 32: case 97: case 116: case 117: return ItemType::Jam;
        case 54: case 55: return ItemType::StreetLamp;
        case 110: case 111: case 112: case 113: return ItemType::Cropper;
        case 114: case 115: return ItemType::StreetLampNew;
        case 145: case 146: case 147: return ItemType::JamBox;
        case 161: return ItemType::CupBoard;
        default: break;
    }
    if (value >= 307 && value <= 314) return ItemType::ColorPalette;
    found = false;
    return ItemType::WaterMap;
}

// The first record at each cell of a rows x cols extent, as FirstAt finds it;
// an extent too large for an index searches instead. A board-sized extent
// keeps its index inline (no heap block per load).
class CellIndex {
public:
    CellIndex(const ArenaVector<LevelData::RowColIdItem>& records, size_t rows, size_t cols) : cols_(cols) {
        // For a very large extent, or for fewer than 8 records, no index is built and index_ stays
        // null, which tells At to search the list. Filling the table would cost more than
        // searching a handful of records.
        if (rows * cols > kMaxCells || records.size() < 8) return;
        if (rows * cols <= kInlineCells) {
            index_ = inline_.data();
        } else {
            heap_.resize(rows * cols);
            index_ = heap_.data();
        }
        std::fill_n(index_, rows * cols, -1);
        // Going backwards lets the earliest record have the last word, which matches FirstAt. With
        // records 2 and 5 both at row 2, column 3 of a 9-column extent, slot 2 * 9 + 3 = 21 first
        // gets 5 and then 2. Records outside the extent are skipped, since they would write to
        // another cell's slot or past the table.
        for (size_t i = records.size(); i-- > 0;) {
            const LevelData::RowColIdItem& r = records[i];
            if (r.row < 0 || r.col < 0 || static_cast<size_t>(r.row) >= rows || static_cast<size_t>(r.col) >= cols) {
                continue;
            }
            index_[static_cast<size_t>(r.row) * cols + static_cast<size_t>(r.col)] = static_cast<int32_t>(i);
        }
    }
    // Not copyable because index_ may point into this object's own inline_ array; a copy would
    // keep pointing into the original.
    CellIndex(const CellIndex&) = delete;
    CellIndex& operator=(const CellIndex&) = delete;
    // The caller must pass the same list the index was built from, unchanged since, as the table
    // holds positions in it. With an index in place, row and col are not checked and must lie
    // inside the extent given to the constructor. The map scan keeps to this because its extent is
    // as wide as the longest map row.
    const LevelData::RowColIdItem* At(const ArenaVector<LevelData::RowColIdItem>& records, size_t row,
                                      size_t col) const {
        if (index_ == nullptr) return FirstAt(records, static_cast<int32_t>(row), static_cast<int32_t>(col));
        const int32_t i = index_[row * cols_ + col];
        return i < 0 ? nullptr : &records[static_cast<size_t>(i)];
    }

private:
    static constexpr size_t kMaxCells = 1 << 16;
    static constexpr size_t kInlineCells = 256;
    size_t cols_;
    int32_t* index_ = nullptr;
    // Left uninitialised on purpose: the constructor sets the part in use to -1, and At reads
    // nothing here unless index_ was set.
    std::array<int32_t, kInlineCells> inline_;
    std::vector<int32_t> heap_;
};

// AddDataToDataManager for every cell of one scan, with each set's room made
// at once: the scan's cells are gathered with their set, then each set is
// opened (in the order of its first cell) and filled in scan order.
class CellSets {
public:
    explicit CellSets(LevelData& d) : d_(d) {}
    // Only notes the cell and counts it for its set; itemDataDic is filled later by File. The
    // exception is a kind that found no free slot. Slots are never given back, so such a kind
    // takes this way for all its cells and is not split between the two.
    void Add(ItemType type, RowCol cell) {
        const int32_t key = static_cast<int32_t>(type);
        const size_t slot = Find(key);
        if (slot == kNone) {
            // More kinds than slots (the grids name 13 at most): filed at once.
            d_.AddDataToDataManager(key, cell);
            return;
        }
        ++slots_[slot].cells;
        const Hit hit{static_cast<uint32_t>(slot), cell.row, cell.col};
        // The heap list is used only after the inline room is full. All inline hits are therefore
        // older than the heap ones, and File keeps the scan order by going through the inline part
        // first.
        if (used_hits_ < inline_.size()) {
            inline_[used_hits_++] = hit;
        } else {
            heap_.push_back(hit);
        }
    }
    // Call once, after the last Add; a second call would append the same cells again. All sets are
    // opened before the first cell is put, because Put writes through the path pointer that Open
    // sets. Those pointers survive further insertions into itemDataDic, as they lead into records
    // held by unique_ptr, which do not move when the table grows.
    void File() {
        for (size_t i = 0; i < used_; ++i) Open(slots_[i]);
        for (size_t i = 0; i < used_hits_; ++i) Put(inline_[i]);
        for (const Hit& h : heap_) Put(h);
    }

private:
    static constexpr size_t kNone = ~size_t{0};
    struct Slot {
        int32_t key = 0;
        size_t cells = 0;
        ArenaVector<RowCol>* path = nullptr;
    };
    // Plain fields (no initialisers): the inline room is not cleared per load.
    struct Hit {
        uint32_t slot;
        int32_t row;
        int32_t col;
    };
    void Put(const Hit& h) { slots_[h.slot].path->emplace_back(h.row, h.col); }
    // Returns the slot of a kind, taking a new one on first sight, or kNone when all slots belong
    // to other kinds. Slots are numbered by first appearance, which fixes the order in which File
    // opens the sets.
    size_t Find(int32_t key) {
        // Neighbouring cells mostly belong to one set.
        if (last_ < used_ && slots_[last_].key == key) return last_;
        for (size_t i = 0; i < used_; ++i) {
            if (slots_[i].key == key) return last_ = i;
        }
        if (used_ == slots_.size()) return kNone;
        slots_[used_].key = key;
        return last_ = used_++;
    }
    // As AddDataToDataManager before the set's first cell, with its room made.
    void Open(Slot& s) {
        // If the set already has a first record, the cells are added to that record's dynamicPath.
        // Otherwise a plain record with default id and anchor is made to hold them.
        // insert_or_assign is needed because the key may exist with an empty list, where a plain
        // insert would change nothing.
        auto it = d_.itemDataDic.find(s.key);
        if (it != d_.itemDataDic.end() && !it->second.empty() && it->second.front()) {
            itemData& first = *it->second.front();
            if (!first.dynamicPath) first.dynamicPath.emplace();
            s.path = &*first.dynamicPath;
            s.path->reserve(s.path->size() + s.cells);
            return;
        }
        auto entry = std::make_unique<itemData>();
        entry->dynamicPath.emplace().reserve(s.cells);
        s.path = &*entry->dynamicPath;
        LevelData::ItemDataList list;
        list.push_back(std::move(entry));
        d_.itemDataDic.insert_or_assign(s.key, std::move(list));
    }
    LevelData& d_;
    std::array<Slot, 16> slots_{};
    size_t used_ = 0;
    size_t last_ = 0;
    // A board's cells fit inline: three layers and the item grid over 9 x 12.
    std::array<Hit, 512> inline_;
    // Only the first used_hits_ entries of inline_ have been written, so nothing may read beyond
    // them. The board named above makes at most 4 * 9 * 12 = 432 hits, which is below the 512
    // there is room for.
    size_t used_hits_ = 0;
    std::vector<Hit> heap_;
};

}  // namespace

// Builds itemDataDic from three sources in turn: lists read from file entries, cells gathered from
// the grids, and the common path lists. It needs the map, the item grid and the ice, cloud and dig
// lists already read. The later steps work on what earlier ones stored: the scan adds to an
// existing first record, while the common lists replace the whole entry.
void LevelData::DeserializeManager(LevelData& d, const LevelDataTable* root) {
    d.itemDataDic.clear();
    d.itemDataDic.reserve(32);
    FileList<ConveyorItemData>(d, ItemType::ConveyorMap, "Conveyor", root->Conveyor(), false);
    FileList<ReelItemData>(d, ItemType::ReelMap, "Reel", root->Reel(), false);
    FileList<CurtainItemData>(d, ItemType::CurtainMap, "Curtain", root->Curtain(), false);
    FileList<MatItemData>(d, ItemType::Mat, "Mat", root->Mat(), false);
    FileList<GlassCoverData>(d, ItemType::GlassCoverMap, "GlassCover", root->GlassCover(), false);
    FileList<ColorBottleMakerData>(d, ItemType::ColorBottleMaker, "ColorBottleMaker", root->ColorBottleMaker(), false);
    FileList<BombBoxItemData>(d, ItemType::BombBox, "BombBox", root->BombBox(), false);
    // With true as the last argument only entries with id 1 are kept, and their ids stay as read.
    // The kinds passed with false keep all readable entries and get new ids.
    FileList<DirPathItemData>(d, ItemType::HardBlanket, "DirPath", root->DirPath(), true);
    FileList<RainbowTubeItemData>(d, ItemType::RainbowTube, "RainbowTube", root->RainbowTube(), true);
    FileList<RoseConveyorItemData>(d, ItemType::RoseConveyor, "RoseConveyor", root->RoseConveyor(), false);
    FileList<LampItemData>(d, ItemType::Lamp, "Lamp", root->Lamp(), false);
    FileList<PotStandItemData>(d, ItemType::PotStand, "PotStand", root->PotStand(), true);
    // The cell lookups by index, not by search: the scans visit every cell.
    size_t width = 0;
    // Rows may differ in length, so the longest one sets the width of the index; every cell the
    // scan visits then has a slot.
    for (const auto& row : d.map) width = std::max(width, row.size());
    const CellIndex ice(d.ice, d.map.size(), width);
    const CellIndex cloud(d.cloud, d.map.size(), width);
    const CellIndex dig(d.dig, d.map.size(), width);
    auto scan = [&](auto&& add) {
        for (size_t r = 0; r < d.map.size(); ++r) {
            const auto line = std::as_const(d.map)[r];
            for (size_t c = 0; c < line.size(); ++c) {
                // A cell that does not exist on the map is left out of all layer sets, even if a
                // layer record names it.
                if (line[c] == 0) continue;
                const RowCol cell(static_cast<int32_t>(r), static_cast<int32_t>(c));
                // The three layers are looked up independently, so one cell can go into several
                // sets. A cell with ice id 2, cloud id 5 and a dig record is filed under GrassMap,
                // IronNetwork and MailerMap. Within one layer only the first record at the cell
                // counts.
                if (const RowColIdItem* i = ice.At(d.ice, r, c)) {
                    switch (i->id) {
                        case 1: case 2: case 3: add(ItemType::GrassMap, cell); break;
                        case 5: add(ItemType::PicnicBlanketMap, cell); break;
                        case 6: add(ItemType::Field, cell); break;
                        case 4: add(ItemType::WaterMap, cell); break;
                        default: break;
                    }
                }
                if (const RowColIdItem* i = cloud.At(d.cloud, r, c)) {
                    if (i->id == 5 || i->id == 6) add(ItemType::IronNetwork, cell);
                }
                if (dig.At(d.dig, r, c) != nullptr) add(ItemType::MailerMap, cell);
            }
        }
        // The item grid is scanned on its own and without regard to the map, so an item value on a
        // cell whose map value is 0 is still filed.
        for (size_t r = 0; r < d.item.size(); ++r) {
            const auto line = std::as_const(d.item)[r];
            for (size_t c = 0; c < line.size(); ++c) {
                bool found = false;
                const ItemType kind = ItemGridKind(line[c], found);
                if (found) add(kind, RowCol(static_cast<int32_t>(r), static_cast<int32_t>(c)));
            }
        }
    };
    CellSets sets(d);
    scan([&](ItemType key, RowCol cell) { sets.Add(key, cell); });
    sets.File();
    AllCommonDeserialize(d, root);
}

// Adds one cell to a grid-placed kind. All cells of the kind share the dynamicPath of the first
// record in its list, so (1,1) and (1,2) give one record with two cells and not two records. No
// check is made for a cell that is already there. CellSets::Open must treat existing entries in
// the same way.
void LevelData::AddDataToDataManager(int32_t itemType, RowCol cell) {
    auto it = itemDataDic.find(itemType);
    if (it != itemDataDic.end() && !it->second.empty() && it->second.front()) {
        itemData& first = *it->second.front();
        if (!first.dynamicPath) first.dynamicPath.emplace();
        first.dynamicPath->push_back(cell);
        return;
    }
    auto entry = std::make_unique<itemData>();
    entry->dynamicPath.emplace(1, cell);
    ItemDataList list;
    list.push_back(std::move(entry));
    itemDataDic.insert_or_assign(itemType, std::move(list));
}

void LevelData::AllCommonDeserialize(LevelData& d, const LevelDataTable* root) {
    for (ItemType key : {ItemType::Buttons, ItemType::Cat, ItemType::Magnet, ItemType::Dog, ItemType::Bookcase,
                         ItemType::CandyCane, ItemType::MachineTool, ItemType::PowerLink}) {
        CommonDeserialize(d, root, static_cast<int32_t>(key));
    }
}

void LevelData::CommonDeserialize(LevelData& d, const LevelDataTable* root, int32_t itemType) {
    std::optional<ItemDataList> list = DeserializeItemDataArrayData(itemType, root);
    // With no entries in the file, whatever is stored under this key stays as it is. Otherwise the
    // new list replaces it, and its ids become 1..n in file order, overwriting those from the
    // file.
    if (!list || list->empty()) return;
    int32_t next = 1;
    for (auto& r : *list) r->id = next++;
    d.itemDataDic.insert_or_assign(itemType, std::move(*list));
}

std::optional<LevelData::ItemDataList> LevelData::DeserializeItemDataArrayData(int32_t itemType,
                                                                               const LevelDataTable* root) {
    const flatbuffers::Vector<flatbuffers::Offset<LevelDataBasePathItemTable>>* v = nullptr;
    const char* field = "";
    switch (static_cast<ItemType>(itemType)) {
        case ItemType::Buttons: v = root->ButtonChain(); field = "ButtonChain"; break;
        case ItemType::Cat: v = root->Cat(); field = "Cat"; break;
        case ItemType::Magnet: v = root->Magnet(); field = "Magnet"; break;
        case ItemType::Dog: v = root->Dog(); field = "Dog"; break;
        case ItemType::Bookcase: v = root->BookCase(); field = "BookCase"; break;
        case ItemType::CandyCane: v = root->CandyCane(); field = "CandyCane"; break;
        case ItemType::MachineTool: v = root->MachineTool(); field = "MachineTool"; break;
        case ItemType::PowerLink: v = root->PowerLink(); field = "PowerLink"; break;
        // Kinds outside this list have no common path field, and the answer is the same as for a
        // field without entries.
        default: return std::nullopt;
    }
    const int32_t count = Length(v);
    // This also covers a field that is absent from the file: v is then null and must not be
    // reached by the loop below.
    if (count == 0) return std::nullopt;
    return InField(field, [&] {
        ReadBudget::Spend(static_cast<size_t>(count));
        ItemDataList list;
        list.reserve(static_cast<size_t>(count));
        for (flatbuffers::uoffset_t i = 0; i < v->size(); ++i) {
            const LevelDataBasePathItemTable* e = v->Get(i);
            auto r = std::make_unique<itemData>();
            r->id = e->Id();
            r->row = e->Row();
            r->col = e->Col();
            try {
                // path is set even when the entry has no cells, so for these records it is present
                // but may be empty, while dynamicPath stays unset.
                r->path = DeserializeRowColArray(Elements(e->Path()), Length(e->Path()));
            } catch (LevelDataError& error) {
                error.AddContext("[" + std::to_string(i) + "]");
                throw;
            }
            list.push_back(std::move(r));
        }
        return std::optional<ItemDataList>(std::move(list));
    });
}

// ---- Lookups ----

int32_t LevelData::getMapDataId(int32_t row, int32_t col) const { return At(map, row, col); }
// A cell outside the map grid reads as 0 and so counts as not existing; callers need not check the
// bounds first.
bool LevelData::isMapExist(int32_t row, int32_t col) const { return getMapDataId(row, col) != 0; }
int32_t LevelData::getItemDataId(int32_t row, int32_t col) const { return At(item, row, col); }
int32_t LevelData::getStackDataId(int32_t row, int32_t col) const { return At(stack, row, col); }
int32_t LevelData::getCanCageStackDataId(int32_t row, int32_t col) const { return At(canCageStack, row, col); }
// Rows run from 0 to the level's row count inclusive, as there is a border line below the last
// row. For the vertical borders the same is true of the columns.
int32_t LevelData::getHBorderDataId(int32_t row, int32_t col) const { return At(hBorder, row, col); }
int32_t LevelData::getVBorderDataId(int32_t row, int32_t col) const { return At(vBorder, row, col); }

// This and the similar getters below return the first record anchored at the cell, or nullptr.
// Cells that a record covers only through its path are not found this way. The pointer belongs to
// the level and must not outlive it.
const LevelData::Produce* LevelData::getProduceData(int32_t r, int32_t c) const { return FirstAt(produce, r, c); }
const LevelData::Portal* LevelData::getPortalData(int32_t r, int32_t c) const { return FirstAt(portal, r, c); }
const LevelData::Shaft* LevelData::getShaftData(int32_t r, int32_t c) const { return FirstAt(shaft, r, c); }
const LevelData::RowColIdItem* LevelData::getCarpetData(int32_t r, int32_t c) const { return FirstAt(carpet, r, c); }
const LevelData::RowColIdItem* LevelData::getFallCollectData(int32_t r, int32_t c) const {
    return FirstAt(fallCollect, r, c);
}
const LevelData::RowColIdItem* LevelData::getIceData(int32_t r, int32_t c) const { return FirstAt(ice, r, c); }
const LevelData::RowColIdItem* LevelData::getDigData(int32_t r, int32_t c) const { return FirstAt(dig, r, c); }
const LevelData::RowColIdItem* LevelData::getChangeColorData(int32_t r, int32_t c) const {
    return FirstAt(changeColor, r, c);
}
const LevelData::ConveyorItemData* LevelData::getConveyorData(int32_t r, int32_t c) const {
    return FirstAt(conveyor, r, c);
}
const LevelData::ReelItemData* LevelData::getReelData(int32_t r, int32_t c) const { return FirstAt(reel, r, c); }
const LevelData::WaterGun* LevelData::getWaterGunData(int32_t r, int32_t c) const { return FirstAt(waterGun, r, c); }
const LevelData::IceBullet* LevelData::getIceBulletData(int32_t r, int32_t c) const {
    return FirstAt(iceBullet, r, c);
}
const LevelData::WindMill* LevelData::getWindMillData(int32_t r, int32_t c) const { return FirstAt(windMill, r, c); }
const LevelData::JamWithEffect* LevelData::getJamWithEffectData(int32_t r, int32_t c) const {
    return FirstAt(jamWithEffect, r, c);
}
LevelData::CurtainItemData* LevelData::getCurtainData(int32_t r, int32_t c) {
    for (size_t i = 0; i < curtains.size(); ++i) {
        if (curtains[i].row == r && curtains[i].col == c) {
            // The lookup also writes the record's id, which becomes its position in curtains
            // counted from 0; this is why the method is not const. The records under CurtainMap in
            // itemDataDic are separate and count from 1, so the two ids must not be mixed up.
            curtains[i].id = static_cast<int32_t>(i);
            return &curtains[i];
        }
    }
    return nullptr;
}
const LevelData::BasePathItemData* LevelData::getCatData(int32_t r, int32_t c) const { return FirstAt(cats, r, c); }
const LevelData::RowColIdItem* LevelData::getTileData(int32_t r, int32_t c) const { return FirstAt(tile, r, c); }
const LevelData::RowColIdItem* LevelData::getCloudData(int32_t r, int32_t c) const { return FirstAt(cloud, r, c); }
const LevelData::Fridge* LevelData::getFridgeData(int32_t r, int32_t c) const { return FirstAt(fridges, r, c); }
const LevelData::RandEffect* LevelData::getRandEffectData(int32_t r, int32_t c) const {
    const RandEffect* found = FirstAt(randEffects, r, c);
    // Unlike the other getters this one does not return nullptr. A cell without a record gets the
    // shared default, so a caller cannot tell from a null test whether the file had an entry.
    return found != nullptr ? found : &RandEffect::defaultRandEffect;
}
const LevelData::MillBox* LevelData::getMillBoxData(int32_t r, int32_t c) const { return FirstAt(millBoxs, r, c); }
const LevelData::LightBox* LevelData::getLightBoxItemData(int32_t r, int32_t c) const {
    return FirstAt(lightBox, r, c);
}
const LevelData::ProduceNewBalloonData* LevelData::getProduceNewBalloonData(int32_t r, int32_t c) const {
    return FirstAt(produceNewBalloon, r, c);
}
const LevelData::RowColIdItem* LevelData::getIronChainData(int32_t r, int32_t c) const {
    return FirstAt(ironChain, r, c);
}
const LevelData::RoseConveyorItemData* LevelData::getRoseConveyorData(int32_t r, int32_t c) const {
    return FirstAt(roseConveyors, r, c);
}

bool LevelData::hasReel(int32_t row, int32_t col) const {
    const RowCol cell(row, col);
    for (const ReelItemData& r : reel) {
        // A reel covers the cells listed in its path. Its anchor counts only if the path contains
        // it, and a reel without a path covers nothing.
        if (r.path && std::find(r.path->begin(), r.path->end(), cell) != r.path->end()) return true;
    }
    return false;
}

bool LevelData::hasCurtain(int32_t row, int32_t col) const {
    for (const CurtainItemData& c : curtains) {
        int32_t lastRow = 0;
        int32_t lastCol = 0;
        if (c.path) {
            for (const RowCol& p : *c.path) {
                // The path gives the far corner by its largest row and largest column, which may
                // come from different cells. With the anchor at (1,2) and the path cells (3,2) and
                // (1,5), the curtain covers rows 1 to 3 and columns 2 to 5, including cells the
                // path does not name.
                lastRow = std::max(lastRow, p.row);
                lastCol = std::max(lastCol, p.col);
            }
        }
        if (c.row <= row && row <= lastRow && c.col <= col && col <= lastCol) return true;
    }
    return false;
}

const LevelData::ProduceNewBalloonGroupRule* LevelData::getProduceNewBalloonRule(int32_t groupId) const {
    for (const ProduceNewBalloonGroupRule& g : produceNewBalloonGroups) {
        // The first group with the id wins. For an id used by an entry of produceNewBalloon,
        // loading has already made sure that this group has its numberRule.
        if (g.id == groupId) return &g;
    }
    return nullptr;
}

const LevelData::ItemDataList* LevelData::getItemDatas(int32_t itemType) const {
    auto it = itemDataDic.find(itemType);
    // nullptr means that nothing was stored for the kind. The pointer leads into itemDataDic and
    // is good until that entry is replaced or the level is destroyed.
    return it == itemDataDic.end() ? nullptr : &it->second;
}

void LevelData::Reset() {
    // Puts the level back for a new attempt without reading the file again. Only the steps, the
    // seed and the item grid are restored; a field that play changes in addition would need its
    // own original copy and a line here.
    steps = originalSteps;
    seed = originalSeed;
    // The grid as read: the pattern letters an attempt wrote would otherwise
    // use up the free letters of later attempts and leave letters without a
    // colour, which the piece factory refuses.
    item = originalItem;
}
