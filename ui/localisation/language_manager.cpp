/*
 * Chooses the player's language, loads its texts and font, and answers text lookups in it. Init
 * comes first: it takes the language from the stored choice or the device and makes the font
 * module, which InitAsync then fills before it switches to that language and loads area 0. A
 * switch builds new text modules, moves the area modules over, sets the font, stores the choice
 * and tells the listeners last. The lookups read those same members, so until a switch has built
 * them they give empty answers or, for getUpdateText, the start-up texts. Area texts sit in slots
 * that hold one area each.
 */
#include "ui/localisation/language_manager.h"

#include "services/analytics/language_manager.h"

#include <any>
#include <cctype>
#include <exception>
#include <filesystem>

#include "engine/application.h"
#include "home/world_data/modify_data.h"
#include "match3/view/update_language.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/util.h"
#include "services/files/file_manager.h"
#include "services/files/user_data_path_manager.h"
#include "ui/localisation/language_preload_manager.h"
#include "ui/localisation/localisation_services.h"
#include "ui/localisation/words_filter_tool.h"

namespace Localisation {

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// A hook that is not installed counts as a channel other than the mainland.
bool Mainland() {
    auto& s = Services();
    return s.isMainlandChannel && s.isMainlandChannel();
}

// Cuts white space at both ends: " 4\n" moves b to 1 and e to 2 and gives "4". The second loop
// stops at b, so a blank string gives "" and never a negative length.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

void InstallLocalisationHooks() {
    Core::UpdateLanguage::TryLoadConfig = [](int32_t lan, Core::UpdateLanguage::TextMap& out) {
        return LanguagePreloadManager::TryLoadConfig(lan, out);
    };
    Core::UpdateLanguage::IsMainlandChannel = [] { return Mainland(); };
    Core::UpdateLanguage::LanguageName = [](int32_t n) { return LanguageName(static_cast<Language>(n)); };
    Core::Util::SetWordsFilterInit([] { WordsFilterTool::Instance().Init(); });
    // The home's purchase-limit tip is an interface text of the player's language.
    home::ModifyData::UITextProvider = [](int32_t id) {
        // The manager is looked up at each call, so the hook keeps no pointer to one that may be
        // gone.
        return Global::Singleton::GetInstance<LanguageManager>()->getUIText(id);
    };
}

void LanguageManager::Mark(const std::string& text) const {
    if (auto& w = Services().watch) w(text);
}

// ---- choice ----------------------------------------------------------------

void LanguageManager::Init() {
    InstallLocalisationHooks();
    const bool mainland = Mainland();
    if (mainland) {
        language = Language::SC;
        DefaultLanguage = Language::SC;
    }
    language = LoadLanguageArchive();
    ZBDebug::Log("$$$$$$$$$$$$ LoadLanguageArchive :" + LanguageName(language));
    // Mainland knows one language, so a different stored or device language is replaced by SC and
    // written back. Elsewhere HI, which may come from the archive or from the device's tag,
    // becomes EN in the same way.
    if (mainland) {
        if (language != Language::SC) {
            language = Language::SC;
            SaveLanguageArchive();
        }
    } else if (language == Language::HI) {
        ZBDebug::Log("Language - Init Convert archive language from HI to EN");
        language = Language::EN;
        SaveLanguageArchive();
    }
    // The services below ui (player names) read the language from their own record.
    ::LanguageManager::currentLanguage = static_cast<int32_t>(language);
    // The font module is made here and nowhere else in this class, and InitAsync uses it without a
    // null test, so Init has to run before InitAsync.
    if (mainland)
        _fontModule = std::make_shared<LanguageFontCNModule>();
    else
        _fontModule = std::make_shared<LanguageFontModule>();
    SystemName = Core::PlatformTool::Instance()->GetPrefCountryName();
    ZBDebug::Log("$$$$$$$$$$$$ GetPrefCountryName :" + SystemName);
}

Language LanguageManager::LoadLanguageArchive() {
    const std::string path = UserDataPathManager::LanguageInfoPath();
    if (FileManager::IsFileExist(path, true)) {
        // A choice that does not read back (written under another key, as a
        // host's run key leaves it, or damaged) counts as none; the next
        // switch writes it again. Only a preference is lost.
        std::string text;
        try {
            text = Trim(FileManager::ReadText(path, true));
        } catch (const std::exception& e) {
            // text is still empty after a throw, so the block below is passed over and the device
            // language is returned.
            ZBDebug::Log("LanguageManager - the stored language cannot be read (" + std::string(e.what()) +
                         "); the device language applies");
        }
        // An empty or blank file falls through to the device language without an error, whereas
        // "abc" is reported first. "15" is returned as AR.
        if (!text.empty()) {
            // A value that names no language counts as no stored choice.
            if (auto n = ParseDecimal32(text); n && IsLanguage(*n)) return static_cast<Language>(*n);
            ZBDebug::LogError("LanguageManager - stored language \"" + text + "\" names no language; the device language applies");
        }
    }
    return GetSystemLanguage();
}

bool LanguageManager::SaveLanguageArchive() {
    const std::string path = UserDataPathManager::LanguageInfoPath();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A choice that cannot be stored is told, and the language switch goes on.
    bool ok = false;
    // A throw and a false result end the same way: ok stays false, one error is logged, and the
    // caller learns it from the return value.
    try {
        if (!folder.empty()) FileManager::CreateDirectory(folder);
        // Written as the plain decimal number of the language, the form that LoadLanguageArchive
        // parses, so AR is stored as "15".
        ok = FileManager::WriteText(path, std::to_string(static_cast<int32_t>(language)), true);
    } catch (const std::exception&) {
    }
    if (!ok) ZBDebug::LogError("LanguageManager - the language choice " + LanguageName(language) + " was not stored");
    return ok;
}

Language LanguageManager::GetSystemLanguage() {
    using engine::SystemLanguage;
    const SystemLanguage device = engine::Application::systemLanguage();
    Language result;
    switch (device) {
        case SystemLanguage::Arabic: result = Language::AR; break;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified: result = Language::SC; break;
        case SystemLanguage::ChineseTraditional: result = Language::TC; break;
        case SystemLanguage::Dutch: result = Language::NL; break;
        case SystemLanguage::English: result = Language::EN; break;
        case SystemLanguage::French: result = Language::FR; break;
        case SystemLanguage::German: result = Language::DE; break;
        case SystemLanguage::Indonesian: result = Language::INDO; break;
        case SystemLanguage::Italian: result = Language::IT; break;
        case SystemLanguage::Japanese: result = Language::JP; break;
        case SystemLanguage::Korean: result = Language::KR; break;
        case SystemLanguage::Portuguese: result = Language::PT; break;
        case SystemLanguage::Russian: result = Language::RU; break;
        case SystemLanguage::Spanish: result = Language::ES; break;
        case SystemLanguage::Thai: result = Language::TH; break;
        case SystemLanguage::Turkish: result = Language::TR; break;
        case SystemLanguage::Vietnamese: result = Language::VI; break;
        // The engine names no Hindi: such a device reports Unknown, and the
        // device's own language tag decides (anything but "hi" gives the default).
        case SystemLanguage::Unknown: result = GetSystemLanguageFromNative(); break;
        // Covers the engine languages that have no case of their own; they get SC on the mainland
        // channel and EN elsewhere.
        default: result = Mainland() ? Language::SC : Language::EN; break;
    }
    ZBDebug::Log("LanguageManager - 系统语言: " + std::string(engine::ToString(device)));
    return result;
}

std::string LanguageManager::getLanguage() { return Core::PlatformTool::Instance()->getLanguage(); }

Language LanguageManager::GetSystemLanguageFromNative() {
    std::string tag = getLanguage();
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the start of the tag is compared, so "hi-IN" becomes "hi-in" and gives HI, while
    // "en-US" goes on to the default.
    if (tag.rfind("hi", 0) == 0) return Language::HI;
    return Mainland() ? Language::SC : Language::EN;
}

// ---- start and switches -----------------------------------------------------

Task<void> LanguageManager::InitAsync() {
    // Keeps the manager alive across the waits if a shared_ptr owns it. Unlike shared_from_this,
    // this gives null instead of throwing when none does, and the owner must then keep the manager
    // alive.
    auto keep = weak_from_this().lock();
    // The area modules have to exist before the switch below, because SwitchLanguageAsync walks
    // this list.
    InitAreaModules();
    Mark("load languageManager.InitAsync() start");
    auto fontModuleInit = _fontModule->InitAsync();
    co_await fontModuleInit;
    // Must be set before SetLanguageAsync is awaited: that call yields until the flag is true and
    // would otherwise never finish.
    _isFontModuleInitialized = true;
    Mark("load languageManager.InitAsync():FontModule.InitAsync()");
    auto setLanguage = SetLanguageAsync(language);
    co_await setLanguage;
    Mark("load languageManager.InitAsync():SetLanguageAsync");
    auto loadLanguageByArea = LoadLanguageByAreaAsync(0);
    co_await loadLanguageByArea;
    Mark("load languageManager.InitAsync():LoadLanguageByAreaAsync");
    std::vector<Task<bool>> preloads;
    // The mainland module ignores the 1 and loads its fixed font.
    if (Mainland()) preloads.push_back(_fontModule->PreloadFontAsset(1));
    if (Services().isAreaDownloaded && Services().isAreaDownloaded(FontDLC)) preloads.push_back(_fontModule->PreloadFontAsset(3));
    if (!preloads.empty()) {
        // The results are dropped, so a preload that returns false does not keep the manager from
        // becoming initialised.
        for (auto& p : preloads) co_await p;
        Mark("load languageManager.InitAsync():PreloadFontAssets");
    }
    if (auto* bus = Core::Event::EventManager::Instance()) {
        // OnDestroy unregisters it before the manager goes.
        _dlcObserver = bus->RegisterObserver(DLCDownloadComplete, [this](Core::Event::GameEvent& e) { OnDlcDownloaded(e.Data()); });
    }
    _isInitialized = true;
}

void LanguageManager::OnDlcDownloaded(const std::vector<std::any>& data) {
    // Before the font module's own start its table has no rows, so there would be nothing to
    // preload from.
    if (data.empty() || !_isFontModuleInitialized || !_fontModule) return;
    // The pointer form of any_cast gives null for another type instead of throwing, so an event
    // with a different payload is ignored.
    const int32_t* id = std::any_cast<int32_t>(&data[0]);
    if (!id || *id != FontDLC) return;
    _fontModule->PreloadFontAsset(3);
}

Task<void> LanguageManager::SetLanguageAsync(int32_t value) {
    auto keep = weak_from_this().lock();
    // Sets the member before the overload runs, because SwitchLanguageAsync and
    // SaveLanguageArchive read the member and not the overload's argument. Whoever calls the
    // Language overload directly must have set it to the same value.
    language = static_cast<Language>(value);
    // Replaced before the switch starts, so HI is neither loaded nor stored by this path.
    if (language == Language::HI) {
        language = Mainland() ? Language::SC : Language::EN;
        if (ZBDebug::EnableLog) ZBDebug::Log("Language - SetLanguageAsync Convert archive language from HI to EN");
    }
    auto setLanguage = SetLanguageAsync(language);
    co_await setLanguage;
}

Task<void> LanguageManager::SetLanguageAsync(Language lang) {
    auto keep = weak_from_this().lock();
    Mark(" SetLanguageAsync:" + LanguageName(lang) + " start");
    ::LanguageManager::currentLanguage = static_cast<int32_t>(lang);
    // Each switch builds new modules instead of changing the old ones, so a module pointer kept
    // from before the switch still belongs to the previous language.
    ChapterModule = std::make_shared<LanguageModule>("Language/Chapter", lang, LanguageAddress::Id, true);
    UIModule = std::make_shared<LanguageModule>("Language/UI", lang, LanguageAddress::Key, true);
    NPCModule = std::make_shared<LanguageModule>("Language/Character", lang, LanguageAddress::Key, true);
    MailModule = std::make_shared<LanguageModule>("Language/Mail", lang, LanguageAddress::Key, true);
    BubbleModule = std::make_shared<LanguageModule>("Language/Bubble", lang, LanguageAddress::Key, true);
    Mark("SwitchLanguageAsync start");
    auto switchLanguage = SwitchLanguageAsync();
    co_await switchLanguage;
    Mark("SwitchLanguageAsync end");
    while (!_isFontModuleInitialized) co_await CoScheduler::YieldTask();
    // The loop above matters when a switch arrives while InitAsync is still running: asked too
    // early, the font module would have no rows and would settle for its fallback.
    auto setLanguage = _fontModule->SetLanguageAsync(lang);
    co_await setLanguage;
    Mark("FontModule.SetLanguageAsync end");
    // Stored after the texts and the font have been dealt with. A failure is logged inside and
    // does not stop the switch.
    SaveLanguageArchive();
    // Sent last, so that listeners who read their texts again find the new modules and the new
    // font setting.
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(UITextLanguage);
    Mark(" SetLanguageAsync:" + LanguageName(lang) + " end");
}

Task<void> LanguageManager::SwitchLanguageAsync() {
    auto keep = weak_from_this().lock();
    std::vector<Task<void>> loads;
    // Collects one task for each area module and waits for all of them together, so the switch
    // goes on only when the last has finished.
    for (auto& m : _areaModules) loads.push_back(m->SwitchLanguageAsync(language));
    auto whenAll = WhenAll(std::move(loads));
    co_await whenAll;
}

// The position in this list is the index that AreaModule takes, so the ModuleID constants have to
// follow its order: "Task" is 0, "Room" 4 and "CatName" 10. A new entry put in the middle would
// shift the ones behind it.
void LanguageManager::InitAreaModules() {
    static const struct {
        const char* name;
        LanguageAddress address;
    } kModules[] = {{"Task", LanguageAddress::Id},         {"TaskBubble", LanguageAddress::Id},
                    {"FurnitureName", LanguageAddress::Id}, {"FurnitureBubble", LanguageAddress::Id},
                    {"Room", LanguageAddress::Id},         {"RoomDialog", LanguageAddress::Key},
                    {"ActivityBubble", LanguageAddress::Id}, {"ActivityDialog", LanguageAddress::Key},
                    {"Name", LanguageAddress::Id},         {"DogName", LanguageAddress::Id},
                    {"CatName", LanguageAddress::Id}};
    for (auto& m : _areaModules) m->Dispose();
    _areaModules.clear();
    for (const auto& m : kModules) _areaModules.push_back(std::make_shared<LanguageByAreaModule>(m.name, m.address));
    // The new modules hold no area yet. A slot left filled would make LoadLanguageByAreaAsync
    // return early without loading anything.
    _areas.clear();
}

// ConvertAreaId maps an area to its slot k. The same area again is a no-op, while another area
// with the same slot first unloads the previous one from all area modules.
Task<void> LanguageManager::LoadLanguageByAreaAsync(int32_t areaId) {
    auto keep = weak_from_this().lock();
    const int32_t k = ConvertAreaId(areaId);
    if (auto it = _areas.find(k); it != _areas.end()) {
        if (it->second == areaId) co_return;
        const int32_t previous = it->second;
        for (auto& m : _areaModules) m->UnloadLanguageByArea(previous);
        _areas.erase(k);
    }
    std::vector<Task<void>> loads;
    for (auto& m : _areaModules) loads.push_back(m->LoadLanguageByAreaAsync(areaId, language));
    auto whenAll = WhenAll(std::move(loads));
    co_await whenAll;
    // An area that is not downloaded is not recorded, so a later call for it tries again. The slot
    // is tested once more because another call may have filled it during the wait.
    if (Services().isAreaDownloaded && Services().isAreaDownloaded(areaId) && !_areas.count(k)) _areas[k] = areaId;
}

LanguageManager::~LanguageManager() {
    // OnDestroy sets the id to 0 after unregistering, so this acts only if OnDestroy did not run.
    // The observer captures this and must not outlive the manager.
    if (_dlcObserver != 0) {
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_dlcObserver);
    }
}

