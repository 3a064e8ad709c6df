/*
 * Turns downloaded cut-scene texts into key-to-text tables and shares each table between instances
 * of one timeline. Adding or fetching looks up the timeline name first; on a miss a table comes
 * from the idle list or is created, is filled by one of the Init overloads and is registered under
 * name and instance id. The name map owns the table, while the id map only points at it. Recycling
 * the last id clears the table and moves it to the idle list for reuse. Refused texts are logged
 * and leave an empty table that is registered all the same.
 */
#include "story/timeline/timeline_language.h"

#include <charconv>
#include <vector>

#include "content/loading/bundle_asset_loader.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "ui/localisation/language_manager.h"

namespace story {

namespace {

// Pieces between separators, empty ones dropped.
std::vector<std::string_view> TimelineLanguageSplit(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    // sep must not be empty, or pos would never advance. "b####B" gives "b" at 0, an empty piece
    // at 3 that is dropped, and "B" at 5.
    while (pos <= s.size()) {
        size_t next = s.find(sep, pos);
        if (next == std::string_view::npos) next = s.size();
        if (next > pos) out.push_back(s.substr(pos, next - pos));
        pos = next + sep.size();
    }
    return out;
}

bool TimelineLanguageCount(std::string_view line, size_t& n) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) return false;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
    // Both checks are needed: "2x" parses as 2 without an error but stops at the x, while a number
    // too large for size_t uses up its digits and sets ec. "-1" fails because n is unsigned.
    return ec == std::errc() && p == line.data() + line.size();
}

std::string TimelineLanguageWhere(const std::string& fileName, size_t line) {
    return fileName + " line " + std::to_string(line);
}

// One "key##text" line into the table. A line without both is skipped (it
// still counts as one of its block's lines), so one bad line costs only its
// own text and not the whole cut-scene's.
void TimelineLanguageEntry(std::string_view line, const std::string& fileName, size_t number,
                           std::unordered_map<std::string, std::string>& map) {
    auto pieces = TimelineLanguageSplit(line, TimelineLanguage::SplitString);
    if (pieces.size() < 2) {
        Debug::LogWarning("cut-scene texts: " + TimelineLanguageWhere(fileName, number) +
                          ": entry without a key and a text skipped");
        return;
    }
    // A key seen again replaces the earlier text, so later blocks win. Pieces after the second are
    // ignored: "a##b##c" stores b.
    map[std::string(pieces[0])] = std::string(pieces[1]);
}

}  // namespace

// Stands in for a missing table so that lookups can return a reference. It is in neither map, and
// callers tell a miss by its address.
TimelineLanguage& TimelineLanguage::Empty() {
    static TimelineLanguage empty;
    return empty;
}

Language TimelineLanguage::CurrentLanguage() {
    if (LanguageSource) return LanguageSource();
    if (Global::Singleton::IsCreateInstance<Localisation::LanguageManager>())
        if (auto lm = Global::Singleton::GetInstance<Localisation::LanguageManager>()) return lm->language;
    return Language::EN;
}

// The language goes in as its enum number, so renumbering Language would change the asset keys.
std::string TimelineLanguage::LanguageFileName(const std::string& timelineName, Language language) {
    return timelineName + "_lan_" + std::to_string(static_cast<int32_t>(language)) + ".txt";
}

