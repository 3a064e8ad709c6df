/*
 * Shows one dialog line in its box: picks and animates the box, places tails and name plates, and
 * reveals the text page by page. Init finds the text parts first; then ShowDialogBox sets the
 * style and tail position that ShowSpeakerName and the closing methods read. ShowTextAsync waits
 * for the opening animation to finish, and Update then drives the reveal and reports its end.
 * Durations are multiplied by speedScale except where noted, and the time in _showAnimTime links
 * the box animation to the start of the text.
 */
#include "story/dialogs/dialog_panel_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/tween_shortcuts.h"
#include "engine/text_generator.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/text_ani.h"
#include "ui/framework/ui_manager.h"

namespace story {

namespace {

// Takes the caller's pointer by reference and clears it, so releasing the same holder twice
// reaches the request only once. An empty holder is allowed.
void DialogPanelRelease(ui::LoadRequestPtr& request) {
    if (request) request->Release();
    request = nullptr;
}

}  // namespace

// An empty name stands for a style without a sprite of its own; PlayDialogBoxAnim then loads
// nothing and keeps the current picture.
const char* DialogPanelController::SpriteNameOf(int32_t style) {
    switch (style) {
        case 101: return "UI_Dialog_dialogue_meddle_bg_9slices";
        case 102: return "UI_Dialog_dialogue_Shock02";
        case 103: return "UI_Dialog_dialogue_imagine3";
        default: return "";
    }
}

// Cuts the width down until the middle holds whole tiles. With a sprite 100 wide and borders of 20
// and 20 the tile is 60; a box 250 wide has a middle of 210, the remainder is 30, and the result
// is 220, which is 40 plus three tiles.
float DialogPanelController::AdaptationBoxWidth(float width, float spriteWidth, float borderLeft, float borderRight) {
    const float tile = spriteWidth - borderLeft - borderRight;
    // A sprite without a middle, or a box narrower than its borders, keeps its width.
    if (!(tile > 0) || width <= borderLeft + borderRight) return width;
    return width - std::fmod(width - borderLeft - borderRight, tile);
}

// One speaker gives a tail by side and by whether they stand in that side's first slot. Several
// speakers are reduced to their sides: both sides give Pos5, one side gives that side's first
// position whatever the slots are.
DialogAnglePos DialogPanelController::GetDialogPanelAnglePos(const std::vector<DialogViewNpcPosition>& positions) {
    using P = DialogViewNpcPosition;
    if (positions.empty()) return DialogAnglePos::None;
    if (positions.size() == 1) {
        switch (positions[0]) {
            case P::Left1: return DialogAnglePos::Pos1;
            case P::Left2:
            case P::Left3: return DialogAnglePos::Pos2;
            case P::Right1: return DialogAnglePos::Pos3;
            case P::Right2:
            case P::Right3: return DialogAnglePos::Pos4;
            default: return DialogAnglePos::None;
        }
    }
    bool left = false, right = false;
    // The conditional picks one of the two flags and the assignment sets it. Values below 4 count
    // as left, so the numbering of the enum matters here.
    for (P p : positions) (static_cast<int32_t>(p) < 4 ? left : right) = true;
    if (left && right) return DialogAnglePos::Pos5;
    return left ? DialogAnglePos::Pos1 : DialogAnglePos::Pos3;
}

void DialogPanelController::Init() {
    // A second run would take the first child of a plate that has already been replaced by its
    // child, and so go one level too deep.
    if (init) return;
    init = true;
    // The plates are the first children of their holders; their texts sit inside.
    for (auto [plate, text] : {std::pair{&leftNamePanel, &leftNameText}, std::pair{&rightNamePanel, &rightNameText}}) {
        if (*plate == nullptr) continue;
        if ((*plate)->transform()->childCount() > 0) *plate = (*plate)->transform()->GetChild(0)->gameObject();
        if (auto* found = (*plate)->GetComponentInChildren<engine::Text>(true)) *text = found;
    }
    if (textObj) _textAni = textObj->GetComponent<TextAni>();
    if (storyText) _storyRectTransform = storyText->gameObject()->GetComponent<engine::RectTransform>();
    // The left text is the default until a speaker or a toggle chooses a side.
    _nameText = leftNameText;
}

void DialogPanelController::Reset() {
    // No style has this number, so the next ShowDialogBox counts as a change and plays the opening
    // again.
    _preBoxType = -1;
    for (engine::GameObject* stem : {leftStem, rightStem, leftStemChange, rightStemChange})
        if (stem) stem->SetActive(false);
    if (textObj) textObj->SetActive(false);
    if (leftNamePanel) leftNamePanel->SetActive(false);
    if (rightNamePanel) rightNamePanel->SetActive(false);
}

void DialogPanelController::ShowDialogBox(const std::vector<DialogViewNpcPosition>& positions, int32_t dialogPanelId,
                                          const DialogEntry& dialogData) {
    _boxType = dialogPanelId;
    _curAnglePosition = GetDialogPanelAnglePos(positions);
    // The opening plays when the style, the tail position or the list object changes. The list is
    // compared by address, not by content, so passing the same vector again with the same style
    // and tail does not replay it.
    _needShowAnim = _boxType != _preBoxType || _curAnglePosition != _preAnglePosition || &positions != _preSpeakerPositionList;
    _preBoxType = _boxType;
    _preAnglePosition = _curAnglePosition;
    _preSpeakerPositionList = &positions;
    // These times equal the summed steps in BuildBoxShowAnim: 0.3 + 0.2 for 101, 0.15 + 0.1 + 0.15
    // + 0.1 for 102 and 0.3 + 0.2 + 0.3 for 103. Change them together, or the text starts too
    // early or too late.
    if (_needShowAnim) {
        if (_boxType == 101 || _boxType == 102)
            _showAnimTime = 0.5f * speedScale;
        else if (_boxType == 103)
            _showAnimTime = 0.8f * speedScale;
    }
    // Has to come last, since it reads the style and the animation flag set above.
    PlayDialogBoxAnim(dialogData);
}

void DialogPanelController::PlayDialogBoxAnim(const DialogEntry& dialogData) {
    // The changeable box must have a sprite even for style 101; without one, no style loads or
    // animates anything here.
    if (dialogPanelBgChange == nullptr || dialogPanelBgChange->sprite == nullptr) {
        DialogPanelRelease(tempLoadRequest);
        return;
    }
    const std::string spriteName = SpriteNameOf(_boxType);
    // Style 101 has a box of its own, while the other styles share one box whose sprite is
    // swapped.
    engine::Image* box = _boxType == 101 ? dialogPanelBg : dialogPanelBgChange;
    if (!spriteName.empty()) {
        ui::SpritePtr sprite;
        if (loadSprite)
            sprite = loadSprite(spriteName, tempLoadRequest);
        else if (auto ui = Global::Singleton::GetInstance<UIManager>())
            sprite = ui->LoadSpriteSync(DialogSpriteResType, spriteName, tempLoadRequest);
        // Also reached when there is neither a loader nor a UIManager. The box then keeps the
        // picture it has.
        if (sprite == nullptr)
            ZBDebug::LogErrorFormat("对话框资源加载错误 请找策划配置正确 =>对话框ID{0} 在{1}里", {_boxType, dialogData.dialogId});
        else if (box)
            box->sprite = sprite;
    }
    if (_boxType == 101) {
        if (box) PlayBoxShowAnim(box->gameObject(), _boxType);
        // The request of the previous picture is released only after the new sprite has been put
        // in the box, and the new request then takes its place as the one to release next time.
        DialogPanelRelease(dialogPanelBgLoadRequest);
        dialogPanelBgLoadRequest = std::move(tempLoadRequest);
    } else {
        // The tiled middle holds whole tiles (sprites at 100 pixels per unit).
        if (auto* rt = dialogPanelBgChange->gameObject()->GetComponent<engine::RectTransform>()) {
            // Read after the sprite was swapped above, so the borders are those of the new style.
            const engine::Sprite& sp = *dialogPanelBgChange->sprite;
            const float width = rt->size().x;
            // Only the difference is added, because sizeDelta is measured against the anchors and
            // need not equal the width.
            rt->sizeDelta.x += AdaptationBoxWidth(width, sp.rect.width, sp.border.x, sp.border.z) - width;
        }
        if (!spriteName.empty()) PlayBoxShowAnim(dialogPanelBgChange->gameObject(), _boxType);
        DialogPanelRelease(dialogPanelBgChangeLoadRequest);
        dialogPanelBgChangeLoadRequest = std::move(tempLoadRequest);
    }
    tempLoadRequest = nullptr;
}

// A line that continues in the same box with the same speakers leaves the box standing without a
// new animation.
void DialogPanelController::PlayBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId) {
    if (!_needShowAnim || obj == nullptr) return;
    BuildBoxShowAnim(obj, dialogPanelId, false);
}

