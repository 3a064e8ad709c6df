#pragma once
// The dialog screen's picture layer: plays the enter and leave animation
// steps a line asks for on its picture objects (an animator plays the first
// step, a skeletal graphic the whole chain) and fades the darkening backdrop
// in while any picture that wants it is shown. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_view_npc_position.h"

namespace engine {
class CanvasGroup;
class SkeletonGraphic;
}  // namespace engine

namespace story {

class DialogColourPlateController : public engine::Component {
public:
    static constexpr float BackGroundFadeTime = 0.2f;

    void OnEnable() override;
    void handleEnterAnimation(DialogBlock& data);
    void handleLeaveAnimation(DialogBlock& data);
    void PlayAnim(DialogBlock& data, int32_t index, const std::shared_ptr<DialogAnimData>& animData, bool isEntry);
    void PlayBackGroundAnim(const DialogPicAnimatorEntry& entry, bool isEntry);
    void PlaySpineAnim(const DialogPicAnimatorEntry& entry, const std::shared_ptr<DialogAnimData>& animData);
    // The alpha the backdrop is at or fading to.
    float backGroundTarget() const { return _target; }

    engine::CanvasGroup* backGround = nullptr;
    // Per picture that wants the backdrop: how often it is shown now.
    DialogOrderedMap<std::string, int32_t> backGroundCount;

private:
    void Handle(DialogBlock& data, bool isEntry);
    float _target = 0;
    // The step each skeletal graphic plays, for its completion to follow the chain.
    std::vector<std::pair<engine::SkeletonGraphic*, std::shared_ptr<DialogAnimData>>> _spineSteps;
};

}  // namespace story
