/*
 * Plays the enter and leave steps of a dialog's current line on its picture objects and works out
 * whether the backdrop should show. Both handlers go through Handle to PlayAnim, which gets the
 * object from the block, updates the backdrop and then prefers an animator over a skeletal
 * graphic. A skeletal chain goes on by itself from the graphic's Complete listener.
 */
#include "story/dialogs/dialog_colour_plate_controller.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"

namespace story {

// Sets the alpha at once, without a fade. _spineSteps is kept because its entries mark the
// graphics that already have a listener.
void DialogColourPlateController::OnEnable() {
    if (backGround) backGround->alpha = 0;
    _target = 0;
    backGroundCount.Clear();
}

void DialogColourPlateController::handleEnterAnimation(DialogBlock& data) { Handle(data, true); }

void DialogColourPlateController::handleLeaveAnimation(DialogBlock& data) { Handle(data, false); }

void DialogColourPlateController::Handle(DialogBlock& data, bool isEntry) {
    if (!data.hasCurrent() || !data.current().data) return;
    const int32_t index = data.currentIndex();
    // A copy: playing may create picture objects but never changes the row.
    const auto steps = isEntry ? data.current().data->enterAnimData : data.current().data->leaveAnimData;
    for (const auto& step : steps)
        if (step) PlayAnim(data, index, step, isEntry);
}

void DialogColourPlateController::PlayAnim(DialogBlock& data, int32_t index, const std::shared_ptr<DialogAnimData>& animData,
                                           bool isEntry) {
    const DialogPicAnimatorEntry entry = data.GetAnimatorEntry(index, animData->name, transform());
    if (entry.hasBackGround) PlayBackGroundAnim(entry, isEntry);
    if (entry.animator != nullptr) {
        // A state that is already playing is left alone, so a picture named again with the same
        // animation does not jump back to its start.
        if (!entry.animator->GetCurrentAnimatorStateInfo(0).IsName(animData->anim)) entry.animator->Play(animData->anim);
    } else if (entry.spineGraphic != nullptr) {
        PlaySpineAnim(entry, animData);
    }
}

void DialogColourPlateController::PlayBackGroundAnim(const DialogPicAnimatorEntry& entry, bool isEntry) {
    if (backGround == nullptr) return;
    // A first sighting counts 1, entering or leaving; after that only a leave counts (down).
    if (int32_t* count = backGroundCount.Find(entry.name))
        *count -= isEntry ? 0 : 1;
    else
        backGroundCount[entry.name] = 1;
    float target = 0;
    // Counts can fall below 0 after repeated leaves, so only values above 0 ask for the backdrop.
    for (const auto& [name, n] : backGroundCount)
        if (n > 0) target = 1;
    _target = target;
    if (backGround->alpha != target) engine::DOFade(backGround, target, BackGroundFadeTime)->SetUpdate(true);
}

void DialogColourPlateController::PlaySpineAnim(const DialogPicAnimatorEntry& entry,
                                                const std::shared_ptr<DialogAnimData>& animData) {
    engine::SkeletonGraphic* graphic = entry.spineGraphic;
    auto it = std::find_if(_spineSteps.begin(), _spineSteps.end(), [graphic](const auto& s) { return s.first == graphic; });
    // The listener is added once per graphic; later calls only replace the stored step. Adding it
    // each time would advance the chain several times per completion.
    if (it == _spineSteps.end()) {
        _spineSteps.emplace_back(graphic, nullptr);
        graphic->AnimationState().Complete.push_back([this, graphic](engine::SkeletonTrackEntry& done) {
            for (auto& [g, step] : _spineSteps)
                if (g == graphic && step && step->anim == done.animation && step->nextData) {
                    // A copy, because PlaySpineAnim replaces the stored step, which may be the
                    // last owner of this one.
                    const auto next = step->nextData;
                    DialogPicAnimatorEntry again;
                    again.spineGraphic = graphic;
                    PlaySpineAnim(again, next);
                    return;
                }
        });
        // emplace_back may move the vector's storage, so the iterator is taken anew.
        it = _spineSteps.end() - 1;
    }
    it->second = animData;
    graphic->SetToSetupPose();
    graphic->SetAnimation(0, animData->anim, animData->loop);
    graphic->ApplyState();
}

}  // namespace story