// Builds the opening of a style, or the same steps in reverse. An unknown style returns false
// before anything is stopped or changed.
bool DialogPanelController::BuildBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId, bool backwards) {
    struct ScaleStep {
        engine::Vector3 to;
        float duration;
        engine::Ease ease;
    };
    std::vector<ScaleStep> steps;
    // The fade length, its start and the time the left plate takes to widen; the cases below
    // override them where a style differs.
    float fade = 0.5f, fadeAt = 0, leftWiden = 0.3f;
    using E = engine::Ease;
    switch (dialogPanelId) {
        case 101: steps = {{{1.08f, 1.03f, 1}, 0.3f, E::OutQuad}, {{1, 1, 1}, 0.2f, E::Linear}}; break;
        case 102:
            steps = {{{1.15f, 1.15f, 1}, 0.15f, E::OutQuad},
                     {{0.95f, 0.95f, 1}, 0.1f, E::Linear},
                     {{1.03f, 1.03f, 1}, 0.15f, E::Linear},
                     {{1, 1, 1}, 0.1f, E::Linear}};
            fade = 0.2f;
            break;
        case 103:
            // The first step goes to the scale the box already has, so it works as a pause; the
            // fade waits the same 0.3 when speedScale is 1.
            steps = {{{0.6f, 0.6f, 1}, 0.3f, E::OutQuad}, {{1.03f, 1.03f, 1}, 0.2f, E::OutQuad}, {{1, 1, 1}, 0.3f, E::Linear}};
            fadeAt = 0.3f;  // not scaled
            leftWiden = 0.5f;
            break;
        default: return false;
    }
    const engine::Vector3 small{0.6f, 0.6f, 1};
    // The old sequence may belong to the other box, and this transform may carry scale tweens of
    // its own. Both are stopped so that nothing else writes the scale while the new steps run.
    if (_boxSequence) _boxSequence->Kill();
    engine::Tweening::Kill(obj->transform());
    _boxSequence = engine::Tweening::NewSequence();
    float total = 0;
    if (!backwards) {
        obj->transform()->SetLocalScale(small);
        for (const ScaleStep& st : steps) {
            _boxSequence->Append(engine::DOScale(obj->transform(), st.to, st.duration * speedScale)->SetEase(st.ease).shared_from_this());
            total += st.duration * speedScale;
        }
    } else {
        // The same steps from the end back to the small box, each eased the other way.
        obj->transform()->SetLocalScale(steps.back().to);
        for (size_t i = steps.size(); i-- > 0;) {
            // Each step goes back to the target of the one before it, in its own duration. Style
            // 102 starts at 1 and goes to 1.03 in 0.1, 0.95 in 0.15, 1.15 in 0.1 and the small
            // size in 0.15.
            const engine::Vector3 to = i == 0 ? small : steps[i - 1].to;
            const E ease = steps[i].ease == E::OutQuad ? E::InQuad : steps[i].ease;
            _boxSequence->Append(engine::DOScale(obj->transform(), to, steps[i].duration * speedScale)->SetEase(ease).shared_from_this());
            total += steps[i].duration * speedScale;
        }
    }
    if (auto* group = obj->GetComponent<engine::CanvasGroup>()) {
        group->alpha = backwards ? 1.0f : 0.0f;
        // Backwards, the fade ends where the forward one began.
        const float at = backwards ? std::max(0.0f, total - fadeAt - fade * speedScale) : fadeAt;
        // At speedScale 1, closing 102 waits 0.5 - 0 - 0.2 = 0.3 and so fades out just as the
        // scaling ends, while 103 starts at once, as 0.8 - 0.3 - 0.5 is 0. At speedScale 0.5 the
        // sum for 103 is -0.15, which the lower limit turns into 0.
        engine::DOFade(group, backwards ? 0.0f : 1.0f, fade * speedScale)->SetEase(E::OutQuint).SetDelay(at);
    }
    // The shock close fades and narrows the plates away; the others bring them in as the show does.
    const bool platesOut = backwards && dialogPanelId == 102;
    for (engine::GameObject* plate : {leftNamePanel, rightNamePanel}) {
        if (plate == nullptr) continue;
        auto* image = plate->GetComponent<engine::Image>();
        if (platesOut) {
            engine::DOScale(plate->transform(), {0, 1, 1}, 0.3f * speedScale);
            if (image) engine::DOFade(image, 0, 0.15f * speedScale);
            continue;
        }
        // The plate starts with no width and grows sideways to full size; its height stays the
        // same throughout.
        plate->transform()->SetLocalScale({0, 1, 1});
        engine::DOScale(plate->transform(), {1, 1, 1}, (plate == leftNamePanel ? leftWiden : 0.3f) * speedScale);
        if (image) {
            // Also sets the tint to white, so a colour set earlier on the plate does not last past
            // this point.
            image->color = {1, 1, 1, 0};
            auto t = engine::DOFade(image, 1, 0.15f * speedScale);
            if (plate == leftNamePanel && dialogPanelId == 101) t->SetEase(E::InQuint);
        }
    }
    return true;
}

