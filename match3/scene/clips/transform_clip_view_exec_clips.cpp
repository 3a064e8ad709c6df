/*
 * Places, turns, scales, tints and reorders a view or its child nodes as configured clips demand.
 * Most clips parse their numbers and node names at once and hand the change to Schedule, so a
 * malformed number is refused before the change is queued. The swap effect and the lightning shape
 * instead work immediately, from the cells and item data in the databases. Child nodes are found
 * either when the action runs, by name, or up front and then kept in an ObjectRef that is checked
 * on use. The layer clip alone is not bound to its view, because it acts on a cell.
 */
#include "match3/scene/clips/transform_clip_view_exec_clips.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/scene/view_controller.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/view.h"

namespace Core {

using namespace clips;
using K = ViewDatabasesKey;

namespace {

// The offsets replace the view's; the depth offset adds to its depth.
void applyOffsets(View* view, float ox, float oy, float oz) {
    // Applying the same offsets twice leaves x and y unchanged but moves the depth twice: a depth
    // offset of 0.5 then adds 1 in total.
    view->setOffsetX(ox);
    view->setOffsetY(oy);
    view->setZ(view->z() + oz);
}

// The target node of a setter: the named node when the clip names one at
// `index` (the view's object when the name matches nothing), else the object.
engine::GameObject* targetOf(View* view, const ActionClipTableCache& clip, int32_t index) {
    // The index differs by clip: SetTransform names its node at 0, while SetRotation keeps its
    // angle there and names the node at 1.
    engine::GameObject* go = SceneObject(view);
    if (go == nullptr || clip.NodesLength() <= index) return go;
    return Node(view, clip.Nodes(index))->gameObject();
}

float normalised(float degrees) {
    // fmod keeps the sign of its input, so negative results are lifted by a full turn: 450 becomes
    // 90, and -90 becomes 270.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

void ChangeSpriteClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    for (int32_t i = 0; i < clip.NodesLength(); ++i) {
        const std::string name = clip.Nodes(i);
        const int32_t sprite = ParseClipInt(clip.Param(i));
        const float ox = clip.OffsetX(), oy = clip.OffsetY(), oz = clip.OffsetZ();
        Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, sprite, ox, oy, oz] {
            engine::GameObject* go = SceneObject(view);
            if (go == nullptr) return;
            // An object without a SpriteViewCom keeps its sprites but still takes the offsets
            // below.
            if (auto* com = go->GetComponent<SpriteViewCom>()) com->setSprite(Node(view, name)->gameObject(), sprite);
            applyOffsets(view, ox, oy, oz);
        });
    }
}

void SetBombEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    // The order of the six nodes is fixed: the holder of the sprite set, then sprite and glow of
    // the first item, sprite and glow of the second, and last the animation.
    engine::Transform* nodes[6];
    for (int32_t i = 0; i < 6; ++i) nodes[i] = Node(view, clip.Nodes(i));
    float cx = 0, cy = 0;
    CellXY(userData.row, userData.col, cx, cy);
    // The view is placed on its cell before the partner is looked up, so without partner data it
    // still stands in the right place, only undressed.
    view->setPosition(cx, cy);
    int32_t row = 0, col = 0;
    bool has = false, otherIsRow = false, selfIsRow = false;
    ItemType otherType = ItemType::None;
    // All five values about the partner are needed; if one is absent the effect is left alone
    // without an error.
    if (!userData.TryGetValue(K::SwapWithItemRow, row) || !userData.TryGetValue(K::SwapWithItemCol, col) ||
        !userData.TryGetValue(K::HasSwapWithItem, has) || !userData.TryGetValue(K::SwapWithItemLineIsRow, otherIsRow) ||
        !userData.TryGetValue(K::SwapWithItemType, otherType))
        return;
    // The item's own line direction is optional and counts as a column when absent.
    if (!userData.TryGetValue(K::LineIsRow, selfIsRow)) selfIsRow = false;
    auto* swap = ComponentOn<EffectSwapViewCom>(nodes[0]);
    engine::SpriteRenderer* r[4];
    for (int32_t i = 0; i < 4; ++i) r[i] = ComponentOn<engine::SpriteRenderer>(nodes[1 + i]);
    auto* anim = ComponentOn<engine::Animation>(nodes[5]);
    // From here on there is a real swap to show, so a missing component is an error in the
    // effect's object and is thrown, not passed over.
    if (swap == nullptr || r[0] == nullptr || r[1] == nullptr || r[2] == nullptr || r[3] == nullptr || anim == nullptr)
        throw std::invalid_argument("swap effect nodes lack their components");
    // Partners in the same row swap sideways, others up or down; this picks both the comparison
    // below and the animation.
    const bool sameRow = row == userData.row;
    // The item is the left (upper) one unless its partner lies before it.
    const bool selfFirst = sameRow ? userData.col <= col : userData.row <= row;
    // The sprites are handed out by position, not by who moved. If the item is at column 4 and its
    // partner at column 3, selfFirst is false and the partner dresses the first pair.
    const ItemType selfType = userData.itemType;
    const ItemType aType = selfFirst ? selfType : otherType, bType = selfFirst ? otherType : selfType;
    const bool aRow = selfFirst ? selfIsRow : otherIsRow, bRow = selfFirst ? otherIsRow : selfIsRow;
    // Dresses one pair of renderers for an item type. Only line items look at the direction, and
    // types outside the three cases leave both sprites as they were.
    auto dress = [swap](ItemType type, bool isRow, engine::SpriteRenderer* sprite, engine::SpriteRenderer* glow) {
        switch (type) {
            case ItemType::Bomb:
                sprite->sprite = swap->bombBombSprite;
                glow->sprite = swap->glowBombSprite;
                break;
            case ItemType::Line:
                sprite->sprite = isRow ? swap->bombRowSprite : swap->bombColSprite;
                glow->sprite = isRow ? swap->glowColRowSprite : swap->glowColSprite;
                break;
            case ItemType::Four:
                sprite->sprite = swap->bombFourSprite;
                glow->sprite = swap->glowFourSprite;
                break;
            default:
                break;
        }
    };
    dress(aType, aRow, r[0], r[1]);
    dress(bType, bRow, r[2], r[3]);
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    if (sameRow) {
        anim->Play("effect_bombbombswap");
        // The half turn lets one animation serve both directions. Within a row the first item
        // plays it unturned, while in a column it is the first item that needs the 180 degrees.
        view->setRotation(selfFirst ? 0.0f : 180.0f);
    } else {
        anim->Play("effect_bombbombswap02");
        view->setRotation(selfFirst ? 180.0f : 0.0f);
    }
    // This has to follow the view's rotation: it clears the turn from the sprites themselves, so
    // they stay upright while their paths are mirrored.
    for (engine::SpriteRenderer* s : r) s->gameObject()->transform()->SetRotation(engine::Quaternion{});
}

void SetRotationClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    // The angle is carried in the node list, at index 0; an optional node name may follow it at
    // index 1.
    const float angle = ParseClipFloat(clip.Nodes(0));
    // The target is resolved now and only held by reference, since it may be gone by the time the
    // action runs.
    engine::ObjectRef<engine::GameObject> target(clip.NodesLength() >= 2 ? targetOf(view, clip, 1) : SceneObject(view));
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, target, angle] {
        if (engine::GameObject* go = target.get()) {
            // Only the angle about z changes; x and y are written back within 0 to 360. If the
            // target no longer exists, the view's own rotation is set instead.
            const engine::Vector3 e = go->transform()->localEulerAngles();
            go->transform()->SetLocalEulerAngles({normalised(e.x), normalised(e.y), angle});
        } else {
            view->setRotation(angle);
        }
    });
}

void LightningShapeClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    float sx = 0, sy = 0, ex = 0, ey = 0;
    CellXY(userData.row, userData.col, sx, sy);
    // The clip's offsets shift the starting end only. The far end stays on the centre of the
    // selected cell, so an offset also changes length and angle.
    sx += clip.OffsetX();
    sy += clip.OffsetY();
    int32_t row = 0, col = 0;
    // A missing row or column counts as 0, so without a selection the shape points to cell 0, 0.
    if (!userData.TryGetValue(K::SelectItemRow, row)) row = 0;
    if (!userData.TryGetValue(K::SelectItemCol, col)) col = 0;
    CellXY(row, col, ex, ey);
    // With the flag set the view sits on the starting end; otherwise it sits halfway, so ends at x
    // 1 and x 3 put it at 2.
    if (clip.ParamLength() > 0 && IsFlag(clip.Param(0)))
        view->setPosition(sx, sy);
    else
        view->setPosition((sx + ex) * 0.5f, (sy + ey) * 0.5f);
    view->setRotation(DirectionAngle(sx, sy, ex, ey));
    const float dx = sx - ex, dy = sy - ey;
    // The x scale grows in proportion to the distance between the ends: 0.8 gives 80 / 256 =
    // 0.3125, and 1.6 gives 0.625. Equal ends give 0.
    view->setScaleX(std::sqrt(dx * dx + dy * dy) / 0.8f * 80.0f / 256.0f);
    if (engine::GameObject* go = SceneObject(view))
        if (auto* c = go->GetComponent<ChangeColorTypeCom>()) {
            // The colour is set even when the databases hold none, so a reused view does not keep
            // the colour of its last use.
            ColorType color = ColorType::None;
            if (!userData.TryGetValue(K::Color, color)) color = ColorType::None;
            c->SetColorType(color);
        }
}

void SetScaleClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    const std::string name = clip.Nodes(0);
    // All three factors are parsed before scheduling, so one bad number leaves the node's scale
    // untouched.
    const engine::Vector3 s{ParseClipFloat(clip.Param(0)), ParseClipFloat(clip.Param(1)), ParseClipFloat(clip.Param(2))};
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, s] {
        if (engine::Transform* node = Node(view, name)) node->SetLocalScale(s);
    });
}

void SetOffSetViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const float ox = clip.OffsetX(), oy = clip.OffsetY(), oz = clip.OffsetZ();
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, ox, oy, oz] { applyOffsets(view, ox, oy, oz); });
}

void TriggerSetZOrderClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                           const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    int32_t order = 0;
    const std::string& text = clip.Param(0);
    // A malformed order does not stop this clip, unlike the other number parameters in these
    // clips: the text is logged with the item type and the order becomes 0.
    try {
        order = ParseClipInt(text);
    } catch (const std::invalid_argument&) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "zOrder error " + text + "  " + std::to_string(static_cast<int32_t>(userData.itemType)));
        order = 0;
    }
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, order] {
        // An order of -1 asks for the default order of the view's engineViewId, looked up when the
        // action runs; other values are used as they stand.
        view->setZOrder(order == -1 ? EngineViewZOrder::getZOrder(view->engineViewId) : order);
    });
}

void TriggerSetLocalPositionClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                                  const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    struct Move {
        std::string node;
        float x, y;
    };
    // All positions are parsed before the one action is scheduled, so a bad entry for the last
    // node keeps the earlier nodes from moving too.
    std::vector<Move> moves;
    for (int32_t i = 0; i < clip.NodesLength(); ++i) {
        const std::string& p = clip.Param(i);
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // Splits at the bars and drops empty pieces: "1.5|2" and "1.5||2" both give 1.5 and 2.
        // Pieces after the second are ignored, and "1.5" alone or an empty text is refused below.
        while (start <= p.size()) {
            const std::size_t bar = p.find('|', start);
            const std::size_t end = bar == std::string::npos ? p.size() : bar;
            if (end > start) pieces.push_back(p.substr(start, end - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (pieces.size() < 2) throw std::invalid_argument("position \"" + p + "\" lacks x|y");
        moves.push_back({clip.Nodes(i), ParseClipFloat(pieces[0]), ParseClipFloat(pieces[1])});
    }
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, moves] {
        for (const Move& m : moves)
            if (engine::Transform* node = Node(view, m.node)) {
                // The entry has no depth, so the node keeps the local z it has when the action
                // runs.
                const engine::Vector3 p = node->localPosition();
                node->SetLocalPosition({m.x, m.y, p.z});
            }
    });
}

void SetTransformClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    float v[9];
    // Nine parameters are required, three each for position, angles and scale in that order.
    for (int32_t i = 0; i < 9; ++i) v[i] = ParseClipFloat(clip.Param(i));
    engine::ObjectRef<engine::GameObject> target(targetOf(view, clip, 0));
    const engine::Vector3 pos{v[0], v[1], v[2]}, angles{v[3], v[4], v[5]}, scale{v[6], v[7], v[8]};
    Schedule(view, clip, userData, Bind::View, Record::Yes, [target, pos, angles, scale] {
        // A target that has gone is skipped. Unlike the rotation clip, this one does not fall back
        // to the view, whose own transform must not take values meant for a child.
        if (engine::GameObject* go = target.get()) {
            go->transform()->SetLocalPosition(pos);
            go->transform()->SetLocalEulerAngles(angles);
            go->transform()->SetLocalScale(scale);
        }
    });
}

void SetViewCanCaptureClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    if (view == nullptr) {
        Match3LogBridge::LogError("view is null hashcode " + std::to_string(userData.itemHashCode));
        return;
    }
    // The flag is carried in the first node entry, not in a parameter.
    const bool can = IsFlag(clip.Nodes(0));
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, can] { view->SetCanChangeRowCol(can); });
}

void ChangeViewLayerClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                          const ViewDatabases& userData) {
    const std::string layer = clip.Param(0);
    const bool force = userData.itemType == ItemType::PicnicBlanketMap;
    // Not bound: the cell's views change layer even when this view went first;
    // the view is looked up again by its guid, so a reused one is not taken.
    const RowCol cell = view != nullptr ? view->rowCol() : RowCol();
    const bool hasView = view != nullptr;
    // The action is scheduled even without a view and then does nothing, because there is no cell
    // to apply the layer to.
    Schedule(view, clip, userData, Bind::None, Record::Yes, [hasView, cell, layer, force] {
        if (hasView) NewViewManager::ChangeAllViewLayer(cell, layer, force);
    });
}

void SetSpriteRectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    const std::string name = clip.Nodes(0);
    // This sets the renderer's size, not the node's scale, so children of the node are not
    // stretched with it.
    const engine::Vector2 size{ParseClipFloat(clip.Param(0)), ParseClipFloat(clip.Param(1))};
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, name, size] {
        if (auto* r = ComponentOn<engine::SpriteRenderer>(Node(view, name))) r->size = size;
    });
}

void TriggerSetColorClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                          const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    const engine::Color color{ParseClipFloat(clip.Nodes(0)), ParseClipFloat(clip.Nodes(1)),
                              ParseClipFloat(clip.Nodes(2)), ParseClipFloat(clip.Nodes(3))};
    std::vector<std::string> names;
    for (int32_t i = 0; i < clip.NodesLength(); ++i) names.push_back(clip.Nodes(i));
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, names, color] {
        for (const std::string& n : names)
            if (auto* r = ComponentOn<engine::SpriteRenderer>(Node(view, n))) r->color = color;
    });
}

void CaptureGameCameraClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    // The only action here scheduled with Record::No: the camera capture is not kept among the
    // item's recorded actions.
    Schedule(view, clip, userData, Bind::View, Record::No, [] { ViewController::CaptureGameCamera(); });
}

}  // namespace Core