bool TimelineLanguage::ReadTextAsset(const std::string& text, const std::string& fileName,
                                     std::unordered_map<std::string, std::string>& map, std::string& error) {
    map.clear();
    // Line numbers count the file's own lines, blank ones included.
    std::vector<std::pair<std::string_view, size_t>> lines;
    {
        std::string_view s(text);
        size_t pos = 0, number = 1;
        while (pos <= s.size()) {
            // Only "\r\n" ends a line here; a bare "\n" stays inside its line, so "1\na##A" is
            // refused as a count.
            size_t next = s.find(LineSplitString, pos);
            if (next == std::string_view::npos) next = s.size();
            if (next > pos) lines.emplace_back(s.substr(pos, next - pos), number);
            ++number;
            pos = next + 2;
        }
    }
    size_t i = 0;
    // i stands on a count line at the top of each pass. With the lines "2", "a##A", "b##B", "1",
    // "c##C", i goes 0, 3, 5 and the loop ends.
    while (i < lines.size()) {
        size_t n = 0;
        if (!TimelineLanguageCount(lines[i].first, n)) {
            error = TimelineLanguageWhere(fileName, lines[i].second) + ": expected an entry count";
            // Earlier blocks may have stored entries already; a refused file must not leave half a
            // table.
            map.clear();
            return false;
        }
        // Compared by subtraction because i + n could wrap for a huge count; i is below the size,
        // so the right side cannot. Three lines with count 3 at i = 0 give 3 > 2 and are refused.
        if (n > lines.size() - i - 1) {
            error = TimelineLanguageWhere(fileName, lines[i].second) + ": count " + std::to_string(n) +
                    " is more than the lines that follow";
            map.clear();
            return false;
        }
        for (size_t k = 1; k <= n; ++k) TimelineLanguageEntry(lines[i + k].first, fileName, lines[i + k].second, map);
        i += n + 1;
    }
    return true;
}