// Plays the style 102 steps backwards whatever the current style is, and stores how long that
// takes. Without an object the stored time stays as it was.
void DialogPanelController::animShowBoxShockRewind(engine::GameObject* obj) {
    if (obj == nullptr) return;
    BuildBoxShowAnim(obj, 102, true);
    _showAnimTime = 0.5f * speedScale;
}

void DialogPanelController::animShowBoxImagineRewind(engine::GameObject* obj) {
    if (obj == nullptr) return;
    BuildBoxShowAnim(obj, 103, true);
    _showAnimTime = 0.8f * speedScale;
}

// The three known styles share one closing animation; any other number does nothing.
void DialogPanelController::RewindPlayBoxShowAnim(engine::GameObject* obj, int32_t dialogPanelId) {
    if (dialogPanelId >= 101 && dialogPanelId <= 103) AnimShowBoxCommonRewind(obj);
}

// Shrinks the box in 0.2, then fades it in 0.3, one after the other, which gives the 0.5 stored at
// the end. The name plates are hidden at once instead of fading. A null object leaves everything
// as it was, the stored time included.
void DialogPanelController::AnimShowBoxCommonRewind(engine::GameObject* obj) {
    if (obj == nullptr) return;
    if (_boxSequence) _boxSequence->Kill();
    engine::Tweening::Kill(obj->transform());
    _boxSequence = engine::Tweening::NewSequence();
    _boxSequence->Append(engine::DOScale(obj->transform(), {0.6f, 0.6f, 1}, 0.2f * speedScale)->SetEase(engine::Ease::OutQuad).shared_from_this());
    if (auto* group = obj->GetComponent<engine::CanvasGroup>())
        _boxSequence->Append(engine::DOFade(group, 0, 0.3f * speedScale)->SetEase(engine::Ease::OutQuint).shared_from_this());
    if (leftNamePanel) leftNamePanel->SetActive(false);
    if (rightNamePanel) rightNamePanel->SetActive(false);
    _showAnimTime = 0.5f * speedScale;
}

