/*
 * Builds a debug panel in code and runs it: a dropdown picks one of several sub-panels, and each
 * sub-panel changes or shows some state of the running game. Build creates the object tree first.
 * The components then find their controls, either by child path or through fields Build has set,
 * and hook up listeners. The sub-panels hold little state of their own: they read the frame rates,
 * the level number and the overlay flags when enabled, and write changes back from clicks. Child
 * names and child order matter, since path lookups and dropdown indexes depend on them.
 */
#include "qa/test_game_debug.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/logic_time.h"
#include "match3/view/view_clip_action.h"
#include "qa/collection_income_logic_debug.h"
#include "qa/test_game.h"

namespace Core::QA {

namespace {

// Accepts a string only if all of it is one decimal int. "-5" gives -5, while "12x", " 12", "+12",
// an empty string and a number too large for int all give nullopt, so callers can keep their old
// value.
std::optional<int> readInt(const std::string& s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Returns null when no child lies at the path, so a caller has to test the result before adding a
// listener.
template <class T>
T* componentAt(engine::GameObject* root, std::string_view path) {
    engine::Transform* t = root->transform()->Find(path);
    return t != nullptr ? t->gameObject()->GetComponent<T>() : nullptr;
}

engine::GameObject* child(engine::GameObject* parent, std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name));
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

}  // namespace

void TestGameDebug::Awake() { gameObject()->SetActive(false); }

// Turns the children into dropdown entries. If no dropdown is found it returns before touching any
// panel, leaving childs empty and no listener added.
void TestGameDebug::Start() {
    engine::Transform* self = gameObject()->transform();
    engine::GameObject* holder = engine::GameObject::Find("dropdown");
    if (holder == nullptr) {
        if (engine::Transform* t = self->Find("dropdown")) holder = t->gameObject();
    }
    if (holder == nullptr || (dropdown = holder->GetComponent<engine::Dropdown>()) == nullptr) return;
    dropdown->ClearOptions();
    // This must come before the loop, which stops one short of the last child: a dropdown that is
    // a child of this object is thereby kept out of its own list of panels.
    holder->transform()->SetAsLastSibling();
    std::vector<std::string> names;
    for (int i = 0; i + 1 < self->childCount(); ++i) {
        engine::GameObject* panel = self->GetChild(i)->gameObject();
        childs.push_back(panel);
        names.push_back(panel->name());
        panel->SetActive(false);
    }
    // Added after the panel names, so its index equals childs.size(). With the four panels from
    // Build, they take 0 to 3 and "close" takes 4, which OnSelect treats as out of range.
    names.push_back("close");
    dropdown->AddOptions(names);
    dropdown->onValueChanged.AddListener([this](int i) { OnSelect(i); });
    if (!childs.empty()) childs.front()->SetActive(true);
}

// An index outside childs hides the whole object and leaves the panels as they were, so the last
// one chosen is still the active one when the object is shown again.
void TestGameDebug::OnSelect(int index) {
    if (index < 0 || index >= static_cast<int>(childs.size())) {
        gameObject()->SetActive(false);
        return;
    }
    for (engine::GameObject* panel : childs) panel->SetActive(false);
    childs[static_cast<size_t>(index)]->SetActive(true);
}

TestGameDebug* TestGameDebug::Build(engine::GameObject* parent) {
    engine::GameObject* root = child(parent, "TestGameDebug");
    auto input = [](engine::GameObject* at, std::string name) {
        return child(at, std::move(name))->AddComponent<engine::InputField>();
    };
    auto button = [](engine::GameObject* at, std::string name) {
        return child(at, std::move(name))->AddComponent<engine::Button>();
    };

    engine::GameObject* frame = child(root, "Frame");
    auto* frameView = frame->AddComponent<TestGameDebugFrame>();
    // These fields are assigned directly, unlike in the other panels, which look their controls up
    // by path.
    frameView->button = button(frame, "button");
    frameView->input = input(frame, "input");
    frameView->input_2 = input(frame, "input_2");
    frameView->show = child(frame, "show")->AddComponent<engine::Text>();

    engine::GameObject* levels = child(root, "LevelChange");
    engine::GameObject* levelsCenter = child(levels, "Center");
    button(levelsCenter, "btn_Last");
    button(levelsCenter, "btn_Next");
    // Added only once the buttons exist, because its Awake looks them up by path. The two panels
    // below follow the same order.
    levels->AddComponent<TestGameDebugLevelChange>();

    engine::GameObject* helper = child(root, "LogHelper");
    engine::GameObject* helperCenter = child(helper, "Center");
    button(helperCenter, "btn_getCmd");
    input(helperCenter, "input_log");
    input(helperCenter, "input_print");
    helper->AddComponent<TestGameDebugLogHelper>();

    // The overlay stays with the scene, drawing while the panel is hidden.
    if (parent->GetComponent<CollectionIncomeLogicDebug>() == nullptr) parent->AddComponent<CollectionIncomeLogicDebug>();
    engine::GameObject* plane = child(root, "PlaneDebug");
    engine::GameObject* planeBg = child(child(plane, "Center"), "Bg");
    for (const char* name : {"toggle_show", "toggle_calc", "toggle_showMode"})
        child(planeBg, name)->AddComponent<engine::Toggle>();
    plane->AddComponent<TestGameDebugPlaneDebug>();

    child(root, "dropdown")->AddComponent<engine::Dropdown>();
    // The dropdown is created as the last child and this component is added after the whole tree
    // is in place, so Start finds every panel. The order of the panels above is also their order
    // in the dropdown.
    return root->AddComponent<TestGameDebug>();
}

void TestGameDebugFrame::Start() {
    if (button == nullptr) return;
    // The two inputs are applied independently: text that readInt rejects leaves its own rate
    // unchanged and doesn't stop the other from being set.
    button->onClick.AddListener([this] {
        if (input != nullptr)
            if (auto v = readInt(input->text())) LogicTime::TimeToFrameRate.store(*v, std::memory_order_relaxed);
        if (input_2 != nullptr)
            if (auto v = readInt(input_2->text())) LogicTime::LogicFrameRate = *v;
    });
}

// Without a running game logic the inputs keep whatever text they had. Otherwise they show the
// rates now in force, dropping edits that were never applied.
void TestGameDebugFrame::OnEnable() {
    TestGame* game = TestGame::Instance();
    if (game == nullptr || game->GetGameLogic() == nullptr) return;
    if (input != nullptr) input->SetText(std::to_string(LogicTime::TimeToFrameRate.load(std::memory_order_relaxed)));
    if (input_2 != nullptr) input_2->SetText(std::to_string(LogicTime::LogicFrameRate));
}

std::string TestGameDebugFrame::ShowText(const GameLogic* logic) {
    if (logic == nullptr) return {};
    const float time = ViewClipActionManager::Instance().debugTime;
    char seconds[32];
    // to_chars writes the shortest digits that read back as the same float, so 1.5f prints as
    // "1.5" where std::to_string would give "1.500000". 32 chars are ample for that, and the end
    // pointer is needed because no terminator is written.
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, time).ptr;
    return "time = " + std::string(seconds, end) + "\nframe = " + std::to_string(logic->debugFrames) +
           "\ntimeTofram = " + std::to_string(LogicTime::TimeToFrame(time));
}

