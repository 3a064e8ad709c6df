#pragma once
// Reveals a dialog text line by line: each laid-out line lies under a cover
// whose left edge moves right over lineTime, so the line shows from left to
// right; a tap may finish the reveal at once. Also applies the language's
// line layout, no-break spaces for the eastern languages and right-to-left
// lines for Arabic. Sits on the text object, next to its Text. Nothing is
// allocated per frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "ui/localisation/language.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Localisation {
class LanguageManager;
}

namespace story {

class TextAni : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // Lays the covers out for the current language, then starts the text.
    void StartAniAsync(const std::string& text);
    // Puts the text in place; the reveal starts a frame later, once it is laid out.
    void StartAniAsync1(const std::string& text, const Localisation::LanguageManager* languageManager);
    void SetLineMask(float hight, float spacing);
    void SetLineMask(Localisation::Language lg);
    void Kill(bool complete);
    void Test();
    // One frame of dt seconds (Update passes the frame's time step).
    void Step(float dt);

    int32_t state = 0;
    engine::Text* target = nullptr;
    std::vector<engine::GameObject*> lines;
    float lineTime = 1;
    engine::GameObject* mask = nullptr;
    float curTime = 0;
    int32_t _lineCount = 0;
    float totalTime = 0;
    float _width = 0;
    std::vector<engine::RectTransform*> _rts;
    float testH = 40;
    float testS = 1.2f;

private:
    void HideCover(size_t i);
    void SetCoverLeft(size_t i, float left);
    bool _layoutPending = false;
};

}  // namespace story
