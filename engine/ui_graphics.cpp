#include "engine/ui_graphics.h"

#include <cmath>
#include <vector>

#include "engine/transform.h"
#include "engine/ui_mesh_support.h"

namespace engine {

namespace {

// Code points of UTF-8 text, with whether each is a blank.
std::vector<bool> Blanks(const std::string& text) {
    std::vector<bool> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        out.push_back(c == ' ' || c == '\t');
    }
    return out;
}

}  // namespace

int Text::Length() const { return static_cast<int>(Blanks(text).size()); }

float Text::preferredWidth() const { return static_cast<float>(Length()) * static_cast<float>(fontSize) * 0.5f; }

int Text::VisibleCharacters(float width, float height) const {
    const std::vector<bool> blanks = Blanks(text);
    const float advance = static_cast<float>(fontSize) * 0.5f;
    const float lineHeight = static_cast<float>(fontSize) * lineSpacing;
    if (advance <= 0 || lineHeight <= 0) return 0;
    const int perLine = static_cast<int>(std::floor(width / advance));
    const int lines = static_cast<int>(std::floor(height / lineHeight));
    if (perLine <= 0 || lines <= 0) return 0;
    const int n = static_cast<int>(blanks.size());
    int start = 0;
    for (int line = 0; line < lines && start < n; ++line) {
        int end = start + perLine;
        if (end >= n) return n;
        // Break after the last blank of the line when there is one.
        int cut = end;
        for (int i = end; i > start; --i) {
            if (blanks[static_cast<size_t>(i - 1)]) {
                cut = i;
                break;
            }
        }
        start = cut;
    }
    return start < n ? start : n;
}

}  // namespace engine

namespace engine {

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    const Transform* t = rect.transform();
    const Vector3 centre = t != nullptr ? t->position() : Vector3{};
    const Vector3 scale = t != nullptr ? t->lossyScale() : Vector3{1, 1, 1};
    const float hw = std::fabs(rect.sizeDelta.x * scale.x) * 0.5f;
    const float hh = std::fabs(rect.sizeDelta.y * scale.y) * 0.5f;
    return screenPoint.x >= centre.x - hw && screenPoint.x <= centre.x + hw && screenPoint.y >= centre.y - hh &&
           screenPoint.y <= centre.y + hh;
}

}  // namespace engine
