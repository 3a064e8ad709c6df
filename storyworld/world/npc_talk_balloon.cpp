/*
 * Turns a character's balloon requests into application events and fires them on the event bus at
 * once. Each request picks the event id, then packs its items in a fixed order that observers read
 * by position: kind, root, duration and offset first, followed by what that kind needs.
 */
#include "storyworld/world/npc_talk_balloon.h"

#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"

namespace storyworld {

namespace {

using Core::Event::GameEventDef;

// The items go in with the types given here, and observers must cast to exactly these. That is why
// callers turn the kind's string_view into a std::string.
template <class... A>
void BalloonFire(uint32_t id, A&&... items) {
    Core::Event::EventManager* bus = Core::Event::EventManager::Instance();
    std::shared_ptr<Core::Event::GameEvent> e = bus->getGameEvent();
    e->ID(id);
    e->AddData(std::forward<A>(items)...);
    bus->fireEvent(e);
}

// Hiding sends the same item list as showing; the id alone tells them apart.
uint32_t BalloonShowOrHide(bool isQuit) { return isQuit ? GameEventDef::HideBalloon : GameEventDef::ShowBalloon; }

}  // namespace

void NPCTalkBalloon::homeNpcTalk(int32_t npcID, const std::string& sentence, float duration, bool showLeft, float offset_x,
                                 float offset_y, bool isQuit, bool isShock) {
    // Placeholders are filled now, so observers get the final text.
    std::string text = UserDataManager::Instance().SetPlayerName(sentence);
    BalloonFire(BalloonShowOrHide(isQuit), std::string(BalloonKind::BalloonText), root, duration,
                engine::Vector2(offset_x, offset_y), npcID, std::move(text), showLeft, isShock);
}

void NPCTalkBalloon::homeNpcThink(std::shared_ptr<const engine::Sprite> sprite, float duration, bool isQuit) {
    // The last item sits where homeNpcExpression puts isShowBalloon; item 4 is a sprite here and a
    // name there.
    BalloonFire(BalloonShowOrHide(isQuit), std::string(BalloonKind::BalloonExpression), root, duration,
                spriteBalloonOffset(), std::move(sprite), false);
}

void NPCTalkBalloon::homeNpcExpression(const std::string& expressionName, float duration, bool isShowBalloon, bool isQuit) {
    BalloonFire(BalloonShowOrHide(isQuit), std::string(BalloonKind::BalloonExpression), root, duration,
                spriteBalloonOffset(), expressionName, isShowBalloon);
}

void NPCTalkBalloon::talkEllipsis(float duration, bool isQuit) {
    // Hiding an ellipsis needs the kind and the root alone, so duration is ignored.
    if (isQuit) {
        BalloonFire(GameEventDef::HideBalloon, std::string(BalloonKind::BalloonEllipsis), root);
        return;
    }
    BalloonFire(GameEventDef::ShowBalloon, std::string(BalloonKind::BalloonEllipsis), root, duration, engine::Vector2(0, 0));
}

void NPCTalkBalloon::homeNpcPauseBalloon() { BalloonFire(GameEventDef::PauseBalloon); }

void NPCTalkBalloon::homeNpcResumeBalloon() { BalloonFire(GameEventDef::ResumeBalloon); }

// An empty kind asks for every balloon of this root.
void NPCTalkBalloon::quickDestroyNpcBalloon() { BalloonFire(GameEventDef::HideBalloon, std::string(), root); }

}  // namespace storyworld
