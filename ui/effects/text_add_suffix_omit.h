#pragma once
// Cuts a text that does not fit its rectangle (its width, 116 high) and adds
// an ellipsis; acts only when called.

#include <memory>

#include "engine/component.h"
#include "engine/text_generator.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

enum class showOmit : int32_t { None = 0 };

class TextAddSuffixOmit : public engine::Component {
public:
    showOmit omitState = showOmit::None;
    // True when it shortened the text.
    bool AddSuffixOmit();

protected:
    void Awake() override;

private:
    engine::RectTransform* m_Tra = nullptr;
    engine::Text* m_text = nullptr;
    std::unique_ptr<engine::TextGenerator> textGenerator;
};
