/*
 * Runs the settings panel for local robot orders: it finds its widgets by name, fills item counts
 * from presets and hands repeat, speed and counts to callers. Awake wires the buttons and the
 * dropdown; Start applies the saved hidden state and picks the frame from which Update hooks the
 * game's order input. From then on the end of an edit shows or hides the settings by the order's
 * text. Widgets that are not found stay null and are skipped.
 */
#include "qa/test_robot_local_set_view.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui_controls.h"
#include "qa/test_game.h"
#include "qa/test_game_config.h"
#include "qa/test_local_console.h"

namespace Core::QA {

namespace {

engine::GameObject* childNamed(engine::Transform* t, std::string_view path) {
    engine::Transform* c = t != nullptr ? t->Find(path) : nullptr;
    return c != nullptr ? c->gameObject() : nullptr;
}

template <class T>
T* componentOf(engine::GameObject* go) {
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}

// Matches in any letter case and anywhere in the text. The lambda takes unsigned char because
// tolower is undefined for negative values other than EOF.
bool containsLocal(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.find("local") != std::string::npos;
}

void show(engine::GameObject* go, bool on) {
    if (go != nullptr) go->SetActive(on);
}

}  // namespace

void TestRobotLocalSetView::Awake() {
    I = this;
    engine::Transform* self = gameObject()->transform();
    engine::Transform* parent = self->parent();
    _dropdown = componentOf<engine::Dropdown>(childNamed(self, "Dropdown"));
    _speed = componentOf<engine::InputField>(childNamed(self, "Speed"));
    _repeat = componentOf<engine::InputField>(childNamed(self, "Repeat"));
    _items = childNamed(self, "items");
    _set = childNamed(self, "Set");
    _useNewFlag = componentOf<engine::Button>(childNamed(self, "Set/UseNewFlag"));
    _showOrHideBtn = componentOf<engine::Button>(childNamed(self, "ShowOrHideBtn"));
    RobotTest = childNamed(parent, "RobotTest");
    CameraAudioOff = childNamed(parent, "CameraAudioOff");
    levelBg = childNamed(parent, "levelBg");
    InputField = childNamed(parent, "InputField");
    StartServerTest = childNamed(parent, "StartServerTest");
    if (_showOrHideBtn != nullptr)
        _showOrHideBtn->onClick.AddListener([this] {
            // isHide still holds the state before the click, so it doubles as the wanted
            // visibility: true means hidden now, so show, then store false.
            const bool isHide = TestGameConfig::Config.isHide;
            ShowOrHide(isHide);
            ShowOrHideThis(isHide);
            TestGameConfig::Config.isHide = !isHide;
            TestGameConfig::Save();
        });
    if (_dropdown != nullptr) _dropdown->onValueChanged.AddListener([this](int i) { OnSelectItemCof(i); });
    if (_useNewFlag != nullptr) _useNewFlag->onClick.AddListener([this] { UseNewFlag(); });
    CofProgress();
}

void TestRobotLocalSetView::Start() {
    if (TestGameConfig::Config.isHide) ShowOrHide(false);
    // The wait lets other end-of-edit listeners be added first, as the view's own reads the text
    // they leave. With Start in frame 10, the first Update in frame 12 or later sets the hook.
    serverHookFrame_ = engine::Time::frameCount() + 2;
}

void TestRobotLocalSetView::Update() {
    if (serverHookFrame_ < 0 || engine::Time::frameCount() < serverHookFrame_) return;
    // Cleared before the checks, so the hook is tried once; without a game or an input it is not
    // tried again.
    serverHookFrame_ = -1;
    TestGame* game = TestGame::Instance();
    if (game == nullptr || game->serverInput == nullptr) return;
    ShowOrHideThis(false);
    // The input may outlive this view; the weak handle then fails to lock and the listener does
    // nothing.
    std::weak_ptr<TestRobotLocalSetView*> weak = self_;
    engine::InputField* input = game->serverInput;
    // The input's text once every end-of-edit listener ran: a short order
    // the scene spells out counts as what it became.
    input->onEndEdit.AddListener([weak, input](const std::string&) {
        if (auto view = weak.lock()) (*view)->ShowOrHideThis(containsLocal(input->text()));
    });
}

void TestRobotLocalSetView::UseNewFlag() {
    const bool wasOn = TestGame::useNewFlag;
    TestGame::SetUseNewFlag(!wasOn);
    if (TestLocalConsole* console = TestLocalConsole::I) console->LogTop(wasOn ? "Use Old" : "Use New");
}

void TestRobotLocalSetView::OnDestroy() {
    if (I == this) I = nullptr;
}

// Leading digits count, so "12x" gives 12. Empty text, text that does not start with a number and
// a number too big for int32_t give 0; a minus sign is accepted.
int32_t TestRobotLocalSetView::GetRepeat() const {
    if (_repeat == nullptr || _repeat->text().empty()) return 0;
    const std::string& s = _repeat->text();
    int32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

// The default of 1 is for a missing or empty field only; strtof gives 0 for text that does not
// start with a number.
float TestRobotLocalSetView::GetSpeed() const {
    if (_speed == nullptr || _speed->text().empty()) return 1;
    return std::strtof(_speed->text().c_str(), nullptr);
}

std::vector<std::pair<std::string, std::string>> TestRobotLocalSetView::GetItemToKV() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [type, field] : maping)
        if (field != nullptr && !field->text().empty())
            out.emplace_back(std::to_string(static_cast<int32_t>(type)), field->text());
    return out;
}

