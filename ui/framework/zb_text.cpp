/*
 * Shows localised text and fits it to its box. ZBText takes font, size and string from the
 * language manager, passes the string through SetTextInternal for language-specific treatment, and
 * runs SetText again when the language or a font changes. Text set directly turns the text id off,
 * so such a refresh does not replace it. TextExt finds the place of an inline image when its
 * vertices become dirty and moves the image there when the mesh is built. ZBResizeText widens a
 * text over successive frames while lines begin or end with unsuitable characters.
 */
#include "ui/framework/zb_text.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/arabic_line_fixer.h"
#include "ui/framework/text_regex.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_manager.h"

using Lang = Localisation::Language;

namespace {

// The result can be null, so callers test it before use.
std::shared_ptr<Localisation::LanguageManager> Manager() {
    return Global::Singleton::GetInstance<Localisation::LanguageManager>();
}

// Replaces unit for unit, so the length and all indexes stay the same; the engine then has no
// ordinary space at which to wrap.
std::u16string NoBreak(std::u16string t) {
    std::replace(t.begin(), t.end(), u' ', ZBText::noBreakingSpace);
    return t;
}

}  // namespace

engine::Text* ZBText::_text() {
    // Adds a Text when the object has none, so a caller must expect null when there is no game
    // object.
    if (!__text && gameObject()) {
        __text = GetComponent<engine::Text>();
        if (!__text) __text = gameObject()->AddComponent<engine::Text>();
    }
    return __text;
}

void ZBText::Awake() {
    engine::Text* t = _text();
    // Saved before SetText, which may swap the font. UpdateFont returns to this one when the
    // current font id is 0.
    _font = t->font;
    rectTransform_ = GetComponent<engine::RectTransform>();
    // Kept as the box in which SetTextWithEllipsis measures.
    if (rectTransform_) initialSize = rectTransform_->size();
    SetText();
    auto* events = Core::Event::EventManager::Instance();
    // Both observers capture this, so OnDestroyHook has to unregister them before the component
    // goes away.
    _changeFontHandles[0] = events->RegisterObserver(UITextLanguage, [this](Core::Event::GameEvent&) { SetText(); });
    _changeFontHandles[1] =
        events->RegisterObserver(FontLoaded, [this](Core::Event::GameEvent& e) { OnFontLoaded(e.Data()); });
}

void ZBText::OnDestroyHook() {
    auto* events = Core::Event::EventManager::Instance();
    for (uint32_t& id : _changeFontHandles) {
        events->UnRegisterObserver(id);
        id = 0;
    }
    _isDestroyed = true;
}

void ZBText::OnFontLoaded(const std::vector<std::any>& data) {
    if (HasAtt(curZBTextAtt, ZBTextAtt::FixedFont)) return;
    if (!data.empty()) {
        // The pointer form of any_cast gives null for any type other than int32_t, and such an
        // event is ignored. An id of 99 is ignored too, 100 refreshes the text, and an event
        // without data refreshes it as well.
        const int32_t* id = std::any_cast<int32_t>(&data.front());
        if (!id || *id < 100) return;
    }
    SetText();
}

void ZBText::UpdateFont() {
    if (HasAtt(curZBTextAtt, ZBTextAtt::FixedFont)) return;
    engine::Text* t = _text();
    auto m = Manager();
    if (!t || !m) return;
    std::shared_ptr<const engine::Font> font = t->font;
    if (m->CurrentFontId() != 0)
        font = m->CurrentFont();
    else if (_font)
        font = _font;
    // Marks the text dirty only on a real change, which spares a rebuild on each refresh.
    if (font != t->font) {
        t->font = font;
        t->SetAllDirty();
    }
}

// Walks the whole subtree, going on below objects that have no ZBText themselves.
void ZBText::UpdateFont(engine::GameObject* go) {
    if (!go) return;
    if (auto* z = go->GetComponent<ZBText>()) z->UpdateFont();
    for (engine::Transform* ch : go->transform()->children()) UpdateFont(ch->gameObject());
}

