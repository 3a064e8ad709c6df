/*
 * Plays a dialog screen as lists of timed steps. DoSayAsync builds the list that shows a line and
 * PlayRemoveAnimAsync the one that closes the screen; Run installs a list and starts it, and
 * Update carries it on through Step. A step returns the seconds to wait, 0 to go straight on, or a
 * negative number to wait until the panel's text has run. There is one list at a time, so starting
 * another drops the steps still left. The panel, stage and colour plate controllers do the visible
 * work, and each may be absent.
 */
#include "story/dialogs/dialog_controller.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/time.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_colour_plate_controller.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/dialog_stage_controller.h"
#include "ui/localisation/language_manager.h"

namespace story {

namespace {

void DialogControllerTrace(const std::string& line) {
    if (ZBDebug::EnableLog) ZBDebug::Log("DialogController.PlayRemoveAnimAsync " + line);
}

// The name over the box: the character's text in the current language, its
// raw name when it has none.
std::string DialogControllerSpeakerName(const DialogEntryData& row, const std::vector<DialogViewNpcPosition>& speakers) {
    std::string raw = DialogController::RawSpeakerName(row, speakers);
    // Asking whether the manager exists comes first, so that looking up a name does not create it.
    if (raw.empty() || !Global::Singleton::IsCreateInstance<Localisation::LanguageManager>()) return raw;
    const std::optional<std::string> text = Global::Singleton::GetInstance<Localisation::LanguageManager>()->getNpcNameText(raw);
    // all_of is true for an empty string, so empty and blank texts both fall back to the raw name.
    // The cast is needed because isspace is undefined for negative values, which bytes of
    // non-ASCII text can be.
    if (!text || std::all_of(text->begin(), text->end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return raw;
    return *text;
}

}  // namespace

// A name is given only for exactly one speaker. With no highlighted list it is the first speaker's
// name, whatever the position. Otherwise positions 1 to 3 index the speaker names and those from 4
// the listener names: position 2 reads speaker 1 and position 5 reads listener 1, both counted
// from 0. Position 0 or one beyond its list gives an empty name.
std::string DialogController::RawSpeakerName(const DialogEntryData& row, const std::vector<DialogViewNpcPosition>& speakers) {
    if (speakers.size() != 1) return {};
    if (row.highlightedList.empty())
        return row.speakerNameList.empty() ? std::string() : std::string(row.speakerNameList[0]);
    const auto p = static_cast<size_t>(speakers[0]);
    if (p >= 1 && p < 4 && p - 1 < row.speakerNameList.size()) return std::string(row.speakerNameList[p - 1]);
    if (p >= 4 && p - 4 < row.listenerNameList.size()) return std::string(row.listenerNameList[p - 4]);
    return {};
}

bool DialogController::HasNextText() const { return dialogPanelController && !dialogPanelController->nextText.empty(); }

std::string& DialogController::nextText() { return dialogPanelController ? dialogPanelController->nextText : _emptyText; }

void DialogController::Sound(int32_t id) {
    // A set hook replaces the audio manager, so the sound is not played twice.
    if (playSoundEffect)
        playSoundEffect(id);
    else
        AudioManager::Instance().playSoundEffect(id);
}

// Step(0) runs the first steps inside this call, up to the first one that waits. A step must not
// call Run itself, since replacing _steps would destroy the function being executed.
void DialogController::Run(std::vector<RoutineStep> steps) {
    _steps = std::move(steps);
    _at = 0;
    _wait = 0;
    _waitText = false;
    Step(0);
}

// The steps keep pointers to dialogData, speakerPosition and both maps, so all four must outlive
// the running list. The text and the speaker name are copied. The row must not be null, as it is
// read without a check.
void DialogController::DoSayAsync(DialogEntry& dialogData, const std::vector<DialogViewNpcPosition>& speakerPosition,
                                  const std::string& text, DialogPositionNpcMap& lastPositionNpcMap,
                                  DialogPositionNpcMap& currPositionNpcMap) {
    DialogPanelController* panel = dialogPanelController;
    // Kept for PlayRemoveAnimAsync, which has no map parameters and clears the current map through
    // this pointer.
    _lastMap = &lastPositionNpcMap;
    _currMap = &currPositionNpcMap;
    // The portraits of the line; the module keeps the maps and the row.
    auto showStage = [stageCtl = stagePanelController, last = &lastPositionNpcMap, curr = &currPositionNpcMap,
                      row = dialogData.data, positions = &speakerPosition](bool balloons) {
        if (stageCtl == nullptr) return;
        stageCtl->HandleNpcImageAnimation(*last, *curr);
        // The first line passes false here, since its balloons wait for the text step.
        if (balloons) stageCtl->ShowTalkBalloon(*positions, *last, *curr);
        stageCtl->ShowImages(row->speakerIconList, row->listenerIconList, row->highlightedList, *positions);
        stageCtl->SetStagePosition(*positions);
        if (balloons)
            stageCtl->ShowExpression(*positions, row->expressionName, row->speakerNamePathList, row->listenerNamePathList,
                                     row->expressionBubblePosition.x, row->expressionBubblePosition.y);
    };
    // The staged entry shows the balloons with its text.
    auto showBalloons = [stageCtl = stagePanelController, last = &lastPositionNpcMap, curr = &currPositionNpcMap,
                         row = dialogData.data, positions = &speakerPosition] {
        if (stageCtl == nullptr) return;
        stageCtl->ShowExpression(*positions, row->expressionName, row->speakerNamePathList, row->listenerNamePathList,
                                 row->expressionBubblePosition.x, row->expressionBubblePosition.y);
        stageCtl->ShowTalkBalloon(*positions, *last, *curr);
    };
    if (onSayLine) onSayLine(dialogData, speakerPosition, text, currPositionNpcMap);
    const DialogEntryData& row = *dialogData.data;
    const std::string name = DialogControllerSpeakerName(row, speakerPosition);
    const int32_t style = row.dialogBoxStyle;
    const DialogEntry* entry = &dialogData;
    const std::vector<DialogViewNpcPosition>* positions = &speakerPosition;
    if (dialogData.index == 0) Sound(FirstLineSound);
    // Makes a step that owns its page of text. Its -1 tells Step to hold the list until the
    // panel's text has finished.
    auto showText = [panel](std::string page) {
        return [panel, page] {
            if (panel) panel->ShowTextAsync(page);
            return -1.0f;
        };
    };
    // Text left over from a page means that only the next page is shown; portraits, box and name
    // stay as they are. HasNextText is true only with a panel, so it can be used here without a
    // check.
    if (HasNextText()) {
        Run({showText(panel->nextText)});
    } else if (dialogData.index == 0) {
        // The staged entry of a dialog's first line, kept for EnterDialogAsync.
        _enterSteps = {[this, panel, showStage] {
                 // The portraits get 0.3 s to enter. The box, the name, the balloons and the start
                 // of the text then follow in one frame, and the stage becomes Over once the text
                 // has run.
                 inEndAnim = false;
                 if (panel) panel->Reset();
                 if (stagePanelController) stagePanelController->PlayEnterAnimation();
                 showStage(false);
                 stage = DialogPresentationStage::ShowNpc;
                 return 0.3f;
             },
             [this, panel, positions, style, entry, name] {
                 if (panel) {
                     panel->ShowDialogBox(*positions, style, *entry);
                     panel->ShowSpeakerName(*positions, name);
                 }
                 stage = DialogPresentationStage::Dialog;
                 return 0.0f;
             },
             [this, showText, showBalloons, text] {
                 showBalloons();
                 stage = DialogPresentationStage::Text;
                 return showText(text)();
             },
             [this] {
                 stage = DialogPresentationStage::Over;
                 return 0.0f;
             }};
        EnterDialogAsync();
    } else {
        // A later line has no staged entry: portraits, balloons, box and text all start within
        // this call.
        Run({[panel, positions, style, entry, name, showStage] {
                 showStage(true);
                 if (panel) {
                     panel->ShowDialogBox(*positions, style, *entry);
                     panel->ShowSpeakerName(*positions, name);
                 }
                 return 0.0f;
             },
             showText(text)});
    }
}

void DialogController::EnterDialogAsync() {
    // Run receives a copy, so the kept list can be played again.
    if (!_enterSteps.empty()) Run(_enterSteps);
}

void DialogController::OnDestroy() {
    onSkipClickCallback = nullptr;
    onSkipClickAllCallback = nullptr;
}

void DialogController::PlayEnterAnim(DialogBlock& data) {
    if (dialogColourPlateController) dialogColourPlateController->handleEnterAnimation(data);
}

void DialogController::PlayLeaveAnim(DialogBlock& data) {
    if (dialogColourPlateController) dialogColourPlateController->handleLeaveAnimation(data);
}

void DialogController::onNextClick() {
    // A result of 3 moves on to the next line and 2 ends the running text, so a click during the
    // text only completes it. Without a panel there is no text to wait for and the click moves on.
    const int32_t state = dialogPanelController ? dialogPanelController->ChangeState() : 3;
    if (state == 3) {
        // Clicks during the closing animation are dropped, so the dialog cannot advance while it
        // is being taken down.
        if (inEndAnim) return;
        StopAnimation();
        if (onNextClickCallback) onNextClickCallback();
    } else if (state == 2) {
        dialogPanelController->StopTextAnimation();
    }
}

void DialogController::onSkipClick() {
    // _canSkip turns true once Step has counted CanSkipDelay seconds. Skipping everything does not
    // have this delay.
    if (_canSkip && onSkipClickCallback) onSkipClickCallback();
}

void DialogController::OnSkipAllClick() {
    if (onSkipClickAllCallback) onSkipClickAllCallback();
}

void DialogController::destroyNPCTalkBalloon() {
    if (stagePanelController) stagePanelController->DestroyNpcTalkBalloon();
}

void DialogController::StopAnimation() {
    // Only the stage marker changes; the step list runs on.
    if (stage != DialogPresentationStage::None && stage != DialogPresentationStage::Over) stage = DialogPresentationStage::Over;
}

// The steps keep the block's pointer, so it must live, and stay on the same line, until the leave
// animation has started. Uncancelled, the run takes the panel's rewind time plus 0.35, 0.25 and
// 0.3 s, that is 0.9 s on top of the rewind.
void DialogController::PlayRemoveAnimAsync(BlackBorder blackBorder, DialogBlock* data) {
    DialogControllerTrace("begin");
    if (data == nullptr || !data->hasCurrent()) {
        DialogControllerTrace("end hasCurrent(): false");
        return;
    }
    // Clearing both flags makes a cancel count for one run only and lets clicks through again.
    auto finish = [this] {
        stopRemoveAnim = false;
        inEndAnim = false;
    };
    Run({[this] {
             inEndAnim = true;
             StopAnimation();
             DialogControllerTrace("StopAnimation");
             DialogControllerTrace("RewindPlayBoxMa begin");
             const float t = dialogPanelController ? dialogPanelController->RewindPlayBoxMa() : 0.0f;
             DialogControllerTrace("RewindPlayBoxMa wait t: " + std::to_string(t));
             return t;
         },
         [this, finish, data] {
             DialogControllerTrace("RewindPlayBoxMa end");
             // A cancel is noticed only at the end of a wait, here and once more after the slide.
             // Moving _at to the end makes the loop in Step stop after this step.
             if (stopRemoveAnim) {
                 finish();
                 DialogControllerTrace("end stopRemoveAnim: true");
                 _at = _steps.size();
                 return 0.0f;
             }
             if (dialogPanelController) dialogPanelController->SetTextEmpty();
             if (_lastMap == nullptr) ZBDebug::LogError("Dialogs - 配置加载错误");
             // The positions stay in the map and only their ids become 0. The map belongs to the
             // caller, who sees the change.
             if (_currMap != nullptr)
                 for (auto& [position, id] : *_currMap) id = 0;
             DialogControllerTrace("PlayLeaveAnim");
             PlayLeaveAnim(*data);
             DialogControllerTrace("DestroyExpression");
             if (stagePanelController) stagePanelController->DestroyExpression();
             // The portraits slide out, faster and faster, for 0.35 s.
             _sliding = true;
             _slideTime = 0;
             return 0.35f;
         },
         [this] {
             _sliding = false;
             DialogControllerTrace("wait 0.25");
             return 0.25f;
         },
         [this, finish, blackBorder] {
             if (stopRemoveAnim) {
                 finish();
                 DialogControllerTrace("end stopRemoveAnim 1: true");
                 _at = _steps.size();
                 return 0.0f;
             }
             // StartBlackBorder leaves out the quit animation but not the 0.3 s wait after it.
             if (blackBorder != BlackBorder::StartBlackBorder) {
                 if (stagePanelController) stagePanelController->PlayQuitAnimation();
                 DialogControllerTrace("PlayQuitAnimation");
             }
             DialogControllerTrace("wait1 0.3");
             return 0.3f;
         },
         [finish] {
             finish();
             DialogControllerTrace("end");
             return 0.0f;
         }});
}

void DialogController::Update() { Step(engine::Time::deltaTime()); }

void DialogController::Step(float dt) {
    _alive += dt;
    // The small tolerance lets a sum of frame times that falls just short through rounding still
    // count as the full delay.
    if (!_canSkip && _alive >= CanSkipDelay - 1e-6f) _canSkip = true;
    if (_waitText) {
        // When the text has finished, or there is no panel, the steps after it run in this same
        // frame.
        if (dialogPanelController && dialogPanelController->textRunning()) return;
        _waitText = false;
    }
    // Comes before the wait is counted down, so the slide begins at time 0 and its last frame is
    // still drawn. With frames of 0.1 s and the wait of 0.35 s the positions are set for 0, 0.1,
    // 0.2 and 0.3.
    if (_sliding && stagePanelController) {
        stagePanelController->UpdatePos(_slideTime);
        _slideTime += dt;
    }
    if (_wait > 0) {
        _wait -= dt;
        if (_wait > 1e-6f) return;
        // Time beyond the wait is dropped, so the next wait starts at its full length and a list
        // can run up to a frame longer per wait.
        _wait = 0;
    }
    while (_at < _steps.size()) {
        // _at moves on before the step runs, so a step that sets _at to the end is not overruled.
        const float r = _steps[_at++]();
        if (r < 0) {
            _waitText = true;
            return;
        }
        if (r > 0) {
            _wait = r;
            return;
        }
    }
}

}  // namespace story