// Chooses the box the same way PlayDialogBoxAnim does, so it closes the one for the style last
// passed to ShowDialogBox.
void DialogPanelController::RemoveDialogBox() {
    engine::Image* box = _boxType == 101 ? dialogPanelBg : dialogPanelBgChange;
    AnimShowBoxCommonRewind(box ? box->gameObject() : nullptr);
}

// Runs the common closing on the stem that goes with the current box, not on the box object.
void DialogPanelController::RemoveDialogBoxToLeft() { AnimShowBoxCommonRewind(_boxType == 101 ? leftStem : leftStemChange); }

void DialogPanelController::RemoveDialogBoxToRight() { AnimShowBoxCommonRewind(_boxType == 101 ? rightStem : rightStemChange); }

// Shows one of the two boxes and the tails of its style. The tails depend on the position
// ShowDialogBox worked out, and an unknown style changes nothing.
void DialogPanelController::SetPanelObjActive(int32_t dialogPanelId) {
    auto show = [](engine::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    };
    if (dialogPanelId == 101) {
        show(dialogPanelBg ? dialogPanelBg->gameObject() : nullptr, true);
        show(dialogPanelBgChange ? dialogPanelBgChange->gameObject() : nullptr, false);
        SetAngleActive(commonAngleObjList);
    } else if (dialogPanelId == 102 || dialogPanelId == 103) {
        show(dialogPanelBg ? dialogPanelBg->gameObject() : nullptr, false);
        show(dialogPanelBgChange ? dialogPanelBgChange->gameObject() : nullptr, true);
        show(dialogPanelShockAngles, dialogPanelId == 102);
        show(dialogPanelImagineAngles, dialogPanelId == 103);
        SetAngleActive(dialogPanelId == 102 ? shockAngleObjList : imagineAngleObjList);
    }
}

