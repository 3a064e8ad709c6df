#pragma once
// Text layout, headless: reads the rich-text tags the screens use (colour,
// size, b, i, quad), breaks lines by width, and reports what a drawn text
// would be: per UTF-16 unit a character record (its left edge on its line and
// its width; tags and the second unit of a pair are 0 wide), line records,
// the count of units that fit, the preferred size and four vertices per drawn
// character (upper left, upper right, lower right, lower left). White space
// and tags draw nothing; a quad tag draws one placeholder quad of its size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/font.h"
#include "engine/ui_mesh_support.h"
#include "engine/vector.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A left alignment turned to the right (toRight) or a right one back to the
// left; centred ones stay (right-to-left text flips its anchor).
inline TextAnchor MirrorTextAnchor(TextAnchor a, bool toRight) {
    using A = TextAnchor;
    if (toRight) {
        if (a == A::UpperLeft) return A::UpperRight;
        if (a == A::MiddleLeft) return A::MiddleRight;
        if (a == A::LowerLeft) return A::LowerRight;
    } else {
        if (a == A::UpperRight) return A::UpperLeft;
        if (a == A::MiddleRight) return A::MiddleLeft;
        if (a == A::LowerRight) return A::LowerLeft;
    }
    return a;
}
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::shared_ptr<const Font> font;  // none: the headless default (half the size per character)
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents{};
    Vector2 pivot{0.5f, 0.5f};
    float scaleFactor = 1;
    Color color = Color::white();
};

struct UICharInfo {
    Vector2 cursorPos{};  // left edge, top of its line
    float charWidth = 0;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

// A quad tag's placeholder: its first vertex and its tag's place in the text.
struct TextQuadInfo {
    int vertexStart = 0;
    int charIndex = 0;
};

// A drawn character: its unit in the text and the baseline of its line.
struct TextGlyphInfo {
    int charIndex = 0;
    float baseline = 0;
};

// One rich-text tag found in a text, as UTF-16 positions.
struct RichTextTag {
    enum class Kind { ColorOpen, ColorClose, SizeOpen, SizeClose, BoldOpen, BoldClose, ItalicOpen, ItalicClose, Quad };
    Kind kind = Kind::ColorOpen;
    int start = 0;
    int length = 0;
    Color color{};
    float size = 0;   // size= of size and quad tags
    float width = 1;  // width= of a quad (width over height)
};

// The tag starting at `at` (a '<'), when the text holds a well-formed one there.
bool ReadRichTextTag(const std::u16string& text, size_t at, RichTextTag& tag);
// The units of a text with its recognised tags left out.
std::u16string StripRichTextTags(const std::u16string& text);

class TextGenerator {
public:
    // Lays the text out; false (and nothing kept) for a font of no size.
    bool Populate(const std::string& utf8, const TextGenerationSettings& settings);
    bool PopulateUtf16(const std::u16string& text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<TextQuadInfo>& quads() const { return quads_; }
    // One per four vertices, in vertex order.
    const std::vector<TextGlyphInfo>& glyphs() const { return glyphs_; }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Units up to the end of the last line that fits the extents.
    int characterCountVisible() const { return visible_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }

    float GetPreferredWidth(const std::string& utf8, const TextGenerationSettings& settings);
    float GetPreferredHeight(const std::string& utf8, const TextGenerationSettings& settings);

private:
    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
    std::vector<TextQuadInfo> quads_;
    std::vector<TextGlyphInfo> glyphs_;
    int visible_ = 0;
};

// The font a text without one lays out with: every character half the size wide.
std::shared_ptr<const Font> HeadlessDefaultFont();
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& units);

}  // namespace engine
