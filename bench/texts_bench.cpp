// Texts on screen: laying out a 200-character text (rich-text tags read,
// lines broken, records and vertices made) against summing the same
// characters' advances over the same font; refreshing 500 id-mode ZBText
// widgets on a language change against setting 500 plain texts.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/application.h"
#include "engine/font.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "engine/text_generator.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/zb_text.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/localisation_services.h"

namespace {

std::string Text200() {
    std::string s;
    while (s.size() < 200) s += "The <color=#ff0000>quick</color> brown fox jumps over the lazy dog. ";
    return s.substr(0, 200);
}

void BM_LayoutText200(benchmark::State& state) {
    engine::TextGenerationSettings s;
    s.font = engine::Font::BuiltinFallback();
    s.fontSize = 28;
    s.generationExtents = {400, 1000};
    const std::string text = Text200();
    engine::TextGenerator g;
    for (auto _ : state) {
        g.Populate(text, s);
        benchmark::DoNotOptimize(g.vertexCount());
    }
}
BENCHMARK(BM_LayoutText200);

// The floor: the same characters' advances summed.
void BM_SumAdvances200(benchmark::State& state) {
    auto font = engine::Font::BuiltinFallback();
    const std::u16string units = engine::Utf8ToUtf16(Text200());
    for (auto _ : state) {
        float w = 0;
        for (char16_t c : units) w += font->Advance(c, 28);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_SumAdvances200);

struct Widgets {
    Widgets(bool zb) {
        engine::LogConsole::SetEcho(false);
        ZBDebug::EnableLog = false;  // release builds do not log
        previousRoot = engine::Application::dataRoot();
        engine::Application::SetDataRoot(root.path());
        auto& services = Localisation::Services();
        services.isMainlandChannel = [] { return false; };
        services.sdkIsMainlandChannel = [] { return false; };
        services.appConfigInited = [] { return false; };
        for (int i = 0; i < 500; ++i) {
            auto* go = engine::GameObject::Create("Label");
            go->AddComponent<engine::RectTransform>()->sizeDelta = {300, 40};
            auto* t = go->AddComponent<engine::Text>();
            texts.push_back(t);
            if (zb) {
                auto* z = go->AddComponent<ZBText>();
                z->textID = 1 + i;
                z->SetText();
            }
            objects.push_back(go);
        }
    }
    ~Widgets() {
        for (auto* go : objects) engine::Object::DestroyImmediate(go);
        engine::Application::SetDataRoot(previousRoot);
    }
    engine::testing::ScratchFolder root{"tessily_texts_bench_"};  // removed after the destructor's body
    std::string previousRoot;
    std::vector<engine::GameObject*> objects;
    std::vector<engine::Text*> texts;
};

// Each refreshed text is drawn again, as after any text change.
void BM_RefreshZBText500(benchmark::State& state) {
    Widgets w(true);
    for (auto _ : state) {
        Core::Event::EventManager::Instance()->DispatchEvent(ZBText::UITextLanguage);
        for (engine::Text* t : w.texts) benchmark::DoNotOptimize(t->vertices().size());
    }
}
BENCHMARK(BM_RefreshZBText500);

// The floor: 500 plain texts set and drawn.
void BM_SetPlainText500(benchmark::State& state) {
    Widgets w(false);
    const std::string text = "a text of the table";
    for (auto _ : state)
        for (engine::Text* t : w.texts) {
            t->SetText(text);
            benchmark::DoNotOptimize(t->vertices().size());
        }
}
BENCHMARK(BM_SetPlainText500);

}  // namespace

BENCHMARK_MAIN();
