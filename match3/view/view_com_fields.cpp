/*
 * Registers the data fields of the match-3 view components under a component name and a member
 * name, together with a pointer to the member. RegisterViewComFields is the entry point: it
 * registers the engine's own fields, then runs the group functions, which hand a component name k
 * and a C++ type to the field macro or to helper templates shared by similar components. The
 * record codecs let a field hold small structs by checking, reading and copying them member by
 * member. They stand above the registration code because a Codec specialisation must be declared
 * before anything instantiates it.
 */
#include "match3/view/view_com_fields.h"

#include <string>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/engine_component_fields.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/view/all_dir_rotation_view_com.h"
#include "match3/view/around_view_four_corner_com.h"
#include "match3/view/builder_view_com.h"
#include "match3/view/change_level_node_view_com.h"
#include "match3/view/clear_depth_by_bounds.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/colors_view_manager_com.h"
#include "match3/view/conveyor_view_com.h"
#include "match3/view/cropper_item_view_com.h"
#include "match3/view/dir_line_view_com.h"
#include "match3/view/distribution_box_view_com.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/hidden_board_view_com.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/jam_grow_ani_view_com.h"
#include "match3/view/jam_view_com.h"
#include "match3/view/lamp_view_com.h"
#include "match3/view/level_view_com.h"
#include "match3/view/machine_tool_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/shader_editor.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/target_info_com.h"
#include "match3/view/water_item_view_com.h"
#include "match3/view/wind_mill_view_com.h"

namespace engine::field_detail {

// Records the components hold, each a JSON object of its members by name;
// every member must be given, and no other. R::Each(f) calls f(name, member
// pointer) for each member of the record type R::Type.
template <class R>
struct RecordCodec {
    using Type = typename R::Type;
    // Builds the member list for the error texts by walking the record's members in their declared
    // order. For LeftTopCornerDataRecord, out is still empty at dir, so no comma is written; at
    // sprite it is not, so the result is "dir", "sprite".
    static std::string Names() {
        std::string out;
        R::Each([&](const char* name, auto) { out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\""; });
        return out;
    }
    // Validates a JSON value against the record: it must be an object, hold each declared member
    // with a value that the member's codec accepts, and hold nothing more. Nodes and sprites are
    // handed on untouched to the member codecs. read makes none of these checks with a clear
    // message, so a value should pass here first.
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        // Must come first: the steps below look members up by name and compare the size with a
        // member count, which has no meaning for an array or a plain value.
        if (!v.is_object()) Fail("not a record {" + Names() + "}");
        size_t known = 0;
        // The lambda is generic because the member pointers of one record can have different
        // types. M is the member's type without reference or const, and it selects the member's
        // codec at compile time.
        R::Each([&](const char* name, auto member) {
            using M = std::remove_cvref_t<decltype(std::declval<Type&>().*member)>;
            // find returns end for an absent name instead of throwing, so the message can say
            // which member is missing. The dereference further down relies on Fail not returning.
            auto it = v.find(name);
            if (it == v.end()) Fail(std::string("no \"") + name + "\" in the record");
            ++known;
            try {
                Codec<M>::check(*it, nodes, sprites);
            } catch (const std::runtime_error& e) {
                // Puts the member's name in front of the codec's message. When a member holds a
                // record in turn, the names add up from the outermost inwards and the text shows
                // the path to the bad value. Only runtime_error is caught; the JSON library's own
                // exceptions do not derive from it and pass through without the name.
                Fail(std::string(name) + ": " + e.what());
            }
        });
        // By now each declared member has been found, so known equals the number of declared
        // members, and keys in a JSON object are unique. A larger size therefore means an extra
        // key. For a record of dir and sprite, known is 2; an object with a third key has size 3
        // and is refused, which catches misspelt names.
        if (known != v.size()) Fail("a member not in {" + Names() + "}");
    }
    // Builds a record from JSON by letting each member's codec convert the value of the same name.
    // Extra keys are ignored here; refusing them is the job of check. The context goes unchanged
    // to the member codecs.
    static Type read(const nlohmann::json& v, const FieldContext& ctx) {
        // The braces value-initialise the record, so a plain member that the record's list leaves
        // out starts at zero instead of an indeterminate value.
        Type out{};
        R::Each([&](const char* name, auto member) {
            using M = std::remove_cvref_t<decltype(out.*member)>;
            // at throws the JSON library's own exception when the name is absent, without the
            // record's member list in the text.
            out.*member = Codec<M>::read(v.at(name), ctx);
        });
        return out;
    }
    // Copies a record in two steps: a plain copy of the whole struct, then a replacement of each
    // listed member by what its codec makes of the source value in the given context.
    static Type copy(const Type& v, const FieldContext& ctx) {
        // Starting from the full copy carries over struct members that are not in the record's
        // list; an empty start would lose them.
        Type out = v;
        R::Each([&](const char*, auto member) {
            using M = std::remove_cvref_t<decltype(out.*member)>;
            // Reads from v, not from out, so the codec is given the source member itself. The
            // context lets a codec produce something other than a plain copy, which is why the
            // assignment above is not enough.
            out.*member = Codec<M>::copy(v.*member, ctx);
        });
        return out;
    }
};

// Defines the member walker for one struct and ties the struct's Codec to it. The variable part is
// a row of TESSILY_MEMBER entries that becomes the body of Each, so they run in the order written.
// It has to be used inside engine::field_detail, where Codec lives, because an explicit
// specialisation may not be written in an unrelated namespace.
#define TESSILY_RECORD(Name, T, ...)          \
    struct Name {                             \
        using Type = T;                       \
        template <class F>                    \
        static void Each(F&& f) {             \
            __VA_ARGS__                       \
        }                                     \
    };                                        \
    template <>                               \
    struct Codec<T> : RecordCodec<Name> {};
// Expands to a call on f, the parameter of Each, so it works only inside TESSILY_RECORD. The
// semicolon is part of the expansion, which is why the entries follow each other without
// separators. The JSON key is the member's spelling, so TESSILY_MEMBER(Core::ColorTypeNode,
// ColorProperty) gives the key ColorProperty with its capital letters.
#define TESSILY_MEMBER(T, m) f(#m, &T::m);

// The structs that can appear as values inside component fields. A member added to one of them has
// to be listed here too, or check refuses data that supplies it; once listed, it becomes mandatory
// in the data. GameObjetGroup and GameObjectGroup are two separate types with different keys,
// gameObjects and group, so one cannot stand in for the other.
TESSILY_RECORD(LeftTopCornerDataRecord, Core::LeftTopCornerData, TESSILY_MEMBER(Core::LeftTopCornerData, dir)
                                                                      TESSILY_MEMBER(Core::LeftTopCornerData, sprite))
TESSILY_RECORD(LevelNodesRecord, Core::levelNodesStruct,
               TESSILY_MEMBER(Core::levelNodesStruct, level) TESSILY_MEMBER(Core::levelNodesStruct, nodes))
TESSILY_RECORD(LevelSpriteDicRecord, Core::LevelSpriteDic,
               TESSILY_MEMBER(Core::LevelSpriteDic, key) TESSILY_MEMBER(Core::LevelSpriteDic, sprite))
TESSILY_RECORD(RopeSpineRecord, Core::CurtainViewRopeSpineComData,
               TESSILY_MEMBER(Core::CurtainViewRopeSpineComData, height)
                   TESSILY_MEMBER(Core::CurtainViewRopeSpineComData, name))
TESSILY_RECORD(ColorTypeNodeRecord, Core::ColorTypeNode,
               TESSILY_MEMBER(Core::ColorTypeNode, node) TESSILY_MEMBER(Core::ColorTypeNode, ColorProperty))
TESSILY_RECORD(GameObjetGroupRecord, Core::GameObjetGroup, TESSILY_MEMBER(Core::GameObjetGroup, gameObjects))
TESSILY_RECORD(GameObjectGroupRecord, Core::GameObjectGroup, TESSILY_MEMBER(Core::GameObjectGroup, group))
TESSILY_RECORD(AttachEffectRecord, Core::AttachEffectData,
               TESSILY_MEMBER(Core::AttachEffectData, attachNode) TESSILY_MEMBER(Core::AttachEffectData, effect))