void DialogPanelController::ToggleNamePanel(bool left) {
    auto show = [](engine::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    };
    const bool common = _boxType == 101;
    const bool imagine = _boxType == 103;
    // Each side has one stem for the 101 box and one for the shared box. The stem matching the
    // current box is shown, and both stems of the other side are hidden below.
    show(left ? (common ? leftStem : leftStemChange) : (common ? rightStem : rightStemChange), true);
    show(left ? rightStem : leftStem, false);
    show(left ? rightStemChange : leftStemChange, false);
    // These extra parts belong to style 103 only; any other style switches off all four.
    show(leftImagine1, imagine && left);
    show(leftImagine2, imagine && left);
    show(rightImagine1, imagine && !left);
    show(rightImagine2, imagine && !left);
    show(leftNamePanel, left);
    show(rightNamePanel, !left);
    // Later name changes go to the side now showing.
    _nameText = left ? leftNameText : rightNameText;
}

void DialogPanelController::toggleNamePanelToLeft() { ToggleNamePanel(true); }

void DialogPanelController::toggleNamePanelToRight() { ToggleNamePanel(false); }

// Moves the plates sideways for the current style: the shock box places them at 150 and -200, the
// others at 95 and -125. The height is kept.
void DialogPanelController::changeNamePanelPos() {
    const bool shock = _boxType == 102;
    auto place = [](engine::GameObject* plate, float x) {
        if (plate == nullptr) return;
        if (auto* rt = plate->GetComponent<engine::RectTransform>()) {
            rt->SetAnchoredPosition({x, rt->anchoredPosition.y});
            // Read after the move, so the new x is kept while only the depth is set to zero.
            const engine::Vector3 p = rt->localPosition();
            rt->SetLocalPosition({p.x, p.y, 0});
        }
    };
    place(leftNamePanel, shock ? 150.0f : 95.0f);
    place(rightNamePanel, shock ? -200.0f : -125.0f);
}

// Stops the running sequence, which would otherwise go on working on the box, and gives back the
// sprite requests still held.
void DialogPanelController::OnDestroy() {
    if (_boxSequence) _boxSequence->Kill();
    DialogPanelRelease(dialogPanelBgLoadRequest);
    DialogPanelRelease(dialogPanelBgChangeLoadRequest);
    DialogPanelRelease(tempLoadRequest);
}

