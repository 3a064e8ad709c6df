// A screen as content brings it: a template whose view sets an open and a
// close sound, built and copied as the loaders do, opened and closed by its
// script; the sounds go through the sound service to the engine's sources.

#include "ui/framework/ui_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/template_check.h"
#include "services/audio/testing/audio_fixture.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_kinds.h"
#include "ui/framework/ui_lua_bindings.h"

namespace {
namespace ui_view_test {

class UIViewSoundsTest : public audio_testing::AudioTest {
protected:
    static constexpr int32_t kOpenSound = 701;
    static constexpr int32_t kCloseSound = 702;

    void SetUp() override {
        AudioTest::SetUp();
        Sounds({{kOpenSound}, {kCloseSound}}, {{kOpenSound, 0.5f}, {kCloseSound, 0.5f}});
        AudioManager::Instance().Init();
        ui::RegisterUIKinds();
        ui::InstallUIBindings(lua);
        // As the interface's boot layer routes the screens' sounds.
        ui::UIHooks::SetSoundPlayer([](int32_t id) { AudioManager::Instance().playSoundEffect(id); });
    }
    void TearDown() override {
        for (engine::GameObject* go : {screen, shop}) engine::Object::DestroyImmediate(go);
        ui::UIHooks::Reset();
        AudioTest::TearDown();
    }
    static std::vector<std::string> Played() {
        std::vector<std::string> played;
        for (const auto& e : engine::AudioRecorder::Events())
            if (e.what == "play") played.push_back(e.clip);
        return played;
    }

    Lua::Env lua;
    engine::GameObject* shop = nullptr;    // the loaded template
    engine::GameObject* screen = nullptr;  // its copy on screen
};

TEST_F(UIViewSoundsTest, TheOpenSoundPlaysAtTheOpenAndTheCloseSoundAtTheClose) {
    std::vector<std::string> faults;
    shop = engine::BuildTemplateText(R"({"name": "Shop", "components": ["RectTransform", "ZBView", "UIView"],
        "fields": {"ZBView": {"openViewAudioID": 701, "closeViewAudioID": 702}}})",
                                     [&faults](const std::string& f) { faults.push_back(f); });
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(faults.empty()) << faults.front();
    screen = engine::Instantiate(shop, nullptr);
    lua.Global().Set("screen", screen);
    engine::AudioRecorder::Clear();

    lua.DoString(R"(screen:GetComponent("UIView"):Open(false, false))");
    Frames(2);
    EXPECT_EQ(Played(), std::vector<std::string>{"Audio_701"});
    // Two seconds later, past every repeat gap.
    Run(2.0f);
    lua.DoString(R"(screen:GetComponent("UIView"):Close(false, false, false))");
    Frames(2);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Audio_701", "Audio_702"}));
}

}  // namespace ui_view_test
}  // namespace
