#include "ui/framework/arabic_line_fixer.h"

#include <vector>

namespace ui {

namespace {

using engine::RichTextTag;

// The closing text of an opening tag ("<color=red>" -> "</color>").
std::u16string Closer(const std::u16string& open) {
    size_t end = open.find_first_of(u"=>");
    return u"</" + open.substr(1, end - 1) + u">";
}

bool IsOpen(RichTextTag::Kind k) {
    return k == RichTextTag::Kind::ColorOpen || k == RichTextTag::Kind::SizeOpen || k == RichTextTag::Kind::BoldOpen ||
           k == RichTextTag::Kind::ItalicOpen;
}
bool IsClose(RichTextTag::Kind k) {
    return k == RichTextTag::Kind::ColorClose || k == RichTextTag::Kind::SizeClose || k == RichTextTag::Kind::BoldClose ||
           k == RichTextTag::Kind::ItalicClose;
}

// The tags open after `text`, given those open before it.
void Track(const std::u16string& text, std::vector<std::u16string>& open) {
    RichTextTag tag;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'<' && engine::ReadRichTextTag(text, i, tag)) {
            const std::u16string t = text.substr(i, static_cast<size_t>(tag.length));
            if (IsOpen(tag.kind)) open.push_back(t);
            if (IsClose(tag.kind))
                for (size_t k = open.size(); k-- > 0;)
                    if (Closer(open[k]) == t) {
                        open.erase(open.begin() + static_cast<long>(k));
                        break;
                    }
            i += static_cast<size_t>(tag.length);
        } else {
            ++i;
        }
    }
}

float Width(const std::u16string& text, const engine::TextGenerationSettings& s) {
    engine::TextGenerator g;
    return g.GetPreferredWidth(engine::Utf16ToUtf8(text), s);
}

// One visual line re-broken; lines top first.
std::vector<std::u16string> BreakLine(const std::u16string& line, float width, const engine::TextGenerationSettings& s) {
    std::vector<std::u16string> words;  // in visual order, blanks as their own pieces
    for (size_t i = 0; i < line.size();) {
        size_t j = i;
        const bool blank = line[i] == u' ';
        while (j < line.size() && (line[j] == u' ') == blank) ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    std::vector<std::u16string> out;
    int end = static_cast<int>(words.size());  // exclusive, walking from the right (logical start)
    while (end > 0) {
        while (end > 0 && words[static_cast<size_t>(end - 1)][0] == u' ' && !out.empty()) --end;  // blanks at a break go
        if (end == 0) break;
        int begin = end - 1;
        std::u16string cur = words[static_cast<size_t>(begin)];
        while (begin > 0) {
            const std::u16string next = words[static_cast<size_t>(begin - 1)] + cur;
            if (width > 0 && Width(next, s) > width + 1e-3f) break;
            cur = next;
            --begin;
        }
        // Blanks at the line's left end go too.
        while (!cur.empty() && cur.front() == u' ') cur.erase(0, 1);
        out.push_back(cur);
        end = begin;
    }
    if (out.empty()) out.push_back(u"");
    return out;
}

}  // namespace

std::string FixArabicLines(const std::string& shaped, float width, const engine::TextGenerationSettings& settings) {
    engine::TextGenerationSettings s = settings;
    const std::u16string text = engine::Utf8ToUtf16(shaped);
    // The visual lines first, then each one's pieces, top first.
    std::vector<std::u16string> visualLines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find(u'\n', start);
        visualLines.push_back(text.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start));
        if (nl == std::u16string::npos) break;
        start = nl + 1;
    }
    std::u16string out;
    bool first = true;
    for (const std::u16string& line : visualLines) {
        const std::vector<std::u16string> pieces = BreakLine(line, width, s);
        // Pieces are contiguous parts of the line, right part first; the tags open at a piece's left
        // edge are those opened by the text on its left.
        std::vector<std::u16string> rendered(pieces.size());
        std::u16string left = line;
        for (size_t k = 0; k < pieces.size(); ++k) {
            // Text on the left of piece k: everything before its place in the line.
            const size_t at = left.rfind(pieces[k]);
            const std::u16string before = at == std::u16string::npos ? std::u16string() : left.substr(0, at);
            std::vector<std::u16string> open;
            Track(before, open);
            std::u16string r;
            for (const auto& o : open) r += o;
            r += pieces[k];
            std::vector<std::u16string> after = open;
            Track(pieces[k], after);
            for (size_t q = after.size(); q-- > 0;) r += Closer(after[q]);
            rendered[k] = r;
            left = before;
        }
        for (const auto& r : rendered) {
            if (!first) out += u'\n';
            out += r;
            first = false;
        }
    }
    return engine::Utf16ToUtf8(out);
}

}  // namespace ui
