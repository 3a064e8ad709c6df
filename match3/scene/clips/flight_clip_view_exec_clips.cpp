/*
 * Moves views over the board for six kinds of clip. The row and column slide acts as soon as it is
 * run; the others read their clip and user data first, then hand a lambda to Schedule that starts
 * the motion. Those lambdas hold copies, since the clip and user data are the caller's. Motion is
 * either a key frame list given to RunViewKeyFrames or a flight action added to the running
 * level's AnimRunner. Effects and flight actions made on the way are recorded under the item's
 * hash code, so they can be found through that item later.
 */
#include "match3/scene/clips/flight_clip_view_exec_clips.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/game_status.h"
#include "match3/core/logic_time.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/scene/clips/effect_trigger_clip_view_exec_clips.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/scene/view_controller.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/fly_path_actions.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/init_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "runtime/motion/bezier_tool.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

using namespace clips;
using K = ViewDatabasesKey;
using V3 = engine::Vector3;

namespace {
constexpr int32_t FlightLayer = 13, RocketLayer = 12;

// The running level's view runner, or null.
AnimRunner* Runner() {
    // Called inside the scheduled lambdas rather than before scheduling, because the level may
    // have ended by the time a clip fires. Callers give up on null.
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

// A flight lasts at least one view step, so it always ends.
float FlightTime(float duration) {
    // With a step of 1/60 a duration of 0 becomes 1/60, while 0.5 stays 0.5. If no step has been
    // set yet, 1/60 stands in for it. Relaxed order is enough, as just this one number is read.
    const float step = GameStatus::deltaTime.load(std::memory_order_relaxed);
    return std::fmax(duration, step > 0 ? step : 1.0f / 60.0f);
}

// The board's mid control point of two points: above the higher one, over
// the lower one moved half a unit toward the other.
V3 MidPos(V3 a, V3 b) {
    // For a = (0, 0) and b = (3, 2) the lower point is a, so the result is (0.5, 2.7). At equal
    // heights a counts as the lower one, and with equal x there is no sideways shift.
    const V3& low = a.y <= b.y ? a : b;
    const V3& other = a.y <= b.y ? b : a;
    const float x = low.x + (other.x > low.x ? 0.5f : (other.x < low.x ? -0.5f : 0.0f));
    return {x, std::fmax(a.y, b.y) + 0.7f, 0};
}

void SetFlightLayer(View* v, int32_t layer) {
    if (engine::GameObject* go = v->getSceneObject()) Engine::Utility::ChangeLayer(go->transform(), layer);
}
}  // namespace

void KeyFrameClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    // Four strings make one frame: kind, start, length, value. Five strings throw before anything
    // is scheduled; zero strings pass this check and end in the empty test inside the lambda.
    if (clip.NodesLength() % 4 != 0)
        throw std::invalid_argument("key frames need groups of four node strings, got " +
                                    std::to_string(clip.NodesLength()));
    // The strings become numbers before scheduling, so the lambda carries plain values and needs
    // nothing from the clip when it fires.
    struct Frame {
        int32_t kind;
        float start, length, value;
    };
    std::vector<Frame> frames;
    for (int32_t i = 0; i + 3 < clip.NodesLength(); i += 4)
        frames.push_back({ParseClipInt(clip.Nodes(i)), ParseClipFloat(clip.Nodes(i + 1)),
                          ParseClipFloat(clip.Nodes(i + 2)), ParseClipFloat(clip.Nodes(i + 3))});
    Schedule(view, clip, userData, Bind::View, Record::Yes, [view, frames] {
        if (frames.empty()) return;
        auto list = OneKeyFrameDataList::GetItem();
        for (const Frame& f : frames)
            list->pushData(static_cast<KeyFrameType>(f.kind), LogicTime::AniTimeToFrame(f.start),
                           LogicTime::AniTimeToFrame(f.length), f.value);
        RunViewKeyFrames(view, list);
    });
}

