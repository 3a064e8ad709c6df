#include "story/dialogs/dialog_screen.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/text_ani.h"

namespace story {

// The controller that tells the host of each page it starts and notes that a
// page waits for its tap.
class DialogScreen::Controller final : public DialogController {
public:
    std::function<void(DialogEntry&, const std::vector<DialogViewNpcPosition>&, const std::string&, DialogPositionNpcMap&)> onSay;
    bool said = false;

    void DoSayAsync(DialogEntry& entry, const std::vector<DialogViewNpcPosition>& speakers, const std::string& text,
                    DialogPositionNpcMap& last, DialogPositionNpcMap& curr) override {
        if (onSay) onSay(entry, speakers, text, curr);
        said = true;
        DialogController::DoSayAsync(entry, speakers, text, last, curr);
    }
};

DialogScreen::DialogScreen(DialogModule& module, Hooks hooks) : _module(module), _hooks(std::move(hooks)) {
    _root = engine::GameObject::Create("DialogView");
    _controller = _root->AddComponent<Controller>();
    _controller->onSay = _hooks.onSay;
    _panel = _root->AddComponent<DialogPanelController>();
    _panel->textObj = engine::GameObject::Create("Text");
    _panel->textObj->transform()->SetParent(_root->transform(), false);
    _panel->textObj->AddComponent<engine::RectTransform>()->sizeDelta = {kTextWidth, kTextHeight};
    _panel->storyText = _panel->textObj->AddComponent<engine::Text>();
    _panel->storyText->fontSize = kFontSize;
    _ani = _panel->textObj->AddComponent<TextAni>();
    _ani->Awake();
    _panel->playSoundEffect = [](int32_t) {};
    _panel->Init();
    _controller->dialogPanelController = _panel;
    _controller->playSoundEffect = [](int32_t) {};
    if (auto* bus = Core::Event::EventManager::Instance())
        _hideObserver = bus->RegisterObserver(Core::Event::GameEventDef::HideDialog, [this](Core::Event::GameEvent& e) {
            DialogBlock* block = _module.DialogBlockEntry();
            if (e.Data().empty() || !block) return;  // the stop's close
            const int32_t dialog = block->count() ? block->entry(0).dialogId : 0;
            _finished = true;
            if (_hooks.onFinished) _hooks.onFinished(dialog);
        });
}

DialogScreen::~DialogScreen() {
    if (_hideObserver)
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_hideObserver);
    engine::Object::DestroyImmediate(_root);
}

void DialogScreen::Step(float dt) {
    _controller->Step(dt);
    _panel->Step(dt);
    _ani->Step(dt);
}

bool DialogScreen::waiting() const { return _controller->said && !_controller->busy() && _panel->ChangeState() == 3; }

void DialogScreen::Tap() {
    _controller->said = false;
    _controller->onNextClick();
}

bool DialogScreen::TakeFinished() { return std::exchange(_finished, false); }

DialogController* DialogScreen::controller() const { return _controller; }

}  // namespace story
