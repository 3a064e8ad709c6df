#pragma once
// The test scene's debug panel (Tab shows and hides it) and its sub-panels:
// a drop-down picks one; its last option "close" hides the panel.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "qa/test_game_robot.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace Core::QA {

class CollectionIncomeLogicDebug;

class TestGameDebug : public engine::Component {
public:
    engine::Dropdown* dropdown = nullptr;
    std::vector<engine::GameObject*> childs;

    // The panel with its sub-panels and the drop-down under the names they look up, below parent.
    static TestGameDebug* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnSelect(int index);
};

// Logic rates: a click applies the two inputs that read as integers; the
// text shows the view's clip time against the logic's frames every frame.
class TestGameDebugFrame : public engine::Component {
public:
    engine::Button* button = nullptr;
    engine::InputField* input = nullptr;    // time-to-frame rate
    engine::InputField* input_2 = nullptr;  // logic frame rate
    engine::Text* show = nullptr;

    // What show reads: empty without a level.
    static std::string ShowText(const GameLogic* logic);

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

class TestGameDebugLevelChange : public engine::Component {
public:
    engine::Button* btn_Last = nullptr;
    engine::Button* btn_Next = nullptr;
    int32_t level = 0;
    // Where the level order goes; unset: the live test scene's ChangeLevel.
    std::function<void(const LevelOrder&)> changeLevel;

    void Last();
    void Next();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Go();
};

// Turns a pasted error report's "data" document into a replay order.
class TestGameDebugLogHelper : public engine::Component {
public:
    engine::Button* btn_getCmd = nullptr;
    engine::InputField* input_log = nullptr;
    engine::InputField* input_print = nullptr;

    // "recovery " + the report's operation log (quoted or an object); empty when there is none.
    static std::string CommandFromLog(const std::string& log);

protected:
    void Awake() override;
};

// The cell-income overlay's three switches.
class TestGameDebugPlaneDebug : public engine::Component {
public:
    engine::Toggle* toggle_show = nullptr;      // the overlay open
    engine::Toggle* toggle_calc = nullptr;      // a fresh calculation with each look
    engine::Toggle* toggle_showMode = nullptr;  // paired incomes instead of incomes
    CollectionIncomeLogicDebug* collectionIncomeLogicDebug = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    // An overlay found in the scene may go first.
    engine::ObjectRef<CollectionIncomeLogicDebug> overlay_;
};

}  // namespace Core::QA
