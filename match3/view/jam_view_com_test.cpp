/*
 * Checks which pieces end up active for given neighbour masks and levels. The tests fill a
 * component's piece fields with named objects, run initView and compare the names of the active
 * ones with an expected list. Two tables drive the corner covers and the glass cover, while a
 * single test walks rich jam through shadows, fade-in and the sprite choice. The lists are
 * compared as vectors, so expected names stand in the order in which the objects were created.
 */
#include "match3/view/jam_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/dir_utility.h"
#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace jam_view_com_test {

using view_testing::ComponentTest;

using namespace AroundBits;

// Shared by the corner table, the rich jam test and the glass table; the last fills its own
// fields, since the glass cover has other pieces.
class CoverPieces : public ComponentTest {
protected:
    // Gives each piece field of the component its own object and returns them all for the later
    // check. A piece missing here would stay null in the component and never be checked.
    template <class C>
    std::vector<engine::GameObject*> Fill(C* c) {
        std::vector<engine::GameObject*> all;
        // The field is taken by reference, so one call creates the object, stores it in the
        // component and records it.
        auto put = [&](engine::GameObject*& f, const char* n) { all.push_back(f = Obj(n)); };
        put(c->gameLeftNormal, "gameLeftNormal"), put(c->gameLeftTopHalf, "gameLeftTopHalf");
        put(c->gameRightTopHalf, "gameRightTopHalf"), put(c->gameTopRightHalf, "gameTopRightHalf");
        put(c->gameBottomLeftHalf, "gameBottomLeftHalf"), put(c->gameOutSideLeftTopCorner, "gameOutSideLeftTopCorner");
        put(c->gameOutSideRightTopCorner, "gameOutSideRightTopCorner");
        put(c->gameOutSideLeftBottomCorner, "gameOutSideLeftBottomCorner");
        put(c->gameOutSideRightBottomCorner, "gameOutSideRightBottomCorner");
        put(c->gameInsideLeftTopCorner, "gameInsideLeftTopCorner"), put(c->gameInsideRightTopCorner, "gameInsideRightTopCorner");
        put(c->gameInsideLeftBottomCorner, "gameInsideLeftBottomCorner");
        put(c->gameInsideRightBottomCorner, "gameInsideRightBottomCorner");
        // FieldViewCom has no connect corners, so a plain if would not compile for it. Rich jam
        // derives from JamViewCom and gets them too.
        if constexpr (std::is_base_of_v<JamViewCom, C>) {
            put(c->gameConnectLeftTopCorner, "gameConnectLeftTopCorner");
            put(c->gameConnectRightTopCorner, "gameConnectRightTopCorner");
        }
        return all;
    }
};

// The corner selections: the mask, and what jam and field show.
struct CornerRow {
    // Given to jam as its second mask and to the field as its first, since each reads a different
    // one.
    int32_t mask;
    // Separate lists, because only jam can show the connect corners: they differ for LT and for RT
    // | LB | RB.
    std::vector<std::string> jam, field;
};
class CoverCornerTable : public CoverPieces, public ::testing::WithParamInterface<CornerRow> {};

// What a cell without neighbours shows. The field also shows just these when only diagonals are
// set.
const std::vector<std::string> kInside{"gameInsideLeftTopCorner", "gameInsideRightTopCorner", "gameInsideLeftBottomCorner",
                                       "gameInsideRightBottomCorner"};

TEST_P(CoverCornerTable, ShowsThePieces) {
    auto* jam = root->AddComponent<JamViewCom>();
    auto jamAll = Fill(jam);
    jam->initView(AroundDir::None, static_cast<AroundDir>(GetParam().mask));  // ordinary jam reads the second mask
    EXPECT_EQ(Active(jamAll), GetParam().jam);
    // The fixture is restarted by hand between the halves, so the jam checks must come before this
    // point and the field is built on the root read after it. The extra pair stays balanced with
    // the SetUp and TearDown that the framework runs around the test.
    ComponentTest::TearDown();
    ComponentTest::SetUp();
    auto* field = root->AddComponent<FieldViewCom>();
    auto fieldAll = Fill(field);
    field->initView(static_cast<AroundDir>(GetParam().mask), AroundDir::None);
    EXPECT_EQ(Active(fieldAll), GetParam().field);
}

