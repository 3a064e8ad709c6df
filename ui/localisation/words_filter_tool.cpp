/*
 * Masks, strips and trims typed text, working in UTF-16 units and converting back to UTF-8 at the
 * end. Masking reads the set behind worldHash_, which comes from Init or from preloadLib's worker;
 * both claim parsing_ before handing bytes to Publish. SensitiveWordsReplace calls Init itself, so
 * callers need no set-up. checkString runs the patterns that patten compiled, while deleteBlank
 * owns a fixed one. WordsCheck and FindSensitiveWords use a separate tree and throw until
 * SetWordsLibrary supplies it.
 */
#include "ui/localisation/words_filter_tool.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "runtime/core/co_scheduler.h"
#include "runtime/logging/zb_debug.h"
#include "ui/localisation/language.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation {

namespace {

// Surrogates, private-use and unassigned code points, then a symbol range. The doubled backslashes
// leave the escapes for ICU to read, not the compiler.
const std::vector<std::string> kDefaultPatten{"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\\u2702-\\u27B0]"};

std::u16string S(const icu::UnicodeString& u) { return std::u16string(u.getBuffer(), u.getBuffer() + u.length()); }

}  // namespace

// Defined here so that the header needs no ICU include; a shared_ptr may hold a type that is still
// incomplete there.
struct WordsFilterTool::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

// ---- word tree ---------------------------------------------------------------

WordsLibrary::ItemTree* WordsLibrary::ItemTree::Find(char16_t unit) const {
    if (!Child) return nullptr;
    for (const auto& c : *Child)
        if (c->Item == unit) return c.get();
    return nullptr;
}

// Words with a common prefix share nodes: "ab" and "abc" give one path a, b, c with IsEnd on both
// b and c. A leaf's Child stays unset, which Find reports as no match.
WordsLibrary::WordsLibrary(const std::vector<std::string>* words) {
    Words = words ? *words : std::vector<std::string>{""};
    Library = std::make_shared<ItemTree>();
    Library->Item = u'R';
    for (const std::string& word : Words) {
        const std::u16string units = ToUtf16(word);
        ItemTree* node = Library.get();
        for (char16_t unit : units) {
            ItemTree* next = node->Find(unit);
            if (!next) {
                if (!node->Child) node->Child.emplace();
                auto child = std::make_shared<ItemTree>();
                child->Item = unit;
                node->Child->push_back(child);
                next = child.get();
            }
            node = next;
        }
        // An empty word never leaves the root, and the root must not become a word end.
        if (node != Library.get()) node->IsEnd = true;
    }
}

// ---- the tool ----------------------------------------------------------------

WordsFilterTool& WordsFilterTool::Instance() {
    static WordsFilterTool tool;
    return tool;
}

WordsFilterTool::WordsFilterTool() { patten(kDefaultPatten); }

// The pointer is cleared before the sets it may point into are freed. Clearing fileUnusable_ lets
// the next Init read the file again.
void WordsFilterTool::ResetForTests() {
    worldHash_.store(nullptr, std::memory_order_release);
    {
        // No parse runs and no reader holds a set while a test resets the tool.
        std::lock_guard<std::mutex> lock(ownedMutex_);
        owned_.clear();
    }
    fileUnusable_ = false;
    hasBuilder_ = false;
    Library.reset();
    patten(kDefaultPatten);
    pattenBlank = {"\\s"};
}

// Unsigned arithmetic makes long words wrap modulo 2^32 without undefined overflow. "abc" goes 97,
// 97*131+98 = 12805, 12805*131+99 = 1677554. SensitiveWordsReplace repeats this formula inline, so
// the two must change together.
int32_t WordsFilterTool::WordHash(const std::u16string& units, bool skipAmpersands) {
    uint32_t h = 0;
    for (char16_t u : units) {
        if (skipAmpersands && (u == u'&' || u == u'\uFF06')) continue;
        h = h * 131u + u;
    }
    return static_cast<int32_t>(h);
}

std::optional<WordsFilterTool::HashSet> WordsFilterTool::parseBinLib(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() % 4 != 0) {
        if (error) *error = "its length " + std::to_string(bytes.size()) + " is not a multiple of 4";
        return std::nullopt;
    }
    HashSet set;
    set.reserve(bytes.size() / 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // Each byte is widened to unsigned before shifting, so a high byte of 0x80 or more cannot
        // overflow an int. FF FF FF FF becomes -1.
        const uint32_t v = static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                           static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24;
        set.insert(static_cast<int32_t>(v));
    }
    return set;
}

