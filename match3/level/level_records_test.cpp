// Every record table of the level file, read with its fields absent and present.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include "match3/core/item_type.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"

namespace {
namespace level_records_test {

using namespace level_fixture;
using namespace LevelDataConfig;

// The parentheses of the call shield the commas in the braces, so V({1, 2}) passes as a single
// argument to a gtest macro, where a bare braced list would be split.
std::vector<int32_t> V(std::initializer_list<int32_t> v) { return v; }

std::unique_ptr<LevelData> ReadFields(const Fields& fields) { return Read(Level(fields)); }

// Three producers cover the range: one with only its place, one whose single empty step rule is
// enough to change behaviour, and one with its rule lists filled. Numbers within a rule differ
// from one another so that two swapped fields show up.
TEST(LevelRecords, ProducersAbsentAndPresent) {
    auto d = ReadFields({
        {"Produce", R"([
            {"Id": 3, "Row": 1, "Col": 2, "ColorChances": [], "ProduceItems": []},
            {"ColorChances": [], "ProduceItems": [], "StepRules": [{}], "GroupId": 2},
            {"Id": -1, "Row": -1, "Col": 300, "ColorChances": [4, -5], "ProduceItems": [2, 23], "GroupId": 1,
             "FixedSequences": [{}, {"IsDefault": true, "Items": [{"Id": 11, "Num": 2, "SubId": 1}, {}]}],
             "NumberRules": [{"Id": 1, "Mode": 2, "Start": 3, "End": 4, "M": 5, "N": 6, "P": 7, "Q": 8, "T": -9,
                              "Conditions": [{"Op": 1, "Id": 2, "Num": 3}, {}]}],
             "ChanceRules": [{"Id": 1, "Mode": 2, "Start": 3, "End": 4, "Chance": 55, "P": 6, "Q": 7, "T": 8,
                              "Conditions": [{"Op": -1}]}],
             "StepRules": [{"M": -32768, "N": 32767}]}])"},
        {"GeneratorGroups", R"([{"Id": 40}, {"Id": 41}])"},
    });
    // ASSERT rather than EXPECT, because the lines below dereference d and index the list; a
    // failure here has to end the test.
    ASSERT_TRUE(d);
    ASSERT_EQ(d->produce.size(), 3u);
    const LevelData::Produce& bare = d->produce[0];
    EXPECT_EQ(bare.id, 3);
    EXPECT_EQ(bare.row, 1);
    EXPECT_EQ(bare.col, 2);
    EXPECT_TRUE(bare.produceItems.empty() && bare.fixedSequences.empty() && bare.stepRules.empty() &&
                bare.chanceRules.empty() && bare.numberRules.empty() && bare.colorChances.empty());
    // Group numbers count from 1, so 0 stands for no group and must not go through the groupId - 1
    // lookup used further down, where it would wrap to a huge index.
    EXPECT_EQ(bare.groupId, 0);
    EXPECT_FALSE(bare.isBuilder);
    EXPECT_FALSE(bare.mainDropWeights.has_value());
    // An id and a cell alone don't count as production logic; the next producer shows that one
    // rule does.
    EXPECT_FALSE(bare.hasProduceLogic());

    // One old rule with every field 0 switches production on, and group 2 is the second group.
    const LevelData::Produce& zeroRule = d->produce[1];
    EXPECT_TRUE(zeroRule.hasProduceLogic());
    // Group number 2 becomes index 1, the group with id 41. The number is a position in
    // generatorGroups and not a group id, so reordering the groups changes what a producer points
    // at.
    EXPECT_EQ(d->generatorGroups[static_cast<size_t>(zeroRule.groupId - 1)].id, 41);