// The rows cover no neighbours, all neighbours, lone diagonals and sides with and without them. In
// RT | LB | RB only RT brings a connect corner, as the lower diagonals count as empty. In T | LT
// the left top has no case and adds nothing. In L | R the left top gives gameTopRightHalf and the
// right bottom gives gameBottomLeftHalf, while the other two corners stay empty.
INSTANTIATE_TEST_SUITE_P(
    Masks, CoverCornerTable,
    ::testing::Values(CornerRow{0, kInside, kInside},
                      CornerRow{510, {"gameLeftNormal"}, {"gameLeftNormal"}},
                      CornerRow{LT,
                                {"gameInsideLeftTopCorner", "gameInsideRightTopCorner", "gameInsideLeftBottomCorner",
                                 "gameInsideRightBottomCorner", "gameConnectLeftTopCorner"},
                                kInside},
                      CornerRow{RT | LB | RB,
                                {"gameInsideLeftTopCorner", "gameInsideRightTopCorner", "gameInsideLeftBottomCorner",
                                 "gameInsideRightBottomCorner", "gameConnectRightTopCorner"},
                                kInside},
                      CornerRow{T | LT, {"gameRightTopHalf", "gameInsideLeftBottomCorner", "gameInsideRightBottomCorner"},
                                {"gameRightTopHalf", "gameInsideLeftBottomCorner", "gameInsideRightBottomCorner"}},
                      CornerRow{T, {"gameLeftTopHalf", "gameRightTopHalf", "gameInsideLeftBottomCorner", "gameInsideRightBottomCorner"},
                                {"gameLeftTopHalf", "gameRightTopHalf", "gameInsideLeftBottomCorner", "gameInsideRightBottomCorner"}},
                      CornerRow{L | R, {"gameTopRightHalf", "gameBottomLeftHalf"}, {"gameTopRightHalf", "gameBottomLeftHalf"}},
                      CornerRow{T | L | B | R,
                                {"gameOutSideLeftTopCorner", "gameOutSideRightTopCorner", "gameOutSideLeftBottomCorner",
                                 "gameOutSideRightBottomCorner"},
                                {"gameOutSideLeftTopCorner", "gameOutSideRightTopCorner", "gameOutSideLeftBottomCorner",
                                 "gameOutSideRightBottomCorner"}}));

// The steps build on each other: initView hides the shadows, initAround then shows one, and the
// animation and sprite renderer are attached only later, so initAround also runs with both still
// null.
TEST_F(CoverPieces, RichJamJoinsRichNeighboursOnlyAndAddsShadowsSesameAndFadeIn) {
    auto* rich = root->AddComponent<RichJamViewCom>();
    auto all = Fill(rich);
    rich->leftShadow = Obj("leftShadow"), rich->rightShadow = Obj("rightShadow", nullptr, false);
    // The two masks differ on purpose: the inside corners can only come from the first one, so
    // reading the second as ordinary jam does would fail the next check.
    rich->initView(AroundDir::None, AroundDir::EightDir);  // ordinary jam all around, no rich neighbour
    EXPECT_EQ(Active(all), kInside);
    EXPECT_FALSE(rich->leftShadow->activeSelf());
    // This call also reaches InitSesame, which sets _initSesame although there is no renderer yet.
    rich->initAround(AroundDir::None, AroundDir::Right);
    EXPECT_TRUE(rich->rightShadow->activeSelf());
    EXPECT_FALSE(rich->leftShadow->activeSelf());

    rich->animation = Obj("ani")->AddComponent<engine::Animation>();
    // Both clips are needed under exactly these names, since PlayFadeInAnimation picks one by its
    // string.
    rich->animation->AddClip("RichJam_FadeIn", 1);
    rich->animation->AddClip("RichJam_FadeInFast", 1);
    // 486 is DownUpHShape itself, the smallest mask that holds all its bits, so the fast clip
    // plays.
    rich->PlayFadeInAnimation(static_cast<AroundDir>(486));
    EXPECT_TRUE(rich->animation->GetState("RichJam_FadeInFast")->enabled);
    // One bit less: 484 & 486 gives 484 and 484 & 504 gives 480, so neither shape is complete and
    // the normal clip plays.
    rich->PlayFadeInAnimation(static_cast<AroundDir>(484));
    EXPECT_TRUE(rich->animation->GetState("RichJam_FadeIn")->enabled);
    // Without a level the sesame is left alone, and the choice is made once.
    rich->randSesameSprite = Ren("sesame");
    rich->sesameSprites = {view_testing::Spr("s")};
    // initAround has already used up the choice above; without this reset InitSesame would return
    // at its first line and the checks below would prove nothing.
    rich->_initSesame = false;
    rich->InitSesame();
    EXPECT_TRUE(rich->_initSesame);
    EXPECT_EQ(rich->randSesameSprite->sprite, nullptr);
}