// Reads a single block and ignores what follows it. Lines end at "\n" with an optional "\r" before
// it, and blank lines stay in the list, so unlike in ReadTextAsset they use up places of the
// count.
bool TimelineLanguage::ReadFile(const std::string& text, const std::string& fileName,
                                std::unordered_map<std::string, std::string>& map, std::string& error) {
    map.clear();
    std::vector<std::string_view> lines;
    {
        std::string_view s(text);
        size_t pos = 0;
        while (pos < s.size()) {
            size_t next = s.find('\n', pos);
            if (next == std::string_view::npos) next = s.size();
            std::string_view line = s.substr(pos, next - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            pos = next + 1;
        }
    }
    // An empty text is an empty table, not an error. Past this point lines[0] exists and size() -
    // 1 cannot wrap.
    if (lines.empty()) return true;
    size_t n = 0;
    if (!TimelineLanguageCount(lines[0], n)) {
        error = TimelineLanguageWhere(fileName, 1) + ": expected an entry count";
        return false;
    }
    if (n > lines.size() - 1) {
        error = TimelineLanguageWhere(fileName, 1) + ": count " + std::to_string(n) +
                " is more than the lines that follow";
        return false;
    }
    for (size_t k = 1; k <= n; ++k) TimelineLanguageEntry(lines[k], fileName, k + 1, map);
    return true;
}

// An unknown key gives a static empty string. The reference to a found text lasts only until the
// table is filled again or cleared.
const std::string& TimelineLanguage::GetLanguageText(const std::string& key) const {
    static const std::string none;
    auto it = _langTextMap.find(key);
    return it == _langTextMap.end() ? none : it->second;
}

// langID must be set before this call, since it decides whether the texts are shaped. Shaping
// happens once here, not at each lookup.
void TimelineLanguage::Store(std::unordered_map<std::string, std::string> map) {
    if (langID == Language::AR)
        for (auto& [key, value] : map) value = Localisation::ShapeArabic(value);
    _langTextMap = std::move(map);
}

void TimelineLanguage::Init(const std::string& timelineName, const TimelineTextAsset* asset) {
    timelineAssetName = timelineName;
    langID = CurrentLanguage();
    _langTextMap.clear();
    if (!asset) return;
    std::unordered_map<std::string, std::string> map;
    std::string error;
    if (!ReadTextAsset(asset->text, asset->name, map, error)) Debug::LogError("cut-scene texts refused: " + error);
    Store(std::move(map));
}

void TimelineLanguage::Init(const std::string& timelineName, Language language) {
    timelineAssetName = timelineName;
    langID = language;
    _langTextMap.clear();
    const std::string file = LanguageFileName(timelineName, language);
    const std::string text = AssetBundleMgr::BundleAssetLoader::LoadTextSync(file);
    std::unordered_map<std::string, std::string> map;
    std::string error;
    if (!ReadFile(text, file, map, error)) Debug::LogError("cut-scene texts refused: " + error);
    Store(std::move(map));
}

bool TimelineLanguage::IsExists(const std::string& timelineName, Language language) {
    return AssetBundleMgr::BundleAssetLoader::IsAssetExist(LanguageFileName(timelineName, language));
}

// Leaves refCount alone: Recycle calls this once the count has dropped below 1.
void TimelineLanguage::Clear() {
    timelineAssetName.clear();
    langID = Language::None;
    _langTextMap.clear();
}

TimelineLanguage* TimelineLanguageManager::Registered(const std::string& timelineName, int32_t timelineInsID) {
    auto it = _timelineAssetNameMap.find(timelineName);
    if (it == _timelineAssetNameMap.end()) return nullptr;
    TimelineLanguage* t = it->second.get();
    // emplace inserts only a new id, so asking twice for the same id takes one reference.
    if (_timelineInsIDMap.emplace(timelineInsID, t).second) t->AddRef();
    return t;
}

std::unique_ptr<TimelineLanguage> TimelineLanguageManager::Take() {
    if (_idleList.empty()) return std::make_unique<TimelineLanguage>();
    auto t = std::move(_idleList.front());
    _idleList.pop_front();
    return t;
}

TimelineLanguage& TimelineLanguageManager::Register(std::unique_ptr<TimelineLanguage> t, int32_t timelineInsID) {
    t->AddRef();
    TimelineLanguage* raw = t.get();
    _timelineInsIDMap[timelineInsID] = raw;
    // timelineAssetName is the key, so Init must have run. Assigning over an existing name would
    // destroy a table other ids point at; callers come here only after Registered found none.
    _timelineAssetNameMap[raw->timelineAssetName] = std::move(t);
    return *raw;
}

// A table already registered under the name wins, and the asset passed in is then not read.
TimelineLanguage& TimelineLanguageManager::AddTimelineLanguage(const std::string& timelineName,
                                                               const TimelineTextAsset* asset, int32_t timelineInsID) {
    if (TimelineLanguage* t = Registered(timelineName, timelineInsID)) return *t;
    auto t = Take();
    t->Init(timelineName, asset);
    return Register(std::move(t), timelineInsID);
}

TimelineLanguage& TimelineLanguageManager::GetNewTimelineLanguage(const std::string& timelineName,
                                                                  int32_t timelineInsID) {
    if (TimelineLanguage* t = Registered(timelineName, timelineInsID)) return *t;
    // Without a file nothing is registered for the id, so a later Recycle of it does nothing.
    if (!TimelineLanguage::IsExists(timelineName)) return TimelineLanguage::Empty();
    auto t = Take();
    t->Init(timelineName);
    return Register(std::move(t), timelineInsID);
}

TimelineLanguage& TimelineLanguageManager::GetTimelineLanguage(int32_t timelineInsID) {
    auto it = _timelineInsIDMap.find(timelineInsID);
    return it == _timelineInsIDMap.end() ? TimelineLanguage::Empty() : *it->second;
}

TimelineLanguage& TimelineLanguageManager::GetTimelineLanguage(const std::string& timelineName) {
    auto it = _timelineAssetNameMap.find(timelineName);
    return it == _timelineAssetNameMap.end() ? TimelineLanguage::Empty() : *it->second;
}

void TimelineLanguageManager::Recycle(int32_t timelineInsID) {
    auto it = _timelineInsIDMap.find(timelineInsID);
    if (it == _timelineInsIDMap.end()) return;
    TimelineLanguage* t = it->second;
    // Erased before the count drops, so a second Recycle of the same id returns early and cannot
    // release twice.
    _timelineInsIDMap.erase(it);
    t->ReleaseRef();
    if (t->refCount >= 1) return;
    auto named = _timelineAssetNameMap.find(t->timelineAssetName);
    if (named == _timelineAssetNameMap.end() || named->second.get() != t) return;
    // Moved out first, because erasing the entry would otherwise destroy the table.
    auto owned = std::move(named->second);
    _timelineAssetNameMap.erase(named);
    owned->Clear();
    _idleList.push_back(std::move(owned));
}

// Destroys the registered and idle tables, so references to them taken earlier dangle.
void TimelineLanguageManager::ResetForTests() {
    _idleList.clear();
    _timelineAssetNameMap.clear();
    _timelineInsIDMap.clear();
}

}  // namespace story
