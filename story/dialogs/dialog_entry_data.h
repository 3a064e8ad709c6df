#pragma once
// The resolved form of one dialog line: what the dialog module makes of a
// table row once per content module, shared by every block that plays it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {
class Sprite;
}

namespace story {

// One animation step on a picture object and the step that follows it.
class DialogAnimData {
public:
    std::string name;
    std::string anim;
    bool loop = false;
    std::shared_ptr<DialogAnimData> nextData;
};

// One picture object of a line and where it goes.
class DialogPicObjData {
public:
    std::string name;
    std::string namePath;
    std::string pic;
    std::string picPath;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 rotation{0, 0, 0};
    float size = 0;
    bool hasBackGround = false;
};

class DialogEntryData {
public:
    std::vector<int32_t> dialogImage;
    std::vector<int32_t> enterAnim;
    std::vector<int32_t> leaveAnim;
    std::vector<int32_t> speakerIdList;
    std::vector<int32_t> listenerIdList;
    int32_t dialogBoxStyle = 0;
    std::string language;
    std::vector<std::string> speakerNameList;
    std::vector<std::string> listenerNameList;
    std::vector<std::string> speakerNamePathList;
    std::vector<std::string> listenerNamePathList;
    std::vector<std::string> speakerPathList;
    std::vector<std::string> listenerPathList;
    std::vector<int32_t> highlightedList;
    std::string expressionName;
    engine::Vector2 expressionBubblePosition{0, 0};
    std::vector<std::shared_ptr<engine::Sprite>> speakerIconList;
    std::vector<std::shared_ptr<engine::Sprite>> listenerIconList;
    std::vector<int32_t> popTasks;
    std::vector<std::shared_ptr<DialogAnimData>> enterAnimData;
    std::vector<std::shared_ptr<DialogAnimData>> leaveAnimData;
    std::vector<DialogPicObjData> picObjData;

    int32_t postTaskCount() const { return static_cast<int32_t>(popTasks.size()); }
};

using DialogEntryList = std::vector<std::shared_ptr<DialogEntryData>>;

}  // namespace story