void LanguageManager::OnDestroy() {
    for (auto& m : _areaModules) m->Dispose();
    _areaModules.clear();
    _areas.clear();
    if (_isFontModuleInitialized && _fontModule) _fontModule->Dispose();
    if (_dlcObserver != 0) {
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_dlcObserver);
        _dlcObserver = 0;
    }
    if (ChapterModule) ChapterModule->Dispose();
    if (BubbleModule) BubbleModule->Dispose();
    // Only the table is released. The sizes were copied into _fontSizeLevels, so GetFontSize can
    // still answer from there.
    _fontSizeTable.reset();
    _isInitialized = false;
}

// ---- texts -------------------------------------------------------------------

LanguageByAreaModule* LanguageManager::AreaModule(int32_t index) const {
    // The list is empty before InitAreaModules and after OnDestroy, so any index gives null then.
    // The pointer is not owning and ends with the next rebuild of the list.
    if (index < 0 || index >= static_cast<int32_t>(_areaModules.size())) return nullptr;
    return _areaModules[static_cast<size_t>(index)].get();
}

bool LanguageManager::IsBranchRoom() const {
    auto& f = Services().isBranchRoom;
    return f && f();
}

std::string LanguageManager::getUIText(int32_t id, const FormatArgs& args) {
    if (!UIModule) return "";
    return UIModule->GetText(id, Rtl(), args).value_or("");
}

