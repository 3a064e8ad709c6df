/*
 * Uncovers a laid-out text one line after another by moving the left edge of a cover over each
 * line. A start places the text, resets the covers and leaves the line count to the next Step,
 * which sets the total time and moves state from 0 to 1; further Steps advance the covers until
 * state is 2. Awake has to run first, because the cover code works on the transforms it collects
 * in _rts, index for index with lines.
 */
#include "story/dialogs/text_ani.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/arabic_line_fixer.h"
#include "ui/localisation/language_manager.h"

namespace story {

void TextAni::Awake() {
    target = gameObject()->GetComponent<engine::Text>();
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) _width = std::fabs(rt->size().x);
    _rts.clear();
    // A missing cover keeps a null entry, so that index i means the same line in both lists.
    // Covers added to lines later are not seen until this runs again.
    for (engine::GameObject* line : lines) _rts.push_back(line ? line->GetComponent<engine::RectTransform>() : nullptr);
}

void TextAni::SetLineMask(float hight, float spacing) {
    if (target) target->lineSpacing = spacing;
    for (size_t i = 0; i < _rts.size(); ++i) {
        engine::RectTransform* rt = _rts[i];
        if (!rt) continue;
        // Against the parent's top edge, i lines down.
        rt->anchorMin.y = 1;
        rt->anchorMax.y = 1;
        rt->pivot.y = 1;
        rt->sizeDelta.y = hight;
        // With the pivot on the top edge, the offset is a whole number of line heights: at 40, the
        // third cover sits at -80.
        rt->anchoredPosition.y = -static_cast<float>(i) * hight;
    }
    // Kept so that Test can lay out again with the values last used.
    testH = hight;
    testS = spacing;
}

void TextAni::SetLineMask(Localisation::Language lg) {
    using L = Localisation::Language;
    if (lg == L::TH)
        SetLineMask(44, 0.9f);
    else if (lg == L::HI)
        SetLineMask(46, 0.9f);
    else
        SetLineMask(40, 1.2f);
}

void TextAni::StartAniAsync(const std::string& text) {
    auto manager = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    // Without a language manager the layout falls back to the English one.
    SetLineMask(manager ? manager->language : Localisation::Language::EN);
    StartAniAsync1(text, manager.get());
}

void TextAni::StartAniAsync1(const std::string& text, const Localisation::LanguageManager* languageManager) {
    // Hides the whole text until the next Step has counted its lines.
    if (mask) mask->SetActive(true);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]) lines[i]->SetActive(true);
        SetCoverLeft(i, 0);
    }
    std::string shown = text;
    if (languageManager && languageManager->IsEastLanguage() && shown.find(' ') != std::string::npos) {
        std::string nbsp;
        nbsp.reserve(shown.size() + shown.size() / 2);
        // A no-break space keeps the line from wrapping there. Going byte by byte is fine in
        // UTF-8, where a space byte never occurs inside a longer character.
        for (char c : shown) nbsp += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
        shown = std::move(nbsp);
    }
    const bool arabic = languageManager && languageManager->language == Localisation::Language::AR;
    if (target) {
        target->SetText(shown);
        // Runs for every language, not just Arabic, so an anchor left on the right side is turned
        // back to the left.
        target->alignment = engine::MirrorTextAnchor(target->alignment, arabic);
        if (arabic) {
            auto* rt = target->gameObject()->GetComponent<engine::RectTransform>();
            const float width = rt ? rt->size().x : 0.0f;
            // Shaping comes before line breaking, since the joined letter forms decide how much
            // fits into the width.
            target->SetText(ui::FixArabicLines(Localisation::ShapeArabic(target->text), width,
                                               target->GetGenerationSettings({width, 0})));
        }
    }
    curTime = 0;
    if (gameObject() == nullptr) return;
    gameObject()->SetActive(true);
    for (engine::GameObject* line : lines)
        if (line) line->transform()->SetLocalScale({1, 1, 1});
    // The lines are counted a frame later, once the text is laid out.
    _layoutPending = true;
    state = 0;
}

void TextAni::Update() { Step(engine::Time::deltaTime()); }

void TextAni::Step(float dt) {
    if (_layoutPending) {
        // This frame's dt is not counted, so the reveal starts from zero. An empty text gets no
        // lines and a total time of 0, and the following Step ends it.
        _layoutPending = false;
        _lineCount = target && !target->text.empty() ? static_cast<int32_t>(target->lines().size()) : 0;
        totalTime = lineTime * static_cast<float>(_lineCount);
        if (mask) mask->SetActive(false);
        state = 1;
        return;
    }
    if (state != 1) return;
    curTime += dt;
    if (curTime >= totalTime) {
        const size_t shown = std::min(lines.size(), static_cast<size_t>(_lineCount));
        for (size_t i = 0; i < shown; ++i) HideCover(i);
        // Goes over all covers, including spare ones below the last line of the text.
        for (size_t i = 0; i < lines.size(); ++i) {
            HideCover(i);
            SetCoverLeft(i, _width);
        }
        state = 2;
        return;
    }
    // With lineTime 1, a width of 200 and curTime 1.5, k is 1: cover 0 is hidden and the left edge
    // of cover 1 stands at 100.
    const size_t k = static_cast<size_t>(std::floor(curTime / lineTime));
    if (k < lines.size()) {
        for (size_t i = 0; i < k; ++i) HideCover(i);
        SetCoverLeft(k, _width * (curTime - lineTime * static_cast<float>(k)) / lineTime);
    }
}

void TextAni::Kill(bool complete) {
    // Dropping the pending layout keeps a start that was just made from going on in the next Step.
    _layoutPending = false;
    for (size_t i = 0; i < lines.size(); ++i) HideCover(i);
    state = complete ? 2 : 0;
}

void TextAni::Test() {
    SetLineMask(testH, testS);
    StartAniAsync1(target ? target->text : std::string(),
                   Global::Singleton::GetInstance<Localisation::LanguageManager>().get());
}

void TextAni::HideCover(size_t i) {
    if (i >= lines.size() || lines[i] == nullptr) {
        ZBDebug::LogErrorFormat("TextAni - rts[{0}]空了", {static_cast<int64_t>(i)});
        return;
    }
    lines[i]->SetActive(false);
}

void TextAni::SetCoverLeft(size_t i, float left) {
    if (i >= _rts.size() || _rts[i] == nullptr) return;
    engine::RectTransform* rt = _rts[i];
    const engine::Vector2 min = rt->offsetMin();
    // Only x changes; the bottom edge is passed back as it was, so the cover keeps its height.
    rt->SetOffsetMin({left, min.y});
}

}  // namespace story
