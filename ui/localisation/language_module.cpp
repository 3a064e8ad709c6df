/*
 * Loads the texts of one kind for the current and the default language into two maps and answers
 * lookups from them. The constructor fills both maps; a lookup reduces its key to 32 bits, finds a
 * row, puts in the arguments and shapes the result for right-to-left languages. The texts are
 * copies, so the tables are released while loading. After Dispose nothing is found.
 */
#include "ui/localisation/language_module.h"

#include "runtime/pools/byte_builder.h"
#include "ui/localisation/language_text_tables_generated.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation {

using Code::Texts::ByteBuilder;

namespace {
// An unset isMainlandChannel counts as outside the mainland, which gives EN.
Language DefaultLanguage() {
    auto& s = Services();
    return s.isMainlandChannel && s.isMainlandChannel() ? Language::SC : Language::EN;
}
}  // namespace

// LoadLanguage reads _path and _address, so both are set before the maps are loaded in the body.
// If the language is the default one, its table is loaded for both maps.
LanguageModule::LanguageModule(std::string path, Language language, LanguageAddress address, bool providedByAddressable)
    : _path(std::move(path)), _address(address) {
    _languages = LoadLanguage(language, providedByAddressable);
    _default = LoadLanguage(DefaultLanguage(), providedByAddressable);
}

std::string LanguageModule::TableName(const std::string& path, Language language) {
    const int32_t n = static_cast<int32_t>(language);
    // The builder is shared, so it is emptied first, and its content is taken as a string before
    // anyone else uses it.
    ByteBuilder::Reset();
    ByteBuilder::Append(path);
    ByteBuilder::Append('/');
    if (n < 0) ByteBuilder::Append('-');
    const int32_t a = n < 0 ? -n : n;
    // The second argument is the number of digits: 1 for 8, 2 for 20, and counted from the text
    // for 100 and above.
    ByteBuilder::Append(a, a < 10 ? 1 : a < 100 ? 2 : static_cast<int32_t>(std::to_string(a).size()));
    ByteBuilder::Append(".bin");
    return ByteBuilder::ToString(0);
}

LanguageModule::Map LanguageModule::LoadLanguage(Language language, bool providedByAddressable) const {
    Map map;
    if (_address == LanguageAddress::None) return map;
    const std::string name = TableName(_path, language);
    auto& tables = Services().tables();
    if (_address == LanguageAddress::Key) {
        auto holder = tables.GetObject<::Language::UI::UI3Table>(name, providedByAddressable, true);
        if (holder && holder->isVaild() && holder->table && holder->table->Data()) {
            map.reserve(holder->table->Data()->size());
            for (const auto* row : *holder->table->Data()) {
                if (!row) continue;
                // A row without an identifier cannot be looked up; it is left out.
                if (!row->ID()) continue;
                const std::string_view id = row->ID()->string_view();
                // Decimal ids are stored by value, so 12, 0012 and +12 are all key 12. An id that
                // does not parse, such as 12a or the too large 2147483648, is stored by its hash.
                const std::optional<int32_t> number = ParseDecimal32(id);
                const int32_t key = number ? *number : TextHash(id);
                // The first row of a key wins. This also drops a row whose hash meets a key
                // already taken.
                if (map.count(key)) continue;
                map.emplace(key, LanguageData{row->Font(), row->Content() ? row->Content()->str() : std::string()});
            }
        }
        // The texts are copied out; the table is not kept.
        if (holder) holder->Dispose();
    } else {
        auto holder = tables.GetObject<::Language::Chapter::Chapter3Table>(name, providedByAddressable, true);
        if (holder && holder->isVaild() && holder->table && holder->table->Data()) {
            map.reserve(holder->table->Data()->size());
            for (const auto* row : *holder->table->Data()) {
                // Chapter ids are plain numbers, so 0 is a valid key here, and the rows carry no
                // font.
                if (!row || map.count(row->ID())) continue;
                map.emplace(row->ID(), LanguageData{0, row->Content() ? row->Content()->str() : std::string()});
            }
        }
        if (holder) holder->Dispose();
    }
    return map;
}

// The default map is tried only while the current one exists. A row with an empty text counts as
// found and is not replaced by the default. The pointer leads into the map and ends with Dispose.
const LanguageData* LanguageModule::Find(int32_t key) const {
    if (!_languages) return nullptr;
    if (auto it = _languages->find(key); it != _languages->end()) return &it->second;
    if (_default) {
        if (auto it = _default->find(key); it != _default->end()) return &it->second;
    }
    return nullptr;
}

std::optional<std::string> LanguageModule::Finish(const LanguageData* row, bool isRightToLeftText, const FormatArgs& args,
                                                  const std::string& keyText) const {
    if (!row) return std::nullopt;
    std::string text = FormatText(row->text, args, _path + ":" + keyText);
    // Shaping comes after formatting so that the inserted arguments are shaped along with the
    // text.
    if (isRightToLeftText) text = ShapeArabic(text);
    return text;
}

std::optional<std::string> LanguageModule::GetText(int32_t key, bool isRightToLeftText, const FormatArgs& args) const {
    return Finish(Find(key), isRightToLeftText, args, std::to_string(key));
}
std::optional<std::string> LanguageModule::GetText(int64_t key, bool isRightToLeftText, const FormatArgs& args) const {
    // The upper half of the key takes part in the reduction: 2^32 + 12 becomes 13, not 12. The
    // error text still gets the full key.
    return Finish(Find(ReduceKey(key)), isRightToLeftText, args, std::to_string(key));
}
std::optional<std::string> LanguageModule::GetText(std::string_view key, bool isRightToLeftText, const FormatArgs& args) const {
    return Finish(Find(ReduceKey(key)), isRightToLeftText, args, std::string(key));
}

// 0 stands both for a row without a font and for a key that is not found.
int32_t LanguageModule::GetFontId(int32_t key) const {
    const LanguageData* row = Find(key);
    return row ? row->fontId : 0;
}

void LanguageModule::Dispose() {
    _languages.reset();
    _default.reset();
}

}  // namespace Localisation