    const LevelData::Produce& full = d->produce[2];
    EXPECT_EQ(full.id, -1);
    // Row -1 and column 300 come through as read: loading succeeds and neither clamps nor rejects
    // a cell off the board.
    EXPECT_EQ(full.row, -1);
    EXPECT_EQ(full.col, 300);
    EXPECT_EQ(full.colorChances, V({4, -5}));
    EXPECT_EQ(full.produceItems, V({2, 23}));
    ASSERT_EQ(full.fixedSequences.size(), 2u);
    // An empty entry in the list still takes a slot with default values, so the filled sequence
    // stays at index 1.
    EXPECT_FALSE(full.fixedSequences[0].isDefault);
    EXPECT_TRUE(full.fixedSequences[0].items.empty());
    EXPECT_TRUE(full.fixedSequences[1].isDefault);
    ASSERT_EQ(full.fixedSequences[1].items.size(), 2u);
    EXPECT_EQ(full.fixedSequences[1].items[0].id, 11);
    EXPECT_EQ(full.fixedSequences[1].items[0].num, 2);
    EXPECT_EQ(full.fixedSequences[1].items[0].subId, 1);
    EXPECT_EQ(full.fixedSequences[1].items[1].subId, 0);
    const LevelData::NumberRule& n = full.numberRules.at(0);
    // The fields are gathered in file order, and the negative T shows that the sign survives the
    // widening to 32 bits.
    EXPECT_EQ(V({n.id, n.mode, n.start, n.end, n.M, n.N, n.P, n.Q, n.T}), V({1, 2, 3, 4, 5, 6, 7, 8, -9}));
    ASSERT_EQ(n.conditions.size(), 2u);
    EXPECT_EQ(V({n.conditions[0].op, n.conditions[0].id, n.conditions[0].num}), V({1, 2, 3}));
    // The second condition was written as {}, and it stays in the list as three zeros instead of
    // being dropped.
    EXPECT_EQ(V({n.conditions[1].op, n.conditions[1].id, n.conditions[1].num}), V({0, 0, 0}));
    const LevelData::ChanceRule& c = full.chanceRules.at(0);
    EXPECT_EQ(V({c.id, c.mode, c.start, c.end, c.chance, c.P, c.Q, c.T}), V({1, 2, 3, 4, 55, 6, 7, 8}));
    // at() throws on an empty list, which gtest reports as a failure, where operator[] would read
    // out of bounds.
    EXPECT_EQ(c.conditions.at(0).op, -1);
    // These are the two ends of a signed 16-bit value; a reader that treated the field as unsigned
    // would turn -32768 into 32768.
    EXPECT_EQ(full.stepRules.at(0).M, -32768);
    EXPECT_EQ(full.stepRules.at(0).N, 32767);
    EXPECT_TRUE(full.stepRules.at(0).conditions.empty());
}

// The second group carries four drop rules: 0 is empty, 1 is filled, 2 has an empty probability
// list and 3 a short one. The tables after the groups are the level's own rule lists, kept apart
// from those inside producers and groups.
TEST(LevelRecords, GroupsDropRulesAndLevelWideRules) {
    auto d = ReadFields({
        {"GeneratorGroups", R"([
            {},
            {"Id": 2, "IsBuilder": true, "Produces": [{"Id": 13, "Row": 4, "Col": 5}],
             "DropRules": [
               {},
               {"MoveStart": 3, "MoveEnd": -5, "Weights": [{"Id": 2, "Num": 100}, {"Id": 3, "Num": 300}],
                "SpawnLimits": [{"Id": 13, "MaxOnBoard": 2, "MinOnBoard": 1, "MaxDropPerRound": 3, "MaxTotal": 4,
                                 "ReduceRate": 50}, {}],
                "NumberRules": [{"Id": 11, "MaxOnBoard": 1, "MinOnBoard": 2, "MaxTotal": 3, "GeneratePieces": 4,
                                 "PerDrop": 5}],
                "ContainerRules": {"Containers": [{"Id": 8, "Num": 1}], "MaxTotal": 6,
                                   "Probabilitys": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]}},
               {"MoveStart": 4, "ContainerRules": {"Probabilitys": []}},
               {"MoveStart": 5, "ContainerRules": {"Containers": [], "Probabilitys": [1, 2, 3, 4, 5]}}]}])"},
        {"StepRules", R"([{"Id": 1, "Conditions": [{"Num": 4}]}])"},
        {"ChanceRules", R"([{"Chance": 9}, {}])"},
        {"NumberRules", R"([{"T": 3}])"},
        {"ProduceNewBalloon", R"([{"Id": 77, "Row": 2, "Col": 3, "GroupId": 4}, {}])"},
        {"ProduceNewBalloonGroups", R"([{"Id": 4, "MoveStart": 2, "MoveEnd": 8,
            "NumberRule": {"Id": 1, "MaxOnBoard": 3, "MinOnBoard": 1, "MaxTotal": 10, "GeneratePieces": 2, "PerDrop": 0}},
            {"Id": 5}])"},
    });
    ASSERT_TRUE(d);
    ASSERT_EQ(d->generatorGroups.size(), 2u);
    const LevelData::GroupRule& empty = d->generatorGroups[0];
    EXPECT_EQ(empty.id, 0);
    EXPECT_TRUE(empty.dropRules.empty() && empty.produceItems.empty());
    EXPECT_FALSE(empty.isBuilder);

    const LevelData::GroupRule& g = d->generatorGroups[1];
    EXPECT_TRUE(g.isBuilder);
    ASSERT_EQ(g.produceItems.size(), 1u);
    EXPECT_EQ(g.produceItems[0].id, 13);
    ASSERT_EQ(g.dropRules.size(), 4u);
    const LevelData::DropRule& bare = g.dropRules[0];
    EXPECT_EQ(bare.moveStart, 0);
    EXPECT_TRUE(bare.weights.empty() && bare.spawnLimits.empty() && bare.numberRules.empty());
    // Absent lists read as empty lists, but the absent container rules stay an empty optional, so
    // callers must test for them before use.
    EXPECT_FALSE(bare.containerRules.has_value());

    const LevelData::DropRule& r = g.dropRules[1];
    EXPECT_EQ(r.moveStart, 3);
    // An end of -5 below the start of 3 is kept as stored; the reader neither swaps nor rejects
    // such a span.
    EXPECT_EQ(r.moveEnd, -5);
    ASSERT_EQ(r.weights.size(), 2u);
    EXPECT_EQ(r.weights[1].id, 3);
    EXPECT_EQ(r.weights[1].num, 300);
    const LevelData::SpawnLimit& s = r.spawnLimits.at(0);
    EXPECT_EQ(V({s.id, s.maxOnBoard, s.minOnBoard, s.maxDropPerRound, s.maxTotal, s.reduceRate}),
              V({13, 2, 1, 3, 4, 50}));
    EXPECT_EQ(r.spawnLimits.at(1).id, 0);
    // Here the maximum of 1 lies below the minimum of 2, the reverse of the spawn limit above.
    // Both are kept, so reading does not order the pair.
    const LevelData::NewNumberRule& nr = r.numberRules.at(0);
    EXPECT_EQ(V({nr.id, nr.maxOnBoard, nr.minOnBoard, nr.maxTotal, nr.generatePieces, nr.perDrop}),
              V({11, 1, 2, 3, 4, 5}));
    ASSERT_TRUE(r.containerRules);
    EXPECT_EQ(r.containerRules->containers.at(0).id, 8);
    EXPECT_EQ(r.containerRules->maxTotal, 6);
    // Thirteen values are one more than the twelve an empty list is filled up to, and the extra
    // one is not cut off.
    EXPECT_EQ(r.containerRules->probabilitys.size(), 13u);
    // An empty list reads as twelve zeros; a short one (switched off) is kept.
    ASSERT_TRUE(g.dropRules[2].containerRules);
    EXPECT_TRUE(g.dropRules[2].containerRules->containers.empty());
    EXPECT_EQ(g.dropRules[2].containerRules->probabilitys, std::vector<int32_t>(12, 0));
    EXPECT_EQ(g.dropRules[3].containerRules->probabilitys, V({1, 2, 3, 4, 5}));

    // This rule's condition names only Num, so its other fields fall back to their defaults while
    // the condition itself is kept.
    EXPECT_EQ(d->stepRules.at(0).conditions.at(0).num, 4);
    EXPECT_EQ(d->chanceRules.size(), 2u);
    EXPECT_EQ(d->chanceRules[0].chance, 9);
    EXPECT_EQ(d->numberRules.at(0).T, 3);

    ASSERT_EQ(d->produceNewBalloon.size(), 2u);
    EXPECT_EQ(d->produceNewBalloon[0].row, 2);
    EXPECT_EQ(d->produceNewBalloon[0].col, 3);
    EXPECT_EQ(d->produceNewBalloon[0].groupId, 4);
    // Comparing addresses shows that the lookup returns a pointer into the record's own list and
    // not a copy, so resizing that list would leave the pointer dangling.
    EXPECT_EQ(d->getProduceNewBalloonData(2, 3), &d->produceNewBalloon[0]);
    // The argument is the id of a balloon group, not a position: 4 finds the first entry and is
    // the groupId that the balloon at (2, 3) carries.
    const LevelData::ProduceNewBalloonGroupRule* b = d->getProduceNewBalloonRule(4);
    ASSERT_TRUE(b && b->numberRule);
    EXPECT_EQ(V({b->id, b->moveStart, b->moveEnd}), V({4, 2, 8}));
    EXPECT_EQ(b->numberRule->maxTotal, 10);
    // Group 5 is found although it has no number rule, so finding a group does not mean its rule
    // exists; the optional needs its own test.
    EXPECT_FALSE(d->getProduceNewBalloonRule(5)->numberRule.has_value());
}

