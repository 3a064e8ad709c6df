#include "story/dialogs/dialog_panel_controller.h"

#include "engine/game_object.h"
#include "engine/text_generator.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "services/audio/audio_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/text_ani.h"

namespace story {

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
    for (P p : positions) (static_cast<int32_t>(p) < 4 ? left : right) = true;
    if (left && right) return DialogAnglePos::Pos5;
    return left ? DialogAnglePos::Pos1 : DialogAnglePos::Pos3;
}

void DialogPanelController::Init() {
    if (init) return;
    init = true;
    if (textObj) _textAni = textObj->GetComponent<TextAni>();
    if (storyText) _storyRectTransform = storyText->gameObject()->GetComponent<engine::RectTransform>();
    _nameText = leftNameText;
}

void DialogPanelController::Reset() {
    _preBoxType = -1;
    // A later dialog on the same screen plays its talk sound again.
    _needAudioTalk = true;
    if (textObj) textObj->SetActive(false);
    if (leftNamePanel) leftNamePanel->SetActive(false);
    if (rightNamePanel) rightNamePanel->SetActive(false);
}

void DialogPanelController::ShowDialogBox(const std::vector<DialogViewNpcPosition>& positions, int32_t dialogPanelId,
                                          const DialogEntry&) {
    _boxType = dialogPanelId;
    _curAnglePosition = GetDialogPanelAnglePos(positions);
    _needShowAnim = _boxType != _preBoxType || _curAnglePosition != _preAnglePosition || &positions != _preSpeakerPositionList;
    _preBoxType = _boxType;
    _preAnglePosition = _curAnglePosition;
    _preSpeakerPositionList = &positions;
    if (_needShowAnim) {
        if (_boxType == 101 || _boxType == 102)
            _showAnimTime = 0.5f * speedScale;
        else if (_boxType == 103)
            _showAnimTime = 0.8f * speedScale;
    }
}

void DialogPanelController::SetAngleActive(const std::vector<engine::GameObject*>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        const bool on = _curAnglePosition == DialogAnglePos::Pos5 ? (i == 0 || i == 2)
                                                                  : static_cast<int32_t>(_curAnglePosition) == static_cast<int32_t>(i) + 1;
        list[i]->SetActive(on);
    }
}

void DialogPanelController::ShowSpeakerName(const std::vector<DialogViewNpcPosition>& positions, const std::string& speakerName) {
    if (_boxType == 101)
        SetAngleActive(commonAngleObjList);
    else if (_boxType == 102)
        SetAngleActive(shockAngleObjList);
    else if (_boxType == 103)
        SetAngleActive(imagineAngleObjList);
    const bool one = positions.size() == 1;
    const bool left = one && (_curAnglePosition == DialogAnglePos::Pos1 || _curAnglePosition == DialogAnglePos::Pos2);
    const bool right = one && (_curAnglePosition == DialogAnglePos::Pos3 || _curAnglePosition == DialogAnglePos::Pos4);
    if (leftNamePanel) leftNamePanel->SetActive(left);
    if (rightNamePanel) rightNamePanel->SetActive(right);
    _nameText = right ? rightNameText : leftNameText;
    if (leftNameText) leftNameText->SetText("");
    if (rightNameText) rightNameText->SetText("");
    if (_nameText) _nameText->SetText(speakerName == "Professor" ? "Dr.Dovek" : speakerName);
}

int32_t DialogPanelController::recalculateText(const std::string& message) const {
    if (!storyText || !_storyRectTransform) return static_cast<int32_t>(engine::Utf8ToUtf16(message).size());
    const engine::Vector2 size = _storyRectTransform->size();
    engine::TextGenerationSettings s = storyText->GetGenerationSettings(size);
    s.verticalOverflow = engine::VerticalWrapMode::Truncate;
    engine::TextGenerator g;
    if (size.x <= 0 || size.y <= 0 || !g.Populate(message, s)) return 0;
    return g.characterCountVisible();
}

std::string DialogPanelController::getNextText(const std::string& str) const {
    const std::u16string text = engine::Utf8ToUtf16(str);
    const size_t v = std::min(text.size(), static_cast<size_t>(std::max(0, recalculateText(str))));
    const std::u16string rest = text.substr(v);
    const size_t close = rest.find(u"</color>");
    if (close == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    const size_t open = rest.find(u"<color");
    if (open != std::u16string::npos && open <= close) return engine::Utf16ToUtf8(rest);
    // The page ended inside a coloured span: the next page opens it again.
    const std::u16string shown = text.substr(0, v);
    const size_t lt = shown.rfind(u'<');
    const size_t gt = shown.rfind(u'>');
    if (lt == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    if (gt != std::u16string::npos && lt < gt) return engine::Utf16ToUtf8(shown.substr(lt, gt - lt + 1) + rest);
    // The page ended inside the opening tag itself: the whole tag goes on.
    const size_t k = rest.find(u'>');
    if (k == std::u16string::npos) return engine::Utf16ToUtf8(rest);
    return engine::Utf16ToUtf8(text.substr(lt, v + k + 1 - lt) + rest.substr(k + 1));
}

void DialogPanelController::ShowTextAsync(const std::string& str) {
    _pageText = str.empty() ? std::string(MissString) : str;
    if (_textAni == nullptr) return;
    nextText = getNextText(_pageText);
    _textAni->Kill(false);
    if (storyText) storyText->SetText("");
    _wait = _needShowAnim ? _showAnimTime : 0;
    _phase = Phase::Waiting;
    Step(0);
}

void DialogPanelController::Update() { Step(engine::Time::deltaTime()); }

void DialogPanelController::Step(float dt) {
    if (_phase == Phase::Waiting) {
        _wait -= dt;
        if (_wait > 1e-6f) return;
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
        _phase = Phase::Idle;
        if (onSentenceComplete) onSentenceComplete();
    }
}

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

void DialogPanelController::SetTextEmpty() {
    if (storyText) storyText->SetText("");
}

float DialogPanelController::RewindPlayBoxMa() {
    if (textObj) textObj->SetActive(false);
    if (leftNamePanel) leftNamePanel->SetActive(false);
    if (rightNamePanel) rightNamePanel->SetActive(false);
    _needAudioTalk = false;
    _showAnimTime = 0.5f * speedScale;
    return _showAnimTime;
}

}  // namespace story
