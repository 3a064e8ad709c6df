#pragma once
// The single owner of the player's interface language: chooses it at start
// (stored choice, else the device language, with the channel rules), stores
// it, builds the text tables of that language, switches them at run time and
// answers every text, font and font-size question of the widgets, the story
// and mail code and Lua. A registry service: the registry calls Init on
// creation; the Lua start-up then awaits InitAsync. Main thread only.

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/ui_graphics.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_by_area_module.h"
#include "ui/localisation/language_font_module.h"
#include "ui/localisation/language_module.h"

namespace Localisation {

class LanguageManager final : public Global::SingletonInstanceBase, public std::enable_shared_from_this<LanguageManager> {
public:
    static constexpr int32_t FontDLC = 70001;
    static constexpr int32_t BranchRoomDLC = 70002;
    static constexpr const char* LanguageFontSizeFontPath = "Language/Font/FontSizeLevel";
    static constexpr uint32_t DLCDownloadComplete = 9;
    static constexpr uint32_t UITextLanguage = 1100;

    struct ModuleID {
        static constexpr int32_t Task = 0;
        static constexpr int32_t TaskBubble = 1;
        static constexpr int32_t FurnitureName = 2;
        static constexpr int32_t FurnitureBubble = 3;
        static constexpr int32_t Room = 4;
        static constexpr int32_t RoomDialog = 5;
        static constexpr int32_t ActivityBubble = 6;
        static constexpr int32_t ActivityDialog = 7;
        static constexpr int32_t Name = 8;
        static constexpr int32_t DogName = 9;
        static constexpr int32_t CatName = 10;
    };

    // A font forced on everything; only Lua sets these.
    static inline FontPtr GlobalFont;
    static inline bool gotGlobalFont = false;
    // The player's country code, filled by Init.
    static inline std::string SystemName;
    static inline Language DefaultLanguage = Language::EN;

    // Also drops the download observer when the registry never called OnDestroy.
    ~LanguageManager() override;

    // Life cycle and language choice.
    void Init() override;
    Framework::Tasks::Task<void> InitAsync();
    bool IsInitialized() const override { return _isInitialized; }
    void OnDestroy() override;
    Framework::Tasks::Task<void> SetLanguageAsync(int32_t language);
    Framework::Tasks::Task<void> SetLanguageAsync(Language language);
    Framework::Tasks::Task<void> SwitchLanguageAsync();
    Language LoadLanguageArchive();
    // False (the stored choice unchanged) when the write failed.
    bool SaveLanguageArchive();
    Language GetSystemLanguage();
    Language GetSystemLanguageFromNative();
    std::string getLanguage();
    Language LanguageID() const { return language; }
    void LanguageID(Language value) { language = value; }

    // Area texts.
    void InitAreaModules();
    Framework::Tasks::Task<void> LoadLanguageByAreaAsync(int32_t areaId);
    bool IsAreaLoaded(int32_t areaId) const { return _areas.count(ConvertAreaId(areaId)) != 0; }
    static int32_t ConvertAreaId(int32_t areaId) { return LanguageByAreaModule::ConvertAreaId(areaId); }

    // Texts.
    std::string getUIText(int32_t id, const FormatArgs& args = {});
    std::string GetUIText(int32_t id, bool isRightToLeftText, const FormatArgs& args = {});
    std::string getTextByID(int32_t id, const FormatArgs& args = {});
    std::string GetUITextComplexOutLine(bool isCommon, int32_t id, const FormatArgs& args = {});
    int32_t getUIFontId(int32_t id);
    std::optional<std::string> getUpdateText(int32_t id, const FormatArgs& args = {});
    std::string GetPreloadText(int32_t key, bool fixArabic);
    std::optional<std::string> GetChapterText(int32_t key, const FormatArgs& args = {});
    std::optional<std::string> GetTaskText(int32_t key, const FormatArgs& args = {});
    std::string getDialogText(const std::string& key, const FormatArgs& args = {});
    std::optional<std::string> getFurnitureText(const std::string& key);
    std::optional<std::string> getNpcNameText(const std::string& key);
    std::string getBalloonText(int64_t key, const FormatArgs& args = {});
    std::string getMailText(const std::string& key, const FormatArgs& args = {});
    int32_t getMailFontId(const std::string& key);
    template <class K>
    std::optional<std::string> GetModuleText(int32_t index, const K& key, const FormatArgs& args = {}) {
        auto* m = AreaModule(index);
        return m ? m->GetText(key, language == Language::AR, args) : std::nullopt;
    }
    std::string GetModuleRandomText(int32_t index, const FormatArgs& args = {});
    std::vector<std::string> GetModuleAllRandomText(int32_t index);
    std::string GetChannelStoreName();
    std::string GetArabicLanguage(const std::string& str) { return ShapeArabic(str); }
    void CreateUpdateLangConfig();

    // Language rules for callers.
    bool IsEastLanguage() const;
    std::string ReplaceSpaces(const std::string& str) const;
    int32_t getAddCoin() const;

    // Fonts and sizes.
    int32_t CurrentFontId() const { return _fontModule ? _fontModule->currentFontId : 0; }
    FontPtr CurrentFont() const { return _fontModule ? _fontModule->currentFont : nullptr; }
    std::shared_ptr<LanguageFontModule> FontModule() const { return _isFontModuleInitialized ? _fontModule : nullptr; }
    void SetFont(int32_t font, engine::Text* text);
    Framework::Tasks::Task<void> LoadFontAsync(int32_t font, std::string key);
    // False (size 0) when the level or the language has no size; a size of 0 counts as none.
    bool GetFontSize(int32_t fontSizeLevel, Language language, int32_t& fontSize);

    // Fields, as Lua sees them.
    Language language = Language::EN;
    std::shared_ptr<LanguageModule> ChapterModule, UIModule, FurnitureModule, NPCModule, MailModule, BubbleModule;
    static constexpr std::array<int32_t, 15> languageNumList{0, 0, 0, 14, 5, 7, 15, 14, 5, 18, 15, 17, 14, 5, 17};

    const tsl::ordered_map<int32_t, int32_t>& areas() const { return _areas; }
    const std::vector<std::shared_ptr<LanguageByAreaModule>>& areaModules() const { return _areaModules; }
    const std::optional<std::map<int32_t, std::string>>& updateLanguage() const { return _updateLanguage; }

private:
    LanguageByAreaModule* AreaModule(int32_t index) const;
    bool IsBranchRoom() const;
    bool Rtl() const { return language == Language::AR; }
    void Mark(const std::string& text) const;
    void InitFontSizeLevel();
    void OnDlcDownloaded(const std::vector<std::any>& data);

    std::map<int32_t, std::map<Language, int32_t>> _fontSizeLevels;
    bool _fontSizeLevelInited = false;
    config::FlatbufferObjManager::Holder<::Language::Font::FontSizeLevelTable> _fontSizeTable;
    bool _isInitialized = false;
    bool _isFontModuleInitialized = false;
    std::shared_ptr<LanguageFontModule> _fontModule;
    std::vector<std::shared_ptr<LanguageByAreaModule>> _areaModules;
    tsl::ordered_map<int32_t, int32_t> _areas;
    std::optional<std::map<int32_t, std::string>> _updateLanguage;
    uint32_t _dlcObserver = 0;
};

// Points the match-3 view's start-up text hook, the language names and the
// word filter's start (Util::SetWordsFilterInit) at the localisation. Idempotent.
void InstallLocalisationHooks();

}  // namespace Localisation