// Zero bytes still parse, and publish an empty but non-null set that masks nothing. A refused file
// sets fileUnusable_, which stops Init from loading again.
void WordsFilterTool::Publish(std::span<const uint8_t> bytes, const std::string& name) {
    std::string why;
    std::optional<HashSet> set = parseBinLib(bytes, &why);
    if (!set) {
        ZBDebug::LogError("WordsFilterTool - " + name + " refused: " + why);
        fileUnusable_ = true;
        return;
    }
    auto owned = std::make_unique<HashSet>(std::move(*set));
    const HashSet* expected = nullptr;
    // Only a null pointer is replaced, so a set that readers may already hold is never swapped
    // out. The losing set is freed on return; the winning one moves into owned_, which leaves its
    // heap address unchanged.
    if (worldHash_.compare_exchange_strong(expected, owned.get(), std::memory_order_acq_rel)) {
        std::lock_guard<std::mutex> lock(ownedMutex_);
        owned_.push_back(std::move(owned));
    }
}

// Does not wait: if the worker holds parsing_, this returns with no set and the caller's text
// passes unmasked for now. The second worldHash() test, made after the claim, catches a set
// published since the first.
void WordsFilterTool::Init() {
    if (!worldHash() && !fileUnusable_) {
        bool idle = false;
        if (parsing_.compare_exchange_strong(idle, true)) {
            auto& load = Services().loadWordFile;
            std::optional<std::vector<uint8_t>> bytes = load ? load() : std::nullopt;
            if (!bytes) {
                ZBDebug::LogError("WordsFilterTool - FilterWord.bin is missing; texts pass unmasked");
                fileUnusable_ = true;
            } else if (!worldHash()) {
                Publish(*bytes, "FilterWord.bin");
            }
            parsing_ = false;
        }
    }
    hasBuilder_ = true;
}

// The bytes are loaded before parsing_ is claimed, and a missing packaged file just ends the task
// without setting fileUnusable_, so Init can still try its own loader. The shared_ptr keeps the
// bytes alive for the worker.
Framework::Tasks::Task<void> WordsFilterTool::preloadLib() {
    if (worldHash()) co_return;
    auto& load = Services().loadPackagedWordFile;
    std::optional<std::vector<uint8_t>> bytes = load ? load() : std::nullopt;
    if (!bytes || worldHash()) co_return;
    bool idle = false;
    if (!parsing_.compare_exchange_strong(idle, true)) co_return;
    auto data = std::make_shared<std::vector<uint8_t>>(std::move(*bytes));
    // The worker's task is made before the wait: no temporary of the await
    // expression has to outlive the suspension.
    Framework::Tasks::Task<void> parse = Framework::Tasks::CoScheduler::RunTask([this, data] {
        if (!worldHash()) Publish(*data, "FilterWord/FilterWord.bin");
        parsing_ = false;
    });
    co_await parse;
}

// Replaces each hit unit for unit, so the UTF-16 length is kept: with "abc" listed, "xabcx"
// becomes "x***x". builder_ is a member reused between calls, so only one thread may mask at a
// time.
std::string WordsFilterTool::SensitiveWordsReplace(const std::string& text, char16_t replaceStr) {
    Init();
    const HashSet* set = worldHash();
    if (text.empty() || !hasBuilder_ || !set) return text;
    builder_.clear();
    auto& s = Services();
    const bool skip = s.sdkIsMainlandChannel && s.sdkIsMainlandChannel() && s.sdkChannelId && s.sdkChannelId() == 9;
    const std::u16string units = ToUtf16(text);
    const size_t n = units.size();
    for (size_t i = 0; i < n;) {
        // Every end from i: the hash grows unit by unit, so the whole scan is
        // quadratic in set tests and a listed word of any length is found.
        uint32_t h = 0;
        size_t end = 0;
        for (size_t j = i; j < n; ++j) {
            const char16_t u = units[j];
            if (!(skip && (u == u'&' || u == u'\uFF06'))) h = h * 131u + u;
            // Later hits overwrite earlier ones, so the longest word from i wins: with "ab" and
            // "abcd" listed, "abcde" ends at 4, not 2. A skipped ampersand leaves h unchanged, so
            // one right after a hit is masked too.
            if (set->count(static_cast<int32_t>(h))) end = j + 1;
        }
        if (end > 0) {
            builder_.append(end - i, replaceStr);
            i = end;
        } else {
            builder_ += units[i++];
        }
    }
    return ToUtf8(builder_);
}

// Replaces the whole list even when it returns false: {"[unclosed", "x"} leaves just "x". patten_
// keeps the text as given, not the widened source, and stays index for index with compiled_.
bool WordsFilterTool::patten(std::vector<std::string> patterns) {
    bool all = true;
    std::vector<std::string> kept;
    std::vector<std::shared_ptr<Compiled>> compiled;
    for (const std::string& p : patterns) {
        // The UTF-16 surrogate category also takes whole supplementary characters,
        // which a code-point engine sees as one character each.
        std::string source = ReplaceAll(p, "\\p{Cs}", "[\\p{Cs}\\x{10000}-\\x{10FFFF}]");
        UErrorCode status = U_ZERO_ERROR;
        UParseError parse{};
        auto c = std::make_shared<Compiled>();
        c->pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, parse, status));
        if (U_FAILURE(status) || !c->pattern) {
            ZBDebug::LogError("WordsFilterTool - pattern \"" + p + "\" refused: " + u_errorName(status));
            all = false;
            continue;
        }
        kept.push_back(p);
        compiled.push_back(std::move(c));
    }
    patten_ = std::move(kept);
    compiled_ = std::move(compiled);
    return all;
}