#undef TESSILY_MEMBER
#undef TESSILY_RECORD

}  // namespace engine::field_detail

namespace Core {

namespace {


// A field of kind k under its member's name.
#define TESSILY_FIELD(T, m) engine::ComponentFields::AddOf<T>(k, #m, &T::m)

// Registers the eight fields shared by the glow components under the name k. The field macro uses
// whatever variable called k is in scope, so the parameter here and in the other helpers must keep
// that name. T is passed explicitly because a pointer to an inherited member has the base class in
// its type; naming T keeps the registration tied to the component itself.
template <class T>
void GlowFields(const char* k) {
    TESSILY_FIELD(T, glowSprite);
    TESSILY_FIELD(T, glowSpriteRender);
    TESSILY_FIELD(T, swapTipSprite);
    TESSILY_FIELD(T, swapTipSpriteRender);
    TESSILY_FIELD(T, glowSpriteImg);
    TESSILY_FIELD(T, swapTipSpriteImg);
    TESSILY_FIELD(T, particleSystems);
    TESSILY_FIELD(T, ani);
}

// Five colour fields shared by the lamp and rainbow tube components. The numbering goes from
// color1 straight to color3, so no field named color2 is registered here. T must have the five
// members, otherwise the call does not compile.
template <class T>
void LampColorFields(const char* k) {
    TESSILY_FIELD(T, color1);
    TESSILY_FIELD(T, color3);
    TESSILY_FIELD(T, color4);
    TESSILY_FIELD(T, color5);
    TESSILY_FIELD(T, color6);
}

// Twelve fields: the four sides, then each side paired with the two sides next to it. Both orders
// are separate fields, so left_top and top_left hold their own values and must not be merged.
// Opposite pairs such as left with right are not among them.
template <class T>
void DirFieldsOf(const char* k) {
    TESSILY_FIELD(T, left);
    TESSILY_FIELD(T, right);
    TESSILY_FIELD(T, top);
    TESSILY_FIELD(T, bottom);
    TESSILY_FIELD(T, left_top);
    TESSILY_FIELD(T, left_bottom);
    TESSILY_FIELD(T, right_top);
    TESSILY_FIELD(T, right_bottom);
    TESSILY_FIELD(T, top_left);
    TESSILY_FIELD(T, top_right);
    TESSILY_FIELD(T, bottom_left);
    TESSILY_FIELD(T, bottom_right);
}

// The seventeen pieces of the quadrant tiles (without gameLeftNormal for the tip line).
template <class T>
void QuadrantFields(const char* k, bool withLeftNormal) {
    // Registers seventeen fields with true and sixteen with false. The test is made at run time,
    // so the line is compiled for both cases and T must have gameLeftNormal even when the caller
    // passes false. The macro expands to a single expression, which is what lets the if govern it
    // without braces.
    if (withLeftNormal) TESSILY_FIELD(T, gameLeftNormal);
    TESSILY_FIELD(T, gameLeftBottomHalf);
    TESSILY_FIELD(T, gameLeftTopHalf);
    TESSILY_FIELD(T, gameRightBottomHalf);
    TESSILY_FIELD(T, gameRightTopHalf);
    TESSILY_FIELD(T, gameTopLeftHalf);
    TESSILY_FIELD(T, gameTopRightHalf);
    TESSILY_FIELD(T, gameBottomLeftHalf);
    TESSILY_FIELD(T, gameBottomRightHalf);
    TESSILY_FIELD(T, gameOutSideLeftTopCorner);
    TESSILY_FIELD(T, gameOutSideRightTopCorner);
    TESSILY_FIELD(T, gameOutSideLeftBottomCorner);
    TESSILY_FIELD(T, gameOutSideRightBottomCorner);
    TESSILY_FIELD(T, gameInsideLeftTopCorner);
    TESSILY_FIELD(T, gameInsideRightTopCorner);
    TESSILY_FIELD(T, gameInsideLeftBottomCorner);
    TESSILY_FIELD(T, gameInsideRightBottomCorner);
}

// The thirteen pieces the field floor shares with jam and the bomb wall.
template <class T>
void ThirteenPieceFields(const char* k) {
    // Compared with QuadrantFields, four of the eight half pieces are absent: left bottom, right
    // bottom, top left and bottom right. That gives 17 - 4 = 13. Passing one of these types to
    // QuadrantFields would demand members that this list does not require.
    TESSILY_FIELD(T, gameLeftNormal);
    TESSILY_FIELD(T, gameLeftTopHalf);
    TESSILY_FIELD(T, gameRightTopHalf);
    TESSILY_FIELD(T, gameTopRightHalf);
    TESSILY_FIELD(T, gameBottomLeftHalf);
    TESSILY_FIELD(T, gameOutSideLeftTopCorner);
    TESSILY_FIELD(T, gameOutSideRightTopCorner);
    TESSILY_FIELD(T, gameOutSideLeftBottomCorner);
    TESSILY_FIELD(T, gameOutSideRightBottomCorner);
    TESSILY_FIELD(T, gameInsideLeftTopCorner);
    TESSILY_FIELD(T, gameInsideRightTopCorner);
    TESSILY_FIELD(T, gameInsideLeftBottomCorner);
    TESSILY_FIELD(T, gameInsideRightBottomCorner);
}

// The thirteen shared pieces plus two connecting corners, fifteen fields in all. Only the two top
// corners have a connecting piece in this list.
template <class T>
void JamFields(const char* k) {
    ThirteenPieceFields<T>(k);
    TESSILY_FIELD(T, gameConnectLeftTopCorner);
    TESSILY_FIELD(T, gameConnectRightTopCorner);
}

// Registers the components built from edge and corner pieces. Each block has its own k and T, so a
// name from one block cannot leak into the next. Nothing ties the string in k to the type: a wrong
// string still compiles and files the fields under another component's name, so the two must be
// changed together.
void AroundFields() {
    {
        const char* k = "AroundViewFourCornerCom";
        using T = AroundViewFourCornerCom;
        TESSILY_FIELD(T, sprites);
        TESSILY_FIELD(T, leftTop);
        TESSILY_FIELD(T, rightTop);
        TESSILY_FIELD(T, rightBottom);
        TESSILY_FIELD(T, leftBottom);
        TESSILY_FIELD(T, isUseFirstParam);
        TESSILY_FIELD(T, LeftTopCornerDatas);
    }
    {
        const char* k = "BombWallViewCom";
        using T = BombWallViewCom;
        // Four holes on top of the thirteen shared pieces, seventeen fields in total, the same
        // number as QuadrantFields but not the same names.
        ThirteenPieceFields<T>(k);
        TESSILY_FIELD(T, gameHole1);
        TESSILY_FIELD(T, gameHole2);
        TESSILY_FIELD(T, gameHole3);
        TESSILY_FIELD(T, gameHole4);
    }
    {
        const char* k = "PowerLinkViewCom";
        using T = PowerLinkViewCom;
        // The field names come from the members, so the pipes here and the lighting parts in the
        // next block differ by suffix although both cover the same four sides.
        TESSILY_FIELD(T, topPipe);
        TESSILY_FIELD(T, bottomPipe);
        TESSILY_FIELD(T, leftPipe);
        TESSILY_FIELD(T, rightPipe);
    }
    {
        const char* k = "PowerLinkLightingCom";
        using T = PowerLinkLightingCom;
        TESSILY_FIELD(T, topLighting);
        TESSILY_FIELD(T, bottomLighting);
        TESSILY_FIELD(T, leftLighting);
        TESSILY_FIELD(T, rightLighting);
    }
    {
        const char* k = "BallonRopeViewCom";
        using T = BallonRopeViewCom;
        TESSILY_FIELD(T, gameLeftLine);
        TESSILY_FIELD(T, gameRightLine);
        TESSILY_FIELD(T, gameTopLine);
        TESSILY_FIELD(T, gameBottomLine);
    }
    {
        const char* k = "BookCaseViewCom";
        using T = BookCaseViewCom;
        TESSILY_FIELD(T, GameSingle);
        TESSILY_FIELD(T, GameTransverseLeft);
        TESSILY_FIELD(T, GameTransverseMiddle);
        TESSILY_FIELD(T, GameTransverseRight);
        TESSILY_FIELD(T, GameVerticalTop);
        TESSILY_FIELD(T, GameVerticalMiddle);
        TESSILY_FIELD(T, GameVerticalBottom);
    }
    {
        const char* k = "HiddenBoardViewCom";
        using T = HiddenBoardViewCom;
        // Also twelve fields, but DirFieldsOf does not fit: the second set of sides carries the
        // suffix 1 and the corners are spelled leftTopCorner, not left_top.
        TESSILY_FIELD(T, left);
        TESSILY_FIELD(T, right);
        TESSILY_FIELD(T, top);
        TESSILY_FIELD(T, bottom);
        TESSILY_FIELD(T, left1);
        TESSILY_FIELD(T, right1);
        TESSILY_FIELD(T, top1);
        TESSILY_FIELD(T, bottom1);
        TESSILY_FIELD(T, leftTopCorner);
        TESSILY_FIELD(T, rightTopCorner);
        TESSILY_FIELD(T, leftBottomCorner);
        TESSILY_FIELD(T, rightBottomCorner);
    }
    {
        const char* k = "FieldViewCom";
        // Takes the thirteen shared pieces and adds nothing of its own.
        ThirteenPieceFields<FieldViewCom>(k);
    }
    // A component whose fields all come from a helper needs no block; the name goes straight in as
    // k.
    JamFields<JamViewCom>("JamViewCom");
    {
        const char* k = "RichJamViewCom";
        using T = RichJamViewCom;
        // Fifteen jam fields first, then five that only this kind registers, giving twenty under
        // the one name.
        JamFields<T>(k);
        TESSILY_FIELD(T, rightShadow);
        TESSILY_FIELD(T, leftShadow);
        TESSILY_FIELD(T, animation);
        TESSILY_FIELD(T, randSesameSprite);
        TESSILY_FIELD(T, sesameSprites);
    }
    {
        const char* k = "GlassCoverViewCom";
        using T = GlassCoverViewCom;
        // Twenty-five fields in three sets. The plain set has nine, the middle piece gameNormal
        // and eight around it; the sets ending in G and H repeat only the eight surrounding
        // pieces, so there is no gameNormalG or gameNormalH: 9 + 8 + 8 = 25.
        TESSILY_FIELD(T, gameNormal);
        TESSILY_FIELD(T, gameLeftTop);
        TESSILY_FIELD(T, gameTop);
        TESSILY_FIELD(T, gameRightTop);
        TESSILY_FIELD(T, gameLeft);
        TESSILY_FIELD(T, gameRight);
        TESSILY_FIELD(T, gameLeftBottom);
        TESSILY_FIELD(T, gameBottom);
        TESSILY_FIELD(T, gameRightBottom);
        TESSILY_FIELD(T, gameLeftTopG);
        TESSILY_FIELD(T, gameTopG);
        TESSILY_FIELD(T, gameRightTopG);
        TESSILY_FIELD(T, gameLeftG);
        TESSILY_FIELD(T, gameRightG);
        TESSILY_FIELD(T, gameLeftBottomG);
        TESSILY_FIELD(T, gameBottomG);
        TESSILY_FIELD(T, gameRightBottomG);
        TESSILY_FIELD(T, gameLeftTopH);
        TESSILY_FIELD(T, gameTopH);
        TESSILY_FIELD(T, gameRightTopH);
        TESSILY_FIELD(T, gameLeftH);
        TESSILY_FIELD(T, gameRightH);
        TESSILY_FIELD(T, gameLeftBottomH);
        TESSILY_FIELD(T, gameBottomH);
        TESSILY_FIELD(T, gameRightBottomH);
    }
    {
        const char* k = "WaterItemViewCom";
        // Seventeen quadrant pieces, gameLeftNormal included, and the wave as the eighteenth
        // field.
        QuadrantFields<WaterItemViewCom>(k, true);
        TESSILY_FIELD(WaterItemViewCom, waterWave);
    }
    {
        const char* k = "PicnicBlanketMapViewCom";
        using T = PicnicBlanketMapViewCom;
        // The row and col fields are registered like the seventeen pieces before them; the macro
        // is not limited to objects or sprites.
        QuadrantFields<T>(k, true);
        TESSILY_FIELD(T, row);
        TESSILY_FIELD(T, col);
    }
    QuadrantFields<SoilViewCom>("SoilViewCom", true);
    {
        const char* k = "TipLineViewCom";
        using T = TipLineViewCom;
        // Passes false, so gameLeftNormal is left out of the registered names although the class
        // must have such a member for the helper to compile. Sixteen pieces and the four side
        // effects make twenty fields.
        QuadrantFields<T>(k, false);
        TESSILY_FIELD(T, gameLeftEffect);
        TESSILY_FIELD(T, gameRightEffect);
        TESSILY_FIELD(T, gameTopEffect);
        TESSILY_FIELD(T, gameBottomEffect);
    }
    {
        const char* k = "RoofViewCom";
        using T = RoofViewCom;
        // No helper matches these names. The underscore matters: roof1, roof1_1 and roof1_2 are
        // three distinct fields.
        TESSILY_FIELD(T, leftSide1);
        TESSILY_FIELD(T, leftSide2);
        TESSILY_FIELD(T, rightSide1);
        TESSILY_FIELD(T, rightSide2);
        TESSILY_FIELD(T, topLeftSide);
        TESSILY_FIELD(T, topRightSide);
        TESSILY_FIELD(T, topLeftCorner);
        TESSILY_FIELD(T, topRightCorner);
        TESSILY_FIELD(T, roof1);
        TESSILY_FIELD(T, roof2);
        TESSILY_FIELD(T, roof1_1);
        TESSILY_FIELD(T, roof1_2);
        TESSILY_FIELD(T, roofTopLeftSprite1);
        TESSILY_FIELD(T, roofTopLeftSprite2);
        TESSILY_FIELD(T, roofRightLeftSprite1);
        TESSILY_FIELD(T, roofRightLeftSprite2);
    }
}

// Registers the components that depend on a direction or on a way from one side to another. Most
// of the line components start from DirFieldsOf and add their own target.
void PathFields() {
    {
        const char* k = "AllDirRotationViewCom";
        DirFieldsOf<AllDirRotationViewCom>(k);
    }
    {
        const char* k = "ConveyorDirRotationViewCom";
        using T = ConveyorDirRotationViewCom;
        // Twelve directions plus a start and an end for each of the four sides, 12 + 8 = 20
        // fields.
        DirFieldsOf<T>(k);
        TESSILY_FIELD(T, start_top);
        TESSILY_FIELD(T, end_top);
        TESSILY_FIELD(T, start_bottom);
        TESSILY_FIELD(T, end_bottom);
        TESSILY_FIELD(T, start_left);
        TESSILY_FIELD(T, end_left);
        TESSILY_FIELD(T, start_right);
        TESSILY_FIELD(T, end_right);
    }
    {
        const char* k = "ConveyorDirViewCom";
        using T = ConveyorDirViewCom;
        TESSILY_FIELD(T, target);
        TESSILY_FIELD(T, rotate);
        TESSILY_FIELD(T, normal);
        TESSILY_FIELD(T, start_normal);
    }
    {
        const char* k = "CandyCaneAroundViewCom";
        using T = CandyCaneAroundViewCom;
        // The names are grouped by part: the pieces along the way, their decorations, the
        // rotations, and one flag at the end. The member names are the registered names, so bot
        // must stay bot here even though other components spell the side bottom.
        TESSILY_FIELD(T, candyCaneGo);
        TESSILY_FIELD(T, mid);
        TESSILY_FIELD(T, fromSideMid);
        TESSILY_FIELD(T, toSideMid);
        TESSILY_FIELD(T, twoSidesMid);
        TESSILY_FIELD(T, top);
        TESSILY_FIELD(T, oneSideTop);
        TESSILY_FIELD(T, bot);
        TESSILY_FIELD(T, oneSideBot);
        TESSILY_FIELD(T, corner);
        TESSILY_FIELD(T, fromSideCorner);
        TESSILY_FIELD(T, toSideCorner);
        TESSILY_FIELD(T, twoSidesCorner);
        TESSILY_FIELD(T, decorGo);
        TESSILY_FIELD(T, midDecor);
        TESSILY_FIELD(T, botDecor);
        TESSILY_FIELD(T, cornerDecor);
        TESSILY_FIELD(T, rotateTransform);
        TESSILY_FIELD(T, botPart1);
        TESSILY_FIELD(T, botPart2);
        TESSILY_FIELD(T, botPart3);
        // One rotation for each ordered pair of different sides: 4 sides times 3 others is 12.
        // Unlike in DirFieldsOf, opposite sides are included, such as botToTopRotation and
        // topToBotRotation, and the two directions of a pair are separate fields.
        TESSILY_FIELD(T, botToTopRotation);
        TESSILY_FIELD(T, botToLeftRotation);
        TESSILY_FIELD(T, botToRightRotation);
        TESSILY_FIELD(T, topToBotRotation);
        TESSILY_FIELD(T, topToLeftRotation);
        TESSILY_FIELD(T, topToRightRotation);
        TESSILY_FIELD(T, leftToTopRotation);
        TESSILY_FIELD(T, leftToBotRotation);
        TESSILY_FIELD(T, leftToRightRotation);
        TESSILY_FIELD(T, rightToTopRotation);
        TESSILY_FIELD(T, rightToBotRotation);
        TESSILY_FIELD(T, rightToLeftRotation);
        TESSILY_FIELD(T, isUseFirstParam);
    }
    {
        const char* k = "CatLineViewCom";
        using T = CatLineViewCom;
        TESSILY_FIELD(T, lineGo);
        TESSILY_FIELD(T, lineToLeftGo);
        TESSILY_FIELD(T, lineToRightGo);
        TESSILY_FIELD(T, lines);
        TESSILY_FIELD(T, otherLines);
        TESSILY_FIELD(T, lineCorners);
    }
    {
        const char* k = "DirFourLineViewCom";
        using T = DirFourLineViewCom;
        // Only the four plain sides. DirFieldsOf would also require the eight paired members, so
        // the sides are listed by hand.
        TESSILY_FIELD(T, left);
        TESSILY_FIELD(T, right);
        TESSILY_FIELD(T, top);
        TESSILY_FIELD(T, bottom);
    }
    DirFieldsOf<DirLineViewCom>("DirLineViewCom");
    {
        const char* k = "DirMaterialLineViewCom";
        DirFieldsOf<DirMaterialLineViewCom>(k);
        // The helper covers only the twelve directions, so target is added here. The three blocks
        // that follow do the same for their own classes, and the pointer taken from each class
        // supplies that class's type for target.
        TESSILY_FIELD(DirMaterialLineViewCom, target);
    }
    {
        const char* k = "DirSpriteLineViewCom";
        DirFieldsOf<DirSpriteLineViewCom>(k);
        TESSILY_FIELD(DirSpriteLineViewCom, target);
    }
    {
        const char* k = "DirSpineLineViewCom";
        DirFieldsOf<DirSpineLineViewCom>(k);
        TESSILY_FIELD(DirSpineLineViewCom, target);
    }
    {
        const char* k = "DirSpineSkinLineViewCom";
        DirFieldsOf<DirSpineSkinLineViewCom>(k);
        TESSILY_FIELD(DirSpineSkinLineViewCom, target);
    }
    {
        const char* k = "DirRotationViewCom";
        using T = DirRotationViewCom;
        TESSILY_FIELD(T, toUpVector3);
        TESSILY_FIELD(T, toDownVector3);
        TESSILY_FIELD(T, toLeftVector3);
        TESSILY_FIELD(T, toRightVector3);
    }
    {
        const char* k = "ConveyorViewCom";
        using T = ConveyorViewCom;
        // The longest list of the conveyor components, thirty-seven fields. Sprites and game
        // pieces share many words in their names, for example leftTopCornerSprite and
        // gameLeftTopCorner, so check the full name when adding or moving a line.
        TESSILY_FIELD(T, gameCorner);
        TESSILY_FIELD(T, gameLeftToRightSpriteRender);
        TESSILY_FIELD(T, leftTopCornerSprite);
        TESSILY_FIELD(T, rightTopCornerSprite);
        TESSILY_FIELD(T, leftBottomCornerSprite);
        TESSILY_FIELD(T, rightBottomCornerSprite);
        TESSILY_FIELD(T, leftTopBottomCornerSprite);
        TESSILY_FIELD(T, rightTopBottomCornerSprite);
        TESSILY_FIELD(T, fourDirCornerSprite);
        TESSILY_FIELD(T, noCornerSprite);
        TESSILY_FIELD(T, gameLeftTop);
        TESSILY_FIELD(T, gameLeftToRight);
        TESSILY_FIELD(T, gameRightTop);
        TESSILY_FIELD(T, gameRightBottom);
        TESSILY_FIELD(T, gameLeftBottom);
        TESSILY_FIELD(T, gameLeftTopCorner);
        TESSILY_FIELD(T, gameLeftBottomCorner);
        TESSILY_FIELD(T, gameRightTopCorner);
        TESSILY_FIELD(T, gameRightBottomCorner);
        // Eight half corners: each side is paired with both neighbouring sides, so
        // gameLeftTopHalfCorner and gameTopLeftHalfCorner belong to the same corner but are
        // separate fields. The edge corners after them work differently, with each of the four
        // corners listed once and numbered 1 and 2, again eight fields.
        TESSILY_FIELD(T, gameLeftTopHalfCorner);
        TESSILY_FIELD(T, gameLeftBottomHalfCorner);
        TESSILY_FIELD(T, gameRightTopHalfCorner);
        TESSILY_FIELD(T, gameRightBottomHalfCorner);
        TESSILY_FIELD(T, gameTopLeftHalfCorner);
        TESSILY_FIELD(T, gameTopRightHalfCorner);
        TESSILY_FIELD(T, gameBottomLeftHalfCorner);
        TESSILY_FIELD(T, gameBottomRightHalfCorner);
        TESSILY_FIELD(T, gameRightBottomEdgeCorner1);
        TESSILY_FIELD(T, gameRightBottomEdgeCorner2);
        TESSILY_FIELD(T, gameLeftTopEdgeCorner1);
        TESSILY_FIELD(T, gameLeftTopEdgeCorner2);
        TESSILY_FIELD(T, gameRightTopEdgeCorner1);
        TESSILY_FIELD(T, gameRightTopEdgeCorner2);
        TESSILY_FIELD(T, gameLeftBottomEdgeCorner1);
        TESSILY_FIELD(T, gameLeftBottomEdgeCorner2);
        TESSILY_FIELD(T, animEffectLeftTORight);
        TESSILY_FIELD(T, animEffectCorner);
    }
}

// Registers the components that choose their look by colour, along with the wind mills, lamps,
// light boxes and palettes. Several blocks hold more than one component and switch between them by
// giving k a new value.
void ColourFields() {
    {
        const char* k = "ColorItemViewCom";
        using T = ColorItemViewCom;
        TESSILY_FIELD(T, sprites);
        TESSILY_FIELD(T, glowSprites);
        TESSILY_FIELD(T, spriteRender);
        TESSILY_FIELD(T, glowSpriteRender);
        TESSILY_FIELD(T, swapTipSpriteRender);
        TESSILY_FIELD(T, particleSystems);
    }
    {
        const char* k = "ChangeColorMapItemCom";
        TESSILY_FIELD(ChangeColorMapItemCom, sprites);
        TESSILY_FIELD(ChangeColorMapItemCom, spriteRender);
    }
    {
        const char* k = "ColorBoxViewCom";
        using T = ColorBoxViewCom;
        // One sprite field for each of five named colours, so a further colour needs both a new
        // member and a new line.
        TESSILY_FIELD(T, colorBoxRedSprites);
        TESSILY_FIELD(T, colorBoxYellowSprites);
        TESSILY_FIELD(T, colorBoxBlueSprites);
        TESSILY_FIELD(T, colorBoxGreenSprites);
        TESSILY_FIELD(T, colorBoxPurpleSprites);
        TESSILY_FIELD(T, curSpriteGo);
    }
    {
        const char* k = "ColorGlowViewCom";
        using T = ColorGlowViewCom;
        // The eight glow fields and then numbered images for colours 1 to 6, once for the swap tip
        // and once for the glow: 8 + 12 = 20. The numbering has no gap here, unlike in
        // LampColorFields.
        GlowFields<T>(k);
        TESSILY_FIELD(T, swapTipSpriteImgColor1);
        TESSILY_FIELD(T, swapTipSpriteImgColor2);
        TESSILY_FIELD(T, swapTipSpriteImgColor3);
        TESSILY_FIELD(T, swapTipSpriteImgColor4);
        TESSILY_FIELD(T, swapTipSpriteImgColor5);
        TESSILY_FIELD(T, swapTipSpriteImgColor6);
        TESSILY_FIELD(T, glowSpriteImgColor1);
        TESSILY_FIELD(T, glowSpriteImgColor2);
        TESSILY_FIELD(T, glowSpriteImgColor3);
        TESSILY_FIELD(T, glowSpriteImgColor4);
        TESSILY_FIELD(T, glowSpriteImgColor5);
        TESSILY_FIELD(T, glowSpriteImgColor6);
    }
    {
        const char* k = "ColorSelectedGlowViewCom";
        TESSILY_FIELD(ColorSelectedGlowViewCom, colorSprites);
        TESSILY_FIELD(ColorSelectedGlowViewCom, colorGlowSprites);
    }
    {
        const char* k = "ColorBottleMakerViewCom";
        using T = ColorBottleMakerViewCom;
        TESSILY_FIELD(T, colorBottlesSprites);
        TESSILY_FIELD(T, fadeTime);
        TESSILY_FIELD(T, lampList);
        TESSILY_FIELD(T, bottleSpriteRenderers);
    }
    {
        const char* k = "SetEffColorTint";
        using T = SetEffColorTint;
        TESSILY_FIELD(T, MainUV);
        TESSILY_FIELD(T, DarkUV);
        TESSILY_FIELD(T, MeshRenderOrder);
    }
    {
        const char* k = "ColorsViewManagerCom";
        TESSILY_FIELD(ColorsViewManagerCom, colorsManager);
        // k points to constant text but can itself be set again, and the macro reads it at the
        // moment of the call. The fields below a new value go under the new name, so a line moved
        // across such an assignment would be registered for the wrong component.
        k = "ColorsViewSlotCom";
        TESSILY_FIELD(ColorsViewSlotCom, slots);
        k = "FridgeItemViewCom";
        TESSILY_FIELD(FridgeItemViewCom, sprites);
    }
    {
        const char* k = "WindMillViewCom";
        TESSILY_FIELD(WindMillViewCom, windMillGO);
        TESSILY_FIELD(WindMillViewCom, windMillBorderGO);
        k = "WindMillInitViewCom";
        TESSILY_FIELD(WindMillInitViewCom, WindMillAniGo);
        TESSILY_FIELD(WindMillInitViewCom, WindMillLandGo);
        TESSILY_FIELD(WindMillInitViewCom, WindFan);
        k = "WindMillCollectViewCom";
        TESSILY_FIELD(WindMillCollectViewCom, windMillCollectSpriteList);
    }
    {
        const char* k = "LampViewCom";
        // Five shared colours, then two fields of the lamp itself, seven in total.
        LampColorFields<LampViewCom>(k);
        TESSILY_FIELD(LampViewCom, fadeTime);
        TESSILY_FIELD(LampViewCom, lamp);
        // Receives its name directly and leaves k as it was, so k still says LampViewCom until the
        // next assignment.
        LampColorFields<LampDestoryEffectCom>("LampDestoryEffectCom");
        k = "RainbowTubeViewCom";
        using T = RainbowTubeViewCom;
        // T names the rainbow tube class only from its declaration to the end of the block. The
        // components after it are therefore written out in full; T there would still mean
        // RainbowTubeViewCom.
        LampColorFields<T>(k);
        TESSILY_FIELD(T, track1);
        TESSILY_FIELD(T, sprite1);
        TESSILY_FIELD(T, track2);
        TESSILY_FIELD(T, sprite2);
        k = "RainbowTubeSplashCom";
        LampColorFields<RainbowTubeSplashCom>(k);
        TESSILY_FIELD(RainbowTubeSplashCom, splashPS);
        k = "RainbowTubeBubbleCom";
        TESSILY_FIELD(RainbowTubeBubbleCom, bubblesPS);
        k = "RainbowTubeScaleCom";
        TESSILY_FIELD(RainbowTubeScaleCom, scaleControlPoint);
        // The three scale axes are separate fields, so each is registered and can be given on its
        // own.
        TESSILY_FIELD(RainbowTubeScaleCom, lastOneHitScaleX);
        TESSILY_FIELD(RainbowTubeScaleCom, lastOneHitScaleY);
        TESSILY_FIELD(RainbowTubeScaleCom, lastOneHitScaleZ);
        k = "LightBoxColorManagerCom";
        TESSILY_FIELD(LightBoxColorManagerCom, LightBoxList);
        TESSILY_FIELD(LightBoxColorManagerCom, fadeTime);
        TESSILY_FIELD(LightBoxColorManagerCom, lampList);
        k = "LightBoxViewCom";
        TESSILY_FIELD(LightBoxViewCom, LightBoxGo);
        k = "PaletteSpatterViewCom";
        // PaletteSplashCom also has a single field called nodes. The component name keeps the two
        // apart, so equal field names in different components do not clash.
        TESSILY_FIELD(PaletteSpatterViewCom, nodes);
        k = "PaletteSplashCom";
        TESSILY_FIELD(PaletteSplashCom, nodes);
    }
    {
        const char* k = "CropperItemViewCom";
        using T = CropperItemViewCom;
        // The leading underscore belongs to the registered name, because the macro turns the
        // member's spelling into the text. Renaming the member would rename the field as well.
        TESSILY_FIELD(T, _sprites);
        TESSILY_FIELD(T, water);
        TESSILY_FIELD(T, cropperBody);
        TESSILY_FIELD(T, progress);
        TESSILY_FIELD(T, progress_units);
        TESSILY_FIELD(T, numSp);
    }
}

// Registers the components tied to item levels and initial state, and several special items such
// as the magnet, the curtain and the distribution box.
void LevelFields() {
    {
        const char* k = "ChangeLevelNodeViewCom";
        TESSILY_FIELD(ChangeLevelNodeViewCom, levelNodesList);
        k = "ChangeLevelSpriteViewCom";
        TESSILY_FIELD(ChangeLevelSpriteViewCom, changeNode);
        TESSILY_FIELD(ChangeLevelSpriteViewCom, spriteList);
        k = "CandleSplitInitViewCom";
        TESSILY_FIELD(CandleSplitInitViewCom, show);
        TESSILY_FIELD(CandleSplitInitViewCom, hide);
        TESSILY_FIELD(CandleSplitInitViewCom, spH);
        TESSILY_FIELD(CandleSplitInitViewCom, spV);
        k = "CloudItemViewCom";
        TESSILY_FIELD(CloudItemViewCom, sprites);
        TESSILY_FIELD(CloudItemViewCom, spriteGo);
        TESSILY_FIELD(CloudItemViewCom, needActiveInLevel3List);
        k = "RopeWallCon";
        // Registered with the capital in Horizontal and the small letter in vertical, exactly as
        // the members are written.
        TESSILY_FIELD(RopeWallCon, effect_RopeWall_hit02_Horizontal);
        TESSILY_FIELD(RopeWallCon, effect_RopeWall_hit02_vertical);
        TESSILY_FIELD(RopeWallCon, backSpine);
        TESSILY_FIELD(RopeWallCon, frontSpine);
        TESSILY_FIELD(RopeWallCon, hitPS);
    }
    {
        const char* k = "BuilderViewCom";
        using T = BuilderViewCom;
        // One field for each icon, thirty-six in all with iconNum. Variants are separate members
        // and not a list, so a new variant needs its own line. The colour bottles run from 0 to 6,
        // seven fields, with the mixed one on its own after them.
        TESSILY_FIELD(T, bombSprite);
        TESSILY_FIELD(T, rowSprite);
        TESSILY_FIELD(T, colSprite);
        TESSILY_FIELD(T, fourSprite);
        TESSILY_FIELD(T, planeFourSprite);
        TESSILY_FIELD(T, fiveSprite);
        TESSILY_FIELD(T, fallSprite);
        TESSILY_FIELD(T, coin1Sprite);
        TESSILY_FIELD(T, coin2Sprite);
        TESSILY_FIELD(T, coin3Sprite);
        TESSILY_FIELD(T, butterflySprite);
        TESSILY_FIELD(T, iceBulletSprite);
        TESSILY_FIELD(T, nut1Sprite);
        TESSILY_FIELD(T, nut2Sprite);
        TESSILY_FIELD(T, nut3Sprite);
        TESSILY_FIELD(T, henSprite);
        TESSILY_FIELD(T, eggSprite);
        TESSILY_FIELD(T, pot1Sprite);
        TESSILY_FIELD(T, pot2Sprite);
        TESSILY_FIELD(T, pot3Sprite);
        TESSILY_FIELD(T, mushroomOpen);
        TESSILY_FIELD(T, mushroomClose);
        TESSILY_FIELD(T, jamjar1Sprite);
        TESSILY_FIELD(T, jamjar2Sprite);
        TESSILY_FIELD(T, jamjar3Sprite);
        TESSILY_FIELD(T, IceBall1Sprite);
        TESSILY_FIELD(T, IceBall2Sprite);
        TESSILY_FIELD(T, colorBottle0Sprite);
        TESSILY_FIELD(T, colorBottle1Sprite);
        TESSILY_FIELD(T, colorBottle2Sprite);
        TESSILY_FIELD(T, colorBottle3Sprite);
        TESSILY_FIELD(T, colorBottle4Sprite);
        TESSILY_FIELD(T, colorBottle5Sprite);
        TESSILY_FIELD(T, colorBottle6Sprite);
        TESSILY_FIELD(T, colorBottleMixSprite);
        TESSILY_FIELD(T, iconNum);
    }
    {
        const char* k = "BombBoxViewViewCom";
        using T = BombBoxViewViewCom;
        TESSILY_FIELD(T, spriteRendererH1);
        TESSILY_FIELD(T, spriteRendererV1);
        TESSILY_FIELD(T, spriteRendererH2);
        TESSILY_FIELD(T, spriteRendererV2);
        TESSILY_FIELD(T, effectSprites);
        // From here k and T no longer agree: T is still BombBoxViewViewCom. The class has to be
        // spelled out in the lines below, or members of the wrong type would be looked up.
        k = "BoosterMachineViewCom";
        TESSILY_FIELD(BoosterMachineViewCom, toolSpriteList);
        TESSILY_FIELD(BoosterMachineViewCom, toolSpriteBList);
        TESSILY_FIELD(BoosterMachineViewCom, spriteGo);
    }
    {
        const char* k = "IceBulletViewCom";
        using T = IceBulletViewCom;
        // The lists come first, then the single objects, the two effects and the level numbers.
        // The related effect component follows under its own name with just one field.
        TESSILY_FIELD(T, iceBulletColorSpritetList);
        TESSILY_FIELD(T, iceBulletCapColorSpriteList);
        TESSILY_FIELD(T, glowSpriteList);
        TESSILY_FIELD(T, levelItemSpriteList);
        TESSILY_FIELD(T, iceBulletObject);
        TESSILY_FIELD(T, iceBulletCapObject);
        TESSILY_FIELD(T, effectIceBullet01);
        TESSILY_FIELD(T, effectIceBullet02);
        TESSILY_FIELD(T, levelNumGo1);
        TESSILY_FIELD(T, levelNumGo2);
        TESSILY_FIELD(T, glowObject);
        TESSILY_FIELD(T, effectGlowObjects);
        k = "EffectIceBulletViewCom";
        TESSILY_FIELD(EffectIceBulletViewCom, textureList);
    }
    {
        const char* k = "DiamondItemViewCom";
        using T = DiamondItemViewCom;
        // diamondSprite and diamond are two different fields. The other names stand for what can
        // be shown and do not depend on their order here.
        TESSILY_FIELD(T, diamondSprite);
        TESSILY_FIELD(T, diamond);
        TESSILY_FIELD(T, bomb);
        TESSILY_FIELD(T, col);
        TESSILY_FIELD(T, five);
        TESSILY_FIELD(T, four);
        TESSILY_FIELD(T, row);
        TESSILY_FIELD(T, butterfly);
        TESSILY_FIELD(T, watch1);
        TESSILY_FIELD(T, watch2);
        TESSILY_FIELD(T, planeFour);
        TESSILY_FIELD(T, superPinwheel);
    }
    // Registers the same two DigViewCom members under three component names. The member pointers
    // belong to DigViewCom in all three passes, so the objects behind the other two names must be
    // of that class or derived from it. A field added inside the loop appears under all three
    // names at once.
    for (const char* k : {"DigViewCom", "DynamicLevelItemCom", "HasLevelItemCom"}) {
        TESSILY_FIELD(DigViewCom, spriteRender);
        TESSILY_FIELD(DigViewCom, sprites);
    }
    {
        const char* k = "HasLevelActiveByGroupCom";
        TESSILY_FIELD(HasLevelActiveByGroupCom, allControl);
        TESSILY_FIELD(HasLevelActiveByGroupCom, groups);
        // InitActiveCom shares the names gameObjects, positions, eulerAngles and isReversal with
        // LightBoxInitActiveCom, but the members belong to different classes and are registered
        // separately.
        k = "InitActiveCom";
        TESSILY_FIELD(InitActiveCom, gameObjects);
        TESSILY_FIELD(InitActiveCom, positions);
        TESSILY_FIELD(InitActiveCom, eulerAngles);
        TESSILY_FIELD(InitActiveCom, isReversal);
        k = "InitSpriteCom";
        TESSILY_FIELD(InitSpriteCom, spriteGo);
        TESSILY_FIELD(InitSpriteCom, initSprite);
    }
    {
        const char* k = "LevelViewCom";
        TESSILY_FIELD(LevelViewCom, sprites);
        k = "LevelSpineAniCom";
        TESSILY_FIELD(LevelSpineAniCom, target);
        TESSILY_FIELD(LevelSpineAniCom, AniName);
        k = "LightBoxInitActiveCom";
        using T = LightBoxInitActiveCom;
        // Six names for the main objects, then the same six with the prefix sub, then two for
        // shaking and one flag: 6 + 6 + 2 + 1 = 15. A property added to one of the two sets
        // usually needs its counterpart in the other.
        TESSILY_FIELD(T, gameObjects);
        TESSILY_FIELD(T, positions);
        TESSILY_FIELD(T, eulerAngles);
        TESSILY_FIELD(T, scales);
        TESSILY_FIELD(T, sprites);
        TESSILY_FIELD(T, orders);
        TESSILY_FIELD(T, subGameObjects);
        TESSILY_FIELD(T, subPositions);
        TESSILY_FIELD(T, subEulerAngles);
        TESSILY_FIELD(T, subScales);
        TESSILY_FIELD(T, subSprites);
        TESSILY_FIELD(T, subOrders);
        TESSILY_FIELD(T, shakeNodeList);
        TESSILY_FIELD(T, shakeNodePosition);
        TESSILY_FIELD(T, isReversal);
        k = "ShootingBoxItemCom";
        TESSILY_FIELD(ShootingBoxItemCom, levels);
        TESSILY_FIELD(ShootingBoxItemCom, currentAnimation);
        k = "ToyBoxItemCom";
        TESSILY_FIELD(ToyBoxItemCom, levels);
        k = "StreetLampCom";
        TESSILY_FIELD(StreetLampCom, gameObjects);
        k = "PocketWatchItemViewCom";
        TESSILY_FIELD(PocketWatchItemViewCom, numGo);
        TESSILY_FIELD(PocketWatchItemViewCom, AddStep);
        k = "PotViewCom";
        TESSILY_FIELD(PotViewCom, pot2Go);
        k = "PortalViewCom";
        TESSILY_FIELD(PortalViewCom, portalSpriteList);
        TESSILY_FIELD(PortalViewCom, spriteGo);
        k = "TokenDoubleTipCom";
        TESSILY_FIELD(TokenDoubleTipCom, maxShowCount);
        TESSILY_FIELD(TokenDoubleTipCom, hideDay);
        k = "WinningToolRewardViewCom";
        // Five fields, of which the last four have the same names as the whole list of
        // WinningToolRewardIconViewCom below. Only rewardGos is particular to this one.
        TESSILY_FIELD(WinningToolRewardViewCom, rewardGos);
        TESSILY_FIELD(WinningToolRewardViewCom, glowGos);
        TESSILY_FIELD(WinningToolRewardViewCom, iconGos);
        TESSILY_FIELD(WinningToolRewardViewCom, glowSprites);
        TESSILY_FIELD(WinningToolRewardViewCom, iconSprites);
        k = "WinningToolRewardIconViewCom";
        TESSILY_FIELD(WinningToolRewardIconViewCom, glowGos);
        TESSILY_FIELD(WinningToolRewardIconViewCom, iconGos);
        TESSILY_FIELD(WinningToolRewardIconViewCom, glowSprites);
        TESSILY_FIELD(WinningToolRewardIconViewCom, iconSprites);
    }
    {
        const char* k = "MachineToolViewCom";
        TESSILY_FIELD(MachineToolViewCom, trackRootGo);
        TESSILY_FIELD(MachineToolViewCom, track1Go);
        TESSILY_FIELD(MachineToolViewCom, track2Go);
        k = "MatViewCom";
        // The offset and size fields are registered beside the object they go with; the macro
        // handles both kinds of member the same way.
        TESSILY_FIELD(MatViewCom, matMain);
        TESSILY_FIELD(MatViewCom, sizeFinetuning);
        TESSILY_FIELD(MatViewCom, positionOffset);
        TESSILY_FIELD(MatViewCom, matRing01Offset);
        TESSILY_FIELD(MatViewCom, sizeStep);
        k = "MagnetViewCom";
        TESSILY_FIELD(MagnetViewCom, up);
        TESSILY_FIELD(MagnetViewCom, down);
        TESSILY_FIELD(MagnetViewCom, left);
        TESSILY_FIELD(MagnetViewCom, right);
        TESSILY_FIELD(MagnetViewCom, currentRender);
        TESSILY_FIELD(MagnetViewCom, ani);
        TESSILY_FIELD(MagnetViewCom, effect);
        TESSILY_FIELD(MagnetViewCom, front);
    }
    {
        const char* k = "CurtainViewCom";
        TESSILY_FIELD(CurtainViewCom, spriteRenderer);
        TESSILY_FIELD(CurtainViewCom, ropeGo);
        TESSILY_FIELD(CurtainViewCom, lineGo);
        TESSILY_FIELD(CurtainViewCom, offset);
        TESSILY_FIELD(CurtainViewCom, sizeStep);
        k = "CurtainViewRopeCom";
        // setDatas and ani belong to the rope component, not to CurtainViewCom, because k was
        // changed just before.
        TESSILY_FIELD(CurtainViewRopeCom, setDatas);
        TESSILY_FIELD(CurtainViewRopeCom, ani);
    }
    {
        const char* k = "DistributionBoxViewCom";
        TESSILY_FIELD(DistributionBoxViewCom, arrow);
        TESSILY_FIELD(DistributionBoxViewCom, progressFrame);
        k = "DistributionBoxSpeedCom";
        TESSILY_FIELD(DistributionBoxSpeedCom, frameCount);
    }
}

// Registers sprites and glows, drawing order, animation rates, target and progress displays, and
// the two shader editors.
void SpriteAndOrderFields() {
    {
        const char* k = "SpriteViewCom";
        TESSILY_FIELD(SpriteViewCom, sprites);
        k = "SetSpriteViewCom";
        TESSILY_FIELD(SetSpriteViewCom, go);
        k = "SpineListViewCom";
        TESSILY_FIELD(SpineListViewCom, spines);
        k = "SetSubItemAtlasViewCom";
        TESSILY_FIELD(SetSubItemAtlasViewCom, spriteRenderer);
        TESSILY_FIELD(SetSubItemAtlasViewCom, itemTypes);
        TESSILY_FIELD(SetSubItemAtlasViewCom, sprites);
    }
    // Uses only the eight shared glow fields, so it is called without a block; the two glow
    // components that follow build on the same eight.
    GlowFields<GlowViewCom>("GlowViewCom");
    {
        const char* k = "LineGlowViewCom";
        // Eight shared fields and two numbered swap tip images. The shared swapTipSpriteImg,
        // without a number, is registered too and is a separate field.
        GlowFields<LineGlowViewCom>(k);
        TESSILY_FIELD(LineGlowViewCom, swapTipSpriteImg1);
        TESSILY_FIELD(LineGlowViewCom, swapTipSpriteImg2);
        k = "FiveItemViewCom";
        using T = FiveItemViewCom;
        // Eight shared glow fields and six of its own, fourteen in total. The circle has one
        // sprite field but two renderers and two images, numbered 1 and 2.
        GlowFields<T>(k);
        TESSILY_FIELD(T, circleSprite);
        TESSILY_FIELD(T, circleSpriteRender1);
        TESSILY_FIELD(T, circleSpriteRender2);
        TESSILY_FIELD(T, circleSpriteImg1);
        TESSILY_FIELD(T, circleSpriteImg2);
        TESSILY_FIELD(T, superPinwheelEffect);
        k = "FiveAnimController";
        TESSILY_FIELD(FiveAnimController, anim);
        k = "EffectSwapViewCom";
        // Four sprites and four glows, but the names do not pair one to one: bombRowSprite has no
        // glowRowSprite beside it, while glowColRowSprite covers both words.
        TESSILY_FIELD(EffectSwapViewCom, bombBombSprite);
        TESSILY_FIELD(EffectSwapViewCom, bombColSprite);
        TESSILY_FIELD(EffectSwapViewCom, bombRowSprite);
        TESSILY_FIELD(EffectSwapViewCom, bombFourSprite);
        TESSILY_FIELD(EffectSwapViewCom, glowBombSprite);
        TESSILY_FIELD(EffectSwapViewCom, glowColSprite);
        TESSILY_FIELD(EffectSwapViewCom, glowColRowSprite);
        TESSILY_FIELD(EffectSwapViewCom, glowFourSprite);
    }
    {
        const char* k = "SetChildOrderCom";
        TESSILY_FIELD(SetChildOrderCom, targetRenderer);
        TESSILY_FIELD(SetChildOrderCom, offset);
        k = "SetViewOrderCom";
        TESSILY_FIELD(SetViewOrderCom, controlViewOrderType);
        TESSILY_FIELD(SetViewOrderCom, triggerOnce);
        k = "SetMeshRenderSortingOrderCom";
        TESSILY_FIELD(SetMeshRenderSortingOrderCom, MeshRenderOrder);
        k = "BubbleItemCom";
        TESSILY_FIELD(BubbleItemCom, elementRenderer);
        k = "AnimationCurveCom";
        TESSILY_FIELD(AnimationCurveCom, curve);
        k = "AniFixedRateCom";
        // Four fields for four kinds of animated parts. A part of another kind would need a member
        // and a line of its own.
        TESSILY_FIELD(AniFixedRateCom, animations);
        TESSILY_FIELD(AniFixedRateCom, animators);
        TESSILY_FIELD(AniFixedRateCom, skeletonAnimations);
        TESSILY_FIELD(AniFixedRateCom, particleSystems);
        k = "ChangeFontViewCom";
        TESSILY_FIELD(ChangeFontViewCom, font);
        k = "MyOutline";
        TESSILY_FIELD(MyOutline, OutlineWidth);
        // The prefix m_ is part of the registered name for these two fields, while their
        // neighbours have none.
        TESSILY_FIELD(MyOutline, m_halfSampleCountX);
        TESSILY_FIELD(MyOutline, m_halfSampleCountY);
        TESSILY_FIELD(MyOutline, effectColor);
        TESSILY_FIELD(MyOutline, effectDistance);
        TESSILY_FIELD(MyOutline, useGraphicAlpha);
    }
    {
        const char* k = "TargetInfoCom";
        using T = TargetInfoCom;
        // Three separate number objects, not a list, so the count is fixed by the class.
        TESSILY_FIELD(T, numGo1);
        TESSILY_FIELD(T, numGo2);
        TESSILY_FIELD(T, numGo3);
        TESSILY_FIELD(T, targetSpriteGo);
        TESSILY_FIELD(T, targetNumSpriteList);
        TESSILY_FIELD(T, effectTargetSprite);
        k = "ProgressTextCom";
        // These three names also end the list of CropperItemViewCom; the fields are nevertheless
        // independent, as each class has its own members.
        TESSILY_FIELD(ProgressTextCom, progress);
        TESSILY_FIELD(ProgressTextCom, progress_units);
        TESSILY_FIELD(ProgressTextCom, numSp);
        k = "WaterProgressCom";
        TESSILY_FIELD(WaterProgressCom, renderer);
        k = "TargetLodCom";
        TESSILY_FIELD(TargetLodCom, attachInfos);
    }
    {
        const char* k = "ShaderEditor";
        TESSILY_FIELD(ShaderEditor, _sprite);
        // ShaderTimeOffsetEditor below registers a _material of its own, so a change to this
        // member does not affect that one.
        TESSILY_FIELD(ShaderEditor, _material);
        k = "ShaderTimeOffsetEditor";
        TESSILY_FIELD(ShaderTimeOffsetEditor, _material);
        TESSILY_FIELD(ShaderTimeOffsetEditor, range);
    }
}

// Registers the components that show jam growing. They use none of the shared piece helpers,
// because their members are mostly lists or are named by the direction of growth.
void JamGrowthFields() {
    {
        const char* k = "JamGrowAniViewCom";
        using T = JamGrowAniViewCom;
        TESSILY_FIELD(T, smallObjectList);
        TESSILY_FIELD(T, half1ObjectList);
        TESSILY_FIELD(T, half2ObjectList);
        TESSILY_FIELD(T, centerCornerList);
        TESSILY_FIELD(T, normalObjectList);
        TESSILY_FIELD(T, normalMaskObjectList);
        TESSILY_FIELD(T, cornerObjectList);
        TESSILY_FIELD(T, cornerNormalObjectList);
        TESSILY_FIELD(T, smallSprites);
        TESSILY_FIELD(T, halfSprites);
        TESSILY_FIELD(T, centerCornerSprites);
        TESSILY_FIELD(T, aniName);
    }
    {
        const char* k = "RichJamGrowAniViewCom";
        using T = RichJamGrowAniViewCom;
        TESSILY_FIELD(T, richJamAni);
        TESSILY_FIELD(T, coverSprite);
        // The four sides are listed by hand since this class registers none of the paired
        // directions that DirFieldsOf would demand.
        TESSILY_FIELD(T, left);
        TESSILY_FIELD(T, right);
        TESSILY_FIELD(T, top);
        TESSILY_FIELD(T, bottom);
    }
    {
        const char* k = "JamGrowCornerViewCom";
        using T = JamGrowCornerViewCom;
        // One list for each of the four corners, then the objects and sprites that are not split
        // by corner.
        TESSILY_FIELD(T, leftTopCornerList);
        TESSILY_FIELD(T, rightTopCornerList);
        TESSILY_FIELD(T, leftBottomCornerList);
        TESSILY_FIELD(T, rightBottomCornerList);
        TESSILY_FIELD(T, halfObjects);
        TESSILY_FIELD(T, smallObjects);
        TESSILY_FIELD(T, sprites);
    }
    {
        const char* k = "JamGrowViewCom";
        using T = JamGrowViewCom;
        // Twenty fields: four directions of growth, four clipped pieces, four corners and eight
        // pieces that join a side to a corner.
        TESSILY_FIELD(T, gameToLeft);
        TESSILY_FIELD(T, gameToRight);
        TESSILY_FIELD(T, gameToTop);
        TESSILY_FIELD(T, gameToBottom);
        TESSILY_FIELD(T, gameLeftClipTopAndBottom);
        TESSILY_FIELD(T, gameRightClipTopAndBottom);
        TESSILY_FIELD(T, gameTopClipLeftAndRight);
        TESSILY_FIELD(T, gameBottomClipLeftAndRight);
        TESSILY_FIELD(T, gameRightBottom);
        TESSILY_FIELD(T, gameRightTop);
        TESSILY_FIELD(T, gameLeftBottom);
        TESSILY_FIELD(T, gameLeftTop);
        // Read these names as a side followed by a corner: gameBottomRightBottom is the bottom
        // side at the right bottom corner, and gameRightRightBottom is the right side at that same
        // corner. Each corner occurs under two sides, 4 times 2 being 8, so the doubled words are
        // intended and must be kept.
        TESSILY_FIELD(T, gameBottomRightBottom);
        TESSILY_FIELD(T, gameBottomLeftBottom);
        TESSILY_FIELD(T, gameTopLeftTop);
        TESSILY_FIELD(T, gameTopRightTop);
        TESSILY_FIELD(T, gameLeftLeftBottom);
        TESSILY_FIELD(T, gameLeftLeftTop);
        TESSILY_FIELD(T, gameRightRightTop);
        TESSILY_FIELD(T, gameRightRightBottom);
    }
}

#undef TESSILY_FIELD

}  // namespace

// Stands outside the unnamed namespace, so it can be linked from other code, and it can run
// without the rest of the registration. It needs no prior call from this group of functions.
void RegisterSkinMeshBonesFields() {
    // What a tool records, which a rebind restores: the model's name and
    // placement, its bones and their paths.
    using engine::ComponentFields;
    using T = GetSkinMeshBones;
    const char* k = "GetSkinMeshBones";
    // The names are written out by hand here, as the field macro is no longer defined at this
    // point. Renaming a member therefore does not change its registered name; the text and the
    // pointer have to be kept in step by the editor.
    ComponentFields::Add<T>(k, "myName", &T::myName);
    ComponentFields::Add<T>(k, "localPosition", &T::localPosition);
    ComponentFields::Add<T>(k, "localEulerAngles", &T::localEulerAngles);
    ComponentFields::Add<T>(k, "localScale", &T::localScale);
    ComponentFields::Add<T>(k, "rootBone", &T::rootBone);
    ComponentFields::Add<T>(k, "bones", &T::bones);
    // The text repeats the member's spelling exactly, Reltive included. Changing the text alone
    // would register the path under a different name.
    ComponentFields::Add<T>(k, "rootBoneReltiveParentPath", &T::rootBoneReltiveParentPath);
    ComponentFields::Add<T>(k, "bonesReltiveParentPath", &T::bonesReltiveParentPath);
}

// Runs the complete registration, engine fields first and then the view components. No component
// name occurs in two of the group functions, so none of them extends a list begun by another. A
// new group function has no effect until it is called from here.
void RegisterViewComFields() {
    // The engine's parts the clips drive: sprites, animators, legacy
    // animations and skeletons with their data.
    engine::RegisterEngineComponentFields();
    // Called separately because its fields are not part of any of the groups below.
    RegisterSkinMeshBonesFields();
    AroundFields();
    PathFields();
    ColourFields();
    LevelFields();
    SpriteAndOrderFields();
    JamGrowthFields();
}

}  // namespace Core
