/*
 * Lays the text out with a generator of its own to count the visible characters, then cuts the
 * text after the last one. Awake must have run, since it creates that generator.
 */
#include "ui/effects/text_add_suffix_omit.h"

#include "engine/game_object.h"
#include "engine/ui_graphics.h"

void TextAddSuffixOmit::Awake() {
    m_text = GetComponent<engine::Text>();
    m_Tra = GetComponent<engine::RectTransform>();
    textGenerator = std::make_unique<engine::TextGenerator>();
}

bool TextAddSuffixOmit::AddSuffixOmit() {
    if (!m_text) return false;
    const float width = m_Tra ? m_Tra->size().x : 0.0f;
    const std::u16string units = engine::Utf8ToUtf16(m_text->text);
    textGenerator->PopulateUtf16(units, m_text->GetGenerationSettings({width, 116}));
    int visible = textGenerator->characterCountVisible();
    // With one visible character or none the text is left alone, an empty one included.
    if (visible <= 1) return false;
    if (visible >= static_cast<int>(units.size())) {
        m_text->SetText(m_text->text);
        return false;
    }
    // Never split a surrogate pair: the cut moves before it.
    if (units[static_cast<size_t>(visible - 1)] >= 0xD800 && units[static_cast<size_t>(visible - 1)] <= 0xDBFF) --visible;
    std::u16string cut = units.substr(0, static_cast<size_t>(visible));
    // None is the state that appends the ellipsis; any other value only cuts.
    if (omitState == showOmit::None) cut += u'\u2026';
    m_text->SetText(engine::Utf16ToUtf8(cut));
    return true;
}
