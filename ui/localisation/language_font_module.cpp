/*
 * Maps font ids to font assets, loads them on demand and puts them on text components. InitAsync
 * fills the id table from which the later calls take asset names and content modules. Table-driven
 * loads and loads by explicit key meet in Load, which hands the asset name to the services' loader
 * and waits until its callback has reported or the time limit has passed. That callback runs
 * Completed, which files the font under its id and raises the event. The mainland class reuses the
 * same path with one id and one asset path, so it needs no table.
 */
#include "ui/localisation/language_font_module.h"

#include <chrono>

#include "engine/time.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation {

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
constexpr uint32_t kFontLoaded = 10;

// Sends the id as an int32_t, while the overload below sends the font itself as a FontPtr, so a
// listener has to test which type the event carries. Without an event bus nothing is sent.
void Raise(int32_t font) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(kFontLoaded, font);
}
void Raise(const FontPtr& font) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(kFontLoaded, font);
}
// A hook that is not installed counts as not downloaded, so no row of the font table can then be
// loaded, whatever its module.
bool Downloaded(int32_t module) {
    auto& s = Services();
    return s.isAreaDownloaded && s.isAreaDownloaded(module);
}
void Mark(const std::string& text) {
    if (auto& w = Services().watch) w(text);
}
}  // namespace

// Dispose empties handle_, so the object is not destroyed a second time when the module goes after
// it.
LanguageFontModule::~LanguageFontModule() {
    if (auto* h = handle_.get()) engine::Object::DestroyImmediate(h);
}

bool LanguageFontModule::Override() { return LanguageManager::gotGlobalFont; }
FontPtr LanguageFontModule::GlobalFont() { return LanguageManager::GlobalFont; }

void LanguageFontModule::MakeHandle() {
    if (!handle_.get()) handle_ = engine::GameObject::Create("LanguageFontModule");
}

Task<bool> LanguageFontModule::WaitFor(std::shared_ptr<Pending> pending, std::string fontName) {
    const double limit = Services().fontLoadTimeoutMs / 1000.0;
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    // The flag is tested before the clock, so a load that has already reported returns true
    // without a pause, even with a limit of 0, and one that finishes during the last pause still
    // counts.
    while (!pending->done) {
        if (engine::Time::realtimeSinceStartupAsDouble() - start >= limit) {
            ZBDebug::LogError("LanguageFontModule - 加载" + fontName + "字体超时 (" + std::to_string(Services().fontLoadTimeoutMs) +
                              " ms)");
            // Giving up does not cancel the load: a callback that comes later still files its font
            // through Completed if the module is alive.
            co_return false;
        }
        auto pause = CoScheduler::DelayTask(std::chrono::milliseconds(1));
        co_await pause;
    }
    co_return true;
}

void LanguageFontModule::Completed(int32_t font, const std::string& name, const FontPtr& asset, bool makeCurrent, bool cnModule) {
    if (!asset) {
        ZBDebug::LogError(cnModule ? "LanguageFontModule - 加载" + std::to_string(font) + " SemiBold字体失敗"
                                   : "LanguageFontModule - 加载" + std::to_string(font) + " " + name + "字体失敗");
        // The wait has already been told that the load is done, so Load returns true for a failed
        // asset too. Callers therefore look in _fontAssets before they use the font.
        return;
    }
    // emplace keeps the font of an earlier load of the same id, while the event below is raised
    // either way.
    _fontAssets.emplace(font, asset);
    Raise(font);
    ZBDebug::Log("LanguageFontModule - 加载" + std::to_string(font) + "字体完成");
    if (makeCurrent) {
        // Taken from the map and not from asset, so that currentFont is the same object that
        // SetFont puts on texts even when an earlier load was kept.
        currentFont = _fontAssets.at(font);
        currentFontId = font;
    }
}

Task<void> LanguageFontModule::InitAsync() {
    MakeHandle();
    auto& tables = Services().tables();
    fontTable_ = tables.GetObject<::Language::Font::languagefontTable>(std::string(LanguageFontPath) + ".bin");
    // Opened only so that it stays cached for the scripts.
    suffixTable_ = tables.GetObject<::MultilingualSuffixTables::MultilingualSuffixTable>(SuffixBin);
    // A table that cannot be read leaves _fontIds empty, and SetLanguageAsync then uses the
    // built-in fallback for languages that have no loaded font.
    if (fontTable_ && fontTable_->isVaild() && fontTable_->table && fontTable_->table->Data()) {
        const auto* data = fontTable_->table->Data();
        for (flatbuffers::uoffset_t i = 0; i < data->size(); ++i) {
            const auto* row = data->Get(i);
            if (!row) {
                ZBDebug::LogError(std::string(LanguageFontPath) + "=>" + std::to_string(i) + ":" + std::to_string(data->size()) +
                                  "=>the row is missing");
                continue;
            }
            // With rows {15, "ArabicFont"} and {15, "Second"}, the second is skipped and 15 keeps
            // "ArabicFont".
            if (_fontIds.count(row->Langid())) continue;
            _fontIds.emplace(row->Langid(), LanguageFontRow{row->Langid(), row->Fontid() ? row->Fontid()->str() : "", row->ModuleId()});
        }
    }
    co_return;
}