// Entry i is the tail for position i + 1, so Pos2 lights entry 1. Pos5 has no tail of its own and
// lights entries 0 and 2, the first position of each side.
void DialogPanelController::SetAngleActive(const std::vector<engine::GameObject*>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        // A missing tail keeps its place in the list, as the index decides which position it
        // stands for.
        if (!list[i]) continue;
        const bool on = _curAnglePosition == DialogAnglePos::Pos5 ? (i == 0 || i == 2)
                                                                  : static_cast<int32_t>(_curAnglePosition) == static_cast<int32_t>(i) + 1;
        list[i]->SetActive(on);
    }
}

// Must follow ShowDialogBox, whose style and tail position it uses. A plate appears only for a
// single speaker; with none or several, both are hidden and the name still goes to the left text.
void DialogPanelController::ShowSpeakerName(const std::vector<DialogViewNpcPosition>& positions, const std::string& speakerName) {
    if (dialogPanelBg == nullptr) return;
    SetPanelObjActive(_boxType);
    const bool one = positions.size() == 1;
    const bool left = one && (_curAnglePosition == DialogAnglePos::Pos1 || _curAnglePosition == DialogAnglePos::Pos2);
    const bool right = one && (_curAnglePosition == DialogAnglePos::Pos3 || _curAnglePosition == DialogAnglePos::Pos4);
    if (leftNamePanel) leftNamePanel->SetActive(left);
    if (rightNamePanel) rightNamePanel->SetActive(right);
    _nameText = right ? rightNameText : leftNameText;
    // Both are cleared first, so the side not in use does not keep the previous speaker's name.
    if (leftNameText) leftNameText->SetText("");
    if (rightNameText) rightNameText->SetText("");
    if (_nameText) _nameText->SetText(speakerName == "Professor" ? "Dr.Dovek" : speakerName);
}

// Counts how many characters of the message fit in the text area. Without a text component the
// full length is returned, which leaves nothing for a next page.
int32_t DialogPanelController::recalculateText(const std::string& message) const {
    if (!storyText || !_storyRectTransform) return static_cast<int32_t>(engine::Utf8ToUtf16(message).size());
    const engine::Vector2 size = _storyRectTransform->size();
    engine::TextGenerationSettings s = storyText->GetGenerationSettings(size);
    // The generator has to stop at the bottom edge; if text could run over it, the count would not
    // show where the page ends.
    s.verticalOverflow = engine::VerticalWrapMode::Truncate;
    engine::TextGenerator g;
    // An area without size fits nothing, so the whole message is left for the next page.
    if (size.x <= 0 || size.y <= 0 || !g.Populate(message, s)) return 0;
    return g.characterCountVisible();
}

