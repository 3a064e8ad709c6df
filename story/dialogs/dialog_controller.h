#pragma once
// The dialog screen's root: plays each line in its fixed order of steps over
// the box and the picture layer (a first line's staged entry, a later line's
// update, a further page), answers the next, skip and skip-all buttons, and
// runs the closing sequence. Its routines advance once per frame. The stage
// of portraits is the screen's. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "story/dialogs/i_dialog_controller.h"

namespace story {

class DialogEntryData;
class DialogPanelController;
class DialogColourPlateController;
class DialogStageController;

enum class DialogPresentationStage : int32_t { None = 0, ShowBg = 1, ShowNpc = 2, Dialog = 3, Text = 4, Expression = 5, Over = 6 };

class DialogController : public engine::Component, public IDialogController {
public:
    static constexpr int32_t FirstLineSound = 200097;
    static constexpr float CanSkipDelay = 0.6f;

    // The character of the only speaking position of a line; empty for none or several.
    static std::string RawSpeakerName(const DialogEntryData& row, const std::vector<DialogViewNpcPosition>& speakers);

    bool HasNextText() const override;
    std::string& nextText() override;
    void DoSayAsync(DialogEntry& dialogData, const std::vector<DialogViewNpcPosition>& speakerPosition,
                    const std::string& text, DialogPositionNpcMap& lastPositionNpcMap,
                    DialogPositionNpcMap& currPositionNpcMap) override;
    // The staged entry of the dialog's first line said last (DoSayAsync of
    // index 0 runs it); nothing before a first line.
    void EnterDialogAsync();
    // Drops the skip and skip-all callbacks (the next one stays); also run
    // when the screen goes.
    void OnDestroy() override;
    // Keeps a speaking-position list a script handed in alive while its lines play.
    void KeepSpeakers(std::shared_ptr<std::vector<DialogViewNpcPosition>> speakers) { _scriptSpeakers = std::move(speakers); }
    void PlayEnterAnim(DialogBlock& data) override;
    void PlayLeaveAnim(DialogBlock& data) override;

    void onNextClick();
    void onSkipClick();
    void OnSkipAllClick();
    // The closing sequence; `removing` holds while it runs.
    void PlayRemoveAnimAsync(BlackBorder blackBorder, DialogBlock* data);
    void StopAnimation();
    // Closes the ellipsis balloons the stage opened.
    void destroyNPCTalkBalloon();
    bool busy() const { return _at < _steps.size() || _wait > 0 || _waitText; }
    void Update() override;
    void Step(float dt);

    DialogStageController* stagePanelController = nullptr;
    DialogPanelController* dialogPanelController = nullptr;
    DialogColourPlateController* dialogColourPlateController = nullptr;
    std::function<void()> onNextClickCallback;
    std::function<void()> onSkipClickCallback;
    std::function<void()> onSkipClickAllCallback;
    // Hears each line as it starts (the stage it will show); a host's lines.
    std::function<void(DialogEntry&, const std::vector<DialogViewNpcPosition>&, const std::string&, DialogPositionNpcMap&)>
        onSayLine;
    // The sound effects; the game's audio manager when unset.
    std::function<void(int32_t)> playSoundEffect;
    bool stopRemoveAnim = false;
    bool inEndAnim = false;
    bool _canSkip = false;
    DialogPresentationStage stage = DialogPresentationStage::None;

private:
    // A step returns the seconds to wait after it, or -1 to wait for the page of text.
    using RoutineStep = std::function<float()>;
    void Run(std::vector<RoutineStep> steps);
    void Sound(int32_t id);
    std::vector<RoutineStep> _steps;
    std::vector<RoutineStep> _enterSteps;
    std::shared_ptr<std::vector<DialogViewNpcPosition>> _scriptSpeakers;
    size_t _at = 0;
    float _wait = 0;
    bool _waitText = false;
    float _alive = 0;
    std::string _emptyText;
    // The module's maps of the last line said, for the closing sequence.
    DialogPositionNpcMap* _lastMap = nullptr;
    DialogPositionNpcMap* _currMap = nullptr;
    bool _sliding = false;
    float _slideTime = 0;
};

}  // namespace story
