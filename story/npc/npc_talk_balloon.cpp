/*
 * Packs each balloon request into one event and fires it on the event manager's bus. The methods
 * with a quit flag use it to pick between the show and the hide id; a shared helper then takes an
 * event, fills it in argument order and sends it. No balloon state is kept here, so a hide has to
 * carry the root again.
 */
#include "story/npc/npc_talk_balloon.h"

#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"

namespace story {
namespace {

template <class... A>
void FireBalloonEvent(uint32_t id, A&&... data) {
    auto* bus = Core::Event::EventManager::Instance();
    // Without an event manager the request is dropped silently.
    if (!bus) return;
    auto e = bus->getGameEvent();
    e->ID(id);
    e->AddData(std::forward<A>(data)...);
    bus->fireEvent(e);
}

}  // namespace

void NPCTalkBalloon::homeNpcTalk(int32_t npcID, const std::string& sentence, float duration, bool showLeft, float offset_x,
                                 float offset_y, bool isQuit, bool isShock) {
    // The text goes through the user data manager on a hide too, since both ids send the same
    // payload.
    const std::string text = UserDataManager::Instance().SetPlayerName(sentence);
    FireBalloonEvent(isQuit ? HideBalloon : ShowBalloon, std::string(BalloonText), root, duration,
                     engine::Vector2(offset_x, offset_y), npcID, text, showLeft, isShock);
}

void NPCTalkBalloon::homeNpcThink(const std::string& sprite, float duration, bool isQuit) {
    // Shares its kind with homeNpcExpression; the last item is fixed to false here.
    FireBalloonEvent(isQuit ? HideBalloon : ShowBalloon, std::string(BalloonExpression), root, duration, spriteBalloonOffset(),
                     sprite, false);
}

void NPCTalkBalloon::homeNpcExpression(const std::string& expressionName, float duration, bool isShowBalloon, bool isQuit) {
    FireBalloonEvent(isQuit ? HideBalloon : ShowBalloon, std::string(BalloonExpression), root, duration, spriteBalloonOffset(),
                     expressionName, isShowBalloon);
}

void NPCTalkBalloon::talkEllipsis(float duration, bool isQuit) {
    // A hide needs no duration or offset, so it stops after the root.
    if (isQuit)
        FireBalloonEvent(HideBalloon, std::string(BalloonEllipsis), root);
    else
        FireBalloonEvent(ShowBalloon, std::string(BalloonEllipsis), root, duration, engine::Vector2(0, 0));
}

// Pause and resume carry no root, so the event names no character.
void NPCTalkBalloon::homeNpcPauseBalloon() { FireBalloonEvent(PauseBalloon); }
void NPCTalkBalloon::homeNpcResumeBalloon() { FireBalloonEvent(ResumeBalloon); }
void NPCTalkBalloon::quickDestroyNpcBalloon() { FireBalloonEvent(HideBalloon, std::string(), root); }

}  // namespace story