// Slides the view along the line from its own cell to the selected one. Nodes 0 and 1 shift the
// start and the end along that line, in board units. With cells at x 0 and x 3, shifts of 0.4 and
// -0.4 make the view go from 0.4 to 2.6.
void MoveRowColClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const float a = ParseClipFloat(clip.Nodes(0)), b = ParseClipFloat(clip.Nodes(1));
    const float t = ParseClipFloat(clip.Param(0));
    float fx = 0, fy = 0, gx = 0, gy = 0;
    CellXY(userData.row, userData.col, fx, fy);
    // The clip's offset moves the start point alone, so it also changes the direction, the length
    // and the rotation worked out below.
    fx += clip.OffsetX();
    fy += clip.OffsetY();
    int32_t row = 0, col = 0;
    // A missing row or column of the selected item counts as 0 instead of ending the clip.
    if (!userData.TryGetValue(K::SelectItemRow, row)) row = 0;
    if (!userData.TryGetValue(K::SelectItemCol, col)) col = 0;
    CellXY(row, col, gx, gy);
    const float dx = gx - fx, dy = gy - fy, len = std::sqrt(dx * dx + dy * dy);
    // Guards the division by len. When both points coincide the direction is zero, so the two
    // shifts have no effect and the rotation is -180.
    const bool apart = len > 0.00001f;
    const float ux = apart ? dx / len : 0.0f, uy = apart ? dy / len : 0.0f;
    const float sx = fx + a * ux, sy = fy + a * uy, ex = gx + b * ux, ey = gy + b * uy;
    view->setPosition(sx, sy);
    view->setRotation((apart ? DirectionAngle(fx, fy, gx, gy) : 0.0f) - 180.0f);
    // Written as a negation so that NaN, like a negative time, places the view at the end at once.
    // A time of exactly 0 still goes through the key frames.
    if (!(t >= 0)) {
        view->setPosition(ex, ey);
        return;
    }
    auto list = OneKeyFrameDataList::GetItem();
    // The float arguments are seconds; whole-number arguments to pushData count frames. The values
    // are distances from the start set above, not target positions.
    list->pushData(KeyFrameType::MoveByX, 0.0f, t, ex - sx).pushData(KeyFrameType::MoveByY, 0.0f, t, ey - sy);
    RunViewKeyFrames(view, list);
}

// Flies a copy of the item to the collect cell and leaves the given view where it is. The copy is
// made right away, but its path is worked out when the scheduled lambda fires.
void CollectFlyClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    const int32_t frames = LogicTime::AniTimeToFrame(clip.LastTime());
    int32_t row = 0, col = 0;
    // Both target values are required, and this is settled before the copy exists, so an early
    // return leaves no view behind.
    if (!userData.TryGetValue(K::CollectFlyTargetRow, row) || !userData.TryGetValue(K::CollectFlyTargetCol, col)) return;
    float ex = 0, ey = 0;
    CellXY(row, col, ex, ey);
    const int32_t hash = ViewController::GetEffectNewHashCode();
    std::shared_ptr<View> copy = NewViewManager::CreateItemViewByItem(hash, userData.itemType, false);
    if (copy == nullptr) return;
    copy->setPosition(view->x(), view->y());
    copy->setZOrder(900);
    copy->canSetRowCol = true;
    SetFlightLayer(copy.get(), FlightLayer);
    // A weak pointer keeps the waiting lambda from holding the copy alive; if the copy is removed
    // before the start, the flight is dropped.
    std::weak_ptr<View> weak = copy;
    Schedule(view, clip, userData, Bind::None, Record::No, [weak, hash, frames, ex, ey] {
        std::shared_ptr<View> c = weak.lock();
        if (c == nullptr || c->isRemoved) return;
        const V3 p{c->x(), c->y(), 0}, e{ex, ey, 0};
        const std::vector<V3> points = BezierTool::GetBeizerList(p, MidPos(p, e), e, 10);
        // Whole-number division drops the remainder: 30 frames give segments of 3 and a total of
        // 30, and 34 frames give the same.
        const int32_t s = frames / 10, total = 10 * s;
        auto list = OneKeyFrameDataList::GetItem();
        for (int32_t i = 0; i < 10; ++i) {
            // The list of points leaves out the start, so point i is where segment i ends and the
            // tenth point is the target.
            list->pushData(KeyFrameType::MoveToX, i * s, s, points[static_cast<std::size_t>(i)].x);
            list->pushData(KeyFrameType::MoveToY, i * s, s, points[static_cast<std::size_t>(i)].y);
        }
        // Grows to 1.2 over the first third and shrinks to 0.8 over the last fifth. With a total
        // of 30 these are frames 0 to 10 and 24 to 30.
        list->pushData(KeyFrameType::ScaleToX, 0, total / 3, 1.2f).pushData(KeyFrameType::ScaleToY, 0, total / 3, 1.2f);
        list->pushData(KeyFrameType::ScaleToX, 4 * total / 5, total / 5, 0.8f)
            .pushData(KeyFrameType::ScaleToY, 4 * total / 5, total / 5, 0.8f);
        // The callback removes the copy at the end of the flight. A null result means no action
        // was started and no callback will come, so the copy is removed here instead.
        if (RunViewKeyFrames(c.get(), list, [hash] { NewViewManager::RemoveFlyItemViewByHashCode(hash, true); }) ==
            nullptr)
            NewViewManager::RemoveFlyItemViewByHashCode(hash, true);
    });
}