// Patterns run in order, each on the previous result, and the cut comes last so removed characters
// do not use up the length. The length counts UTF-16 units; zero or less means no limit.
std::string WordsFilterTool::checkString(const std::string& str, int32_t length) {
    if (str.empty()) return str;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(str);
    for (const auto& c : compiled_) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> m(c->pattern->matcher(u, status));
        if (U_FAILURE(status)) continue;
        // The matcher refers to u rather than copying it, so the result goes to a separate string
        // and u is assigned only once matching is done.
        icu::UnicodeString out = m->replaceAll(icu::UnicodeString(), status);
        if (U_SUCCESS(status)) u = out;
    }
    std::u16string units = S(u);
    if (length > 0 && units.size() > static_cast<size_t>(length)) {
        units.resize(static_cast<size_t>(length));
        // Never leave half a pair behind.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    }
    return ToUtf8(units);
}

// Every run of white space first becomes one space, so at most one is left at either end and a
// single removal each is enough: "  a \t b  " becomes " a b ", then "a b". Text of blanks alone
// ends up empty.
std::string WordsFilterTool::deleteBlank(const std::string& str) {
    if (str.empty()) return str;
    static const std::unique_ptr<icu::RegexPattern> blank = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parse{};
        return std::unique_ptr<icu::RegexPattern>(icu::RegexPattern::compile(u"\\s+", 0, parse, status));
    }();
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(str);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(blank->matcher(u, status));
    if (U_FAILURE(status)) return str;
    std::u16string units = S(m->replaceAll(u" ", status));
    if (!units.empty() && units.front() == u' ') units.erase(0, 1);
    if (!units.empty() && units.back() == u' ') units.pop_back();
    return ToUtf8(units);
}

void WordsFilterTool::SetWordsLibrary(const WordsLibrary& library) {
    if (!library.Library) throw std::runtime_error("敏感词库未初始化");
    Library = library.Library;
}

// Returns the position and unit of every character in a matched word. A match runs on past a word
// end while the next unit has a child: with "ab" and "abc" listed, "zabc" records 1, 2 and 3
// together.
std::map<int32_t, char16_t> WordsFilterTool::WordsCheck(const std::string& text) {
    if (!Library) throw std::runtime_error("未设置敏感词库 词树");
    const std::u16string units = ToUtf16(text);
    const size_t n = units.size();
    std::map<int32_t, char16_t> hits;
    const WordsLibrary::ItemTree* root = Library.get();
    const WordsLibrary::ItemTree* node = root;
    std::vector<size_t> recorded;
    size_t start = 0;
    for (size_t i = 0; i < n;) {
        const WordsLibrary::ItemTree* child = node->Find(units[i]);
        if (child) {
            recorded.push_back(i);
            node = child;
            const bool goOn = (!node->IsEnd && node->Child) || (node->IsEnd && i + 1 < n && node->Find(units[i + 1]));
            ++i;
            if (!goOn) {
                if (node->IsEnd)
                    for (size_t p : recorded) hits[static_cast<int32_t>(p)] = units[p];
                recorded.clear();
                node = root;
                start = i;
            }
        } else if (node == root) {
            ++i;
            start = i;
        } else {
            recorded.clear();
            node = root;
            // The path broke off, so the scan resumes one unit after where it began, not at the
            // mismatch. With "aab" listed, "aaab" fails at 2, restarts at 1 and matches 1 to 3.
            i = start + 1;
            start = i;
        }
    }
    return hits;
}

// Joins neighbouring positions, relying on the map's ascending order, so words that touch come
// back as one string. Repeats are dropped, and no hit gives nullopt rather than an empty list.
std::optional<std::vector<std::string>> WordsFilterTool::FindSensitiveWords(const std::string& text) {
    const std::map<int32_t, char16_t> hits = WordsCheck(text);
    if (hits.empty()) return std::nullopt;
    std::vector<std::string> words;
    std::u16string current;
    int32_t previous = -2;
    auto flush = [&] {
        if (current.empty()) return;
        std::string w = ToUtf8(current);
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
        current.clear();
    };
    for (const auto& [pos, unit] : hits) {
        if (pos != previous + 1) flush();
        current += unit;
        previous = pos;
    }
    // The last run has no gap after it to trigger a flush.
    flush();
    return words;
}

}  // namespace Localisation