// Glass cover: mask, level, and the pieces shown.
struct GlassRow {
    // Both values go into the ViewDatabases that initView reads.
    int32_t mask, level;
    std::vector<std::string> shown;
};
// The mask picks the border piece and the level its variants, so each row sets both.
class GlassTable : public CoverPieces, public ::testing::WithParamInterface<GlassRow> {};

TEST_P(GlassTable, ShowsThePieceAndItsLevelVariants) {
    auto* c = root->AddComponent<GlassCoverViewCom>();
    // gameNormal comes first, followed by the plain, G and H object of each border.
    std::vector<engine::GameObject*> all{c->gameNormal = Obj("gameNormal")};
    const char* names[8] = {"gameLeftTop", "gameTop", "gameRightTop", "gameLeft", "gameRight", "gameLeftBottom", "gameBottom", "gameRightBottom"};
    // Addresses of the component's fields, so the loop below can assign them. The rows must follow
    // the order of names, or an object would carry the name of another piece.
    engine::GameObject** fields[8][3] = {
        {&c->gameLeftTop, &c->gameLeftTopG, &c->gameLeftTopH}, {&c->gameTop, &c->gameTopG, &c->gameTopH},
        {&c->gameRightTop, &c->gameRightTopG, &c->gameRightTopH}, {&c->gameLeft, &c->gameLeftG, &c->gameLeftH},
        {&c->gameRight, &c->gameRightG, &c->gameRightH}, {&c->gameLeftBottom, &c->gameLeftBottomG, &c->gameLeftBottomH},
        {&c->gameBottom, &c->gameBottomG, &c->gameBottomH}, {&c->gameRightBottom, &c->gameRightBottomG, &c->gameRightBottomH}};
    // Variant 0 keeps the bare name, 1 gets a G and 2 an H, which gives the names used in the
    // table, such as gameTopH.
    for (int i = 0; i < 8; ++i)
        for (int v = 0; v < 3; ++v)
            all.push_back(*fields[i][v] = Obj(std::string(names[i]) + (v == 1 ? "G" : v == 2 ? "H" : "")));
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::AroundUsedCells, GetParam().mask);
    d.AddValue(ViewDatabasesKey::Level, GetParam().level);
    c->initView(d);
    EXPECT_EQ(Active(all), GetParam().shown);
}

// The levels run from 0 to 5 and so cross both variant rules: 3 still shows the plain piece alone,
// 4 shows all three and 5 drops H again. For 510 the level changes nothing even at 4. The last
// three rows hold masks that are not in the table, where nothing may be shown whatever the level.
INSTANTIATE_TEST_SUITE_P(
    Masks, GlassTable,
    ::testing::Values(GlassRow{276, 0, {"gameLeftTop"}}, GlassRow{412, 2, {"gameTop", "gameTopH"}},
                      GlassRow{140, 4, {"gameRightTop", "gameRightTopG", "gameRightTopH"}},
                      GlassRow{342, 5, {"gameLeft", "gameLeftG"}}, GlassRow{510, 4, {"gameNormal"}},
                      GlassRow{174, 3, {"gameRight"}}, GlassRow{82, 1, {"gameLeftBottom"}},
                      GlassRow{122, 2, {"gameBottom", "gameBottomH"}}, GlassRow{42, 4, {"gameRightBottom", "gameRightBottomG", "gameRightBottomH"}},
                      GlassRow{R, 4, {}}, GlassRow{L, 0, {}}, GlassRow{0, 0, {}}));

}  // namespace jam_view_com_test
}  // namespace
}  // namespace Core
