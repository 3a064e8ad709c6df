// What the hosts put together: the level scene the game opens after the boot
// is built of the kinds the boot registers, so the board camera carries the
// interface's capture and the scene's word reaches it.

#include "tools/host_boot.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/scene/game_scene.h"
#include "qa/level_scene_entry.h"
#include "qa/testing/levels_dir.h"
#include "qa/testing/persistent_folder_test.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/game_camera_capture.h"

namespace {
namespace host_boot_test {

class HostBootTest : public Core::QA::testing::PersistentFolderTest {
protected:
    HostBootTest() : PersistentFolderTest("tessily_host_boot_") {}
};

TEST_F(HostBootTest, TheLevelScenesBoardCameraCarriesTheCaptureTheBootRegisters) {
    // As the boot's interface layer registers them.
    ui::RegisterEffectKinds();
    Core::QA::LevelSceneEntry::Options options;
    options.levelsDir = Core::QA::testing::SampleLevelsDir();
    options.ownScene = false;
    Core::QA::LevelSceneEntry entry(options);
    ASSERT_NE(entry.scene(), nullptr);
    engine::Transform* camera = entry.scene()->gameObject()->transform()->Find("GameCamera");
    ASSERT_NE(camera, nullptr);
    auto* capture = camera->gameObject()->GetComponent<GameCameraCapture>();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->canCapture());
    entry.scene()->SetCanCapture(true);
    EXPECT_TRUE(capture->canCapture()) << "the scene's word reaches the board camera";
    entry.scene()->SetCanCapture(false);
    EXPECT_FALSE(capture->canCapture());
}

}  // namespace host_boot_test
}  // namespace
