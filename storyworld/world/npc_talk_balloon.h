#pragma once
// A story character's balloon requests as application events: show (1005),
// hide (1006), pause (1007) and resume (1008). The balloons themselves belong
// to the events' observers; every event is delivered at once. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/vector.h"

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

namespace storyworld {

// The balloon kinds an event's first item names; empty means every balloon.
struct BalloonKind {
    static constexpr std::string_view BalloonText = "BalloonText";
    static constexpr std::string_view BalloonExpression = "BalloonExpression";
    static constexpr std::string_view BalloonEllipsis = "BalloonEllipsis";
};

class NPCTalkBalloon {
public:
    virtual ~NPCTalkBalloon() = default;

    // The character's root, set by its controller.
    engine::Transform* root = nullptr;

    // Screen offset of thought and expression balloons.
    virtual engine::Vector2 spriteBalloonOffset() const { return {60, 160}; }

    void homeNpcTalk(int32_t npcID, const std::string& sentence, float duration, bool showLeft, float offset_x,
                     float offset_y, bool isQuit, bool isShock);
    void homeNpcThink(std::shared_ptr<const engine::Sprite> sprite, float duration, bool isQuit);
    void homeNpcExpression(const std::string& expressionName, float duration, bool isShowBalloon, bool isQuit);
    void talkEllipsis(float duration, bool isQuit);
    void homeNpcPauseBalloon();
    void homeNpcResumeBalloon();
    void quickDestroyNpcBalloon();
};

}  // namespace storyworld
