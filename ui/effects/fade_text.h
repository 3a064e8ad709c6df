#pragma once
// Fades a text in after a delay: FadeText tweens the text's alpha and those
// of its shadow and outline effects; FadeTextTmp the alpha of the object's
// canvas group. Both run once per start.

#include <memory>

#include "engine/color.h"
#include "engine/component.h"

namespace engine {
class Text;
class Shadow;
}  // namespace engine
namespace Core {
class MyOutline;
}

class FadeText : public engine::Component {
public:
    float delay = 0;
    float duration = 0.5f;

protected:
    void Start() override;

private:
    void Step(float value);
    engine::Text* text_ = nullptr;
    engine::Shadow* shadow_ = nullptr;
    Core::MyOutline* outline_ = nullptr;
    engine::Color color_{};
};

class FadeTextTmp : public engine::Component {
public:
    float delay = 0;
    float duration = 0.5f;

protected:
    void Start() override;
};