// Differs from getUIText in that a missing or empty text comes back as the word "none", and in
// that the caller states the direction.
std::string LanguageManager::GetUIText(int32_t id, bool isRightToLeftText, const FormatArgs& args) {
    std::optional<std::string> t = UIModule ? UIModule->GetText(id, isRightToLeftText, args) : std::nullopt;
    return t && !t->empty() ? *t : "none";
}

// Spaces become no-break spaces so that a line does not wrap at them. They are replaced after
// formatting, so spaces that came in through args are included.
std::string LanguageManager::getTextByID(int32_t id, const FormatArgs& args) {
    return ReplaceAll(getUIText(id, args), " ", "\u00A0");
}

// The markers [A] and [a] enclose a part that is drawn fully transparent unless isCommon is set.
// "x[A]y[a]" gives "xy" when it is, and otherwise "x<color=#00000000>y</color>".
std::string LanguageManager::GetUITextComplexOutLine(bool isCommon, int32_t id, const FormatArgs& args) {
    std::string t = getUIText(id, args);
    t = ReplaceAll(std::move(t), "[A]", isCommon ? "" : "<color=#00000000>");
    return ReplaceAll(std::move(t), "[a]", isCommon ? "" : "</color>");
}

int32_t LanguageManager::getUIFontId(int32_t id) { return UIModule ? UIModule->GetFontId(id) : 0; }