// Sends out up to ItemSplitNum pieces, one per target cell, each with its own key frames for place
// and scale. A piece is either an item view or an effect view, and that choice also decides how it
// is removed at the end.
void SplitClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    struct Params {
        bool itemPieces;
        int32_t viewType;
        bool curve;
        float fixedTime;
        float startX, startY, controlFraction, controlX, controlY, endX, endY;
        bool landing = false;
        int32_t landingId = 0;
        int32_t level = 1;
    } p{ParseClipBool(clip.Param(0)),  ParseClipInt(clip.Param(1)),   ParseClipBool(clip.Param(2)),
        ParseClipFloat(clip.Param(3)), ParseClipFloat(clip.Param(4)), ParseClipFloat(clip.Param(5)),
        ParseClipFloat(clip.Param(6)), ParseClipFloat(clip.Param(7)), ParseClipFloat(clip.Param(8)),
        ParseClipFloat(clip.Param(9)), ParseClipFloat(clip.Param(10))};
    // The landing flag and its id are read together, so at least 13 strings are needed; with 12
    // the flag is ignored. The id is parsed just when the flag is set.
    if (clip.ParamLength() > 12) {
        p.landing = ParseClipBool(clip.Param(11));
        if (p.landing) p.landingId = ParseClipInt(clip.Param(12));
    }
    if (clip.ParamLength() > 13) p.level = ParseClipInt(clip.Param(13));
    int32_t count = 0;
    const std::vector<RowCol>* cells = nullptr;
    if (!userData.TryGetValue(K::ItemSplitNum, count) || !userData.TryGetValue(K::ItemSplitRowColArray, cells) ||
        cells == nullptr)
        return;
    const std::vector<Point>* endPoints = nullptr;
    const std::vector<Point>* startPoints = nullptr;
    userData.TryGetValue(K::ItemSplitPointArray, endPoints);
    userData.TryGetValue(K::ItemSplitStartPointArray, startPoints);
    // The pointers lead into the caller's user data, so the lists are copied before the lambda is
    // scheduled. The two point lists are optional and become empty when absent.
    std::vector<RowCol> cellCopy = *cells;
    std::vector<Point> ends = endPoints != nullptr ? *endPoints : std::vector<Point>{};
    std::vector<Point> starts = startPoints != nullptr ? *startPoints : std::vector<Point>{};
    std::vector<int32_t> landingKeys;
    if (p.landing) CommaDataList(clip.NodesLength() > 0 ? clip.Nodes(0) : std::string(), landingKeys);
    // One clone is shared by the lambda and the finish callbacks of its pieces, which may run
    // after the caller's data is gone.
    auto data = std::shared_ptr<const ViewDatabases>(userData.Clone());
    float px = 0, py = 0;
    CellXY(userData.row, userData.col, px, py);
    const int32_t item = userData.itemHashCode;
    // Mutable because the loop overwrites the captured px and py.
    Schedule(view, clip, userData, Bind::None, Record::Yes, [=]() mutable {
        for (int32_t k = 0; k < count && k < static_cast<int32_t>(cellCopy.size()); ++k) {
            const auto uk = static_cast<std::size_t>(k);
            // When the start points run out, px and py keep the last one. Two points for three
            // pieces put the third where the second started; with no points, the pieces start at
            // the item's cell.
            if (uk < starts.size()) {
                px = starts[uk].x;
                py = starts[uk].y;
            }
            const int32_t hash = ViewController::GetEffectNewHashCode();
            std::shared_ptr<View> piece;
            if (p.itemPieces) {
                piece = NewViewManager::CreateItemViewByItem(hash, static_cast<ItemType>(p.viewType), false);
                if (piece != nullptr && piece->getSceneObject() != nullptr) {
                    if (auto* lv = piece->getSceneObject()->GetComponent<ChangeLevelViewCom>()) lv->ChangeLevelView(p.level);
                    if (auto* init = piece->getSceneObject()->GetComponentInChildren<SplitInitViewCom>())
                        init->Init(*data, k);
                }
            } else {
                int32_t lod = 0;
                piece = NewViewManager::CreateEffectView(p.viewType, data->row, data->col, hash, lod);
            }
            if (piece == nullptr) {
                Match3LogBridge::LogError("SplitClipViewExecClip无法创建分裂View");
                // A piece that can't be made is logged and skipped, and the remaining ones still
                // fly.
                continue;
            }
            const int32_t order = piece->zOrder();
            piece->setZOrder(1000);
            piece->canSetRowCol = true;
            SetFlightLayer(piece.get(), FlightLayer);
            piece->setZ(-1);
            piece->setPosition(px, py);
            piece->setScaleX(p.startX);
            piece->setScaleY(p.startY);
            float ex = 0, ey = 0;
            CellXY(cellCopy[uk].row, cellCopy[uk].col, ex, ey);
            if (uk < ends.size()) {
                ex = ends[uk].x;
                ey = ends[uk].y;
            }
            const float dx = px - ex, dy = py - ey;
            // Without a fixed time the flight takes three frames per unit of distance plus ten,
            // rounded down. A distance of 2.4 gives 17.2, hence 17 frames.
            const float time = p.fixedTime > 0
                                   ? p.fixedTime
                                   : LogicTime::OriFrameToTime(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 3.0f + 10.0f));
            const int32_t n = LogicTime::AniTimeToFrame(time);
            // The curve bends through a point halfway across and 2.5 above the start, whatever the
            // height of the end. From (0, 0) to (4, -3) it is (2, 2.5).
            const V3 start{px, py, 0}, end{ex, ey, 0}, control{(px + ex) * 0.5f, py + 2.5f, 0};
            const std::vector<V3> points =
                n > 0 ? BezierTool::GetBeizerList(start, control, end, n) : std::vector<V3>{};
            const float dt = GameStatus::deltaTime.load(std::memory_order_relaxed);
            // Number of frames spent going from the start scale to the control scale; the rest go
            // on to the end scale. With 30 frames and a fraction of 0.5, frame 14 reaches the
            // control scale and frame 29 the end scale.
            const int32_t d = static_cast<int32_t>(p.controlFraction * static_cast<float>(n));
            auto list = OneKeyFrameDataList::GetItem();
            for (int32_t i = 0; i < n; ++i) {
                // Counting from 1 makes the first frame move already and the last one land exactly
                // on the end point.
                const float fi = static_cast<float>(i + 1);
                const float x = p.curve ? points[static_cast<std::size_t>(i)].x : px + (ex - px) * fi / static_cast<float>(n);
                const float y = p.curve ? points[static_cast<std::size_t>(i)].y : py + (ey - py) * fi / static_cast<float>(n);
                float sx = 0, sy = 0;
                // The branch also protects the divisions: d is above 0 whenever i < d, and n - d
                // is above 0 otherwise.
                if (i < d) {
                    sx = p.startX + (p.controlX - p.startX) / static_cast<float>(d) * fi;
                    sy = p.startY + (p.controlY - p.startY) / static_cast<float>(d) * fi;
                } else {
                    const float step = static_cast<float>(i - d + 1) / static_cast<float>(n - d);
                    sx = p.controlX - (p.controlX - p.endX) * step;
                    sy = p.controlY - (p.controlY - p.endY) * step;
                }
                const float at = dt * static_cast<float>(i);
                list->pushData(KeyFrameType::MoveToX, at, dt, x).pushData(KeyFrameType::MoveToY, at, dt, y);
                list->pushData(KeyFrameType::ScaleToX, at, dt, sx).pushData(KeyFrameType::ScaleToY, at, dt, sy);
            }
            // Follows the last movement with one frame that names no change, and keeps the list
            // from being empty when n is 0.
            list->pushData(KeyFrameType::None, time, LogicTime::FrameToTime(1), 0.0f);
            const RowCol landingCell = cellCopy[uk];
            View* raw = piece.get();
            const bool itemPieces = p.itemPieces, landing = p.landing;
            const int32_t landingId = p.landingId;
            // Ends a piece's flight: puts back its drawing order and depth, plays the landing
            // effect if one is set, then removes the piece. It is either the key frames' callback
            // or called directly below.
            auto finish = [raw, order, hash, itemPieces, landing, landingId, landingCell, landingKeys, data, item] {
                raw->setZOrder(order);
                raw->setZ(0);
                if (landing && landingId != 0) {
                    int32_t h = ViewController::GetEffectNewHashCode(), lod = 0;
                    std::shared_ptr<View> effect =
                        ViewController::GetEffectView(landingId, h, landingCell.row, landingCell.col, lod);
                    // A null effect is reported just when lod is 0; with another value it is
                    // passed over silently.
                    if (effect == nullptr) {
                        if (lod == 0)
                            Match3LogBridge::LogError("特效未加载到 effect id " + std::to_string(landingId));
                    } else {
                        ViewExecClipSystem::Instance().AddEffectCache(item, h);
                        // The returned play length sets when the effect is removed. The removal
                        // holds a weak pointer, since the effect may be gone by then.
                        const float length = ViewController::OnTriggerEffect(landingId, lod, h, landingKeys, *data);
                        std::weak_ptr<View> weak = effect;
                        if (ViewClipAction* a = ViewClipAction::GetAction(length, [weak] {
                                if (auto e = weak.lock(); e != nullptr && !e->isRemoved) NewViewManager::RemoveEffectView(e.get());
                            }))
                            ViewExecClipSystem::Instance().AddViewClipActionCache(item, a->guid);
                    }
                }
                // Must match how the piece was made: item pieces are removed by hash code as
                // flying items, the others as effect views.
                if (itemPieces)
                    NewViewManager::RemoveFlyItemViewByHashCode(hash, true);
                else
                    NewViewManager::RemoveEffectView(raw);
            };
            // If no key frame action could be started, finish runs at once so that the piece
            // doesn't stay on the board.
            if (RunViewKeyFrames(raw, list, finish) == nullptr) finish();
        }
    });
}

