/*
 * Runs the dialog box without a window and hands each line said, and each finished dialog, to a
 * sink as JSON. The owner calls Step every frame and Tap when waiting() holds, and has to connect
 * controller() to the dialog module itself, as the constructor does not. The nested controller
 * gathers the pages of a line and passes the line on when another begins or HideDialog arrives.
 * That event also sets the flag that TakeFinished() hands out, the owner's cue to close the box.
 */
#include "tools/story_dialog_screen.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/text_generator.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/text_ani.h"

namespace {

constexpr int kDialogScreenFontSize = 28;
const engine::Vector2 kDialogScreenTextBox{420, 80};

// Values outside 0 to 6, negative ones included after the cast, give None.
const char* DialogScreenPositionName(story::DialogViewNpcPosition p) {
    static const char* names[] = {"None", "Left1", "Left2", "Left3", "Right1", "Right2", "Right3"};
    const auto i = static_cast<size_t>(p);
    return i < 7 ? names[i] : "None";
}

}  // namespace

// The controller that notes each page it starts. A page is cut to what the
// box shows of it when the next page or line comes, or the dialog ends: the
// box still has that page's style then.
class StoryDialogScreen::Controller final : public story::DialogController {
public:
    // Where each line said goes.
    StoryDialogScreen::LineSink sink;
    void DoSayAsync(story::DialogEntry& entry, const std::vector<story::DialogViewNpcPosition>& speakers,
                    const std::string& text, story::DialogPositionNpcMap& last,
                    story::DialogPositionNpcMap& curr) override {
        // The previous page is measured first, before the base call below starts the new one in
        // the box. It also has to precede the push, because CutPage works on the last entry.
        CutPage();
        const bool page = _line.contains("dialog") && _line["dialog"] == entry.dialogId && _line["line"] == entry.index;
        if (page) {
            _line["pages"].push_back(text);
        } else {
            Flush();
            _line = Describe(entry, speakers, text, curr);
        }
        said = true;
        story::DialogController::DoSayAsync(entry, speakers, text, last, curr);
    }
    // Prints the line said last, if one waits.
    void Flush() {
        // The last page of a dialog has no page after it to cause its cut, so Flush does it. When
        // DoSayAsync has just cut the page, this call finds the count equal and leaves it alone.
        CutPage();
        if (!_line.contains("dialog")) return;
        _line["text"] = _line["pages"].back();
        sink(_line);
        _line = nlohmann::ordered_json::object();
    }
    // A page was started and wants its tap.
    bool said = false;
    story::DialogPanelController* panel = nullptr;

private:
    void CutPage() {
        // _cut equals the number of pages once the last one is cut. With one page started it is 0;
        // when page two comes, page one is cut and _cut becomes 1; Flush then sees 2 pages against
        // 1 and cuts page two. Without this check a shortened page would be measured again.
        if (!_line.contains("pages") || _line["pages"].empty() || _cut == _line["pages"].size()) return;
        _cut = _line["pages"].size();
        auto& page = _line["pages"].back();
        const std::string full = page.get<std::string>();
        const std::u16string text = engine::Utf8ToUtf16(full);
        // Without a panel the count is 0 and the page becomes empty, so panel must be set before
        // the first line. Negative counts also give an empty page, and counts past the end keep
        // the whole page.
        const auto shown = static_cast<size_t>(std::max(0, panel ? panel->recalculateText(full) : 0));
        page = engine::Utf16ToUtf8(text.substr(0, std::min(shown, text.size())));
    }
    nlohmann::ordered_json Describe(const story::DialogEntry& entry,
                                    const std::vector<story::DialogViewNpcPosition>& speakers,
                                    const std::string& text, story::DialogPositionNpcMap& curr) {
        // A new line begins with one uncut page. A count of 1 left over from the line before would
        // make that page pass as cut already.
        _cut = 0;
        const story::DialogEntryData& row = *entry.data;
        std::map<int32_t, std::string> names;
        // Unpaired ids or names at the end of the longer list are ignored. The first name for an
        // id stays, so speakers take precedence over listeners.
        for (size_t i = 0; i < row.speakerIdList.size() && i < row.speakerNameList.size(); ++i)
            names.emplace(row.speakerIdList[i], row.speakerNameList[i]);
        for (size_t i = 0; i < row.listenerIdList.size() && i < row.listenerNameList.size(); ++i)
            names.emplace(row.listenerIdList[i], row.listenerNameList[i]);
        const std::string speaker = story::DialogController::RawSpeakerName(row, speakers);
        nlohmann::ordered_json positions = nlohmann::ordered_json::array();
        for (auto p : speakers) positions.push_back(DialogScreenPositionName(p));
        nlohmann::ordered_json stage = nlohmann::ordered_json::object();
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t id = curr.Get(static_cast<story::DialogViewNpcPosition>(p));
            // Empty places are left out of stage; an occupied place whose id has no name in the
            // row appears with an empty string.
            if (id == 0) continue;
            auto it = names.find(id);
            stage[DialogScreenPositionName(static_cast<story::DialogViewNpcPosition>(p))] =
                it == names.end() ? "" : it->second;
        }
        return {{"dialog", entry.dialogId}, {"line", entry.index},  {"speaker", speaker},
                {"speakers", positions},    {"stage", stage},       {"text", ""},
                {"pages", nlohmann::ordered_json::array({text})},   {"style", row.dialogBoxStyle}};
    }
    nlohmann::ordered_json _line = nlohmann::ordered_json::object();
    // How many pages of the line are cut already.
    size_t _cut = 0;
};