std::optional<std::string> LanguageManager::getUpdateText(int32_t id, const FormatArgs& args) {
    // Before the interface texts are built the start-up texts still answer:
    // they serve the screens shown before any content is downloaded.
    std::optional<std::string> t = UIModule ? UIModule->GetText(id, Rtl(), args) : std::optional<std::string>("");
    // Both no text and an empty text lead to the start-up texts, which are there once
    // CreateUpdateLangConfig has run.
    if ((!t || t->empty()) && _updateLanguage) {
        if (auto it = _updateLanguage->find(id); it != _updateLanguage->end())
            return args.empty() ? it->second : FormatText(it->second, args, "LanguagePreload:" + std::to_string(id));
    }
    // With no start-up text either, the result is "" while there is no UIModule, and otherwise
    // whatever the module answered, which may be nullopt.
    return t;
}

std::string LanguageManager::GetPreloadText(int32_t key, bool fixArabic) {
    if (!_updateLanguage) return "";
    auto it = _updateLanguage->find(key);
    if (it == _updateLanguage->end()) return "";
    // Shaping applies only when the language is AR and the caller asks for it; other languages get
    // the stored text unchanged.
    return language == Language::AR && fixArabic ? ShapeArabic(it->second) : it->second;
}

std::optional<std::string> LanguageManager::GetChapterText(int32_t key, const FormatArgs& args) {
    return ChapterModule ? ChapterModule->GetText(key, Rtl(), args) : std::nullopt;
}