// Returns what is left after the visible part. When the cut falls inside a coloured span, the
// opening tag is repeated in front so that the rest keeps its colour.
std::string DialogPanelController::getNextText(const std::string& str) const {
    // The visible count is in UTF-16 units, and cutting the UTF-8 bytes at that number could split
    // a character.
    const std::u16string text = engine::Utf8ToUtf16(str);
    const size_t v = std::min(text.size(), static_cast<size_t>(std::max(0, recalculateText(str))));
    const std::u16string rest = text.substr(v);
    const size_t close = rest.find(u"</color>");
    if (close == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    // When a tag opens before the first closing one, the span lies wholly in the rest and needs no
    // repair.
    const size_t open = rest.find(u"<color");
    if (open != std::u16string::npos && open <= close) return engine::Utf16ToUtf8(rest);
    // The page ended inside a coloured span: the next page opens it again.
    const std::u16string shown = text.substr(0, v);
    const size_t lt = shown.rfind(u'<');
    const size_t gt = shown.rfind(u'>');
    if (lt == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    // The last tag in the shown part is complete, so it is copied. If a red span holds abcd and
    // the page ends after ab, the next page is the red opening tag followed by cd and the closing
    // tag.
    if (gt != std::u16string::npos && lt < gt) return engine::Utf16ToUtf8(shown.substr(lt, gt - lt + 1) + rest);
    // The page ended inside the opening tag itself: the whole tag goes on.
    const size_t k = rest.find(u'>');
    if (k == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    // Joins the two halves of the cut tag. With the tag starting at 4, the cut at 10 and the
    // closing bracket at 3 in the rest, 10 characters are taken from 4 on, and the rest continues
    // after the bracket.
    return engine::Utf16ToUtf8(text.substr(lt, v + k + 1 - lt) + rest.substr(k + 1));
}

// Starts one page and works out the next in advance. Without a TextAni only the page text is
// stored, and the reveal phase does not change.
void DialogPanelController::ShowTextAsync(const std::string& str) {
    _pageText = str.empty() ? std::string(MissString) : str;
    if (_textAni == nullptr) return;
    nextText = getNextText(_pageText);
    // An earlier reveal must stop before the text is cleared, or it could go on writing the old
    // page.
    _textAni->Kill(false);
    if (storyText) storyText->SetText("");
    // The text waits only when the box is opening; in a box that is already standing it starts at
    // once.
    _wait = _needShowAnim ? _showAnimTime : 0;
    _phase = Phase::Waiting;
    // With nothing to wait for, the reveal begins within this call instead of on the next frame.
    Step(0);
}

void DialogPanelController::Update() { Step(engine::Time::deltaTime()); }

// Moves from waiting to revealing to idle, by at most one phase a call, so a reveal is checked for
// its end on a later call than the one that started it.
void DialogPanelController::Step(float dt) {
    if (_phase == Phase::Waiting) {
        _wait -= dt;
        // The small margin absorbs rounding from the repeated subtraction, so a tiny remainder
        // does not cost another frame.
        if (_wait > 1e-6f) return;
        // Plays once for each page, at the moment its reveal starts.
        if (_needAudioTalk) {
            if (playSoundEffect)
                playSoundEffect(TalkSound);
            else
                AudioManager::Instance().playSoundEffect(TalkSound);
        }
        _textAni->StartAniAsync(_pageText);
        _phase = Phase::Revealing;
        return;
    }
    if (_phase == Phase::Revealing && _textAni->state == 2) {
        // Set before the callback, which may call ShowTextAsync for the next page; setting it
        // afterwards would overwrite the phase that call had just chosen.
        _phase = Phase::Idle;
        if (onSentenceComplete) onSentenceComplete();
    }
}

// Returns 1 both when there is no text to act on and during the first 0.1 of a reveal, then 2
// while it runs on. A reveal that has not begun gives 0 and any later state gives 3.
int32_t DialogPanelController::ChangeState() const {
    if (storyText == nullptr || storyText->text.empty() || _textAni == nullptr) return 1;
    switch (_textAni->state) {
        case 0: return 0;
        case 1: return _textAni->curTime < 0.1f ? 1 : 2;
        default: return 3;
    }
}

void DialogPanelController::StopTextAnimation() {
    if (_textAni) _textAni->Kill(true);
}

// Clears only what is displayed; the stored page and the next page stay.
void DialogPanelController::SetTextEmpty() {
    if (storyText) storyText->SetText("");
}

// Hides the text, closes the current box and returns how long the closing takes, so the caller can
// wait for it. It also turns the talk sound off for the pages that follow.
float DialogPanelController::RewindPlayBoxMa() {
    if (textObj) textObj->SetActive(false);
    RemoveDialogBox();
    // Without a box to close the plates still go.
    if (leftNamePanel) leftNamePanel->SetActive(false);
    if (rightNamePanel) rightNamePanel->SetActive(false);
    _needAudioTalk = false;
    // Set again because RemoveDialogBox returns early without a box and would leave an older time
    // to be returned.
    _showAnimTime = 0.5f * speedScale;
    return _showAnimTime;
}

}  // namespace story