StoryDialogScreen::StoryDialogScreen(story::DialogModule& module, LineSink sink) : _module(module), _sink(std::move(sink)) {
    // Flushes after each line, so a program reading the output through a pipe gets it at once.
    if (!_sink) _sink = [](const nlohmann::ordered_json& line) { std::cout << line.dump() << "\n" << std::flush; };
    _root = engine::GameObject::Create("DialogView");
    _controller = _root->AddComponent<Controller>();
    _controller->sink = _sink;
    _panel = _root->AddComponent<story::DialogPanelController>();
    _panel->textObj = engine::GameObject::Create("Text");
    _panel->textObj->transform()->SetParent(_root->transform(), false);
    // Two lines of about thirty characters in the headless font.
    _panel->textObj->AddComponent<engine::RectTransform>()->sizeDelta = kDialogScreenTextBox;
    _panel->storyText = _panel->textObj->AddComponent<engine::Text>();
    _panel->storyText->fontSize = kDialogScreenFontSize;
    _ani = _panel->textObj->AddComponent<story::TextAni>();
    _ani->Awake();
    _panel->playSoundEffect = [](int32_t) {};
    _panel->Init();
    _controller->dialogPanelController = _panel;
    _controller->panel = _panel;
    _controller->playSoundEffect = [](int32_t) {};
    // The observer captures this, so the screen must stay at its address until the destructor
    // unregisters it.
    if (auto* bus = Core::Event::EventManager::Instance())
        _hideObserver = bus->RegisterObserver(Core::Event::GameEventDef::HideDialog, [this](Core::Event::GameEvent& e) {
            story::DialogBlock* block = _module.DialogBlockEntry();
            if (e.Data().empty() || !block) return;  // the stop's close
            // Sends the last line before the dialog_finish line, so the sink gets them in the
            // order they happened.
            _controller->Flush();
            const int32_t dialog = block->count() ? block->entry(0).dialogId : 0;
            _sink(nlohmann::ordered_json({{"step", "dialog_finish"}, {"dialog", dialog}}));
            _finished = true;
        });
}

StoryDialogScreen::~StoryDialogScreen() {
    // Unregistering comes first, since the observer uses the controller that goes with the root.
    // An id of 0 means none was registered.
    if (_hideObserver)
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_hideObserver);
    engine::Object::DestroyImmediate(_root);
}

void StoryDialogScreen::Step(float dt) {
    _controller->Step(dt);
    _panel->Step(dt);
    _ani->Step(dt);
}

bool StoryDialogScreen::waiting() const {
    return _controller->said && !_controller->busy() && _panel->ChangeState() == 3;
}

void StoryDialogScreen::Tap() {
    // Cleared first, so that a page started during the click can set it again. The cut is left to
    // the next DoSayAsync or Flush.
    _controller->said = false;
    _controller->onNextClick();
}

// Reading the flag also clears it, so a dialog's end is reported once. Two ends between two calls
// would count as one.
bool StoryDialogScreen::TakeFinished() { return std::exchange(_finished, false); }

story::DialogController* StoryDialogScreen::controller() const { return _controller; }
