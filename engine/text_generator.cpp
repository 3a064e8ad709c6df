/*
 * Turns text with rich-text tags into positioned lines, characters and coloured quads for drawing.
 * PopulateUtf16 works in passes over one array with a Unit for each UTF-16 code unit: the first
 * gives each its size, colour and advance, the second cuts the text into lines, then lines that
 * fit are kept and placed. Tags stay in the index space with no advance, so an index in the
 * results is also an index into the UTF-16 text. The preferred width and height come from running
 * the same layout in a separate generator with limits lifted.
 */
#include "engine/text_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

// Never fails: each byte that does not begin a valid sequence becomes one U+FFFD and decoding goes
// on at the next byte. A text ending in the cut-off bytes E2 82 gives two of them.
std::u16string Utf8ToUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The sequence length is read from the high bits of the lead byte; 0 marks a continuation
        // byte or one that cannot lead.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = 0xFFFD;
        int used = 1;
        if (len != 0 && i + static_cast<size_t>(len) <= s.size()) {
            // Keeps the payload bits of the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3
            // and 0x07 for 4.
            char32_t v = len == 1 ? c : c & (0x7F >> len);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
                if ((cc & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (cc & 0x3F);
            }
            // Surrogate values are refused, since written out as single units they could pair up
            // with a neighbour.
            if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                used = len;
            }
        }
        i += static_cast<size_t>(used);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& u) {
    std::string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t cp = u[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            // Joins a pair again: D83D DE00 is 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step
            // of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone half of a pair
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::shared_ptr<const Font> HeadlessDefaultFont() {
    // Made at the first call and kept to the end of the process, so references to the font stay
    // valid.
    static const std::shared_ptr<const Font> font = Font::FixedAdvance("Headless", 0.5f);
    return font;
}

namespace {

// Writes one character for each unit; what is not ASCII becomes '?', so it cannot match a tag
// name.
std::string Ascii(const std::u16string& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s.push_back(t[i] < 0x80 ? static_cast<char>(t[i]) : '?');
    return s;
}

// Takes the whole string or nothing: "12px", an empty string, infinity and NaN are refused, and
// out is then left as it was.
bool ParseNumber(const std::string& s, float& out) {
    if (s.empty() || s.size() > 32) return false;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts #RRGGBB, #RRGGBBAA or a lower-case name, each with or without a matching pair of quotes.
// Without alpha digits the colour is opaque; "#FF8000" gives 1, 128/255 and 0.
bool ParseColor(std::string s, Color& out) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        float ch[4] = {0, 0, 0, 1};
        for (size_t k = 0; k + 1 < s.size(); k += 2) {
            const int hi = Hex(s[k + 1]), lo = Hex(s[k + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const struct {
        const char* name;
        Color c;
    } named[] = {{"red", {1, 0, 0, 1}},      {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},   {"white", {1, 1, 1, 1}},
                 {"black", {0, 0, 0, 1}},    {"yellow", {1, 1, 0, 1}},   {"cyan", {0, 1, 1, 1}},   {"magenta", {1, 0, 1, 1}},
                 {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
    for (const auto& n : named)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x00A0 || c == 0x3000; }
// Narrower than IsWhite: a no-break space is blank, but a line may not be cut after it.
bool IsBreak(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

// Layout facts of one UTF-16 code unit. The characters of a tag and the second half of a surrogate
// pair keep the defaults apart from their size, so they take no room and draw nothing.
struct Unit {
    float advance = 0;
    float size = 0;
    Color color{};
    bool draws = false;
    bool quad = false;
    bool newline = false;
    // A line may end right after this unit.
    bool breaks = false;
    bool white = false;
};

}  // namespace

// Reads the tag starting at index at. False means the '<' is ordinary text; tag may be partly
// filled by then, so use it only on true.
bool ReadRichTextTag(const std::u16string& t, size_t at, RichTextTag& tag) {
    if (at >= t.size() || t[at] != u'<') return false;
    size_t close = at + 1;
    while (close < t.size() && t[close] != u'>' && t[close] != u'<' && close - at < 256) ++close;
    // Another '<' before the '>' ends the attempt: in "a<b<i>" the first '<' stays text and <i> is
    // still found. The '>' must come within 256 units.
    if (close >= t.size() || t[close] != u'>') return false;
    const std::string body = Ascii(t, at + 1, close);
    tag = {};
    tag.start = static_cast<int>(at);
    // Counts both brackets, so <b> has length 3 and callers can step over the tag by adding it.
    tag.length = static_cast<int>(close - at + 1);
    using K = RichTextTag::Kind;
    // The comma operator sets the kind first and then returns true.
    if (body == "b") return tag.kind = K::BoldOpen, true;
    if (body == "/b") return tag.kind = K::BoldClose, true;
    if (body == "i") return tag.kind = K::ItalicOpen, true;
    if (body == "/i") return tag.kind = K::ItalicClose, true;
    if (body == "/color") return tag.kind = K::ColorClose, true;
    if (body == "/size") return tag.kind = K::SizeClose, true;
    if (body.rfind("color=", 0) == 0) {
        tag.kind = K::ColorOpen;
        return ParseColor(body.substr(6), tag.color);
    }
    if (body.rfind("size=", 0) == 0) {
        tag.kind = K::SizeOpen;
        // <size=0> and a malformed number are refused, so such a tag shows as text.
        return ParseNumber(body.substr(5), tag.size) && tag.size > 0;
    }
    // The check of the next character keeps words such as "quadrant" from being taken for a quad.
    if (body.rfind("quad", 0) == 0 && (body.size() == 4 || body[4] == ' ' || body[4] == '/')) {
        tag.kind = K::Quad;
        // Marks that no size was given; the layout then uses the size in force.
        tag.size = -1;
        // Attributes name=value apart by blanks; size and width are read, the rest kept for others.
        size_t k = 4;
        // For "quad size=20 width=1.5/" the first round reads size 20 and the second width 1.5,
        // with the closing slash taken off. A value that does not parse leaves the default. Since
        // end lies beyond the '=', each round moves forward.
        while (k < body.size()) {
            while (k < body.size() && (body[k] == ' ' || body[k] == '/')) ++k;
            const size_t eq = body.find('=', k);
            if (eq == std::string::npos) break;
            const std::string name = body.substr(k, eq - k);
            size_t end = body.find(' ', eq + 1);
            if (end == std::string::npos) end = body.size();
            std::string value = body.substr(eq + 1, end - eq - 1);
            if (!value.empty() && value.back() == '/') value.pop_back();
            float v = 0;
            if (name == "size" && ParseNumber(value, v) && v >= 0) tag.size = v;
            if (name == "width" && ParseNumber(value, v) && v >= 0) tag.width = v;
            k = end;
        }
        return true;
    }
    return false;
}

// Drops only what ReadRichTextTag recognises; unknown tags stay as text, and a quad leaves nothing
// in its place.
std::u16string StripRichTextTags(const std::u16string& text) {
    std::u16string out;
    RichTextTag tag;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'<' && ReadRichTextTag(text, i, tag)) {
            i += static_cast<size_t>(tag.length);
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

bool TextGenerator::Populate(const std::string& utf8, const TextGenerationSettings& s) {
    return PopulateUtf16(Utf8ToUtf16(utf8), s);
}

// Returns false only for a font size of zero or less, and the results are empty then, because they
// are cleared first.
bool TextGenerator::PopulateUtf16(const std::u16string& t, const TextGenerationSettings& s) {
    verts_.clear();
    chars_.clear();
    lines_.clear();
    quads_.clear();
    glyphs_.clear();
    visible_ = 0;
    const Font& font = s.font ? *s.font : *HeadlessDefaultFont();
    const float base = static_cast<float>(s.fontSize);
    if (base <= 0) return false;

    // Pass 1: what every unit is.
    std::vector<Unit> units(t.size());
    // Stacks for nested tags. The entry from the settings is never popped, so back() is valid and
    // a surplus closing tag does nothing.
    std::vector<float> sizes{base};
    std::vector<Color> colors{s.color};
    RichTextTag tag;
    for (size_t i = 0; i < t.size();) {
        if (s.richText && t[i] == u'<' && ReadRichTextTag(t, i, tag)) {
            using K = RichTextTag::Kind;
            // Gives the tag's characters the size in force before it, so a line made only of tags
            // still has a height.
            for (int k = 0; k < tag.length; ++k) units[i + static_cast<size_t>(k)].size = sizes.back();
            switch (tag.kind) {
                case K::ColorOpen: colors.push_back(tag.color); break;
                case K::ColorClose: if (colors.size() > 1) colors.pop_back(); break;
                case K::SizeOpen: sizes.push_back(tag.size); break;
                case K::SizeClose: if (sizes.size() > 1) sizes.pop_back(); break;
                case K::Quad: {
                    // The first unit of the tag carries the whole quad; the others have no
                    // advance.
                    Unit& u = units[i];
                    u.quad = true;
                    u.draws = true;
                    u.size = tag.size >= 0 ? tag.size : sizes.back();
                    u.advance = u.size * tag.width;
                    u.color = colors.back();
                    break;
                }
                // Bold and italic tags disappear from the drawn text but change neither advance
                // nor colour.
                default: break;
            }
            i += static_cast<size_t>(tag.length);
            continue;
        }
        Unit& u = units[i];
        u.size = sizes.back();
        u.color = colors.back();
        char32_t cp = t[i];
        size_t len = 1;
        // A surrogate pair is measured as one character, with the advance on its first half. The
        // second half has none and so can never start a new line by itself.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            len = 2;
            units[i + 1].size = u.size;
        }
        u.newline = cp == U'\n';
        u.white = IsWhite(t[i]);
        u.breaks = IsBreak(t[i]);
        u.advance = u.newline || cp == U'\r' ? 0 : font.Advance(cp, u.size);
        u.draws = !u.white;
        i += len;
    }

    // Pass 2: lines by width.
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.generationExtents.x > 0;
    const float width = s.generationExtents.x;
    std::vector<std::pair<int, int>> spans;  // [start, end)
    const int n = static_cast<int>(t.size());
    int start = 0;
    // The test for empty spans gives an empty text one line, so it still has a height.
    while (start < n || spans.empty()) {
        float x = 0;
        int lastBreak = -1;
        int end = n;
        for (int i = start; i < n; ++i) {
            const Unit& u = units[static_cast<size_t>(i)];
            if (u.newline) {
                // The line feed belongs to the line it ends.
                end = i + 1;
                break;
            }
            // Blanks never force a wrap and may hang over the edge. The small tolerance absorbs
            // rounding in the sums, and i > start leaves at least one unit on a line, without
            // which the loop would not advance.
            if (wrap && u.advance > 0 && !u.white && x + u.advance > width + 1e-3f && i > start) {
                // Cuts after the last blank, or inside the word if the line has none. With
                // advances of 10 and a width of 35, "aa bb" overflows at index 3, giving [0,3) and
                // [3,5).
                end = lastBreak > start ? lastBreak : i;
                break;
            }
            x += u.advance;
            if (u.breaks) lastBreak = i + 1;
        }
        spans.emplace_back(start, end);
        if (end >= n) {
            // A text ending in a line feed has an empty last line.
            if (n > 0 && units[static_cast<size_t>(n - 1)].newline && end == n) spans.emplace_back(n, n);
            break;
        }
        start = end;
    }

    // Line heights and what fits.
    struct LineBox {
        int start, end;
        // The width leaves out blanks at the line's end, so they do not shift centred or
        // right-aligned text.
        float ascent, descent, height, width;
    };
    std::vector<LineBox> boxes;
    float total = 0;
    for (auto [a, b] : spans) {
        float maxSize = 0, w = 0, trailing = 0;
        for (int i = a; i < b; ++i) {
            const Unit& u = units[static_cast<size_t>(i)];
            maxSize = std::max(maxSize, u.size);
            w += u.advance;
            trailing = u.white ? trailing + u.advance : 0;
        }
        // The empty line after a final line feed has no units to take a size from and uses the
        // settings' font size.
        if (maxSize <= 0) maxSize = a < n ? units[static_cast<size_t>(a)].size : base;
        if (maxSize <= 0) maxSize = base;
        const FontLineMetrics m = font.LineMetrics(maxSize);
        const float h = m.lineHeight * s.lineSpacing;
        // Lines are kept or dropped whole, and the first that does not fit ends the loop, so what
        // is shown is always a beginning of the text.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && s.generationExtents.y > 0 &&
            total + h > s.generationExtents.y + 1e-3f)
            break;
        // A box with a width but no height shows nothing; with neither, the extents count as no
        // limit.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && s.generationExtents.y <= 0 && s.generationExtents.x > 0) break;
        total += h;
        boxes.push_back({a, b, m.ascent, m.descent, h, w - trailing});
    }
    visible_ = boxes.empty() ? 0 : boxes.back().end;

    // Pass 3: places, records and vertices.
    const Vector2 ext = s.generationExtents;
    // Coordinates are relative to the pivot with y pointing up: a 200 by 100 box with its pivot at
    // 0.5, 0.5 has left -100 and top 50.
    const float left = -s.pivot.x * ext.x;
    const float top = (1 - s.pivot.y) * ext.y;
    // Relies on the anchor values running row by row, three to a row: 5 gives column 2 and row 1,
    // right-aligned and in the middle.
    const int col = static_cast<int>(s.textAnchor) % 3, row = static_cast<int>(s.textAnchor) / 3;
    // Middle and bottom move down by half or all of the spare height. Text taller than its box
    // makes that negative, so it rises above the top.
    float y = row == 0 ? top : row == 1 ? top - (ext.y - total) * 0.5f : top - (ext.y - total);
    // Sized for the whole text, so a record exists for every index, even for tags and lines cut
    // off.
    chars_.resize(t.size());
    for (const LineBox& lb : boxes) {
        float x = col == 0 ? left : col == 1 ? left + (ext.x - lb.width) * 0.5f : left + ext.x - lb.width;
        lines_.push_back({lb.start, lb.height, y});
        // Taken from the largest size on the line, so characters of different sizes stand on one
        // baseline.
        const float baseline = y - lb.ascent;
        for (int i = lb.start; i < lb.end; ++i) {
            const Unit& u = units[static_cast<size_t>(i)];
            chars_[static_cast<size_t>(i)] = {{x, y}, u.advance};
            if (u.draws && (u.advance > 0 || u.quad)) {
                float hi, lo;
                if (u.quad) {
                    lo = baseline;
                    hi = baseline + u.size;
                    // Recorded before the vertices are added, so it holds the index of the quad's
                    // first one.
                    quads_.push_back({static_cast<int>(verts_.size()), i});
                } else {
                    // Uses the character's own size, not the line's largest, for the height of its
                    // rectangle.
                    const FontLineMetrics m = font.LineMetrics(u.size);
                    hi = baseline + m.ascent;
                    lo = baseline - m.descent;
                }
                glyphs_.push_back({i, baseline});
                // Clockwise from the upper left. Each glyph record gets exactly four vertices, so
                // record k owns vertices 4k to 4k + 3.
                for (Vector2 p : {Vector2{x, hi}, Vector2{x + u.advance, hi}, Vector2{x + u.advance, lo}, Vector2{x, lo}}) {
                    UIVertex v;
                    v.position = {p.x, p.y, 0};
                    v.color = u.color;
                    verts_.push_back(v);
                }
            }
            x += u.advance;
        }
        y -= lb.height;
    }
    // Units past the last line that fits keep zero records and draw nothing.
    return true;
}

// Width of the widest line when only line feeds break lines. Zero extents switch off wrapping, and
// blanks at a line's end are counted here, unlike in alignment.
float TextGenerator::GetPreferredWidth(const std::string& utf8, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.generationExtents = {};
    TextGenerator g;
    g.Populate(utf8, s);
    float w = 0;
    for (size_t k = 0; k < g.lines_.size(); ++k) {
        const int a = g.lines_[k].startCharIdx;
        const int b = k + 1 < g.lines_.size() ? g.lines_[k + 1].startCharIdx : g.characterCount();
        float lw = 0;
        for (int i = a; i < b; ++i) lw += g.chars_[static_cast<size_t>(i)].charWidth;
        w = std::max(w, lw);
    }
    return w;
}

// Keeps the wrap mode and width of the settings, so the result is the height needed at that width;
// an empty text still gives one line's height.
float TextGenerator::GetPreferredHeight(const std::string& utf8, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator g;
    g.Populate(utf8, s);
    float h = 0;
    for (const UILineInfo& l : g.lines_) h += l.height;
    return h;
}

}  // namespace engine
