/*
 * Loads the text tables of areas for one kind of text, copies their rows into memory and answers
 * lookups from those copies. A load records its area and language before it waits for the table,
 * then checks both again before Fill stores anything, so an overtaken load changes nothing. _areas
 * says which area holds each area key, while _languages and _languageKeys hold the texts and row
 * order of the areas already filled. An area can therefore stand in _areas without having texts.
 */
#include "ui/localisation/language_by_area_module.h"

#include <exception>

#include "runtime/logging/zb_debug.h"
#include "runtime/pools/byte_builder.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation {

using Code::Texts::ByteBuilder;
using ::Language::Area::LanguageByAreaData;

// The first digit of a five-digit area picks the prefix: 10102 gives W1A2 and 50007 gives RE7. A
// furniture id is first cut down to such an area: 10203000000000 has world 2 and area 3, so it
// becomes 10203 and W2A3. On failure the name is left empty.
bool TryGetModuleName(int64_t id, std::string& name) {
    name.clear();
    int64_t area = id;
    // A furniture id carries its world and area.
    if (id >= 10000000000000LL) area = 10000 + (id / 100000000000LL) % 100 * 100 + (id / 1000000000LL) % 100;
    if (area == 0) {
        name = "DefaultModule";
        return true;
    }
    if (area < 10000 || area > 99999) return false;
    const int64_t n = area % 10000;
    switch (area / 10000) {
        case 1: name = "W" + std::to_string((area - 10000) / 100) + "A" + std::to_string(area % 100); return true;
        case 5: name = "RE" + std::to_string(n); return true;
        case 6: name = "GF" + std::to_string(n); return true;
        case 7: name = "FS" + std::to_string(n); return true;
        case 8: name = "GS" + std::to_string(n); return true;
        case 9: {
            std::string digits = std::to_string(n);
            // n is at most 9999, so it has at most four digits and the padding count cannot drop
            // below zero; 90042 gives AS0042.
            name = "AS" + std::string(4 - digits.size(), '0') + digits;
            return true;
        }
        default: return false;
    }
}

