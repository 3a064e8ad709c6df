#pragma once
// The test scene's settings panel for a local robot run: how often, how fast
// and with which start boosters, the boosters picked from named presets
// ("id$count|id$count").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "match3/bus/message_structs.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
}  // namespace engine

namespace Core::QA {

class TestRobotLocalSetView : public engine::Component {
public:
    struct itemCof {
        std::string name;
        std::string tools;
    };
    struct itemToolCof {
        ToolType type = ToolType::None;
        engine::GameObject* input = nullptr;
    };

    static inline TestRobotLocalSetView* I = nullptr;
    // A panel freed without its destroy step (a scene reset) must not stay the one the robot asks.
    ~TestRobotLocalSetView() override {
        if (I == this) I = nullptr;
    }

    engine::Dropdown* _dropdown = nullptr;
    engine::InputField* _speed = nullptr;
    engine::InputField* _repeat = nullptr;
    engine::GameObject* _items = nullptr;
    engine::GameObject* _set = nullptr;
    engine::Button* _useNewFlag = nullptr;
    engine::Button* _showOrHideBtn = nullptr;
    std::map<ToolType, engine::InputField*> maping;
    // Set up in the scene before the panel wakes.
    std::vector<itemCof> cof;
    std::vector<itemToolCof> toolCof;
    engine::GameObject* RobotTest = nullptr;
    engine::GameObject* CameraAudioOff = nullptr;
    engine::GameObject* levelBg = nullptr;
    engine::GameObject* InputField = nullptr;
    engine::GameObject* StartServerTest = nullptr;

    int32_t GetRepeat() const;
    float GetSpeed() const;
    // Booster id (decimal) -> count text, in booster order, for the fields that hold something.
    std::vector<std::pair<std::string, std::string>> GetItemToKV() const;
    void OnSelectItemCof(int index);
    void SetCofToItemCount(const std::string& tools);
    void CofProgress();
    void ShowOrHide(bool isShow);
    void ShowOrHideThis(bool isShow);
    // Flips the test scene's new-flag rules and says which ones are on now.
    void UseNewFlag();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The scene's server input is wired after the panel starts: it is looked
    // for two frames later, then followed at every end of editing.
    int serverHookFrame_ = -1;
    // Lets the input's listener outlive the panel harmlessly.
    std::shared_ptr<TestRobotLocalSetView*> self_ = std::make_shared<TestRobotLocalSetView*>(this);
};

}  // namespace Core::QA
