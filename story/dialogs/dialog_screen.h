#pragma once
// The dialog screen the dialog module shows its lines on: the "DialogView"
// tree built from its template of registered kinds, with the dialog
// controller, the box (text of two lines revealed by TextAni, the name
// plates, the pointers and the three box styles) and the picture layer with
// its darkening backdrop. A host hears each line as it is said and each
// dialog as it finishes (its HideDialog with the dialog's block), and taps
// the box on. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/dialogs/dialog_view_npc_position.h"

namespace engine {
class GameObject;
}

namespace story {

class DialogColourPlateController;
class DialogController;
class DialogModule;
class DialogPanelController;
class TextAni;
struct DialogEntry;

// The component kinds and fields of the dialog screen's trees (controller,
// stage, box, picture layer, text reveal); safe to call more than once.
void RegisterDialogScreenKinds();

class DialogScreen {
public:
    // The screen's layout: an object tree (engine/object_tree.h).
    static const nlohmann::json& Template();
    // What the screen shows of the line said last.
    struct Look {
        // "left", "right" or empty: the side whose name plate shows.
        std::string plateSide;
        std::string plateName;
        // The sprite name of the box shown; empty when none shows.
        std::string box;
        // The pointers shown, by position in their style's list (1 to 4).
        std::vector<int32_t> pointers;
        // The alpha the picture layer's backdrop is at or fading to.
        float backdrop = 0;
    };
    struct Hooks {
        // A page of a line starts (the stage as it will be shown).
        std::function<void(DialogEntry& entry, const std::vector<DialogViewNpcPosition>& speakers, const std::string& text,
                           DialogPositionNpcMap& stage)>
            onSay;
        // A page is fully shown (the box's sentence-complete callback), with what the screen shows.
        std::function<void(const Look& look)> onShown;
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
    DialogColourPlateController* colourPlate() const { return _plate; }
    Look look() const;

private:
    DialogModule& _module;
    Hooks _hooks;
    engine::GameObject* _root = nullptr;
    DialogController* _controller = nullptr;
    DialogPanelController* _panel = nullptr;
    DialogColourPlateController* _plate = nullptr;
    bool _said = false;
    TextAni* _ani = nullptr;
    uint32_t _hideObserver = 0;
    bool _finished = false;
};

}  // namespace story
