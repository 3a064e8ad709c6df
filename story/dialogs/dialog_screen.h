#pragma once
// The dialog screen the dialog module shows its lines on: the "DialogView"
// object with the dialog controller and its panel (a text box of two lines,
// revealed by TextAni). A host hears each line as it is said and each dialog
// as it finishes (its HideDialog with the dialog's block), and taps the box
// on. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "story/dialogs/dialog_view_npc_position.h"

namespace engine {
class GameObject;
}

namespace story {

class DialogController;
class DialogModule;
class DialogPanelController;
class TextAni;
struct DialogEntry;

class DialogScreen {
public:
    struct Hooks {
        // A page of a line starts (the stage as it will be shown).
        std::function<void(DialogEntry& entry, const std::vector<DialogViewNpcPosition>& speakers, const std::string& text,
                           DialogPositionNpcMap& stage)>
            onSay;
        // A dialog of the module ended on this screen.
        std::function<void(int32_t dialogId)> onFinished;
    };
    // The box's text: its font size and its size in the headless font.
    static constexpr int kFontSize = 28;
    static constexpr float kTextWidth = 420, kTextHeight = 80;

    explicit DialogScreen(DialogModule& module, Hooks hooks = {});
    ~DialogScreen();
    DialogScreen(const DialogScreen&) = delete;
    DialogScreen& operator=(const DialogScreen&) = delete;

    void Step(float dt);
    // A page was started and is out: the box waits for a tap.
    bool waiting() const;
    // Taps next on the page started last.
    void Tap();
    // True once after each dialog finished.
    bool TakeFinished();

    engine::GameObject* root() const { return _root; }
    DialogController* controller() const;
    DialogPanelController* panel() const { return _panel; }

private:
    class Controller;
    DialogModule& _module;
    Hooks _hooks;
    engine::GameObject* _root = nullptr;
    Controller* _controller = nullptr;
    DialogPanelController* _panel = nullptr;
    TextAni* _ani = nullptr;
    uint32_t _hideObserver = 0;
    bool _finished = false;
};

}  // namespace story
