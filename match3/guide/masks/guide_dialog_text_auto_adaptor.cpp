/*
 * Fits a dialog to its text. updateWidth has getWidth search for a width that shows every
 * character, applies it to the text, and sizes background and parent from it. It also mirrors the
 * text's alignment to suit the current language.
 */
#include "match3/guide/masks/guide_dialog_text_auto_adaptor.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace Core {

namespace {
engine::RectTransform* RectOf(const engine::Component* c) {
    return c != nullptr ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

float GuideDialogTextAutoAdaptor::getInitWidth() const {
    // Lines below 1 count as 1, which avoids dividing by zero. A preferred width of 500 over 3
    // lines gives 167.
    const float perLine = std::ceil(text->preferredWidth() / static_cast<float>(std::max(lines, 1)));
    return std::max(textMinWidth, perLine);
}

bool GuideDialogTextAutoAdaptor::isWidthOK(float width) const {
    const engine::RectTransform* rect = RectOf(text);
    const float height = rect != nullptr ? rect->sizeDelta.y : 0.0f;
    return text->VisibleCharacters(width, height) >= text->Length();
}

float GuideDialogTextAutoAdaptor::getWidth() const {
    const float start = getInitWidth();
    float width = start;
    // Tries the start width and 20 steps beyond it; the 21st step is returned without a check,
    // which bounds the search.
    for (int i = 0; i < 21; ++i) {
        if (isWidthOK(width)) return width;
        width += tryStep;
    }
    return start + 21 * tryStep;
}

void GuideDialogTextAutoAdaptor::updateWidth() {
    if (text == nullptr) return;
    const float width = getWidth();
    if (engine::RectTransform* rect = RectOf(text)) rect->sizeDelta.x = width;
    setArabicText();
    // Keeps the margin of the minimum layout: with minimums 300 and 260, a text width of 400 gives
    // 440.
    if (engine::RectTransform* rect = RectOf(bg)) rect->sizeDelta.x = width + (bgMinWidth - textMinWidth);
    if (parentRect != nullptr) parentRect->sizeDelta.x = width + (parentMinWidth - textMinWidth);
}

void GuideDialogTextAutoAdaptor::setArabicText() {
    if (text == nullptr) return;
    using A = engine::TextAnchor;
    const bool arabic = currentLanguage && currentLanguage() == LanguageAR;
    // A reference, so the assignments below change the text itself. Centred anchors match no
    // branch and stay.
    A& a = text->alignment;
    if (arabic) {
        if (a == A::UpperLeft) a = A::UpperRight;
        else if (a == A::MiddleLeft) a = A::MiddleRight;
        else if (a == A::LowerLeft) a = A::LowerRight;
    } else {
        if (a == A::UpperRight) a = A::UpperLeft;
        else if (a == A::MiddleRight) a = A::MiddleLeft;
        else if (a == A::LowerRight) a = A::LowerLeft;
    }
}

}  // namespace Core