void TestRobotLocalSetView::CofProgress() {
    if (_dropdown != nullptr) {
        // "None" takes index 0, so option i stands for cof[i - 1].
        std::vector<std::string> names{"None"};
        for (const itemCof& c : cof) names.push_back(c.name);
        _dropdown->ClearOptions();
        _dropdown->AddOptions(names);
    }
    maping.clear();
    for (const itemToolCof& t : toolCof)
        if (t.input != nullptr)
            if (auto* field = t.input->GetComponentInChildren<engine::InputField>(true)) maping[t.type] = field;
}

void TestRobotLocalSetView::OnSelectItemCof(int index) {
    // Index 0, the "None" entry, leaves the fields as they are.
    if (index < 1 || index > static_cast<int>(cof.size())) return;
    SetCofToItemCount(cof[static_cast<size_t>(index - 1)].tools);
}

// Reads entries of the form id$count separated by bars. "3$5|x$2|7$1" puts 5 in the field of tool
// 3 and 1 in that of tool 7, if they have one, and skips the middle entry because its id is not a
// number. Fields the preset does not name keep their text.
void TestRobotLocalSetView::SetCofToItemCount(const std::string& tools) {
    size_t start = 0;
    while (start <= tools.size()) {
        size_t bar = tools.find('|', start);
        if (bar == std::string::npos) bar = tools.size();
        const std::string entry = tools.substr(start, bar - start);
        start = bar + 1;
        const size_t dollar = entry.find('$');
        if (entry.empty() || dollar == std::string::npos || entry.find('$', dollar + 1) != std::string::npos) continue;
        int32_t id = 0;
        const char* b = entry.data();
        const auto r = std::from_chars(b, b + dollar, id);
        // The whole part before the dollar must be the number, so "3a$5" is dropped.
        if (r.ec != std::errc() || r.ptr != b + dollar) continue;
        auto it = maping.find(static_cast<ToolType>(id));
        if (it != maping.end() && it->second != nullptr) it->second->SetText(entry.substr(dollar + 1));
    }
}

void TestRobotLocalSetView::ShowOrHide(bool isShow) {
    for (engine::GameObject* go : {RobotTest, CameraAudioOff, levelBg, InputField, StartServerTest}) show(go, isShow);
}

// A request to show is granted only while the order text contains "local"; hiding has no
// condition. The show-or-hide button is not touched here, so it stays there to bring the settings
// back.
void TestRobotLocalSetView::ShowOrHideThis(bool isShow) {
    // The test scene's order input; a panel outside the scene asks its sibling.
    TestGame* game = TestGame::Instance();
    engine::InputField* server =
        game != nullptr && game->serverInput != nullptr ? game->serverInput : componentOf<engine::InputField>(InputField);
    const bool on = isShow && server != nullptr && containsLocal(server->text());
    show(_items, on);
    show(_set, on);
    if (_dropdown != nullptr) show(_dropdown->gameObject(), on);
    if (TestLocalConsole* console = TestLocalConsole::I) show(console->gameObject(), on);
}

}  // namespace Core::QA
