#pragma once
// The dialog screen's stage: six portrait positions, three a side, in two
// sets of images (the current line's and the previous line's) so a
// character that moves slides from where it stood; speakers are shown white
// at full size, listeners grey 0.7 at 0.9; the black bars slide in and out.
// The speaker's expression balloon and the world characters' ellipsis
// balloons come from the balloon side. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/tween.h"
#include "engine/vector.h"
#include "story/dialogs/dialog_entry_data.h"
#include "story/dialogs/dialog_view_npc_position.h"
#include "story/npc/expression_balloon.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
class Transform;
}  // namespace engine

namespace story {

class DialogStageController : public engine::Component {
public:
    static constexpr float SlideTime = 0.3f;
    static constexpr float CrossSlideTime = 0.5f;
    static constexpr float ListenerScale = 0.9f;
    static constexpr float PictureChangeAlpha = 0.75f;

    // Captures the ten anchor points (slots, entry points, side middles).
    void Start() override;
    void PlayEnterAnimation();
    void PlayQuitAnimation();
    void HandleNpcImageAnimation(const DialogPositionNpcMap& lastPositionNpcMap, const DialogPositionNpcMap& currPositionNpcMap);
    void ShowImages(std::span<const std::shared_ptr<engine::Sprite>> leftSpeakerIconList,
                    std::span<const std::shared_ptr<engine::Sprite>> rightSpeakerIconList,
                    std::span<const int32_t> highlightedList, const std::vector<DialogViewNpcPosition>& speakerPositionList);
    void SetStagePosition(const std::vector<DialogViewNpcPosition>& speakerPositionList);
    void StopNpcImageAnimation();
    void UpdatePos(float t);
    engine::Image* GetCurSpeaker(DialogViewNpcPosition position) const;
    engine::Image* GetLastSpeaker(DialogViewNpcPosition position) const;
    void SwapCurAndLastNew() { _speakerIndex = _speakerIndex == 0 ? 6 : 0; }
    static engine::TweenPtr OffsetTransformAnim(engine::Transform* target, float x, float y, float duration);
    // The speaker's expression balloon beside its portrait; one speaker and a named expression only.
    void ShowExpression(const std::vector<DialogViewNpcPosition>& speakerPosition, std::string_view expressionName,
                        std::span<const DialogText> speakerPath, std::span<const DialogText> listenerPath, float x,
                        float y);
    void DestroyExpression();
    // Ellipsis balloons over the world's characters: the last line's close, the speakers' open.
    void ShowTalkBalloon(const std::vector<DialogViewNpcPosition>& speakerPosition,
                         const DialogPositionNpcMap& lastPositionNpcMap, const DialogPositionNpcMap& currPositionNpcMap);
    void DestroyNpcTalkBalloon();
    void OnDestroy() override;

    engine::RectTransform* leftExpressionTransform = nullptr;
    engine::RectTransform* rightExpressionTransform = nullptr;
    std::unique_ptr<ExpressionBalloon> _expression;
    std::vector<int32_t> _speakerIdList;
    // Opens (duration -1) or closes a world character's ellipsis balloon; the current
    // story world's characters when unset.
    std::function<void(int32_t npcId, float duration, bool isQuit)> talkEllipsis;

    float shadowBgAnimDuration = 0.2f;
    engine::RectTransform* shadowBgDown = nullptr;
    engine::RectTransform* shadowBgUp = nullptr;
    engine::Color grayColor{0.7f, 0.7f, 0.7f, 1};
    std::vector<engine::TweenPtr> _mNpcImageAnimations;
    std::vector<engine::Image*> speakerObjList;  // 12: two sets of six
    engine::Image* leftSpeakerMid = nullptr;
    engine::Image* rightSpeakerMid = nullptr;
    std::vector<engine::Vector2> _speakerPosList;
    int32_t _speakerIndex = 0;
    bool _isNewConfig = false;
    std::vector<DialogViewNpcPosition> _lastSpeakerPositionList;
    std::vector<bool> _positionChangeNpc;

private:
    void Place(engine::Image* image, size_t point);
    void Slide(engine::Image* image, float x, float duration);
    void Look(engine::Image* image, bool speaking, float duration);
};

}  // namespace story
