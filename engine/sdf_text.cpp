/*
 * Lays text out through TextGenerator and keeps the result as characters and vertices that callers
 * may rework before they become the mesh. havePropertiesChanged decides the path: when set, the
 * next mesh build lays out afresh and replaces the stored vertices; when clear, the build sends
 * them on as they are. The input field keeps its own copy of the text and passes changes to its
 * text component.
 */
#include "engine/sdf_text.h"

#include <algorithm>

#include "engine/ui_mesh_support.h"

namespace engine {

void SdfText::SetText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    havePropertiesChanged = true;
    SetAllDirty();
}

void SdfText::ForceMeshUpdate() {
    ++layouts_;
    havePropertiesChanged = false;
    info_ = {};
    bounds_ = {};
    TextGenerationSettings s;
    s.font = font;
    // Rounds to the nearest whole size, never below 1: 20.4 becomes 20 and 0.2 becomes 1.
    s.fontSize = std::max(1, static_cast<int>(fontSize + 0.5f));
    s.richText = richText;
    // Alignments other than Right and Center are laid out as Left.
    const auto h = horizontalAlignment;
    s.textAnchor = h == SdfHorizontalAlignment::Right ? TextAnchor::UpperRight
                   : h == SdfHorizontalAlignment::Center ? TextAnchor::UpperCenter
                                                         : TextAnchor::UpperLeft;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    if (const auto* rt = GetComponent<RectTransform>()) {
        s.generationExtents = rt->size();
        s.pivot = rt->pivot;
    }
    s.color = color;
    // The glyphs' charIndex is used to index UTF-16 units, not the UTF-8 bytes of text_.
    const std::u16string units = Utf8ToUtf16(text_);
    TextGenerator g;
    g.PopulateUtf16(units, s);
    const auto& v = g.verts();
    const auto& glyphs = g.glyphs();
    bool first = true;
    Vector3 lo{}, hi{};
    // Stops at the last glyph that has all four vertices: 3 glyphs need 12, as the last one reads
    // index 11.
    for (size_t k = 0; k < glyphs.size() && 4 * k + 3 < v.size(); ++k) {
        // The generator's order is upper left, upper right, lower right, lower left.
        const UIVertex& ul = v[4 * k];
        const UIVertex& ur = v[4 * k + 1];
        const UIVertex& lr = v[4 * k + 2];
        const UIVertex& ll = v[4 * k + 3];
        SdfCharacterInfo c;
        c.index = glyphs[k].charIndex;
        c.character = units[static_cast<size_t>(c.index)];
        c.isVisible = true;
        c.vertexIndex = static_cast<int>(info_.vertices.size());
        c.baseLine = glyphs[k].baseline;
        c.bottomLeft = ll.position;
        c.topLeft = ul.position;
        c.topRight = ur.position;
        c.bottomRight = lr.position;
        for (const UIVertex* p : {&ll, &ul, &ur, &lr}) info_.vertices.push_back(*p);
        info_.characterInfo.push_back(c);
        // Two opposite corners are enough for the box. The first one seeds it, so the origin is
        // not drawn in by accident.
        for (const Vector3& p : {ll.position, ur.position}) {
            if (first) {
                lo = hi = p;
                first = false;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
        }
    }
    info_.characterCount = static_cast<int>(info_.characterInfo.size());
    // Stored as centre and half size: x from 0 to 40 gives centre 20 and extent 20.
    if (!first) bounds_ = {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
    SetVerticesDirty();
}

// Leaves havePropertiesChanged alone, since setting it would make the next build lay out again and
// lose the reworked vertices.
void SdfText::UpdateVertexData() { SetVerticesDirty(); }

void SdfText::OnPopulateMesh(VertexHelper& vh) {
    if (havePropertiesChanged) ForceMeshUpdate();
    vh.Clear();
    const auto& v = info_.vertices;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        const UIVertex quad[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
        vh.AddUIVertexQuad(quad);
    }
}

void SdfInputField::SetText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    // The shown text is updated first, so listeners find both in step.
    if (textComponent) textComponent->SetText(value);
    onValueChanged.Invoke(text_);
}

void SdfInputField::DeactivateInputField() {
    focused_ = false;
    onEndEdit.Invoke(text_);
}

}  // namespace engine