Task<void> LanguageFontModule::SetLanguageAsync(Language language) {
    // Holds the module alive across the waits below. It must be owned by a shared_ptr, or
    // shared_from_this throws.
    auto keep = shared_from_this();
    const int32_t id = static_cast<int32_t>(language);
    // The id moves on before the font is known. When the content is missing or the load fails,
    // currentFontId names the new language while currentFont is still the previous font.
    currentFontId = id;
    if (Override()) {
        currentFont = GlobalFont();
        co_return;
    }
    if (auto it = _fontAssets.find(id); it != _fontAssets.end()) {
        currentFont = it->second;
        co_return;
    }
    auto row = _fontIds.find(id);
    if (row == _fontIds.end()) {
        // The fallback is made once and kept outside _fontAssets, so IsLoaded stays false for this
        // id.
        if (!_defaultFont) _defaultFont = engine::Font::BuiltinFallback();
        currentFont = _defaultFont;
        ZBDebug::LogError("LanguageFontModule - 不存在" + LanguageName(language) + "字体, 字体配置缺失!");
        co_return;
    }
    // A copy, because Dispose may clear _fontIds while the load is awaited and the row is read
    // again afterwards.
    const LanguageFontRow r = row->second;
    if (!Downloaded(r.ModuleId)) {
        ZBDebug::LogError("LanguageFontModule - 不存在" + LanguageName(language) + "字体, DLC" + std::to_string(r.ModuleId) + "未下载!");
        co_return;
    }
    Mark("FontModule.SetLanguageAsync load " + r.Fontid + " start");
    auto loadedTask = PreloadFontAsset(r.Langid);
    const bool loaded = co_await loadedTask;
    if (loaded && _fontAssets.count(r.Langid)) currentFont = _fontAssets.at(r.Langid);
    Mark("FontModule.SetLanguageAsync load " + r.Fontid + " end");
}

// Leaves currentFont and currentFontId alone. It does not look whether the font is already loaded,
// so a repeated call asks the loader again and the font stored first stays.
Task<bool> LanguageFontModule::PreloadFontAsset(int32_t font) {
    auto keep = shared_from_this();
    auto row = _fontIds.find(font);
    if (row == _fontIds.end() || !Downloaded(row->second.ModuleId)) co_return false;
    Task<bool> load = Load(font, row->second.Fontid, false, false, false);
    co_return co_await load;
}

Task<bool> LanguageFontModule::Load(int32_t font, std::string name, bool async, bool makeCurrent, bool cnModule) {
    auto keep = shared_from_this();
    auto pending = std::make_shared<Pending>();
    std::weak_ptr<LanguageFontModule> self = weak_from_this();
    ++_fontLoadRequests;
    // The callback may outlive the wait after a timeout, so it shares pending and holds the module
    // only weakly; once the module is gone it just sets the flag.
    auto done = [self, pending, font, name, makeCurrent, cnModule](std::shared_ptr<engine::Font> asset) {
        pending->done = true;
        if (auto m = self.lock()) m->Completed(font, name, asset, makeCurrent, cnModule);
    };
    auto& services = Services();
    if (async)
        services.loadFontAsync(name, done);
    else
        services.loadFontSync(name, done);
    Task<bool> wait = WaitFor(pending, name);
    co_return co_await wait;
}

Task<void> LanguageFontModule::LoadFontAsync(int32_t font, std::string key) {
    auto keep = shared_from_this();
    if (Override()) {
        currentFontId = font;
        currentFont = GlobalFont();
        Raise(GlobalFont());
        co_return;
    }
    // An id that is already loaded ends here with currentFont and currentFontId unchanged,
    // whatever key was passed.
    if (_fontAssets.count(font)) co_return;
    // The asset comes from key and not from the table, so ids without a row can be loaded and no
    // download check is made.
    Task<bool> load = Load(font, key, true, true, false);
    co_await load;
}