// A failing task does not end the wait: the first exception is kept and rethrown after the last
// task is done, and later ones are dropped.
Framework::Tasks::Task<void> WhenAll(std::vector<Framework::Tasks::Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

LanguageByAreaModule::LanguageByAreaModule(std::string moduleName, LanguageAddress address)
    : _moduleName(std::move(moduleName)), _address(address) {}

// 10101 and 10102 both give 1, while 50001 stays as it is. Key 1 cannot clash with another
// loadable area, since ids with a module name are 0 or at least 10000.
int32_t LanguageByAreaModule::ConvertAreaId(int32_t areaId) { return areaId >= 10000 && areaId <= 19999 ? 1 : areaId; }

std::optional<std::string> LanguageByAreaModule::TableName(int32_t areaId) const {
    std::string module;
    if (!TryGetModuleName(areaId, module)) return std::nullopt;
    ByteBuilder::Reset();
    ByteBuilder::Append("Language_");
    ByteBuilder::Append(_moduleName);
    ByteBuilder::Append('_');
    ByteBuilder::Append(module);
    return ByteBuilder::ToString(0);
}

// Portuguese is read from Po and Turkish from Tu. A null result means that the row lacks this
// column; En does not stand in for it.
const flatbuffers::String* LanguageByAreaModule::GetDataByLanguage(Language language, const LanguageByAreaData& row) {
    switch (language) {
        case Language::SC: return row.Sc();
        case Language::JP: return row.Jp();
        case Language::DE: return row.De();
        case Language::FR: return row.Fr();
        case Language::TC: return row.Tc();
        case Language::IT: return row.It();
        case Language::RU: return row.Ru();
        case Language::ES: return row.Es();
        case Language::PT: return row.Po();
        case Language::KR: return row.Kr();
        case Language::TR: return row.Tu();
        case Language::AR: return row.Ar();
        case Language::INDO: return row.Indo();
        case Language::TH: return row.Th();
        case Language::HI: return row.Hi();
        case Language::VI: return row.Vi();
        case Language::NL: return row.Nl();
        default: return row.En();
    }
}

Framework::Tasks::Task<void> LanguageByAreaModule::LoadLanguageByAreaAsync(int32_t areaId, Language language) {
    auto keep = shared_from_this();
    if (_disposed) co_return;
    // The texts of the old language go, but _areas stays, because SwitchLanguageAsync takes the
    // areas to reload from it.
    if (language != _lastLanguage) {
        _languages.clear();
        _languageKeys.clear();
    }
    const int32_t k = ConvertAreaId(areaId);
    if (auto it = _areas.find(k); it != _areas.end()) {
        if (it->second != areaId) {
            // Another story area held the key. Unloading it also erases its _areas entry, so the
            // entry is written anew on the next line.
            UnloadLanguageByArea(it->second);
            _areas[k] = areaId;
        }
    } else {
        _areas[k] = areaId;
    }
    // Set before the wait below, so that an older load still waiting sees the new language when it
    // resumes.
    _lastLanguage = language;
    if (_languages.count(areaId)) co_return;
    auto& services = Services();
    if (!services.isAreaDownloaded || !services.isAreaDownloaded(areaId)) co_return;
    const std::optional<std::string> name = TableName(areaId);
    if (!name) co_return;
    _lastTableName = *name;
    if (!services.tables().ExistEntryAddress(*name)) co_return;
    auto holderTask = services.loadAreaTableAsync(*name);
    LocalisationServices::AreaTable holder = co_await holderTask;
    // Only the load of the language and area that are current fills a table.
    const bool current = !_disposed && _lastLanguage == language && _areas.count(k) && _areas.at(k) == areaId;
    // The last test covers two loads of the same area and language running at once: the first to
    // finish fills the table and the second leaves it alone.
    if (holder && holder->isVaild() && holder->table && current && !_languages.count(areaId))
        Fill(areaId, language, *holder->table, *name);
    // The holder is given back for dropped loads too. This is possible right after Fill because
    // the texts are copied as strings and keep no pointer into the table.
    if (holder) holder->Dispose();
}

void LanguageByAreaModule::Fill(int32_t areaId, Language language, const ::Language::Area::LanguageByAreaDataTable& table,
                                const std::string& tableName) {
    // The entry is created before the data is checked, so a table without rows still counts as
    // loaded and is not fetched again.
    Texts& texts = _languages[areaId];
    std::vector<int64_t>& keys = _languageKeys[areaId];
    const auto* data = table.Data();
    if (!data) return;
    const auto count = data->size();
    for (flatbuffers::uoffset_t i = 0; i < count; ++i) {
        const LanguageByAreaData* row = data->Get(i);
        if (!row) continue;
        int64_t key = 0;
        if (_address == LanguageAddress::Key) {
            if (!row->Key()) {
                ZBDebug::LogError("LanguageModule - " + tableName + " 索引: " + std::to_string(i) + " 长度: " +
                                  std::to_string(count) + " 错误信息: the row has no Key");
                continue;
            }
            const std::string_view text = row->Key()->string_view();
            // "77" and "077" both become 77, and the first row wins below. Text that is no 64-bit
            // decimal, such as "Hello" or a twenty-digit number, is stored under its hash, widened
            // the same way as in the string overloads of GetText.
            const std::optional<int64_t> number = ParseDecimal64(text);
            key = number ? *number : static_cast<int64_t>(TextHash(text));
        } else {
            key = row->Id();
        }
        if (texts.count(key)) continue;
        const flatbuffers::String* column = GetDataByLanguage(language, *row);
        // A missing column is stored as an empty optional, which keeps "row without text" apart
        // from "no such row".
        texts.emplace(key, column ? std::optional<std::string>(column->str()) : std::nullopt);
        keys.push_back(key);
    }
}

Framework::Tasks::Task<void> LanguageByAreaModule::SwitchLanguageAsync(Language language) {
    auto keep = shared_from_this();
    std::vector<int32_t> ids;
    for (const auto& [k, area] : _areas) ids.push_back(area);
    std::vector<Framework::Tasks::Task<void>> loads;
    for (int32_t id : ids) loads.push_back(LoadLanguageByAreaAsync(id, language));
    auto whenAll = WhenAll(std::move(loads));
    co_await whenAll;
}

void LanguageByAreaModule::UnloadLanguageByArea(int32_t areaId) {
    _languages.erase(areaId);
    _languageKeys.erase(areaId);
    const int32_t k = ConvertAreaId(areaId);
    // The key may already belong to another story area: unloading 10101 while key 1 names 10102
    // must leave that entry in place.
    if (auto it = _areas.find(k); it != _areas.end() && it->second == areaId) _areas.erase(it);
}

// Areas are searched in the order they were filled, and the first one that has the key decides,
// even if its row has no text. Arguments are filled in before shaping, so they are shaped together
// with the text around them.
std::optional<std::string> LanguageByAreaModule::GetText(int64_t key, bool isRightToLeftText, const FormatArgs& args) {
    if (_disposed) {
        if (ZBDebug::EnableLog) ZBDebug::Log("Language - 资源[" + _lastTableName + "]数据为null，请求资源id：" + std::to_string(key));
        return std::nullopt;
    }
    for (const auto& [area, texts] : _languages) {
        auto it = texts.find(key);
        if (it == texts.end()) continue;
        if (!it->second) return std::nullopt;
        std::string text = FormatText(*it->second, args, _moduleName + ":" + std::to_string(key));
        if (isRightToLeftText) text = ShapeArabic(text);
        if (ZBDebug::EnableLog)
            ZBDebug::Log("Langauge - 资源[" + TableName(area).value_or(_lastTableName) + "]包含有id：" + std::to_string(key) + "==>" +
                         text);
        return text;
    }
    if (ZBDebug::EnableLog) ZBDebug::Log("Language - 资源[" + _lastTableName + "]找不到id：" + std::to_string(key));
    return std::nullopt;
}

// Returns the keys of the first area that has any, in row order. Check the result for emptiness,
// not areaId, because 0 is also the id of the default module.
std::vector<int64_t> LanguageByAreaModule::GetKeys(int32_t& areaId) const {
    for (const auto& [area, texts] : _languages) {
        auto it = _languageKeys.find(area);
        if (it != _languageKeys.end() && !it->second.empty()) {
            areaId = area;
            return it->second;
        }
    }
    areaId = 0;
    return {};
}

// An unset random source or a pick outside 0 to n - 1 falls back to the first key. A picked row
// without text gives "", and the result does not pass through ShapeArabic.
std::string LanguageByAreaModule::GetRandomText(const FormatArgs& args) {
    int32_t area = 0;
    const std::vector<int64_t> keys = GetKeys(area);
    if (keys.empty()) return "";
    auto& random = Services().random;
    const int32_t n = static_cast<int32_t>(keys.size());
    int32_t pick = random ? random(n) : 0;
    if (pick < 0 || pick >= n) pick = 0;
    auto t = _languages.find(area);
    if (t == _languages.end()) return "";
    auto it = t->second.find(keys[static_cast<size_t>(pick)]);
    if (it == t->second.end() || !it->second) return "";
    return FormatText(*it->second, args, _moduleName);
}

// Gives one entry per key, so a row without text appears as "" and positions match GetKeys.
// Placeholders such as "{0}" stay unfilled.
std::vector<std::string> LanguageByAreaModule::GetAllRandomText() const {
    int32_t area = 0;
    const std::vector<int64_t> keys = GetKeys(area);
    std::vector<std::string> out;
    auto t = _languages.find(area);
    if (t == _languages.end()) return out;
    for (int64_t key : keys) {
        auto it = t->second.find(key);
        out.push_back(it != t->second.end() && it->second ? *it->second : std::string());
    }
    return out;
}

// A load still waiting holds its own reference to the module; when it resumes it sees _disposed,
// stores nothing and gives its holder back.
void LanguageByAreaModule::Dispose() {
    _disposed = true;
    _areas.clear();
    _languages.clear();
    _languageKeys.clear();
}

}  // namespace Localisation