void TestGameDebugFrame::Update() {
    if (show == nullptr) return;
    TestGame* game = TestGame::Instance();
    // With no game or no logic ShowText returns an empty string, which clears the text instead of
    // leaving old numbers up.
    show->SetText(ShowText(game != nullptr ? game->GetGameLogic() : nullptr));
}

void TestGameDebugLevelChange::Awake() {
    btn_Last = componentAt<engine::Button>(gameObject(), "Center/btn_Last");
    btn_Next = componentAt<engine::Button>(gameObject(), "Center/btn_Next");
    if (btn_Last != nullptr) btn_Last->onClick.AddListener([this] { Last(); });
    if (btn_Next != nullptr) btn_Next->onClick.AddListener([this] { Next(); });
}

void TestGameDebugLevelChange::OnEnable() {
    // Taken from the game only here. Between enables, Last and Next count from this stored value,
    // so repeated clicks keep stepping without asking the game again.
    if (TestGame* game = TestGame::Instance()) level = game->LevelId();
}

void TestGameDebugLevelChange::Last() {
    // Level 1 is the floor: from 1 this gives max(0, 1) = 1, and Go still sends the order, asking
    // for level 1 again.
    level = std::max(level - 1, 1);
    Go();
}

void TestGameDebugLevelChange::Next() {
    level = std::max(level + 1, 1);
    Go();
}

void TestGameDebugLevelChange::Go() {
    LevelOrder order = LevelOrder::object();
    order["level"] = level;
    // A changeLevel callback, if set, takes the order in place of the game. With neither, nothing
    // is sent, though level has already moved.
    if (changeLevel) {
        changeLevel(order);
    } else if (TestGame* game = TestGame::Instance()) {
        game->ChangeLevel(order);
    }
}

