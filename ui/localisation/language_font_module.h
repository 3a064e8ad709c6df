#pragma once
// The font side of the languages: which font asset draws each font id (a
// language number) and in which content module it lies, the fonts loaded so
// far, the current language's font, and putting fonts on text components.
// LanguageFontCNModule replaces all of it by one fixed font on the mainland
// channel. While LanguageManager::gotGlobalFont is set, every answer is
// LanguageManager::GlobalFont. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/font.h"
#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "runtime/core/task.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_font_tables_generated.h"
#include "ui/localisation/multilingual_suffix_table_generated.h"

namespace Localisation {

using FontPtr = std::shared_ptr<const engine::Font>;

// One row of the font table as the module keeps it.
struct LanguageFontRow {
    int32_t Langid = 0;
    std::string Fontid;
    int32_t ModuleId = 0;
};

class LanguageFontModule : public std::enable_shared_from_this<LanguageFontModule> {
public:
    static constexpr const char* LanguageFontPath = "Language/Font/languagefont";
    static constexpr const char* SuffixBin = "MultilingualSuffix/MultilingualSuffix.bin";

    virtual ~LanguageFontModule();

    virtual void Dispose();
    virtual Framework::Tasks::Task<void> InitAsync();
    virtual Framework::Tasks::Task<void> SetLanguageAsync(Language language);
    // Loads the font of that id when its content is present; true when a load was made and finished in time.
    virtual Framework::Tasks::Task<bool> PreloadFontAsset(int32_t font);
    // Loads the asset `key` as font `font` and makes it current.
    virtual Framework::Tasks::Task<void> LoadFontAsync(int32_t font, std::string key);
    // Puts an already loaded font on the text; 0 does nothing.
    virtual void SetFont(int32_t font, engine::Text* text);
    virtual Framework::Tasks::Task<void> SetFontAsync(int32_t font, engine::Text* text);

    int32_t currentFontId = 0;
    FontPtr currentFont;

    bool IsLoaded(int32_t font) const { return _fontAssets.count(font) != 0; }
    const std::unordered_map<int32_t, LanguageFontRow>& fontIds() const { return _fontIds; }
    engine::GameObject* handle() const { return handle_.get(); }
    size_t LoadRequestCount() const { return _fontLoadRequests; }

protected:
    // State a pending load reports into; outlives the module if it must.
    struct Pending {
        bool done = false;
        FontPtr font;
    };
    // Waits in 1 ms steps until the load has reported, up to the time limit;
    // false, with an error naming the font, when the limit passed first.
    static Framework::Tasks::Task<bool> WaitFor(std::shared_ptr<Pending> pending, std::string fontName);
    // Asks for the asset `name` as font `font` (asynchronously or not) and waits for it within the time limit.
    Framework::Tasks::Task<bool> Load(int32_t font, std::string name, bool async, bool makeCurrent, bool cnModule);
    // The completion of a load of font `font` (asset `name`): stores it unless
    // present and raises FontLoaded; makes it current when asked.
    void Completed(int32_t font, const std::string& name, const FontPtr& asset, bool makeCurrent, bool cnModule);
    // Puts the font on the text when no load is needed (the override, font 0,
    // a loaded font); false when it must be loaded first.
    bool PutAtOnce(int32_t font, engine::Text* text);
    static bool Override();
    static FontPtr GlobalFont();
    void MakeHandle();

    FontPtr _defaultFont;
    std::unordered_map<int32_t, LanguageFontRow> _fontIds;
    std::unordered_map<int32_t, FontPtr> _fontAssets;
    engine::ObjectRef<engine::GameObject> handle_;  // gone with the scene when the engine resets
    size_t _fontLoadRequests = 0;
    config::FlatbufferObjManager::Holder<::Language::Font::languagefontTable> fontTable_;
    config::FlatbufferObjManager::Holder<::MultilingualSuffixTables::MultilingualSuffixTable> suffixTable_;
};

class LanguageFontCNModule final : public LanguageFontModule {
public:
    static constexpr const char* FontAssetPath = "Assets/ArtAssetBuild/UIXasset/LoadingCN/FontCN/SemiBold.ttf";

    Framework::Tasks::Task<void> InitAsync() override;
    Framework::Tasks::Task<void> SetLanguageAsync(Language language) override;
    Framework::Tasks::Task<bool> PreloadFontAsset(int32_t font) override;
    Framework::Tasks::Task<void> LoadFontAsync(int32_t font, std::string key) override;
    void SetFont(int32_t font, engine::Text* text) override;
    Framework::Tasks::Task<void> SetFontAsync(int32_t font, engine::Text* text) override;
};

}  // namespace Localisation