void ZBText::SetText() {
    engine::Text* t = _text();
    auto m = Manager();
    if (!t || !m) return;
    const Lang L = m->language;
    // Font and size are settled before the string, because FixArabic works with the generation
    // settings of the text as they are at that moment.
    UpdateFont();
    if (_useFontSizeLevel) {
        int32_t size = 0;
        if (m->GetFontSize(_fontSizeLevel, L, size) && size != t->fontSize) {
            t->fontSize = size;
            t->SetAllDirty();
        }
    }
    if (_useTextID && textID != 0) {
        // Runs after UpdateFont, so the font tied to this text id takes precedence over the
        // general one. FixedFont blocks both.
        if (!HasAtt(curZBTextAtt, ZBTextAtt::FixedFont)) m->SetFont(m->getUIFontId(textID), t);
        std::string s;
        // An empty value means the plain string. With Translate the value goes into the manager's
        // own lookup; otherwise it is formatted into the string here.
        if (value.empty()) {
            s = m->getUIText(textID);
        } else if (HasAtt(curZBTextAtt, ZBTextAtt::Translate)) {
            s = m->getUIText(textID, {value});
        } else {
            s = Localisation::FormatText(m->getUIText(textID), {value}, std::to_string(textID));
        }
        SetTextInternal(s);
        // UseAR selects the Arabic path whatever the language is. FixedAlign is consulted only on
        // the other path.
        if (L == Lang::AR || HasAtt(curZBTextAtt, ZBTextAtt::UseAR)) {
            t->alignment = engine::MirrorTextAnchor(t->alignment, true);
            FixArabic();
        } else if (!HasAtt(curZBTextAtt, ZBTextAtt::FixedAlign)) {
            t->alignment = engine::MirrorTextAnchor(t->alignment, false);
        }
    } else if (HasAtt(curZBTextAtt, ZBTextAtt::UseAR) && defText_.empty()) {
        // Keeping the original text also marks the shaping as done: once defText_ is filled, later
        // refreshes skip this branch and do not shape shaped text again.
        defText_ = t->text;
        SetTextInternal(Localisation::ShapeArabic(t->text));
    }
    if (ZBDebug::EnableLog) {
        const engine::Vector2 size = rectTransform_ ? rectTransform_->size() : engine::Vector2{};
        std::string line = "ZBText size - preferredSize: ";
        line.append(std::to_string(t->preferredWidth())).append("-").append(std::to_string(t->preferredHeight()));
        line.append(" rect: ").append(std::to_string(size.x)).append("-").append(std::to_string(size.y));
        ZBDebug::Log(line);
    }
}

// Reads the text already set and writes it back with its lines rearranged for the rect's width, so
// the string must be in place first. Without a rect the width is 0.
void ZBText::FixArabic() {
    engine::Text* t = _text();
    const float width = rectTransform_ ? rectTransform_->size().x : 0.0f;
    t->SetText(ui::FixArabicLines(t->text, width, t->GetGenerationSettings({width, 0})));
}

void ZBText::SetTextInternal(const std::string& s) {
    engine::Text* t = _text();
    auto m = Manager();
    if (!t) return;
    t->SetText(s);
    // With no manager the language counts as EN, which leaves the string as given.
    const Lang L = m ? m->language : Lang::EN;
    if (L == Lang::SC || L == Lang::TC) {
        t->SetText(engine::Utf16ToUtf8(NoBreak(engine::Utf8ToUtf16(s))));
    } else if (L == Lang::AR) {
        // Shaping comes before the line fix, so the lines are worked out on the characters that
        // will be displayed.
        if (HasAtt(curZBTextAtt, ZBTextAtt::Translate)) t->SetText(Localisation::ShapeArabic(t->text));
        FixArabic();
    }
}

std::string ZBText::text() {
    engine::Text* t = _text();
    return t ? t->text : std::string();
}

void ZBText::text(const std::string& v) {
    _useTextID = false;
    SetTextInternal(v);
}

void ZBText::textFromID(int id) {
    textID = id;
    // Set before the null checks, so even if nothing can be shown now, the next SetText resolves
    // the id.
    _useTextID = true;
    auto m = Manager();
    if (auto* t = _text(); t && m) t->SetText(m->getUIText(id));
}