void LanguageFontModule::SetFont(int32_t font, engine::Text* text) {
    if (font == 0 || !text) return;
    if (auto it = _fontAssets.find(font); it != _fontAssets.end()) {
        text->font = it->second;
        return;
    }
    ZBDebug::LogWarning("LanguageFontModule - 设置" + std::to_string(font) + "字体失败, 相关DLC可能还未下载完毕!");
}

// True means that nothing is left to do, which includes a null text. The override is tested before
// font 0, so under it a text with font 0 gets the global font as well.
bool LanguageFontModule::PutAtOnce(int32_t font, engine::Text* text) {
    if (!text) return true;
    if (Override()) {
        text->font = GlobalFont();
        return true;
    }
    if (font == 0) return true;
    if (auto it = _fontAssets.find(font); it != _fontAssets.end()) {
        text->font = it->second;
        return true;
    }
    return false;
}

// The text is a plain pointer that is written after the wait, so the caller must keep it alive
// until the task ends.
Task<void> LanguageFontModule::SetFontAsync(int32_t font, engine::Text* text) {
    auto keep = shared_from_this();
    if (PutAtOnce(font, text)) co_return;
    auto row = _fontIds.find(font);
    if (row == _fontIds.end()) {
        ZBDebug::LogError("LanguageFontModule - 不存在" + std::to_string(font) + "字体, 请检查多语言字体表!");
        co_return;
    }
    if (!Downloaded(row->second.ModuleId)) {
        ZBDebug::LogWarning("LanguageFontModule - 设置" + std::to_string(font) + "字体失败, DLC" +
                            std::to_string(row->second.ModuleId) + "还未下载完毕!");
        co_return;
    }
    auto loadedTask = PreloadFontAsset(row->second.Langid);
    const bool loaded = co_await loadedTask;
    if (loaded && _fontAssets.count(font)) text->font = _fontAssets.at(font);
}

void LanguageFontModule::Dispose() {
    if (auto* h = handle_.get()) engine::Object::DestroyImmediate(h);
    handle_ = {};
    _fontLoadRequests = 0;
    _fontIds.clear();
    _fontAssets.clear();
}

// ---- mainland: one fixed font under id 4 ------------------------------------

Task<void> LanguageFontCNModule::InitAsync() {
    // The other methods of this class use currentFontId as the key of the one font, so this has to
    // run before them.
    currentFontId = static_cast<int32_t>(Language::SC);
    MakeHandle();
    co_return;
}

Task<void> LanguageFontCNModule::SetLanguageAsync(Language) {
    auto keep = shared_from_this();
    if (Override()) {
        currentFont = GlobalFont();
        co_return;
    }
    if (auto it = _fontAssets.find(currentFontId); it != _fontAssets.end()) {
        currentFont = it->second;
        co_return;
    }
    Mark("FontModuleCN.SetLanguageAsync load SemiBold start");
    auto preloadFontAsset = PreloadFontAsset(currentFontId);
    co_await preloadFontAsset;
    if (_fontAssets.count(currentFontId)) currentFont = _fontAssets.at(currentFontId);
    Mark("FontModuleCN.SetLanguageAsync load SemiBold end");
}

// The id passed in is ignored, and true says only that the load was attempted, which is why
// callers look in _fontAssets afterwards.
Task<bool> LanguageFontCNModule::PreloadFontAsset(int32_t) {
    auto keep = shared_from_this();
    Task<bool> load = Load(currentFontId, FontAssetPath, false, false, true);
    co_await load;
    co_return true;
}

Task<void> LanguageFontCNModule::LoadFontAsync(int32_t font, std::string key) {
    auto keep = shared_from_this();
    if (Override()) {
        auto loadFont = LanguageFontModule::LoadFontAsync(font, std::move(key));
        co_await loadFont;
        co_return;
    }
    // Both arguments are ignored here, and a font that is already loaded is requested again;
    // Completed keeps the first one and makes it current.
    Task<bool> load = Load(currentFontId, FontAssetPath, true, true, true);
    co_await load;
}

void LanguageFontCNModule::SetFont(int32_t, engine::Text* text) { LanguageFontModule::SetFont(currentFontId, text); }

Task<void> LanguageFontCNModule::SetFontAsync(int32_t, engine::Text* text) {
    auto keep = shared_from_this();
    if (PutAtOnce(currentFontId, text)) co_return;
    auto preloadFontAsset = PreloadFontAsset(currentFontId);
    co_await preloadFontAsset;
    if (_fontAssets.count(currentFontId)) text->font = _fontAssets.at(currentFontId);
}

}  // namespace Localisation