// Most tables hold one filled entry and one empty entry. The empty one reads as zeros and
// therefore sits at cell (0, 0), while the filled one is fetched through its cell lookup.
TEST(LevelRecords, BoardFeaturesAbsentAndPresent) {
    auto d = ReadFields({
        {"Portal", R"([{"Id": 1, "Row": 2, "Col": 3, "ExitRow": 6, "ExitCol": 7, "Color": 4}, {}])"},
        {"Shaft", R"([{"Id": 2, "Row": 1, "Col": 1, "ExitRow": 8, "ExitCol": 1, "Color": 5}, {}])"},
        {"WaterGun", R"([{"Id": 3, "Row": 4, "Col": 4, "Color": 2, "Direction": 3, "FallAndDestroy": true}, {}])"},
        {"IceBullet", R"([{"Id": 1, "Row": 5, "Col": 5, "Color": 0, "Level": 2}, {}])"},
        {"WindMill", R"([{"Id": 1, "Row": 6, "Col": 6, "Color1": 1, "Color2": 2, "Color3": 3, "Color4": 4,
                          "Color5": 5, "Color6": 6, "Shell": true}, {}])"},
        {"JamWithEffects", R"([{"Id": 5, "Row": 1, "Col": 2, "Type": 8, "JamLevel": 116},
                               {"Id": 5, "JamLevel": 0}, {"Id": 5, "JamLevel": -3}, {}])"},
        {"PocketWatchs", R"([{"Id": 1, "Row": 3, "Col": 3, "AddStep": 5}, {"Row": 3, "Col": 3}])"},
        {"MilkBoxs", R"([{"Id": 1, "Row": 7, "Col": 7, "Shell": true}, {}])"},
        {"Fridges", R"([{"Id": 1, "Row": 8, "Col": 8, "Color1": 1, "Color2": 7, "Color3": 3, "Color4": 4,
                         "Color5": 5, "Color6": 6, "Color7": 7, "Color8": 8, "Color9": -9}, {}])"},
        {"RandEffects", R"([{"Id": 1, "Row": 0, "Col": 1, "Four": 1, "LineRow": 2, "LineCol": 3, "Bomb": 4,
                             "Five": 5}, {"Row": 0, "Col": 2}])"},
        {"LightBox", R"([{"Id": 1, "Row": 2, "Col": 2, "StartColor": 3,
                          "SelectColors": [true, false, true, false, true]}, {}])"},
        {"IceCrusher", R"([{"Id": 1, "Row": 4, "Col": 0, "Path2": [{"Row": 4, "Col": 1}, {"Row": 4, "Col": 2}],
                            "Path4": []}, {}])"},
        {"Carpet", R"([{"Id": 2, "Row": 1, "Col": 1}, {}])"},
        {"FallCollect", R"([{"Row": 8, "Col": 3}])"},
        {"Dig", R"([{"Id": -1, "Row": 7, "Col": 0}])"},
        {"ChangeColor", R"([{"Id": 3, "Row": 2, "Col": 5}])"},
        {"Tile", R"([{"Id": 3, "Row": 0, "Col": 9}])"},
        {"Cloud", R"([{"Id": 2, "Row": 5, "Col": 9}])"},
        {"IronChain", R"([{"Id": 5, "Row": 6, "Col": 9}])"},
    });
    ASSERT_TRUE(d);
    const LevelData::Portal* p = d->getPortalData(2, 3);
    ASSERT_TRUE(p);
    EXPECT_EQ(V({p->id, p->exitRow, p->exitCol, p->color}), V({1, 6, 7, 4}));
    // The empty entry keeps its slot in the list with each checked field 0, so positions in the
    // list match positions in the file.
    EXPECT_EQ(V({d->portal[1].id, d->portal[1].row, d->portal[1].exitRow, d->portal[1].color}), V({0, 0, 0, 0}));
    const LevelData::Shaft* sh = d->getShaftData(1, 1);
    ASSERT_TRUE(sh);
    EXPECT_EQ(V({sh->id, sh->exitRow, sh->exitCol}), V({2, 8, 1}));
    const LevelData::WaterGun* wg = d->getWaterGunData(4, 4);
    ASSERT_TRUE(wg);
    EXPECT_EQ(V({wg->id, wg->color, wg->direction}), V({3, 2, 3}));
    EXPECT_EQ(d->getIceBulletData(5, 5)->level, 2);
    const LevelData::WindMill* wm = d->getWindMillData(6, 6);
    ASSERT_TRUE(wm);
    // The separate fields Color1 to Color6 are gathered into one array, with Color1 at index 0.
    // The second entry has none of them and still gets six zeros.
    EXPECT_EQ(std::vector<int32_t>(wm->colors.begin(), wm->colors.end()), V({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(wm->shell);
    EXPECT_EQ(std::vector<int32_t>(d->windMill[1].colors.begin(), d->windMill[1].colors.end()), V({0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(d->windMill[1].shell);

    ASSERT_EQ(d->jamWithEffect.size(), 4u);
    // A jam level above 0 replaces the id: the file says Id 5 with JamLevel 116, and the record's
    // id is 116. Levels 0 and -3 in the next two entries leave the id at 5, so code that needs the
    // stored id can't rely on this field.
    EXPECT_EQ(V({d->jamWithEffect[0].id, d->jamWithEffect[0].type, d->jamWithEffect[0].jamLevel}), V({116, 8, 116}));
    EXPECT_EQ(d->jamWithEffect[1].id, 5);
    EXPECT_EQ(d->jamWithEffect[2].id, 5);
    EXPECT_EQ(d->jamWithEffect[2].jamLevel, -3);
    EXPECT_EQ(d->getJamWithEffectData(1, 2), &d->jamWithEffect[0]);

    // Pocket watches keep 0 as read; there is no lookup, the item takes the last of its cell.
    ASSERT_EQ(d->PocketWatchItemDatas.size(), 2u);
    EXPECT_EQ(d->PocketWatchItemDatas[0].addStep, 5);
    EXPECT_EQ(d->PocketWatchItemDatas[1].addStep, 0);
    EXPECT_TRUE(d->getMillBoxData(7, 7)->shell);
    EXPECT_FALSE(d->millBoxs[1].shell);
    const LevelData::Fridge* f = d->getFridgeData(8, 8);
    ASSERT_TRUE(f);
    // Color2 and Color7 are both 7 and Color9 is negative; the nine values are kept in order, with
    // no check for duplicates or range.
    EXPECT_EQ(std::vector<int32_t>(f->colors.begin(), f->colors.end()), V({1, 7, 3, 4, 5, 6, 7, 8, -9}));
    EXPECT_EQ(std::vector<int32_t>(d->fridges[1].colors.begin(), d->fridges[1].colors.end()), std::vector<int32_t>(9, 0));

    const LevelData::RandEffect* re = d->getRandEffectData(0, 1);
    // The total is not in the file but is added up while reading: 1 + 2 + 3 + 4 + 5 = 15.
    EXPECT_EQ(V({re->four, re->lineRow, re->lineCol, re->bomb, re->five, re->total}), V({1, 2, 3, 4, 5, 15}));
    const LevelData::RandEffect* zero = d->getRandEffectData(0, 2);
    // A cell whose entry has no weights gets its own record with total 0, which is different from
    // a cell with no entry. Only the latter, such as (0, 3) below, gets the shared default record,
    // so the lookup does not signal absence with null.
    EXPECT_NE(zero, &LevelData::RandEffect::defaultRandEffect);
    EXPECT_EQ(zero->total, 0);
    EXPECT_EQ(d->getRandEffectData(0, 3), &LevelData::RandEffect::defaultRandEffect);

    const LevelData::LightBox* lb = d->getLightBoxItemData(2, 2);
    ASSERT_TRUE(lb);
    EXPECT_EQ(lb->startColor, 3);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(lb->selectedColors, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(d->lightBox[1].selectedColors.empty());

    ASSERT_EQ(d->iceCrusher.size(), 2u);
    // Path1 to Path4 map to path[0] to path[3]. A path left out, such as Path1, and one given as
    // an empty list, such as Path4, end up the same: empty.
    EXPECT_EQ(Cells(d->iceCrusher[0].path[0]), "");
    EXPECT_EQ(Cells(d->iceCrusher[0].path[1]), "(4,1)(4,2)");
    EXPECT_EQ(Cells(d->iceCrusher[0].path[3]), "");
    for (const auto& path : d->iceCrusher[1].path) EXPECT_TRUE(path.empty());

    EXPECT_EQ(d->getCarpetData(1, 1)->id, 2);
    // The empty carpet entry defaults to (0, 0) and is found there, so an entry without a cell
    // behaves like one placed in the first cell.
    EXPECT_EQ(d->getCarpetData(0, 0), &d->carpet[1]);
    EXPECT_TRUE(d->getFallCollectData(8, 3));
    EXPECT_EQ(d->getDigData(7, 0)->id, -1);
    EXPECT_EQ(d->getChangeColorData(2, 5)->id, 3);
    EXPECT_EQ(d->getTileData(0, 9)->id, 3);
    EXPECT_EQ(d->getCloudData(5, 9)->id, 2);
    EXPECT_EQ(d->getIronChainData(6, 9)->id, 5);
    // A free cell gives null here, unlike the random effect lookup with its shared default, so
    // callers of this kind of lookup must check the result.
    EXPECT_EQ(d->getIronChainData(6, 8), nullptr);
}

// A jam record can also be built from a map of named values. That path demands its names and exact
// value types, and it throws instead of falling back to defaults as the file reader does.
TEST(LevelRecords, JamWithEffectNamedValuesAndEquality) {
    using Named = std::map<std::string, LevelData::JamWithEffect::NamedValue>;
    // The unknown name "extra" is ignored. No jam level is given, so it stays 0 and the id stays
    // 3.
    Named ok = {{"id", 3}, {"row", 4}, {"col", 5}, {"type", 11}, {"extra", std::string("x")}};
    auto jam = LevelData::JamWithEffect::Deserialize(&ok);
    ASSERT_TRUE(jam);
    EXPECT_EQ(V({jam->id, jam->row, jam->col, jam->type, jam->jamLevel}), V({3, 4, 5, 11, 0}));
    // The cast gives the null pointer the map's type; a null map yields no record and does not
    // throw, unlike a map that lacks a name.
    EXPECT_FALSE(LevelData::JamWithEffect::Deserialize(static_cast<const Named*>(nullptr)));
    Named missing = {{"id", 3}, {"row", 4}, {"col", 5}};
    EXPECT_THROW(LevelData::JamWithEffect::Deserialize(&missing), LevelDataError);
    // All four names are present, so only the type of "row" can cause the throw: a 64-bit 4 is
    // refused although the value would fit in an int.
    Named wrongType = {{"id", 3}, {"row", int64_t{4}}, {"col", 5}, {"type", 1}};
    EXPECT_THROW(LevelData::JamWithEffect::Deserialize(&wrongType), LevelDataError);

    LevelData::JamWithEffect a{1, 2, 3, 8, 0};
    LevelData::JamWithEffect b{1, 2, 3, 8, 116};
    LevelData::JamWithEffect c{1, 2, 3, 9, 0};
    // a and b differ only in their last value, 0 against 116, and still count as equal, while c
    // differs in its fourth value, 8 against 9, and does not. Equality therefore doesn't mean that
    // the records are identical.
    EXPECT_TRUE(LevelData::JamWithEffect::IsEqual(&a, &b));
    EXPECT_FALSE(LevelData::JamWithEffect::IsEqual(&a, &c));
    // Two nulls are equal and a null never equals a record, whichever side it is on, so callers
    // need no null test before comparing.
    EXPECT_TRUE(LevelData::JamWithEffect::IsEqual(nullptr, nullptr));
    EXPECT_FALSE(LevelData::JamWithEffect::IsEqual(&a, nullptr));
    EXPECT_FALSE(LevelData::JamWithEffect::IsEqual(nullptr, &a));
}

// The kinds share id, cell and path through itemData, so one check covers that part, and the lines
// between cover each kind's own fields. The end of the test looks at the same entries again
// through the per-type lists of getItemDatas.
TEST(LevelRecords, PathItemsAbsentAndPresent) {
    // The path repeats (1, 2) and holds a negative row, so a reader that sorted, merged or
    // filtered cells would fail the comparison with the text below.
    const char* path = R"("Path": [{"Row": 1, "Col": 2}, {"Row": -1, "Col": 3}, {"Row": 1, "Col": 2}])";
    // Gives a list of one filled entry and one empty entry. The kind's own fields are joined with
    // a comma only when there are some, so kinds without any get no stray comma.
    auto entry = [&](const std::string& own) {
        return std::string(R"([{"Id": 4, "Row": 5, "Col": 6, )") + path + (own.empty() ? "" : ", " + own) +
               "}, {}]";
    };
    auto d = ReadFields({
        {"Conveyor", entry(R"("HeadDirection": 1, "TailDirection": -2)")},
        {"Reel", entry(R"("Direction": 3)")},
        {"Curtain", entry(R"("Target": {"Id": 9, "Num": 12})")},
        {"Mat", entry(R"("Direction": 4)")},
        {"GlassCover", entry("")},
        {"RoseConveyor", entry(R"("IsInverse": true)")},
        {"Lamp", entry(R"("StartColor": 5, "SelectColors": [false, true])")},
        {"ColorBottleMaker", R"([{"Id": 1, "Row": 2, "Col": 3, "Items": [170, -2]}, {}, {"Items": []}])"},
        {"BombBox", R"([{"Id": 1, "Row": 2, "Col": 3, "Item1": -2, "Item2": 11}, {}])"},
        {"Croppers", R"([{"Id": 1, "Row": 2, "Col": 3, "Color": 4, "CollectNum": 9}, {}])"},
        {"ButtonChain", entry("")},
        {"CupBoard", entry("")},
        {"Dog", entry("")},
        {"MachineTool", entry("")},
        {"PowerLink", entry("")},
        {"DirPath", entry(R"("Direction": 2)")},
        {"RainbowTube", entry(R"("Direction": 1, "Color": 3)")},
        {"PotStand", entry(R"("InitState": 2)")},
    });
    ASSERT_TRUE(d);
    const std::string cells = "(1,2)(-1,3)(1,2)";
    // A failing ASSERT inside this lambda returns only from the lambda, and the test goes on with
    // the next kind. It also requires the lambda to return void.
    auto checkBase = [&](const itemData& present, const itemData& absent, bool hasPath) {
        EXPECT_EQ(V({present.id, present.row, present.col}), V({4, 5, 6}));
        EXPECT_EQ(V({absent.id, absent.row, absent.col}), V({0, 0, 0}));
        EXPECT_FALSE(present.dynamicPath.has_value());
        if (hasPath) {
            ASSERT_TRUE(present.path && absent.path);
            EXPECT_EQ(Cells(*present.path), cells);
            // For the kinds that have a path, a missing Path reads as a path with no cells and not
            // as an absent one, so the optional can be dereferenced even for an empty entry.
            EXPECT_TRUE(absent.path->empty());
        }
    };
    checkBase(d->conveyor[0], d->conveyor[1], true);
    EXPECT_EQ(d->conveyor[0].headDirection, 1);
    EXPECT_EQ(d->conveyor[0].tailDirection, -2);
    EXPECT_EQ(d->getConveyorData(5, 6), &d->conveyor[0]);
    checkBase(d->reel[0], d->reel[1], true);
    EXPECT_EQ(d->reel[0].direction, 3);
    EXPECT_EQ(d->getReelData(5, 6), &d->reel[0]);
    checkBase(d->curtains[0], d->curtains[1], true);
    ASSERT_TRUE(d->curtains[0].target);
    EXPECT_EQ(V({d->curtains[0].target->id, d->curtains[0].target->num}), V({9, 12}));
    // A curtain without a target keeps an empty optional, so it can be told apart from a target
    // whose id and num are 0.
    EXPECT_FALSE(d->curtains[1].target.has_value());
    checkBase(d->mat[0], d->mat[1], true);
    EXPECT_EQ(d->mat[0].direction, 4);
    checkBase(d->glassCoverDatas[0], d->glassCoverDatas[1], true);
    checkBase(d->roseConveyors[0], d->roseConveyors[1], true);
    EXPECT_TRUE(d->roseConveyors[0].isInverse);
    EXPECT_FALSE(d->roseConveyors[1].isInverse);
    EXPECT_EQ(d->getRoseConveyorData(5, 6), &d->roseConveyors[0]);
    checkBase(d->lamp[0], d->lamp[1], true);
    EXPECT_EQ(d->lamp[0].startColor, 5);
    EXPECT_EQ(d->lamp[0].selectedColors, (std::vector<bool>{false, true}));
    // A lamp without SelectColors has no list at all, whereas a light box without it has an empty
    // list; the two can't be tested for absence in the same way.
    EXPECT_FALSE(d->lamp[1].selectedColors.has_value());

    ASSERT_EQ(d->colorBottleMaker.size(), 3u);
    // This kind's entries carry no Path, and its path optional stays empty, unlike the kinds above
    // where a missing path becomes an empty list. Dereferencing path without a test is wrong for
    // it.
    EXPECT_FALSE(d->colorBottleMaker[0].path.has_value());
    EXPECT_EQ(d->colorBottleMaker[0].items, (std::vector<int16_t>{170, -2}));
    // Absent and empty stay distinct: the second entry has no Items and no list, while the third
    // has "Items": [] and a list of size 0.
    EXPECT_FALSE(d->colorBottleMaker[1].items.has_value());
    ASSERT_TRUE(d->colorBottleMaker[2].items.has_value());
    EXPECT_TRUE(d->colorBottleMaker[2].items->empty());
    EXPECT_EQ(d->bombBox[0].item1, -2);
    EXPECT_EQ(d->bombBox[0].item2, 11);
    EXPECT_FALSE(d->bombBox[0].path.has_value());
    EXPECT_EQ(d->bombBox[1].item1, 0);
    // The cropper list is itself optional, so it needs this test before its size can be read; the
    // other lists in this test are used directly.
    ASSERT_TRUE(d->CropperItemDatas.has_value());
    ASSERT_EQ(d->CropperItemDatas->size(), 2u);
    // The file's Color and CollectNum arrive in the members corlor and Num.
    EXPECT_EQ((*d->CropperItemDatas)[0].corlor, 4);
    EXPECT_EQ((*d->CropperItemDatas)[0].Num, 9);
    EXPECT_EQ((*d->CropperItemDatas)[0].id, 1);
    EXPECT_EQ((*d->CropperItemDatas)[1].Num, 0);
    EXPECT_FALSE((*d->CropperItemDatas)[0].path.has_value());

    // These five lists share one record type, whose path is a plain list and not an optional, so
    // one loop over pointers can check them all.
    for (const auto* list : {&d->ballonChain, &d->cupBoards, &d->dogs, &d->machineTool, &d->powerLink}) {
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ(V({(*list)[0].id, (*list)[0].row, (*list)[0].col}), V({4, 5, 6}));
        EXPECT_EQ(Cells((*list)[0].path), cells);
        EXPECT_TRUE((*list)[1].path.empty());
    }

    // ASSERT can't be used in a lambda that returns a value, so a missing type is reported by
    // EXPECT and an empty list is returned in its place. That list is static because the caller
    // receives a reference that outlives the call.
    auto kind = [&](ItemType t) -> const LevelData::ItemDataList& {
        const auto* list = d->getItemDatas(static_cast<int32_t>(t));
        EXPECT_TRUE(list);
        static const LevelData::ItemDataList none;
        return list ? *list : none;
    };
    // Filtered kinds with entries of ids 4 and 0 only: no key.
    EXPECT_EQ(d->getItemDatas(static_cast<int32_t>(ItemType::HardBlanket)), nullptr);
    EXPECT_EQ(d->getItemDatas(static_cast<int32_t>(ItemType::RainbowTube)), nullptr);
    EXPECT_EQ(d->getItemDatas(static_cast<int32_t>(ItemType::PotStand)), nullptr);
    const auto& lamps = kind(ItemType::Lamp);
    ASSERT_EQ(lamps.size(), 2u);
    // In the per-type list the ids are 1 and 2, counted by position, although the same two lamps
    // have ids 4 and 0 in d->lamp. Changing one numbering does not change the other, so ids must
    // not be carried between the two.
    EXPECT_EQ(lamps[0]->id, 1);
    EXPECT_EQ(lamps[1]->id, 2);
    // The list holds base records, and a dynamic_cast to a reference throws if the entry is of
    // another type, so a wrongly filled list fails here instead of being misread.
    EXPECT_EQ(dynamic_cast<const LevelData::LampItemData&>(*lamps[0]).startColor, 5);
    EXPECT_EQ(kind(ItemType::BombBox).size(), 2u);
    EXPECT_EQ(kind(ItemType::ColorBottleMaker).size(), 3u);
    for (ItemType t : {ItemType::Buttons, ItemType::Dog, ItemType::MachineTool, ItemType::PowerLink}) {
        const auto& list = kind(t);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1]->id, 2);
        // Seen through the base record, the path is an optional again and has to be dereferenced,
        // unlike the plain path of the five lists checked above.
        EXPECT_EQ(Cells(*list[0]->path), cells);
    }
}

// The counterpart of the missing keys in the previous test: for these three kinds, only entries
// whose stored id is 1 get into the per-type list, and the type's key exists once there is such an
// entry.
TEST(LevelRecords, FilteredKindsKeepIdOne) {
    auto d = ReadFields({
        {"DirPath", R"([{"Id": 1, "Direction": 2, "Path": [{"Row": 1, "Col": 1}]}, {"Id": 2}, {"Id": 1}])"},
        {"RainbowTube", R"([{"Id": 1, "Direction": 3, "Color": 4}])"},
        {"PotStand", R"([{"Id": 1, "InitState": 1, "Path": [{"Row": 0, "Col": 0}, {"Row": 0, "Col": 1}]}])"},
    });
    ASSERT_TRUE(d);
    const auto* blanket = d->getItemDatas(static_cast<int32_t>(ItemType::HardBlanket));
    ASSERT_TRUE(blanket);
    // Of the three entries with ids 1, 2 and 1 the middle one is dropped, which leaves two. The
    // DirPath table is the one that feeds the HardBlanket type.
    ASSERT_EQ(blanket->size(), 2u);
    const auto& first = dynamic_cast<const LevelData::DirPathItemData&>(*(*blanket)[0]);
    EXPECT_EQ(first.direction, 2);
    EXPECT_EQ(Cells(*first.path), "(1,1)");
    const auto* tube = d->getItemDatas(static_cast<int32_t>(ItemType::RainbowTube));
    ASSERT_TRUE(tube);
    const auto& t = dynamic_cast<const LevelData::RainbowTubeItemData&>(*(*tube)[0]);
    EXPECT_EQ(V({t.id, t.direction, t.color}), V({1, 3, 4}));
    const auto* stands = d->getItemDatas(static_cast<int32_t>(ItemType::PotStand));
    ASSERT_TRUE(stands);
    EXPECT_EQ(Cells(*(*stands)[0]->path), "(0,0)(0,1)");
}

// A kind must refuse a table that belongs to another kind, because reading it would interpret one
// table's fields as another's. The tables are built by hand here so that a single one can be
// passed directly to a chosen kind.
TEST(LevelRecords, KindReadsOnlyItsOwnTable) {
    flatbuffers::FlatBufferBuilder fbb;
    auto items = fbb.CreateVector(std::vector<int16_t>{170});
    auto maker = CreateLevelDataColorBottleMakerTable(fbb, 1, 2, 3, items);
    // FlatBuffers can't nest objects under construction, so this table starts only after the maker
    // is complete and must be finished before the vector of offsets is created.
    LevelDataRoseConveyorItemDataTableBuilder rose(fbb);
    rose.add_Id(7);
    auto roseEnd = rose.Finish();
    // Union() drops the table type so that two different tables fit in one vector. The types are
    // not stored with the offsets, so a reader has to know them by position.
    fbb.Finish(fbb.CreateVector(std::vector<flatbuffers::Offset<void>>{maker.Union(), roseEnd.Union()}));
    // The root is a vector and not a table. The pointers taken from it lead into the builder's
    // buffer, so fbb must stay alive and unchanged while they are used.
    const auto* tables = flatbuffers::GetRoot<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>>(
        fbb.GetBufferPointer());
    // The cast is valid only because entry 0 was written as a colour bottle maker; nothing in the
    // buffer would expose a wrong type.
    const auto* makerTable = reinterpret_cast<const LevelDataColorBottleMakerTable*>(tables->Get(0));

    LevelData::BombBoxItemData bombKind;
    EXPECT_EQ(bombKind.Deserialize(ItemDataTable{makerTable}), nullptr);
    // The base record accepts no table either: it has no table of its own and gives null instead
    // of a record with only the id and cell filled.
    EXPECT_EQ(itemData().Deserialize(ItemDataTable{makerTable}), nullptr);
    LevelData::ColorBottleMakerData makerKind;
    // An ItemDataTable that holds nothing and one that holds a null pointer of the right type, on
    // the next line, both give no record, so a caller need not tell them apart.
    EXPECT_EQ(makerKind.Deserialize(ItemDataTable{}), nullptr);
    EXPECT_EQ(makerKind.Deserialize(ItemDataTable{static_cast<const LevelDataColorBottleMakerTable*>(nullptr)}), nullptr);
    auto read = itemData::DeserializeAs<LevelData::ColorBottleMakerData>(makerKind, makerTable);
    ASSERT_TRUE(read);
    EXPECT_EQ(V({read->id, read->row, read->col}), V({1, 2, 3}));
    EXPECT_EQ(read->items, (std::vector<int16_t>{170}));
    // Asked for another record type than the kind makes: none.
    EXPECT_EQ(itemData::DeserializeAs<LevelData::BombBoxItemData>(makerKind, makerTable), nullptr);

    // A stored IsInverse byte of 2 is true.
    flatbuffers::FlatBufferBuilder raw;
    auto start = raw.StartTable();
    // The field is written as a raw byte because a bool could only store 0 or 1. The last argument
    // is the default, and FlatBuffers leaves out a value equal to it, so 2 really ends up in the
    // table.
    raw.AddElement<uint8_t>(LevelDataRoseConveyorItemDataTable::VT_ISINVERSE, 2, 0);
    raw.Finish(flatbuffers::Offset<LevelDataRoseConveyorItemDataTable>(raw.EndTable(start)));
    const auto* roseTable = flatbuffers::GetRoot<LevelDataRoseConveyorItemDataTable>(raw.GetBufferPointer());
    LevelData::RoseConveyorItemData roseKind;
    auto r = itemData::DeserializeAs<LevelData::RoseConveyorItemData>(roseKind, roseTable);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isInverse);
    // The hand-built table has no Path field, and the kind still supplies an empty path, the same
    // result as for an empty entry in a whole level file.
    EXPECT_TRUE(r->path && r->path->empty());
}

}  // namespace level_records_test
}  // namespace
