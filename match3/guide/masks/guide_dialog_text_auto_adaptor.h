#pragma once
// Widens a guide dialog's text box (with its background and panel) in steps
// until the whole text fits in the wanted number of lines, and mirrors the
// alignment for right-to-left text.

#include <functional>

#include "engine/component.h"
#include "engine/ui_graphics.h"

namespace Core {

class GuideDialogTextAutoAdaptor : public engine::Component {
public:
    static constexpr int LanguageAR = 15;
    // The current interface language (the UI subsystem installs it).
    static inline std::function<int()> currentLanguage;

    engine::Text* text = nullptr;
    engine::Image* bg = nullptr;
    engine::RectTransform* parentRect = nullptr;
    int lines = 3;
    float textMinWidth = 340;
    float bgMinWidth = 420;
    float parentMinWidth = 560;
    float tryStep = 20;

    void updateWidth();
    void setParentRect(engine::RectTransform* parent) {
        if (parent != nullptr) parentRect = parent;
    }
    void setArabicText();
    float getInitWidth() const;
    bool isWidthOK(float width) const;
    float getWidth() const;
};

}  // namespace Core
