#pragma once
// Cleans texts that players type: masks sensitive words by testing the hash
// of every substring against the shipped word hashes ("FilterWord.bin"),
// strips emoji and similar characters, limits the length and collapses white
// space. The word set is parsed once (on a worker for preloadLib) and
// published once through an atomic; readers only test membership. The word
// tree matcher is kept for Lua; nothing in the game fills it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/core/task.h"

namespace Localisation {

class WordsLibrary {
public:
    struct ItemTree {
        char16_t Item = 0;
        bool IsEnd = false;
        std::optional<std::vector<std::shared_ptr<ItemTree>>> Child;
        ItemTree* Find(char16_t unit) const;
    };

    // Null: one empty word.
    explicit WordsLibrary(const std::vector<std::string>* words);
    virtual ~WordsLibrary() = default;
    virtual void LoadWords() {}

    std::vector<std::string> Words;
    std::shared_ptr<ItemTree> Library;
};

class WordsFilterTool {
public:
    using HashSet = std::unordered_set<int32_t>;

    static WordsFilterTool& Instance();
    WordsFilterTool();

    // Loads the word file once (the downloaded or packaged copy).
    void Init();
    // Parses the packaged word file on a worker; the task ends with the parse.
    Framework::Tasks::Task<void> preloadLib();
    std::string SensitiveWordsReplace(const std::string& text, char16_t replaceStr);
    std::string checkString(const std::string& str, int32_t length);
    std::string deleteBlank(const std::string& str);

    // The patterns checkString removes, as Lua reads and replaces them. A
    // pattern that does not compile is refused (its text named in the error)
    // and the others apply; false when any was refused.
    const std::vector<std::string>& patten() const { return patten_; }
    bool patten(std::vector<std::string> patterns);
    std::vector<std::string> pattenBlank{"\\s"};

    void SetWordsLibrary(const WordsLibrary& library);
    std::optional<std::vector<std::string>> FindSensitiveWords(const std::string& text);
    std::map<int32_t, char16_t> WordsCheck(const std::string& text);

    // The published set, or null while none is loaded.
    const HashSet* worldHash() const { return worldHash_.load(std::memory_order_acquire); }
    // The word file: little-endian int32 hashes; nothing, with the reason, when the length is not a multiple of 4.
    static std::optional<HashSet> parseBinLib(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // The word hash of UTF-16 units; skipAmpersands leaves out U+0026 and U+FF06.
    static int32_t WordHash(const std::u16string& units, bool skipAmpersands = false);

    // A fresh tool state (tests and fuzzing; no parse may be running).
    void ResetForTests();

private:
    // Parses and publishes (the first complete set wins).
    void Publish(std::span<const uint8_t> bytes, const std::string& name);
    struct Compiled;

    std::atomic<const HashSet*> worldHash_{nullptr};
    std::atomic<bool> parsing_{false};
    std::atomic<bool> fileUnusable_{false};  // missing or refused: not read again
    std::mutex ownedMutex_;
    std::vector<std::unique_ptr<HashSet>> owned_;
    bool hasBuilder_ = false;
    std::u16string builder_;
    std::vector<std::string> patten_;
    std::vector<std::shared_ptr<Compiled>> compiled_;
    std::shared_ptr<WordsLibrary::ItemTree> Library;
};

}  // namespace Localisation