std::optional<std::string> LanguageManager::GetTaskText(int32_t key, const FormatArgs& args) {
    return GetModuleText(IsBranchRoom() ? ModuleID::Room : ModuleID::Task, key, args);
}

std::string LanguageManager::getDialogText(const std::string& key, const FormatArgs& args) {
    if (IsBranchRoom()) return GetModuleText(ModuleID::RoomDialog, std::string_view(key), args).value_or("");
    // An activity text is preferred over a room text. Only its presence is tested, so an activity
    // text that is present but empty is returned as it is.
    if (auto t = GetModuleText(ModuleID::ActivityDialog, std::string_view(key), args)) return *t;
    return GetModuleText(ModuleID::RoomDialog, std::string_view(key), args).value_or("");
}

std::optional<std::string> LanguageManager::getFurnitureText(const std::string& key) {
    // A decimal key is tried as a number in the area texts first. If it has no text there, or is
    // not a number, the whole string is looked up in FurnitureModule.
    if (auto n = ParseDecimal64(key)) {
        if (auto t = GetModuleText(ModuleID::FurnitureName, *n)) return t;
    }
    if (!FurnitureModule) return std::nullopt;
    return FurnitureModule->GetText(std::string_view(key), Rtl());
}

std::optional<std::string> LanguageManager::getNpcNameText(const std::string& key) {
    std::optional<std::string> t = NPCModule ? NPCModule->GetText(std::string_view(key), Rtl()) : std::nullopt;
    auto& s = Services();
    // The name from the services replaces the table's text, even with "" when there is no hook. It
    // is escaped so that it cannot act as rich text markup. A key that contains both words ends
    // with the cat's name, since that line comes last.
    if (key.find("Dog") != std::string::npos) t = EscapeRichText(s.dogName ? s.dogName() : "");
    if (key.find("Cat") != std::string::npos) t = EscapeRichText(s.catName ? s.catName() : "");
    return t;
}

