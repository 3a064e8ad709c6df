#pragma once
// One kind of text (interface, chapter, character, mail, balloon texts) for
// one language and for the default language, each a map from a 32-bit key to
// a text and a font id. Built complete by its constructor from two tables;
// replaced, not updated, when the language changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/localisation/language.h"

namespace Localisation {

struct LanguageData {
    int32_t fontId = 0;
    std::string text;
};

class LanguageModule {
public:
    using Map = std::unordered_map<int32_t, LanguageData>;

    // providedByAddressable: from the asset system (the game always passes true).
    LanguageModule(std::string path, Language language, LanguageAddress address, bool providedByAddressable = true);
    virtual ~LanguageModule() = default;

    // The table of one language as a new map; empty for a missing or invalid table.
    Map LoadLanguage(Language language, bool providedByAddressable = true) const;

    // Current language first, then the default language row by row; nothing when neither has the key.
    std::optional<std::string> GetText(int32_t key, bool isRightToLeftText = false, const FormatArgs& args = {}) const;
    std::optional<std::string> GetText(int64_t key, bool isRightToLeftText = false, const FormatArgs& args = {}) const;
    std::optional<std::string> GetText(std::string_view key, bool isRightToLeftText = false, const FormatArgs& args = {}) const;
    std::optional<std::string> GetText(const char* key, bool isRightToLeftText = false, const FormatArgs& args = {}) const {
        return GetText(std::string_view(key ? key : ""), isRightToLeftText, args);
    }
    int32_t GetFontId(int32_t key) const;
    int32_t GetFontId(int64_t key) const { return GetFontId(ReduceKey(key)); }
    int32_t GetFontId(std::string_view key) const { return GetFontId(ReduceKey(key)); }

    virtual void Dispose();

    const std::string& path() const { return _path; }
    LanguageAddress address() const { return _address; }
    size_t Count() const { return _languages ? _languages->size() : 0; }

    // The table name of a language: path + "/" + number + ".bin", composed in the shared byte builder.
    static std::string TableName(const std::string& path, Language language);

private:
    const LanguageData* Find(int32_t key) const;
    std::optional<std::string> Finish(const LanguageData* row, bool isRightToLeftText, const FormatArgs& args,
                                      const std::string& keyText) const;

    std::string _path;
    LanguageAddress _address;
    std::optional<Map> _languages;
    std::optional<Map> _default;
};

}  // namespace Localisation