void ZBText::SetTextFromID(int id, const std::vector<std::string>& args) {
    textID = id;
    _useTextID = true;
    auto m = Manager();
    engine::Text* t = _text();
    if (!t || !m) return;
    std::string s = m->getUIText(id);
    // Each pass replaces one numbered holder: "{0} of {1}" with "3" and "5" becomes "3 of {1}" and
    // then "3 of 5". Holders without an argument stay in the text.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string holder = "{";
        holder.append(std::to_string(i)).push_back('}');
        s = Localisation::ReplaceAll(std::move(s), holder, args[i]);
    }
    t->SetText(s);
}

// Measures the text in the box, cuts as many characters from the end as the ellipsis needs, and
// shows the rest through SetTextInternal. Text that fits is shown without an ellipsis.
void ZBText::SetTextWithEllipsis(const std::string& input, float fixedWidth) {
    engine::Text* t = _text();
    auto m = Manager();
    if (!t) return;
    if (input.empty()) {
        t->SetText("");
        return;
    }
    // Drops all attribute flags of this component, and they stay dropped for later refreshes too.
    curZBTextAtt = ZBTextAtt::Default;
    std::u16string units = NoBreak(engine::Utf8ToUtf16(input));
    // Arabic is shaped before measuring, since the joined forms can differ in width from the plain
    // letters.
    if (m && m->language == Lang::AR) units = engine::Utf8ToUtf16(Localisation::ShapeArabic(engine::Utf16ToUtf8(units)));
    // A given width replaces the stored one and stays in force for later calls; 0 keeps the stored
    // width.
    if (fixedWidth != 0) initialSize.x = fixedWidth;
    engine::TextGenerationSettings s = t->GetGenerationSettings(initialSize);
    s.scaleFactor = 1.0f;
    engine::TextGenerator g;
    g.PopulateUtf16(units, s);
    // Counted in UTF-16 units, like units itself, so the two can be compared. Equal numbers mean
    // that nothing was cut off.
    const int n = g.characterCountVisible();
    if (n >= 0 && n < static_cast<int>(units.size())) {
        engine::TextGenerator dots;
        dots.Populate(replaceChar, s);
        // Holds the width still to be freed, at first the full width of the ellipsis.
        float w = 0;
        for (const auto& c : dots.characters()) w += c.charWidth;
        const auto& chars = g.characters();
        auto widthAt = [&](int i) { return i >= 0 && i < static_cast<int>(chars.size()) ? chars[static_cast<size_t>(i)].charWidth : 0.0f; };
        if (g.lineCount() == 1) {
            float used = 0;
            for (int i = 0; i <= n; ++i) used += widthAt(i);
            // On a single line the space left over counts in favour of the ellipsis. With a box of
            // 95, nine visible characters of width 10, a hidden one of width 0 and an ellipsis of
            // 14, w is 14 - 5 = 9; removing one character covers it, and eight are kept.
            w -= initialSize.x - used;
        }
        int removals = 0;
        for (int i = n; i > 0 && w > 0; --i) {
            const float cw = widthAt(i);
            // Characters without width free no space, so they do not count as removals.
            if (cw > 0) {
                ++removals;
                w -= cw;
            }
        }
        int keep = std::max(0, n - removals);
        // Never split a surrogate pair: the cut moves before it.
        if (keep > 0 && keep <= static_cast<int>(units.size()) && units[static_cast<size_t>(keep - 1)] >= 0xD800 &&
            units[static_cast<size_t>(keep - 1)] <= 0xDBFF)
            --keep;
        units = units.substr(0, static_cast<size_t>(keep)) + engine::Utf8ToUtf16(replaceChar);
    }
    _useTextID = false;
    SetTextInternal(engine::Utf16ToUtf8(units));
}

int ZBText::fontSize() {
    engine::Text* t = _text();
    return t ? t->fontSize : 0;
}

void ZBText::fontSize(int size) {
    if (auto* t = _text()) {
        t->fontSize = size;
        t->SetAllDirty();
    }
}

engine::Color ZBText::color() {
    engine::Text* t = _text();
    return t ? t->color : engine::Color::white();
}

void ZBText::color(engine::Color c) {
    if (auto* t = _text()) {
        t->color = c;
        // A colour does not change the layout, so only the vertices are rebuilt, whereas a new
        // font size marks everything dirty.
        t->SetVerticesDirty();
    }
}