std::string LanguageManager::getBalloonText(int64_t key, const FormatArgs& args) {
    // The order is the priority: the first text that is not empty wins, so an empty one does not
    // hide a later module's text, and BubbleModule is asked last.
    for (int32_t index : {ModuleID::TaskBubble, ModuleID::FurnitureBubble, ModuleID::ActivityBubble}) {
        if (auto t = GetModuleText(index, key, args); t && !t->empty()) return *t;
    }
    if (BubbleModule) {
        if (auto t = BubbleModule->GetText(key, Rtl(), args); t && !t->empty()) return *t;
    }
    return "";
}

std::string LanguageManager::getMailText(const std::string& key, const FormatArgs& args) {
    if (key.empty()) {
        ZBDebug::LogError("LanguageManager.getMailText: 参数key为空请及时排查");
        return "";
    }
    const std::optional<int32_t> id = ParseDecimal32(key);
    if (!id || !MailModule) return "";
    // Fetched without args, because the name tags are replaced first and the arguments are put in
    // by FormatText at the end.
    std::optional<std::string> t = MailModule->GetText(*id, Rtl());
    if (!t) return "";
    auto& s = Services();
    // Without a userName hook the word "Player" stands in. The dog and cat tags below become empty
    // without theirs.
    std::string text = ReplaceAll(std::move(*t), "<playername>", EscapeRichText(s.userName ? s.userName(true) : "Player"));
    if (text.find("<Dog>") != std::string::npos) text = ReplaceAll(std::move(text), "<Dog>", EscapeRichText(s.dogName ? s.dogName() : ""));
    if (text.find("<Cat>") != std::string::npos) text = ReplaceAll(std::move(text), "<Cat>", EscapeRichText(s.catName ? s.catName() : ""));
    return FormatText(text, args, "Mail:" + key);
}

int32_t LanguageManager::getMailFontId(const std::string& key) {
    if (!MailModule) return 0;
    // A decimal key finds its row the way getMailText does.
    if (auto id = ParseDecimal32(key)) return MailModule->GetFontId(*id);
    // Other keys are looked up as strings here, although getMailText gives "" for them.
    return MailModule->GetFontId(std::string_view(key));
}

std::string LanguageManager::GetModuleRandomText(int32_t index, const FormatArgs& args) {
    auto* m = AreaModule(index);
    return m ? m->GetRandomText(args) : "";
}

std::vector<std::string> LanguageManager::GetModuleAllRandomText(int32_t index) {
    auto* m = AreaModule(index);
    return m ? m->GetAllRandomText() : std::vector<std::string>{};
}

std::string LanguageManager::GetChannelStoreName() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return getUIText(1930);
        case engine::RuntimePlatform::IPhonePlayer: return getUIText(1929);
        default: return "";
    }
}

// Takes the start-up texts of the language set at this moment. A switch does not renew them, so
// this has to be called again after one.
void LanguageManager::CreateUpdateLangConfig() {
    _updateLanguage = Core::UpdateLanguage::getUpdateLanguage(static_cast<int32_t>(language));
}

bool LanguageManager::IsEastLanguage() const {
    return language == Language::SC || language == Language::JP || language == Language::TC || language == Language::KR;
}

