/*
 * Splits link markup into the text to draw and a list of links, then turns each link's vertices
 * into boxes that taps are tested against. A text change rebuilds the output and the vertex
 * ranges, mesh building fills in the boxes from those ranges, and a click refreshes the mesh
 * before it searches them. The ranges rest on four vertices for each visible character, so the
 * counting text must drop exactly what the mesh does not draw.
 */
#include "ui/effects/hyperlink_text.h"

#include <cmath>

#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "ui/framework/text_regex.h"

namespace {

// Group 1 is the link's name, which cannot hold blanks or ">", and group 2 is the shown text,
// matched lazily so that it ends at the nearest closing tag.
const std::u16string s_HrefRegex = u"<link=([^>\\n\\s]+)>(.*?)(</link>)";

// Only vertices are counted over it: white space and the style tags draw nothing.
std::u16string IndexText(const std::u16string& input) {
    std::u16string t = ui::RemoveAll(u"\\s", input);
    for (const char16_t* p : {u"<color=(.*?)>|</color>", u"<size=(.*?)>|</size>", u"<b>|</b>", u"<i>|</i>"})
        t = ui::RemoveAll(p, t);
    return t;
}

}  // namespace

void HyperlinkText::SetVerticesDirty() {
    engine::Text::SetVerticesDirty();
    m_source = text;
    m_OutputText = GetOutputText(text);
}

std::string HyperlinkText::GetOutputText(const std::string& outputText) {
    // Builders A and B of one rebuild; rebuilds never overlap (main thread).
    std::u16string a, b;
    m_HrefInfos.clear();
    const std::u16string input = engine::Utf8ToUtf16(outputText);
    const std::u16string index = IndexText(input);
    int last = 0;
    for (const ui::TextMatch& m : ui::FindAll(s_HrefRegex, index, true)) {
        a += index.substr(static_cast<size_t>(last), static_cast<size_t>(m.start - last));
        HyperlinkInfo info;
        // For "ab<link=x>cd</link>" a holds "ab" here, so the range runs from 2 * 4 = 8 to (2 + 2)
        // * 4 - 1 = 15.
        info.startIndex = static_cast<int32_t>(a.size() * 4);
        info.endIndex = static_cast<int32_t>((a.size() + m.groups[2].size()) * 4 - 1);
        info.name = engine::Utf16ToUtf8(m.groups[1]);
        m_HrefInfos.push_back(std::move(info));
        a += m.groups[2];
        last = m.end;
    }
    last = 0;
    // The second pass runs over the unstripped input, because the drawn text must keep its spaces
    // and style tags.
    for (const ui::TextMatch& m : ui::FindAll(s_HrefRegex, input, true)) {
        b += input.substr(static_cast<size_t>(last), static_cast<size_t>(m.start - last));
        if (setHyperColor) b += u"<color=blue>";
        b += m.groups[2];
        if (setHyperColor) b += u"</color>";
        last = m.end;
    }
    b += input.substr(static_cast<size_t>(last));
    return engine::Utf16ToUtf8(b);
}

void HyperlinkText::OnPopulateMesh(engine::VertexHelper& vh) {
    // Catches text that was assigned directly, without SetVerticesDirty; otherwise the base class
    // would draw stale output.
    if (m_source != text || (m_OutputText.empty() && !text.empty())) {
        m_source = text;
        m_OutputText = GetOutputText(text);
    }
    engine::Text::OnPopulateMesh(vh);
    const auto& verts = vh.vertices();
    const int count = static_cast<int>(verts.size());
    for (HyperlinkInfo& info : m_HrefInfos) {
        info.boxes.clear();
        info.linefeedIndexList.clear();
        // Text that did not fit has no vertices, so a link starting beyond the drawn ones keeps an
        // empty box list and cannot be tapped.
        if (info.startIndex >= count || info.startIndex < 0) continue;
        auto at = [&](int i) { return engine::Vector2{verts[static_cast<size_t>(i)].position.x, verts[static_cast<size_t>(i)].position.y}; };
        engine::Vector2 p = at(info.startIndex);
        engine::Rect box(p.x, p.y, 0, 0);
        info.linefeedIndexList.push_back(info.startIndex);
        for (int i = info.startIndex; i < info.endIndex && i < count; ++i) {
            p = at(i);
            // A vertex left of the current box closes it and opens a new one, which gives a
            // wrapped link a second box when its next line starts further left.
            if (p.x < box.xMin()) {
                info.boxes.push_back(box);
                info.linefeedIndexList.push_back(i);
                box = engine::Rect(p.x, p.y, 0, 0);
                continue;
            }
            const float x0 = std::fmin(box.xMin(), p.x), x1 = std::fmax(box.xMax(), p.x);
            const float y0 = std::fmin(box.yMin(), p.y), y1 = std::fmax(box.yMax(), p.y);
            box = engine::Rect(x0, y0, x1 - x0, y1 - y0);
        }
        info.boxes.push_back(box);
    }
}

void HyperlinkText::OnPointerClick(engine::PointerEventData& eventData) {
    const auto* rt = GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    if (!rt || !rt->ScreenPointToLocal(eventData.position, local)) return;
    // Boxes are current once the mesh is.
    vertices();
    for (const HyperlinkInfo& info : m_HrefInfos)
        for (const engine::Rect& box : info.boxes)
            if (box.Contains(local)) {
                Debug::Log(info.name);
                m_OnHrefClick.Invoke(info.name);
                if (onHrefClickAction) onHrefClickAction(info.name);
                // The first box that contains the point ends the search, so one tap reports one
                // link.
                return;
            }
}

std::unique_ptr<engine::Component> HyperlinkText::CloneComponent() const {
    // The output and link list are not copied: the clone's empty m_source differs from any
    // non-empty text, so its first mesh build makes them. A field that clones should keep has to
    // be listed here.
    auto c = std::make_unique<HyperlinkText>();
    c->text = text;
    c->font = font;
    c->fontSize = fontSize;
    c->alignment = alignment;
    c->color = color;
    c->setHyperColor = setHyperColor;
    c->m_OnHrefClick = m_OnHrefClick.PersistentCopy();
    return c;
}