void ZBText::Gradient(float timer) {
    if (!gameObject()) return;
    // The object is activated first, so the fade to full opacity runs on a visible text.
    gameObject()->SetActive(true);
    if (auto* t = _text()) engine::DOFade(t, 1.0f, timer);
}

void ZBText::DescribeUI(nlohmann::json& node) const {
    node["textID"] = textID;
    node["useTextID"] = _useTextID;
}

// Observer ids, saved font and measured size are left out, because the copy obtains its own in
// Awake. With copied ids, destroying one text would unregister the observers of the other.
std::unique_ptr<engine::Component> ZBText::CloneComponent() const {
    auto c = std::make_unique<ZBText>();
    CopyBaseTo(*c);
    c->index = index;
    c->str = str;
    c->value = value;
    c->textID = textID;
    c->curZBTextAtt = curZBTextAtt;
    c->_useTextID = _useTextID;
    c->_useFontSizeLevel = _useFontSizeLevel;
    c->_fontSizeLevel = _fontSizeLevel;
    return c;
}

// TextExt

namespace {
// The code below relies on the group order: 1 is the name, 2 the size, 3 the width and 4 the
// vertical offset. A trailing percent sign is accepted, but stof stops before it, so "50%" reads
// as 50.
const std::u16string QuadRegex =
    u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?) deltay=(-?\\d*\\.?\\d+%?) />";
const std::u16string AllTagRegex = u"<(.+?)>";
const std::u16string AllTextRegex = u">([^<>])*<";
}  // namespace

void TextExt::SetVerticesDirty() {
    engine::Text::SetVerticesDirty();
    _imgVertIdx.clear();
    _imgInfoDic.clear();
    // The child is searched for by name only once. It is renamed after the quad further down, so
    // the kept pointer is what finds it from then on.
    if (!go && gameObject())
        for (engine::Transform* ch : transform()->children())
            if (ch->gameObject()->name() == "Image") {
                go = ch->gameObject();
                break;
            }
    if (!go) return;
    const std::u16string t = engine::Utf8ToUtf16(text);
    const auto texts = ui::FindAll(AllTextRegex, t, true);
    const auto tags = ui::FindAll(AllTagRegex, t, true);
    for (const ui::TextMatch& q : ui::FindAll(QuadRegex, t, true)) {
        int i = q.start;
        // Counts the spaces in the text runs before the quad, which are taken off because they get
        // no vertices in this reckoning.
        int s = 0;
        for (const ui::TextMatch& m : texts) {
            if (m.start >= i) break;
            s += static_cast<int>(std::count(m.groups[0].begin(), m.groups[0].end(), u' '));
        }
        // Takes off the length of the tags before the quad, since they are not drawn. Earlier quad
        // tags are not taken off.
        for (const ui::TextMatch& m : tags)
            if (m.start < q.start && m.groups[0].find(u"quad") == std::u16string::npos) i -= m.end - m.start;
        // Each drawn character has four vertices, and + 3 picks the last. For "<b>a b</b>" before
        // the quad, i is 10 - 7 = 3 and s is 1, so the quad is character 2 and the index is 2 * 4
        // + 3 = 11.
        _imgVertIdx.push_back((i - s) * 4 + 3);
        const float size = std::stof(engine::Utf16ToUtf8(q.groups[2]));
        if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->sizeDelta = {size, size};
        if (auto* img = go->GetComponent<engine::Image>()) img->SetEnabled(true);
        // The name doubles as the key by which OnPopulateMesh finds the vertical offset.
        go->SetName(engine::Utf16ToUtf8(q.groups[1]));
        _imgInfoDic[q.groups[1]] = std::stof(engine::Utf16ToUtf8(q.groups[4]));
    }
}