// Flies the view itself to the target cell and can play an effect on that cell meanwhile. Start
// and end positions are taken when the clip fires, so movement before then is accounted for.
void ButterFlyActionClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                          const ViewDatabases& userData) {
    int32_t row = 0, col = 0;
    if (view == nullptr || !userData.TryGetValue(K::TargetRow, row) || !userData.TryGetValue(K::TargetCol, col)) return;
    const float duration = clip.LastTime();
    const std::string idText = clip.Nodes(0);
    std::vector<int32_t> keys;
    ConsecutiveDataList(clip, keys);
    auto data = std::shared_ptr<const ViewDatabases>(userData.Clone());
    const int32_t item = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [=] {
        AnimRunner* r = Runner();
        if (r == nullptr) return;
        float ex = 0, ey = 0;
        CellXY(row, col, ex, ey);
        auto flight = ButterFlyAction::GetAction(FlightTime(duration), r, view, view->x(), view->y(), ex, ey);
        if (GameAction* a = r->addAction(std::move(flight), {}, view))
            ViewExecClipSystem::Instance().AddAnimRunnerCache(item, a->guid);
        // Parsed after the flight was added, so the effect id has no say in whether the view
        // flies. An id below 1 means no effect.
        const int32_t effectId = ParseClipInt(idText);
        if (effectId < 1) return;
        int32_t hash = ViewController::GetEffectNewHashCode(), lod = 0;
        std::shared_ptr<View> effect = ViewController::GetEffectView(effectId, hash, row, col, lod);
        if (effect == nullptr) {
            if (lod == 0) Match3LogBridge::LogError("特效未加载到 effect id " + std::to_string(effectId));
            return;
        }
        ViewExecClipSystem::Instance().AddEffectCache(item, hash);
        ViewController::OnTriggerEffect(effectId, lod, hash, keys, *data);
        std::weak_ptr<View> weak = effect;
        // The effect is kept for the clip's own duration, and the play length returned by
        // OnTriggerEffect is not used here. If no action is made, nothing is recorded.
        if (ViewClipAction* a = ViewClipAction::GetAction(duration, view, true, [weak] {
                if (auto e = weak.lock(); e != nullptr && !e->isRemoved) NewViewManager::RemoveEffectView(e.get());
            }))
            ViewExecClipSystem::Instance().AddViewClipActionCache(item, a->guid);
    });
}

void FireworkRocketFlyClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    if (view == nullptr) return;
    // The rocket leaves its cell before the other inputs are checked, so this holds even when a
    // missing curve or target ends the clip without a flight.
    NewViewManager::RemoveViewInCell(view);
    view->canSetRowCol = false;
    if (SceneObject(view) == nullptr) return;
    SetFlightLayer(view, RocketLayer);
    const float duration = clip.LastTime();
    const float rangeMin = ParseClipFloat(clip.Nodes(0));
    const float rangeMax = static_cast<float>(ParseClipInt(clip.Nodes(1)));
    auto* curveCom = ComponentOn<AnimationCurveCom>(Node(view, clip.Nodes(2)));
    int32_t row = 0, col = 0;
    if (curveCom == nullptr || !userData.TryGetValue(K::TargetRow, row) || !userData.TryGetValue(K::TargetCol, col))
        return;
    // The component may be destroyed while the clip waits, so it is held by reference object and
    // tested again when the lambda fires.
    engine::ObjectRef<AnimationCurveCom> curve(curveCom);
    const int32_t item = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [=] {
        AnimRunner* r = Runner();
        AnimationCurveCom* c = curve.get();
        if (r == nullptr || c == nullptr) return;
        float ex = 0, ey = 0;
        CellXY(row, col, ex, ey);
        FireworkRocketFlyAction::Data d;
        // Read at firing time, so the flight begins wherever the view is by then.
        d.start = V3(view->x(), view->y(), 0.0f);
        d.end = V3(ex, ey, 0.0f);
        d.rangeMin = rangeMin;
        d.rangeMax = rangeMax;
        auto flight = FireworkRocketFlyAction::GetAction(&c->curve, FlightTime(duration), r, view, d);
        if (GameAction* a = r->addAction(std::move(flight), {}, view))
            ViewExecClipSystem::Instance().AddAnimRunnerCache(item, a->guid);
    });
}

}  // namespace Core