// Cuts the operation log out of a report and puts "recovery " before it. Returns an empty string
// if the key, a known opening character or the end mark is missing.
std::string TestGameDebugLogHelper::CommandFromLog(const std::string& log) {
    // The log is quoted in older reports ("operlog":"...","condition") and a
    // JSON object in this robot's own ("operlog":{...},"condition").
    static const std::string kKey = "\"operlog\":";
    const size_t key = log.find(kKey);
    if (key == std::string::npos) return {};
    size_t from = key + kKey.size();
    size_t end = std::string::npos;
    if (from < log.size() && log[from] == '"') {
        // Steps past the opening quote so that neither quote is copied. For
        // "operlog":"abc","condition" the key is 10 characters long, so from goes from 10 to 11,
        // end is 14 and the result is recovery abc.
        ++from;
        end = log.find("\",\"c", from);
    } else if (from < log.size() && log[from] == '{') {
        // The mark starts at the comma after the object, so both braces are kept:
        // "operlog":{"a":1},"condition" gives recovery {"a":1}.
        end = log.find(",\"c", from);
    }
    if (end == std::string::npos) return {};
    std::string cmd = "recovery ";
    // Carriage returns are dropped, while line feeds and everything else are copied as they are.
    for (size_t i = from; i < end; ++i)
        if (log[i] != '\r') cmd += log[i];
    return cmd;
}

void TestGameDebugLogHelper::Awake() {
    btn_getCmd = componentAt<engine::Button>(gameObject(), "Center/btn_getCmd");
    input_log = componentAt<engine::InputField>(gameObject(), "Center/input_log");
    input_print = componentAt<engine::InputField>(gameObject(), "Center/input_print");
    if (btn_getCmd == nullptr) return;
    btn_getCmd->onClick.AddListener([this] {
        if (input_log == nullptr || input_print == nullptr) return;
        const std::string cmd = CommandFromLog(input_log->text());
        // A paste without an operation log leaves the last order in place.
        if (!cmd.empty()) input_print->SetText(cmd);
    });
}

void TestGameDebugPlaneDebug::Awake() {
    toggle_show = componentAt<engine::Toggle>(gameObject(), "Center/Bg/toggle_show");
    toggle_calc = componentAt<engine::Toggle>(gameObject(), "Center/Bg/toggle_calc");
    toggle_showMode = componentAt<engine::Toggle>(gameObject(), "Center/Bg/toggle_showMode");
    // Looks for an overlay already in the scene before adding one here. Build puts one on the
    // parent before it creates this panel, so both then work on the same flags.
    collectionIncomeLogicDebug = engine::FindObjectOfType<CollectionIncomeLogicDebug>(true);
    if (collectionIncomeLogicDebug == nullptr)
        collectionIncomeLogicDebug = gameObject()->AddComponent<CollectionIncomeLogicDebug>();
    overlay_ = collectionIncomeLogicDebug;
    // One helper serves all three toggles by taking the flag as a pointer to member. The listener
    // holds a copy of the overlay_ handle and asks it for the object on every change, doing
    // nothing if it yields null.
    auto bind = [overlay = overlay_](engine::Toggle* toggle, bool CollectionIncomeLogicDebug::*flag) {
        if (toggle == nullptr) return;
        toggle->onValueChanged.AddListener([overlay, flag](bool on) {
            if (CollectionIncomeLogicDebug* o = overlay.get()) o->*flag = on;
        });
    };
    bind(toggle_show, &CollectionIncomeLogicDebug::openGui);
    bind(toggle_calc, &CollectionIncomeLogicDebug::enableIncome);
    bind(toggle_showMode, &CollectionIncomeLogicDebug::showIncomeCouple);
}

// The overlay's flags are the source of truth, so the toggles are set from them each time the
// panel is enabled.
void TestGameDebugPlaneDebug::OnEnable() {
    CollectionIncomeLogicDebug* overlay = overlay_.get();
    if (overlay == nullptr) return;
    if (toggle_show != nullptr) toggle_show->SetIsOn(overlay->openGui);
    if (toggle_calc != nullptr) toggle_calc->SetIsOn(overlay->enableIncome);
    if (toggle_showMode != nullptr) toggle_showMode->SetIsOn(overlay->showIncomeCouple);
}

}  // namespace Core::QA