void TextExt::OnPopulateMesh(engine::VertexHelper& vh) {
    // The base class fills the vertices first; the indexes collected earlier refer to its output.
    engine::Text::OnPopulateMesh(vh);
    if (!go) return;
    auto& v = vh.mutableVertices();
    const auto it = _imgInfoDic.find(engine::Utf8ToUtf16(go->name()));
    const float offset = it != _imgInfoDic.end() ? it->second : 0.0f;
    for (int a : _imgVertIdx) {
        // The mesh can hold fewer vertices than the text suggests, so an index outside it is
        // skipped.
        if (a < 3 || a >= static_cast<int>(v.size())) continue;
        const engine::Vector3 p = v[static_cast<size_t>(a)].position;
        const auto* rt = go->GetComponent<engine::RectTransform>();
        const float w = rt ? rt->sizeDelta.x : 0.0f;
        go->transform()->SetLocalPosition({w * 0.5f + p.x, p.y + offset, 0});
        const engine::Vector3 corner = v[static_cast<size_t>(a - 3)].position;
        // Pulls the other three corners onto the first one. The character then has no area and
        // draws nothing beneath the image.
        for (int k = 0; k < 3; ++k) v[static_cast<size_t>(a - k)].position = corner;
    }
    // The indexes serve one mesh build; SetVerticesDirty collects them anew for the next.
    _imgVertIdx.clear();
}

// The image pointer is not copied, as it would lead to the child of the source object.
std::unique_ptr<engine::Component> TextExt::CloneComponent() const {
    auto c = std::make_unique<TextExt>();
    c->text = text;
    c->font = font;
    c->fontSize = fontSize;
    c->alignment = alignment;
    c->color = color;
    return c;
}

// ZBResizeText

engine::RectTransform* ZBResizeText::Target() {
    // A layout group's rect, when assigned, is resized in place of the text's own.
    if (layoutGroupRectTransform) return layoutGroupRectTransform;
    return _text ? _text->GetComponent<engine::RectTransform>() : nullptr;
}

void ZBResizeText::Awake() { _extentV2 = {extentLength, 0}; }

void ZBResizeText::OnEnable() {
    _text = GetComponent<engine::Text>();
    if (!_text) return;
    // The callback captures this, so OnDisable has to unregister it. It starts a check only when
    // none is running.
    _dirtyCallback = _text->RegisterDirtyLayoutCallback([this] {
        _needResize = true;
        if (!_running) StartCheck();
    });
    // Remembers the size before any widening, for OnDisable to restore.
    if (auto* rt = Target()) _originV2 = rt->sizeDelta;
    StartCheck();
}

void ZBResizeText::OnDisable() {
    _running = false;
    // Unregistered before the size is put back, so that change cannot start another check through
    // the callback.
    if (_text) _text->UnregisterDirtyCallback(_dirtyCallback);
    _dirtyCallback = 0;
    if (auto* rt = Target()) rt->sizeDelta = _originV2;
}

void ZBResizeText::StartCheck() { _running = _needResize; }

void ZBResizeText::LateUpdate() {
    if (!_running || !_text) return;
    Examine();
    // Examines once per frame and goes on while a resize is still wanted, which lets the layout
    // take up the new width between passes.
    if (!_needResize) _running = false;
}

bool ZBResizeText::Examine() {
    const std::u16string t = engine::Utf8ToUtf16(_text->text);
    // A copy of the lines, so the widening below does not shift the positions during this pass.
    const std::vector<engine::UILineInfo> lines = _text->lines();
    bool grew = false;
    // Begins with the second line, because the start of the first does not depend on the wrapping.
    for (size_t k = 1; k < lines.size(); ++k) {
        const int start = lines[k].startCharIdx;
        if (start < 0 || start >= static_cast<int>(t.size())) {
            Debug::Log("ZBResizeText: a line starts outside the text");
            continue;
        }
        const char16_t c = t[static_cast<size_t>(start)];
        const bool punct = u_ispunct(c) && _exceptCharacter.find(c) == std::u16string::npos;
        // The "<" needs its own test: Unicode classes it as a symbol, so u_ispunct is false for
        // it.
        if (punct || c == u'<') {
            _needResize = true;
        } else if (start >= 2) {
            const char16_t p = t[static_cast<size_t>(start - 1)];
            // An opening quote or "<" just before the break would be left hanging at the end of
            // the previous line.
            _needResize = p == u'\u2018' || p == u'\u201C' || p == u'<';
        } else {
            _needResize = false;
        }
        if (_needResize) {
            if (auto* rt = Target()) {
                // Each such line widens the target once, so two of them in one pass add the extent
                // twice.
                rt->sizeDelta = {rt->sizeDelta.x + _extentV2.x, rt->sizeDelta.y + _extentV2.y};
                _text->SetLayoutDirty();
            }
            grew = true;
        }
    }
    return grew;
}
