#pragma once
// The dialog screen's box: where its pointer stands for the speaking
// positions, the speaker's name plate, whether the box animates for a line
// (and how long), the text shown a page at a time through the reveal, and
// the text state the taps read. The box's sprites and tweens belong to the
// screen; this keeps the decisions and timing. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/tween.h"
#include "ui/framework/ui_hooks.h"
#include "story/dialogs/dialog_view_npc_position.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace story {

class TextAni;
struct DialogEntry;

enum class DialogAnglePos : int32_t { None = 0, Pos1 = 1, Pos2 = 2, Pos3 = 3, Pos4 = 4, Pos5 = 5 };

class DialogPanelController : public engine::Component {
public:
    static constexpr const char* MissString = "String missing";
    static constexpr int32_t TalkSound = 200098;

    static constexpr int32_t DialogSpriteResType = 4;

    static DialogAnglePos GetDialogPanelAnglePos(const std::vector<DialogViewNpcPosition>& speakerPositionList);
    // The width of a tiled nine-slice box of `width` whose middle holds whole tiles of a
    // sprite `spriteWidth` wide with those borders; `width` when the sprite has no middle.
    static float AdaptationBoxWidth(float width, float spriteWidth, float borderLeft, float borderRight);
    // The sprite name of a box style; empty for a style without one.
    static const char* SpriteNameOf(int32_t style);

    void Init();
    void Reset();
    void ShowDialogBox(const std::vector<DialogViewNpcPosition>& speakerPositionList, int32_t dialogPanelId,
                       const DialogEntry& dialogData);
    void ShowSpeakerName(const std::vector<DialogViewNpcPosition>& speakerPositionList, const std::string& speakerName);
    // Starts one page of text; the page runs over the following frames (Step).
    void ShowTextAsync(const std::string& str);
    bool textRunning() const { return _phase != Phase::Idle; }
    int32_t ChangeState() const;
    void StopTextAnimation();
    void SetTextEmpty();
    // Hides the text and closes the box; the closing animation's length.
    float RewindPlayBoxMa();
    // The closing animation on the current style's box, or on one side's stem.
    void RemoveDialogBox();
    void RemoveDialogBoxToLeft();
    void RemoveDialogBoxToRight();
    // The style's box objects and pointer parents shown, the others hidden.
    void SetPanelObjActive(int32_t dialogPanelId);
    // One side's stem (and for 103 its thought dots) and plate shown, the other side's hidden.
    void toggleNamePanelToLeft();
    void toggleNamePanelToRight();
    // The plates' anchored x for the current style: the shock box is wider.
    void changeNamePanelPos();
    void PlayBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId);
    // The closing animation on obj for the three styles.
    void RewindPlayBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId);
    // The shock and imagine show animations played backwards.
    void animShowBoxShockRewind(engine::GameObject* obj);
    void animShowBoxImagineRewind(engine::GameObject* obj);
    void animRemoveBoxImagineRewind(engine::GameObject* obj) { AnimShowBoxCommonRewind(obj); }
    std::string getNextText(const std::string& str) const;
    int32_t recalculateText(const std::string& message) const;
    void Update() override;
    void Step(float dt);

    engine::Text* storyText = nullptr;
    engine::GameObject* textObj = nullptr;
    engine::GameObject* leftStem = nullptr;
    engine::GameObject* rightStem = nullptr;
    engine::GameObject* leftStemChange = nullptr;
    engine::GameObject* rightStemChange = nullptr;
    engine::GameObject* leftNamePanel = nullptr;
    engine::GameObject* rightNamePanel = nullptr;
    engine::Text* leftNameText = nullptr;
    engine::Text* rightNameText = nullptr;
    engine::GameObject* leftImagine1 = nullptr;
    engine::GameObject* leftImagine2 = nullptr;
    engine::GameObject* rightImagine1 = nullptr;
    engine::GameObject* rightImagine2 = nullptr;
    std::vector<engine::GameObject*> commonAngleObjList, shockAngleObjList, imagineAngleObjList;
    engine::Image* dialogPanelBg = nullptr;
    engine::Image* dialogPanelBgChange = nullptr;
    engine::GameObject* dialogPanelShockAngles = nullptr;
    engine::GameObject* dialogPanelImagineAngles = nullptr;
    ui::LoadRequestPtr dialogPanelBgLoadRequest, dialogPanelBgChangeLoadRequest, tempLoadRequest;
    // Loads a box sprite by name; the game's UI manager (resource type 4) when unset.
    std::function<ui::SpritePtr(const std::string& spriteName, ui::LoadRequestPtr& request)> loadSprite;
    float speedScale = 1;
    std::string nextText;
    std::function<void()> onSentenceComplete;
    // The talk sound; the game's audio manager when unset.
    std::function<void(int32_t)> playSoundEffect;

    int32_t _boxType = 0;
    bool _needShowAnim = false;
    float _showAnimTime = 0;
    bool _needAudioTalk = true;
    DialogAnglePos _curAnglePosition = DialogAnglePos::None;
    DialogAnglePos _preAnglePosition = DialogAnglePos::None;
    int32_t _preBoxType = -1;
    const std::vector<DialogViewNpcPosition>* _preSpeakerPositionList = nullptr;
    engine::Text* _nameText = nullptr;

private:
    enum class Phase { Idle, Waiting, Revealing };
    void SetAngleActive(const std::vector<engine::GameObject*>& list);
    void PlayDialogBoxAnim(const DialogEntry& dialogData);
    void AnimShowBoxCommonRewind(engine::GameObject* obj);
    void ToggleNamePanel(bool left);
    // The show animation of a style, forwards or backwards; false for a style without one.
    bool BuildBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId, bool backwards);
    void OnDestroy() override;
    engine::SequencePtr _boxSequence;
    TextAni* _textAni = nullptr;
    engine::RectTransform* _storyRectTransform = nullptr;
    bool init = false;
    Phase _phase = Phase::Idle;
    float _wait = 0;
    std::string _pageText;
};

}  // namespace story
