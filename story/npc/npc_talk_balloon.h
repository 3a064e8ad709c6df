#pragma once
// A character's balloons as events: the balloon scripts observing them draw,
// pause and remove the balloons. Every event goes out at once.

#include <cstdint>
#include <string>

#include "engine/transform.h"
#include "engine/vector.h"

namespace story {

class NPCTalkBalloon {
public:
    static constexpr uint32_t ShowBalloon = 1005, HideBalloon = 1006, PauseBalloon = 1007, ResumeBalloon = 1008;
    // The balloon kinds, as the first item of a show or hide event.
    static constexpr const char* BalloonText = "BalloonText";
    static constexpr const char* BalloonExpression = "BalloonExpression";
    static constexpr const char* BalloonEllipsis = "BalloonEllipsis";

    virtual ~NPCTalkBalloon() = default;
    virtual engine::Vector2 spriteBalloonOffset() const { return {60, 160}; }

    void homeNpcTalk(int32_t npcID, const std::string& sentence, float duration, bool showLeft, float offset_x,
                     float offset_y, bool isQuit, bool isShock);
    void homeNpcThink(const std::string& sprite, float duration, bool isQuit);
    void homeNpcExpression(const std::string& expressionName, float duration, bool isShowBalloon, bool isQuit);
    void talkEllipsis(float duration, bool isQuit);
    void homeNpcPauseBalloon();
    void homeNpcResumeBalloon();
    void quickDestroyNpcBalloon();

    engine::Transform* root = nullptr;
};

}  // namespace story
