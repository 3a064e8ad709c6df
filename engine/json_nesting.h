#pragma once
// How deep JSON text nests, counted over its brackets outside strings before
// any parser sees it: a recursive parse or dump of a document nested deep
// enough exhausts the stack.

#include <cstddef>
#include <string_view>

namespace engine {

// The byte at which the text opens its (limit + 1)-th level of objects and
// arrays; npos when it never nests deeper than limit.
inline size_t JsonNestingPast(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return i;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace engine
