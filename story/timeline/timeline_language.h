#pragma once
// The key-to-text table of one cut-scene in one language, and the registry
// that shares parsed tables between instances of the same timeline by
// reference count. Texts are blocks: a line with a decimal count n, then n
// lines "key##text". The texts are downloaded content: a count that is no
// number or runs past the lines left refuses the file with an error naming the
// file and line; an entry line without a key and a text is skipped with a
// warning and still counts as one of its block's lines. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/localisation/language.h"

namespace story {

using Localisation::Language;

// A text asset as a language clip carries it.
struct TimelineTextAsset {
    std::string name;
    std::string text;
};

class TimelineLanguage {
public:
    static constexpr const char* LanguageFileFormat = "{0}_lan_{1}.txt";
    static constexpr const char* LineSplitString = "\r\n";
    static constexpr const char* SplitString = "##";
    static TimelineLanguage& Empty();

    // The player's language: LanguageSource's when set, else the language manager's, else EN.
    static Language CurrentLanguage();
    static inline std::function<Language()> LanguageSource;
    // The asset key of a timeline's file in a language: "T1_lan_3.txt".
    static std::string LanguageFileName(const std::string& timelineName, Language language);

    // Both readers fill `map`; false with `error` set (and `map` emptied) for a malformed count.
    static bool ReadTextAsset(const std::string& text, const std::string& fileName,
                              std::unordered_map<std::string, std::string>& map, std::string& error);
    static bool ReadFile(const std::string& text, const std::string& fileName,
                         std::unordered_map<std::string, std::string>& map, std::string& error);

    std::string timelineAssetName;
    Language langID = Language::None;
    int32_t refCount = 0;

    const std::string& GetLanguageText(const std::string& key) const;
    void Init(const std::string& timelineName, const TimelineTextAsset* asset);
    void Init(const std::string& timelineName, Language language);
    void Init(const std::string& timelineName) { Init(timelineName, CurrentLanguage()); }
    static bool IsExists(const std::string& timelineName, Language language);
    static bool IsExists(const std::string& timelineName) { return IsExists(timelineName, CurrentLanguage()); }
    void Clear();
    void AddRef() { ++refCount; }
    void ReleaseRef() { --refCount; }
    size_t Count() const { return _langTextMap.size(); }

private:
    void Store(std::unordered_map<std::string, std::string> map);
    std::unordered_map<std::string, std::string> _langTextMap;
};

class TimelineLanguageManager {
public:
    static TimelineLanguage& AddTimelineLanguage(const std::string& timelineName, const TimelineTextAsset* asset,
                                                 int32_t timelineInsID);
    static TimelineLanguage& GetNewTimelineLanguage(const std::string& timelineName, int32_t timelineInsID);
    static TimelineLanguage& GetTimelineLanguage(int32_t timelineInsID);
    static TimelineLanguage& GetTimelineLanguage(const std::string& timelineName);
    static void Recycle(int32_t timelineInsID);
    static size_t IdleCount() { return _idleList.size(); }
    static void ResetForTests();

private:
    static TimelineLanguage* Registered(const std::string& timelineName, int32_t timelineInsID);
    static TimelineLanguage& Register(std::unique_ptr<TimelineLanguage> t, int32_t timelineInsID);
    static std::unique_ptr<TimelineLanguage> Take();
    static inline std::deque<std::unique_ptr<TimelineLanguage>> _idleList;
    static inline std::map<std::string, std::unique_ptr<TimelineLanguage>> _timelineAssetNameMap;
    static inline std::map<int32_t, TimelineLanguage*> _timelineInsIDMap;
};

}  // namespace story
