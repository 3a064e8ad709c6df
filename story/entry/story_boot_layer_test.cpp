// The story world's boot layer, run by a stand-in of the boot's points: the
// story world's entry is installed with the program's options and the
// interface kit's part below it comes along.

#include "story/entry/story_boot_layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/resources.h"
#include "runtime/core/singleton.h"
#include "runtime/diagnostics/scene_animation_check.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_boot.h"
#include "startup/legacy/update_controller.h"
#include "story/tasks/task_manager.h"
#include "ui/effects/mail_template_controller.h"
#include "ui/framework/ui_hooks.h"

namespace {
namespace story_boot_layer_test {

// Follows one option from the program to its use: the layer's Fill supplies the boot steps,
// installWorlds installs the entry with the options, and a task manager made afterwards receives
// the download callback through the entry's host hooks.
TEST(StoryBootLayer, TheBootsPointsInstallTheStoryWorldWithTheProgramsOptionsAndTheScreensBelowIt) {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    int downloads = 0;
    story::StoryWorldEntry::Options options;
    options.startDownload = [&downloads] { ++downloads; };
    {
        // The functions Fill stores capture the layer's address, so the layer is declared before
        // them and outlives them in this scope.
        story::StoryBootLayer layer(std::move(options));
        GameBootLayers layers;
        layer.Fill(layers);
        // Fill sets only the two steps asserted next and leaves this one empty.
        EXPECT_FALSE(layers.registerKinds);
        ASSERT_TRUE(layers.installWorlds && layers.beforeFirstScene);

        BootContentHooks hooks;
        layers.installWorlds(hooks);
        const story::StoryWorldWiring wiring = story::StoryWorldEntry::Wiring();
        const auto* hostHooks = wiring.Find("TaskManager.HostHooks");
        ASSERT_NE(hostHooks, nullptr);
        EXPECT_TRUE(hostHooks->set);
        story::TaskManager tasks(nullptr);
        tasks.Init();
        ASSERT_TRUE(static_cast<bool>(tasks.StartDownload));
        // The counter going from 0 to 1 shows that the program's own callback ran, not the default
        // download that Install substitutes when none is given.
        tasks.StartDownload();
        EXPECT_EQ(downloads, 1);
        // The interface kit's answers to the boot.
        EXPECT_TRUE(hooks.getUIText && hooks.getUpdateText && hooks.getChannelStoreName && hooks.getLanguage);

        layers.beforeFirstScene();
        EXPECT_TRUE(layer.uiLayer().mailTemplates().loaded());
    }

    // The installed hooks are process-wide and still hold the callback that refers to the local
    // counter, so they are taken out before the test returns. The remaining resets keep this state
    // from reaching later tests.
    story::StoryWorldEntry::Uninstall();
    Global::SceneAnimationCheck::SetVisibilityChecks(nullptr, nullptr);
    UpdateController::SetTextRefresher(nullptr);
    ui::UIHooks::Reset();
    engine::Resources::SetRoot("");
    Global::Singleton::ResetForTests();
}

}  // namespace story_boot_layer_test
}  // namespace
