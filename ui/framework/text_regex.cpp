/*
 * Finds and removes matches with ICU, compiling each pattern through a shared cache. FindAll
 * copies the matches into plain structs, and RemoveAll joins the text between them.
 */
#include "ui/framework/text_regex.h"

#include <map>
#include <memory>
#include <mutex>

#include <unicode/regex.h>

namespace ui {

namespace {

// The flag is part of the key, since it changes the compiled pattern. The pointer stays valid
// after the lock is released, because entries are never erased and a compiled one is never
// replaced.
const icu::RegexPattern* Compiled(const std::u16string& pattern, bool singleLine) {
    static std::mutex mutex;
    static std::map<std::pair<std::u16string, bool>, std::unique_ptr<icu::RegexPattern>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[{pattern, singleLine}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parse;
        icu::UnicodeString source(reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()));
        slot.reset(icu::RegexPattern::compile(source, singleLine ? UREGEX_DOTALL : 0, parse, status));
        // A refused pattern leaves its slot null, so the next call tries to compile it again.
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

}  // namespace

std::vector<TextMatch> FindAll(const std::u16string& pattern, const std::u16string& text, bool singleLine) {
    std::vector<TextMatch> out;
    const icu::RegexPattern* p = Compiled(pattern, singleLine);
    if (!p) return out;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must outlive the matcher.
    icu::UnicodeString input(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> m(p->matcher(input, status));
    if (U_FAILURE(status)) return out;
    while (m->find(status) && U_SUCCESS(status)) {
        TextMatch t;
        t.start = m->start(status);
        t.end = m->end(status);
        for (int32_t g = 0; g <= m->groupCount(); ++g) {
            const int32_t s = m->start(g, status);
            t.groupStarts.push_back(s);
            if (s < 0) {
                t.groups.emplace_back();
                continue;
            }
            const int32_t e = m->end(g, status);
            t.groups.push_back(text.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::u16string RemoveAll(const std::u16string& pattern, const std::u16string& text) {
    std::u16string out;
    int last = 0;
    for (const TextMatch& m : FindAll(pattern, text, false)) {
        // Removing "b" from "abcb" finds 1-2 and 3-4, keeps "a" and "c", and adds an empty tail.
        out += text.substr(static_cast<size_t>(last), static_cast<size_t>(m.start - last));
        last = m.end;
    }
    out += text.substr(static_cast<size_t>(last));
    return out;
}

}  // namespace ui
