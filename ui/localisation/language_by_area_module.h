#pragma once
// The texts of one kind (task texts, balloons, furniture names, dialogs,
// names) for the areas that are loaded, in the current language only. The
// story areas (10000 to 19999) share one area key, so one story area is
// loaded at a time. Loads are async steps of the main thread; each carries
// the language it was started for, and one that finishes after a switch to
// another language (or after its area was replaced) is dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "runtime/core/task.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_area_tables_generated.h"

namespace Localisation {

class LanguageByAreaModule final : public std::enable_shared_from_this<LanguageByAreaModule> {
public:
    using Texts = std::unordered_map<int64_t, std::optional<std::string>>;

    LanguageByAreaModule(std::string moduleName, LanguageAddress address);

    // Create through make_shared: a running load keeps its module alive.
    Framework::Tasks::Task<void> LoadLanguageByAreaAsync(int32_t areaId, Language language);
    // Reloads every area of _areas for the language, all started together.
    Framework::Tasks::Task<void> SwitchLanguageAsync(Language language);
    void UnloadLanguageByArea(int32_t areaId);
    static int32_t ConvertAreaId(int32_t areaId);
    // The row's text column for the language (En for a number without a column).
    static const flatbuffers::String* GetDataByLanguage(Language language, const ::Language::Area::LanguageByAreaData& row);
    // "Language_" + module + "_" + the area's content-module name; nothing when the area has no such name.
    std::optional<std::string> TableName(int32_t areaId) const;

    std::optional<std::string> GetText(int64_t key, bool isRightToLeftText = false, const FormatArgs& args = {});
    std::optional<std::string> GetText(int32_t key, bool isRightToLeftText = false, const FormatArgs& args = {}) {
        return GetText(static_cast<int64_t>(key), isRightToLeftText, args);
    }
    std::optional<std::string> GetText(std::string_view key, bool isRightToLeftText = false, const FormatArgs& args = {}) {
        return GetText(static_cast<int64_t>(TextHash(key)), isRightToLeftText, args);
    }
    std::optional<std::string> GetText(const char* key, bool isRightToLeftText = false, const FormatArgs& args = {}) {
        return GetText(std::string_view(key ? key : ""), isRightToLeftText, args);
    }

    std::vector<int64_t> GetKeys(int32_t& areaId) const;
    std::string GetRandomText(const FormatArgs& args = {});
    std::vector<std::string> GetAllRandomText() const;
    void Dispose();

    const std::string& moduleName() const { return _moduleName; }
    Language lastLanguage() const { return _lastLanguage; }
    bool HasArea(int32_t areaId) const { return _languages.count(areaId) != 0; }
    const tsl::ordered_map<int32_t, int32_t>& areas() const { return _areas; }

private:
    void Fill(int32_t areaId, Language language, const ::Language::Area::LanguageByAreaDataTable& table,
              const std::string& tableName);

    std::string _moduleName;
    LanguageAddress _address;
    Language _lastLanguage = Language::None;
    tsl::ordered_map<int32_t, int32_t> _areas;
    tsl::ordered_map<int32_t, Texts> _languages;  // in load order
    std::unordered_map<int32_t, std::vector<int64_t>> _languageKeys;
    std::string _lastTableName;
    bool _disposed = false;
};

// The content-module name of an area ("DefaultModule", "W1A2", "RE5" ...); false and "" for an id without one.
bool TryGetModuleName(int64_t id, std::string& name);

// Awaits every task (they run together: each started before the first wait).
Framework::Tasks::Task<void> WhenAll(std::vector<Framework::Tasks::Task<void>> tasks);

}  // namespace Localisation
