// Language table files come with downloaded content: any bytes opened as each
// table the localisation reads (interface and chapter texts, area texts, the
// font and font-size tables) are verified before a row is read, and a table
// that reads gives its rows by the key rules without a crash.
// Seeds reach: UIRowsRead AreaRowsRead

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log_console.h"
#include "tables/table_test_support.h"
#include "ui/localisation/language_by_area_module.h"
#include "ui/localisation/language_font_module.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/language_module.h"
#include "ui/localisation/localisation_services.h"

namespace {
volatile size_t g_rows;
std::unique_ptr<config::FlatbufferObjManager> g_manager;

// Reached only by bytes that read as an interface-text table with rows.
[[gnu::noinline]] void UIRowsRead(size_t n) { g_rows = n; }
// Reached only by bytes that read as an area table with texts.
[[gnu::noinline]] void AreaRowsRead(size_t n) { g_rows = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    auto& s = Localisation::Services();
    s.tables = []() -> config::FlatbufferObjManager& { return *g_manager; };
    s.isMainlandChannel = [] { return false; };
    s.isAreaDownloaded = [](int32_t) { return true; };
    s.appConfigInited = [] { return true; };
    s.loadAreaTableAsync = [](const std::string& name) {
        Framework::Tasks::TaskCompletionSource<Localisation::LocalisationServices::AreaTable> done;
        done.SetResult(g_manager->GetTable<::Language::Area::LanguageByAreaDataTable>(name, true));
        return done.Task();
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    // A fresh loader per input: nothing cached from the last one.
    g_manager = std::make_unique<config::FlatbufferObjManager>();
    g_manager->SetAssetLoader(std::make_shared<tables::testing::MemoryTableLoader>(&bytes));

    Localisation::LanguageModule ui("Language/UI", Localisation::Language::FR, Localisation::LanguageAddress::Key);
    if (ui.Count() > 0) UIRowsRead(ui.Count());
    (void)ui.GetText(12);
    (void)ui.GetText("Hello", true, {1, "x"});
    Localisation::LanguageModule chapter("Language/Chapter", Localisation::Language::AR, Localisation::LanguageAddress::Id);
    (void)chapter.GetText(0, true);

    for (auto address : {Localisation::LanguageAddress::Id, Localisation::LanguageAddress::Key}) {
        auto area = std::make_shared<Localisation::LanguageByAreaModule>("Task", address);
        auto load = area->LoadLanguageByAreaAsync(0, Localisation::Language::PT);
        if (load.IsCompleted() && !load.IsFaulted()) {
            const std::vector<std::string> texts = area->GetAllRandomText();
            if (!texts.empty()) AreaRowsRead(texts.size());
            (void)area->GetRandomText({2});
        }
    }

    auto fonts = std::make_shared<Localisation::LanguageFontModule>();
    (void)fonts->InitAsync();
    fonts->Dispose();
    {
        Localisation::LanguageManager sizes;
        int32_t size = 0;
        (void)sizes.GetFontSize(2, Localisation::Language::TR, size);
        sizes.OnDestroy();
    }
    fonts.reset();
    g_manager.reset();
    return 0;
}
