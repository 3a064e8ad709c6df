/*
 * Moves, swaps and tints the portraits of a dialog's speakers, and handles their expression and
 * talk balloons. The portraits form two sets of six, positions 1 to 3 on the left and 4 to 6 on
 * the right; one set shows the current line while the other still holds the last one. Start must
 * run first to record the layout's points. For each line HandleNpcImageAnimation swaps the sets
 * and marks which positions changed, so it has to come before ShowImages, which fills the current
 * set, and SetStagePosition, which reads those marks.
 */
#include "story/dialogs/dialog_stage_controller.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/zb_debug.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_controller_manager.h"

namespace story {

namespace {

engine::RectTransform* DialogStageRect(const engine::Component* c) {
    return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// Indices into the recorded points: 0 to 5 are the six slots, followed by the entry point and the
// middle point of each side.
constexpr size_t kDialogStageLeftEntry = 6, kDialogStageRightEntry = 7, kDialogStageLeftMid = 8, kDialogStageRightMid = 9;

}  // namespace

void DialogStageController::Start() {
    _speakerPosList.clear();
    // Without a first portrait no points are recorded, and HandleNpcImageAnimation then skips all
    // movement.
    if (speakerObjList.empty() || speakerObjList[0] == nullptr) return;
    // A missing portrait still adds a point, at zero, so the indices after it do not shift.
    auto at = [](const engine::Component* c) {
        const engine::RectTransform* rt = DialogStageRect(c);
        return rt ? rt->anchoredPosition : engine::Vector2{};
    };
    for (size_t i = 0; i < 6; ++i) _speakerPosList.push_back(at(i < speakerObjList.size() ? speakerObjList[i] : nullptr));
    // The entry points are where the layout puts images 6 and 10, positions 1 and 5 of the second
    // set. Start therefore has to read them before any slide moves those images.
    _speakerPosList.push_back(at(speakerObjList.size() > 6 ? speakerObjList[6] : nullptr));
    _speakerPosList.push_back(at(speakerObjList.size() > 10 ? speakerObjList[10] : nullptr));
    _speakerPosList.push_back(at(leftSpeakerMid));
    _speakerPosList.push_back(at(rightSpeakerMid));
}

// Returns null when the target is missing or has no RectTransform, so callers check before keeping
// the tween. It starts from wherever the rect is at the time.
engine::TweenPtr DialogStageController::OffsetTransformAnim(engine::Transform* target, float x, float y, float duration) {
    auto* rt = target ? target->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (rt == nullptr) return nullptr;
    // The bar or portrait may go before its tween ends (a closed screen).
    engine::ObjectRef<engine::RectTransform> ref(rt);
    auto t = engine::Tweening::To<engine::Vector2>([ref] { return ref ? ref->anchoredPosition : engine::Vector2{}; },
                                                   [ref](engine::Vector2 v) {
                                                       if (ref) ref->anchoredPosition = v;
                                                   },
                                                   engine::Vector2{x, y}, duration);
    t->SetTarget(rt);
    t->SetEase(engine::Ease::InOutQuad);
    return t;
}

void DialogStageController::PlayEnterAnimation() {
    // Both bars move to height 0 and keep their x; PlayQuitAnimation sends the lower one to -80
    // and the upper one to 80.
    for (engine::RectTransform* bar : {shadowBgDown, shadowBgUp})
        if (bar) OffsetTransformAnim(bar->gameObject()->transform(), bar->anchoredPosition.x, 0, shadowBgAnimDuration);
}

void DialogStageController::PlayQuitAnimation() {
    if (shadowBgDown) OffsetTransformAnim(shadowBgDown->gameObject()->transform(), shadowBgDown->anchoredPosition.x, -80, shadowBgAnimDuration);
    if (shadowBgUp) OffsetTransformAnim(shadowBgUp->gameObject()->transform(), shadowBgUp->anchoredPosition.x, 80, shadowBgAnimDuration);
}

engine::Image* DialogStageController::GetCurSpeaker(DialogViewNpcPosition position) const {
    // The speaker index is the offset of the current set. Position 4 is image 3 with index 0 and
    // image 9 with index 6. None is turned away below, before its wrapped index could be used.
    const size_t i = static_cast<size_t>(position) - 1 + static_cast<size_t>(_speakerIndex);
    return position != DialogViewNpcPosition::None && i < speakerObjList.size() ? speakerObjList[i] : nullptr;
}

engine::Image* DialogStageController::GetLastSpeaker(DialogViewNpcPosition position) const {
    // Picks the opposite set: with index 0 position 4 gives image 9, otherwise image 3.
    const size_t i = static_cast<size_t>(position) - 1 + (_speakerIndex == 0 ? 6u : 0u);
    return position != DialogViewNpcPosition::None && i < speakerObjList.size() ? speakerObjList[i] : nullptr;
}

void DialogStageController::Place(engine::Image* image, size_t point) {
    if (auto* rt = DialogStageRect(image); rt && point < _speakerPosList.size()) rt->anchoredPosition = _speakerPosList[point];
}

// Slides end at height 0 whatever the slot's own y is. The tweens are kept so that
// StopNpcImageAnimation can finish them.
void DialogStageController::Slide(engine::Image* image, float x, float duration) {
    if (image == nullptr) return;
    if (auto t = OffsetTransformAnim(image->gameObject()->transform(), x, 0, duration)) _mNpcImageAnimations.push_back(t);
}

void DialogStageController::HandleNpcImageAnimation(const DialogPositionNpcMap& last, const DialogPositionNpcMap& curr) {
    _mNpcImageAnimations.clear();
    _positionChangeNpc.clear();
    // The swap comes before the early return, so the sets change roles for each line even when no
    // points were recorded. The marks are then empty, and SetStagePosition treats every position
    // as unchanged.
    SwapCurAndLastNew();
    if (_speakerPosList.size() < 10) return;
    for (int32_t p = 1; p <= 6; ++p) {
        const auto pos = static_cast<DialogViewNpcPosition>(p);
        const int32_t l = last.Get(pos), c = curr.Get(pos);
        // Holds the position where this slot's NPC stood in the last line; 0 means the NPC is new
        // or the slot is empty.
        int32_t d = 0;
        if (c != 0)
            for (const auto& [q, id] : last)
                if (id == c && q != DialogViewNpcPosition::None) d = static_cast<int32_t>(q);
        _positionChangeNpc.push_back(true);
        const float slotX = _speakerPosList[static_cast<size_t>(p - 1)].x;
        engine::Image* cur = GetCurSpeaker(pos);
        // A newcomer enters from its side's entry point: for position 2 the image jumps to point
        // 6, then slides to slot 2. An empty slot takes this branch as well.
        if (d == 0) {
            Place(cur, p < 4 ? kDialogStageLeftEntry : kDialogStageRightEntry);
            Slide(cur, slotX, SlideTime);
        } else if (d == p) {
            // Same NPC in the same place: no slide, and the mark is cleared so that
            // SetStagePosition handles the change of picture or speaker.
            Place(cur, static_cast<size_t>(p - 1));
            _positionChangeNpc.back() = false;
        } else if ((d < 4) != (p < 4)) {
            // The NPC crossed the stage, for example from 2 to 5: it appears at the middle point
            // of its new side and slides from there, with a time of its own.
            Place(cur, p < 4 ? kDialogStageLeftMid : kDialogStageRightMid);
            Slide(cur, slotX, CrossSlideTime);
        } else {
            // Moved within one side, say from 1 to 3: the new image starts at slot 1 and slides to
            // slot 3.
            Place(cur, static_cast<size_t>(d - 1));
            Slide(cur, slotX, SlideTime);
        }
        engine::Image* prev = GetLastSpeaker(pos);
        if (prev == nullptr) continue;
        // True when nobody stood here or the NPC is still on stage somewhere. The old image is
        // then hidden at once, because a current image already stands for that NPC; in an
        // unchanged slot it is left for SetStagePosition. An NPC who left slides out to the entry
        // point instead.
        bool stays = l == 0;
        for (const auto& [q, id] : curr)
            if (id == l) stays = true;
        if (stays) {
            if (_positionChangeNpc.back()) prev->gameObject()->SetActive(false);
        } else {
            Slide(prev, _speakerPosList[p < 4 ? kDialogStageLeftEntry : kDialogStageRightEntry].x, SlideTime);
        }
    }
}

void DialogStageController::ShowImages(std::span<const std::shared_ptr<engine::Sprite>> left,
                                       std::span<const std::shared_ptr<engine::Sprite>> right,
                                       std::span<const int32_t> highlightedList,
                                       const std::vector<DialogViewNpcPosition>& speakers) {
    // A highlight list selects the newer form, where left fills positions 1 to 3 and right fills 4
    // to 6. Without one, left holds the speaker's picture and right the listener's, whichever
    // sides they stand on. ShowExpression reads this flag later.
    _isNewConfig = !highlightedList.empty();
    auto put = [](engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite, bool show) {
        if (image == nullptr) return;
        image->sprite = sprite;
        image->gameObject()->SetActive(show);
        // The rect takes the sprite's size when there is a texture; otherwise the old size is
        // kept.
        if (sprite && sprite->texture)
            if (auto* rt = image->gameObject()->GetComponent<engine::RectTransform>())
                rt->sizeDelta = {sprite->rect.width, sprite->rect.height};
    };
    if (_isNewConfig) {
        for (int32_t p = 1; p <= 6; ++p) {
            const auto& list = p < 4 ? left : right;
            const size_t i = static_cast<size_t>(p < 4 ? p - 1 : p - 4);
            engine::Image* image = GetCurSpeaker(static_cast<DialogViewNpcPosition>(p));
            // Position 5 reads right[1], for example. A position past the end of its list is
            // hidden, and so is one whose sprite is null.
            if (i >= list.size()) {
                if (image) image->gameObject()->SetActive(false);
            } else {
                put(image, list[i], list[i] != nullptr);
            }
        }
        return;
    }
    // All six are hidden first, and then at most Left1 and Right1 are shown. With no speakers the
    // stage stays empty.
    for (int32_t p = 1; p <= 6; ++p)
        if (auto* image = GetCurSpeaker(static_cast<DialogViewNpcPosition>(p))) image->gameObject()->SetActive(false);
    if (speakers.empty()) {
        ZBDebug::LogError("dialog对话 数据出错   speakerPositionList 为空");
        return;
    }
    engine::Image* l1 = GetCurSpeaker(DialogViewNpcPosition::Left1);
    engine::Image* r1 = GetCurSpeaker(DialogViewNpcPosition::Right1);
    const bool speakerLeft = static_cast<int32_t>(speakers[0]) < 4;
    engine::Image* speakerImage = speakerLeft ? l1 : r1;
    engine::Image* listenerImage = speakerLeft ? r1 : l1;
    // A missing speaker picture is logged and leaves that side hidden, but the listener is still
    // shown if it has one.
    if (left.empty())
        ZBDebug::LogError(speakerLeft ? "dialog对话 数据出错 1  leftSpeakerIconList 说话人 为空"
                                      : "dialog对话 数据出错 2  leftSpeakerIconList 说话人 为空");
    else
        put(speakerImage, left[0], true);
    if (!right.empty()) put(listenerImage, right[0], true);
}

// A speaker is white at full size, a listener gray at ListenerScale. A duration of 0 or less
// applies this at once instead of starting tweens.
void DialogStageController::Look(engine::Image* image, bool speaking, float duration) {
    if (image == nullptr) return;
    const engine::Color color = speaking ? engine::Color::white() : grayColor;
    const float s = speaking ? 1.0f : ListenerScale;
    engine::Transform* t = image->gameObject()->transform();
    if (duration <= 0) {
        image->color = color;
        t->SetLocalScale({s, s, 1});
        return;
    }
    engine::DOColor(image, color, duration)->SetEase(engine::Ease::InOutQuad);
    engine::DOScale(t, {s, s, 1}, duration)->SetEase(engine::Ease::InOutQuad);
}

void DialogStageController::SetStagePosition(const std::vector<DialogViewNpcPosition>& speaking) {
    auto has = [](const std::vector<DialogViewNpcPosition>& list, DialogViewNpcPosition p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    // Runs from 6 down to 1, so position 1 ends as the last sibling. The loop at the end then
    // moves the speakers behind it in that order, leaving the first speaker last of all.
    for (int32_t p = 6; p >= 1; --p) {
        const auto pos = static_cast<DialogViewNpcPosition>(p);
        engine::Image* cur = GetCurSpeaker(pos);
        engine::Image* prev = GetLastSpeaker(pos);
        if (cur == nullptr) continue;
        cur->gameObject()->transform()->SetAsLastSibling();
        const bool b = has(speaking, pos);
        const bool changed = static_cast<size_t>(p - 1) < _positionChangeNpc.size() && _positionChangeNpc[static_cast<size_t>(p - 1)];
        // The portrait is sliding, so its look changes over the same time as the slide, while the
        // old image takes the new look at once.
        if (changed) {
            Look(cur, b, SlideTime);
            Look(prev, b, 0);
            continue;
        }
        const bool a = has(_lastSpeakerPositionList, pos);
        // Pictures are compared by texture name, so two sprite objects of one texture count as the
        // same. If either side lacks a sprite or texture, they count as different.
        const bool same = prev && prev->sprite && cur->sprite && prev->sprite->texture && cur->sprite->texture &&
                          prev->sprite->texture->name() == cur->sprite->texture->name();
        auto hidePrev = [prev] {
            if (prev) prev->gameObject()->SetActive(false);
        };
        // Neither the role nor the picture changed, so the new image takes over without any
        // visible step.
        if (a == b && same) {
            Look(cur, b, 0);
            hidePrev();
        } else if (a && b) {
            // The speaker's picture changed: the old one fades and shrinks a little, then the
            // new one shows in its place and grows back to full size.
            cur->color = {1, 1, 1, 0};
            cur->gameObject()->transform()->SetLocalScale({ListenerScale, ListenerScale, 1});
            if (prev) {
                engine::DOFade(prev, PictureChangeAlpha, 0.1f)->SetEase(engine::Ease::InOutQuad);
                engine::DOScale(prev->gameObject()->transform(), {ListenerScale, ListenerScale, 1}, 0.1f)
                    ->SetEase(engine::Ease::InOutQuad);
            }
            // This tween moves no visible value; it is a 0.1 delay that lets the old picture
            // finish fading before the new one, transparent until then, appears.
            auto timer = std::make_shared<float>(0);
            engine::Tweening::To<float>([timer] { return *timer; }, [timer](float v) { *timer = v; }, 1.0f, 0.1f)
                ->SetEase(engine::Ease::InOutQuad)
                .SetTarget(cur)
                .OnComplete([cur, prev] {
                    cur->color = engine::Color::white();
                    engine::DOScale(cur->gameObject()->transform(), {1, 1, 1}, 0.06f);
                    if (prev == nullptr) return;
                    prev->gameObject()->SetActive(false);
                    // The old image goes back to white and full size, because after the next swap
                    // it becomes the current one again.
                    prev->color = engine::Color::white();
                    prev->gameObject()->transform()->SetLocalScale({1, 1, 1});
                });
        } else if (a) {
            // The NPC stopped speaking: the new image first takes the old one's speaker look, then
            // eases to the listener look, so the swap of images does not show. The next branch
            // does the reverse.
            hidePrev();
            Look(cur, true, 0);
            Look(cur, false, 0.1f);
        } else if (b) {
            hidePrev();
            Look(cur, false, 0);
            Look(cur, true, 0.1f);
        } else {
            hidePrev();
            Look(cur, false, 0);
        }
    }
    // Kept for the next call, which compares against it to see who began or stopped speaking.
    _lastSpeakerPositionList = speaking;
    for (auto it = speaking.rbegin(); it != speaking.rend(); ++it)
        if (auto* image = GetCurSpeaker(*it)) image->gameObject()->transform()->SetAsLastSibling();
}

// The slides are completed rather than merely forgotten, so portraits are not left halfway. Color
// and scale tweens started by Look are not in this list.
void DialogStageController::StopNpcImageAnimation() {
    for (auto& t : _mNpcImageAnimations)
        if (t) t->Complete();
    _mNpcImageAnimations.clear();
}

void DialogStageController::UpdatePos(float t) {
    for (int32_t p = 1; p <= 6; ++p)
        if (auto* rt = DialogStageRect(GetCurSpeaker(static_cast<DialogViewNpcPosition>(p))))
            rt->anchoredPosition.x += (p < 4 ? -1.0f : 1.0f) * t * 0.5f * 1000;
}

void DialogStageController::ShowExpression(const std::vector<DialogViewNpcPosition>& speakerPosition,
                                           std::string_view expressionName, std::span<const DialogText> speakerPath,
                                           std::span<const DialogText> listenerPath, float x, float y) {
    // An expression needs exactly one speaker and a name. Otherwise this returns before the old
    // balloon is destroyed, and that one stays.
    if (speakerPosition.size() != 1 || expressionName.empty()) return;
    DestroyExpression();
    const auto p = static_cast<int32_t>(speakerPosition[0]);
    engine::RectTransform* anchor = p < 4 ? leftExpressionTransform : rightExpressionTransform;
    // The anchor moves to the slot's recorded point, not to the portrait's present place, which
    // may still be mid-slide. None has no slot and leaves the anchor where it is.
    if (anchor && p >= 1 && static_cast<size_t>(p - 1) < _speakerPosList.size())
        anchor->anchoredPosition = _speakerPosList[static_cast<size_t>(p - 1)];
    // In the newer form the right side's pictures come from the listener list; in the older form
    // the speaker's path is used on either side. The first path is taken, or an empty string if
    // there is none.
    const std::span<const DialogText> paths = _isNewConfig && p > 3 ? listenerPath : speakerPath;
    _expression = ExpressionBalloonManager::ShowExpression(std::string(expressionName), anchor,
                                                           paths.empty() ? std::string() : std::string(paths[0]), {x, y});
}

void DialogStageController::DestroyExpression() {
    if (_expression) _expression->Dispose();
    _expression.reset();
}

namespace {

// A hook, when set, replaces the lookup of the NPC in the world. Without one, a missing manager,
// NPC or controller means nothing happens.
void DialogStageTalkEllipsis(const std::function<void(int32_t, float, bool)>& hook, int32_t npcId, float duration,
                             bool isQuit) {
    if (hook) {
        hook(npcId, duration, isQuit);
        return;
    }
    NpcControllerManager* npcs = NpcControllerManager::Current();
    NpcInfo* info = npcs ? npcs->GetNpcInfo(npcId) : nullptr;
    if (info && info->NpcController) info->NpcController->talkEllipsis(duration, isQuit);
}

}  // namespace

void DialogStageController::ShowTalkBalloon(const std::vector<DialogViewNpcPosition>& speakerPosition,
                                            const DialogPositionNpcMap& lastPositionNpcMap,
                                            const DialogPositionNpcMap& currPositionNpcMap) {
    _speakerIdList.clear();
    // Everyone from the last line is told to quit before the new speakers start. In the other
    // order, an NPC who speaks twice in a row would lose the balloon just started.
    for (const auto& [position, id] : lastPositionNpcMap)
        if (id != 0) DialogStageTalkEllipsis(talkEllipsis, id, 0, true);
    for (DialogViewNpcPosition p : speakerPosition) {
        const int32_t id = currPositionNpcMap.Get(p);
        if (id == 0) continue;
        DialogStageTalkEllipsis(talkEllipsis, id, -1, false);
        // Each id is kept once, so DestroyNpcTalkBalloon ends it once even if an NPC fills two
        // speaking positions.
        if (std::find(_speakerIdList.begin(), _speakerIdList.end(), id) == _speakerIdList.end()) _speakerIdList.push_back(id);
    }
}

void DialogStageController::DestroyNpcTalkBalloon() {
    for (int32_t id : _speakerIdList) DialogStageTalkEllipsis(talkEllipsis, id, 0, true);
    _speakerIdList.clear();
}

// Disposes of the balloon this controller still holds, then kills the tweens that target its
// object.
void DialogStageController::OnDestroy() {
    DestroyExpression();
    engine::Tweening::KillTargetsOf(gameObject(), true);
}

}  // namespace story
