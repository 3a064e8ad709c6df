#pragma once
// The Unicode regular expressions of the text widgets (ICU), over UTF-16 so
// match positions are the positions the text layout counts.

#include <string>
#include <vector>

namespace ui {

struct TextMatch {
    int start = 0;
    int end = 0;
    std::vector<std::u16string> groups;  // group 0 first; an unmatched group is empty
    std::vector<int> groupStarts;        // -1 for an unmatched group
};

// Every match in order; none for a pattern ICU refuses. singleLine: the dot also matches line breaks.
std::vector<TextMatch> FindAll(const std::u16string& pattern, const std::u16string& text, bool singleLine);
// The text with every match removed.
std::u16string RemoveAll(const std::u16string& pattern, const std::u16string& text);

}  // namespace ui