// Makes spaces unbreakable for the four East Asian languages only, whereas getTextByID does so for
// every language.
std::string LanguageManager::ReplaceSpaces(const std::string& str) const {
    if (str.empty() || !IsEastLanguage()) return str;
    return ReplaceAll(str, " ", "\u00A0");
}

int32_t LanguageManager::getAddCoin() const {
    const int32_t index = static_cast<int32_t>(language);
    if (index < 0 || index >= static_cast<int32_t>(languageNumList.size())) return 1;
    const int32_t n = languageNumList[static_cast<size_t>(index)];
    // Integer division: n = 10 gives 50 / 10 + 1 = 6, and n above 50 gives 0 + 1 = 1. Zero is
    // caught first to avoid dividing by it, and a language outside the list also gives 1.
    return n == 0 ? 1 : 50 / n + 1;
}

// ---- fonts and sizes -----------------------------------------------------------

void LanguageManager::SetFont(int32_t font, engine::Text* text) {
    // With Thai nothing is set, so the text keeps the font it already has.
    if (language == Language::TH || !_isFontModuleInitialized || !_fontModule) return;
    _fontModule->SetFont(font, text);
}

Task<void> LanguageManager::LoadFontAsync(int32_t font, std::string key) {
    auto keep = weak_from_this().lock();
    if (_fontModule) {
        auto loadFont = _fontModule->LoadFontAsync(font, std::move(key));
        co_await loadFont;
    }
}

void LanguageManager::InitFontSizeLevel() {
    if (_fontSizeLevelInited) return;
    auto& s = Services();
    // Returns without setting the flag, so that the next call tries again once the app config is
    // ready. The same goes for a table that cannot be read below.
    if (!s.appConfigInited || !s.appConfigInited()) return;
    _fontSizeTable = s.tables().GetObject<::Language::Font::FontSizeLevelTable>(std::string(LanguageFontSizeFontPath) + ".bin");
    _fontSizeLevels.clear();
    if (!_fontSizeTable || !_fontSizeTable->isVaild() || !_fontSizeTable->table) {
        _fontSizeTable.reset();
        return;
    }
    // Set before the rows are looked at, so a valid table without data counts as read and is not
    // opened again.
    _fontSizeLevelInited = true;
    const auto* data = _fontSizeTable->table->Data();
    if (!data) return;
    for (flatbuffers::uoffset_t i = 0; i < data->size(); ++i) {
        const auto* r = data->Get(i);
        if (!r) {
            ZBDebug::LogError(std::string(LanguageFontSizeFontPath) + ".bin=>" + std::to_string(i) + ":" + std::to_string(data->size()) +
                              "=>the row is missing");
            continue;
        }
        // Assignment replaces, so if two rows share a level the later one wins, unlike the font
        // table, where the first row of an id stays.
        _fontSizeLevels[r->Level()] = {{Language::EN, r->En()},   {Language::SC, r->Sc()},     {Language::DE, r->De()},
                                       {Language::FR, r->Fr()},   {Language::TC, r->Tc()},     {Language::IT, r->It()},
                                       {Language::ES, r->Es()},   {Language::KR, r->Kr()},     {Language::AR, r->Ar()},
                                       {Language::INDO, r->Indo()}, {Language::TH, r->Th()},   {Language::JP, r->Jp()},
                                       {Language::RU, r->Ru()},   {Language::PT, r->Pt()},     {Language::TR, r->Tr()},
                                       {Language::HI, r->Hi()},   {Language::VI, r->Vi()},     {Language::NL, r->Nl()}};
    }
}

bool LanguageManager::GetFontSize(int32_t fontSizeLevel, Language lang, int32_t& fontSize) {
    // The output is 0 on each path that returns false, so the caller must test the result before
    // using the size.
    fontSize = 0;
    InitFontSizeLevel();
    auto level = _fontSizeLevels.find(fontSizeLevel);
    if (level == _fontSizeLevels.end()) return false;
    auto size = level->second.find(lang);
    // A row without the language's column stores 0, and a text of size 0
    // draws nothing: such a level keeps the widget's own size.
    if (size == level->second.end() || size->second <= 0) return false;
    fontSize = size->second;
    return true;
}

}  // namespace Localisation
