// Network state with its manual override, free-space comparisons, and the
// capture of a camera list into one readable texture.

#include "services/device/device_info_manager.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/platform_facts.h"
#include "engine/screen.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/device/device_bindings.h"
#include "services/device/render_texture_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace {
namespace device_info_manager_test {

using State = NetworkStateManager::NetworkState;
using engine::NetworkReachability;

// Stands in for the platform tool, so that a test can choose the free space the disk check sees.
class FreeSpaceTool : public Core::PlatformTool {
public:
    int64_t free = 1000;
    int64_t getFreeStorageSpace() override { return free; }
};

// The device and camera managers are process-wide singletons, so their state would leak from one
// test into the next without the resets in this fixture.
class DeviceTest : public Core::testing::PlatformTest {
protected:
    // The base fixture comes up first; then the network state goes back to offline with manual
    // mode off.
    void SetUp() override {
        PlatformTest::SetUp();
        DeviceInfoManager::Instance().ResetForTests();
    }
    // Undoes in reverse: the singletons are emptied before the base fixture goes down, so the
    // camera list keeps no raw pointers to this test's cameras.
    void TearDown() override {
        DeviceInfoManager::Instance().ResetForTests();
        RenderTextureManager::Instance().clear();
        PlatformTest::TearDown();
    }
};

// Walks the engine's three states, then shows that a state set by hand is stored at once but
// reported only in manual mode.
TEST_F(DeviceTest, NetworkStateFollowsTheEngineUnlessSetByHand) {
    auto& d = DeviceInfoManager::Instance();
    // The local network stands last on purpose: the engine is still in that state after the loop,
    // and the check after SetNetworkState relies on it.
    const std::pair<NetworkReachability, State> map[] = {
        {NetworkReachability::NotReachable, State::NotReachable},
        {NetworkReachability::ReachableViaCarrierDataNetwork, State::ReachableViaCarrierDataNetwork},
        {NetworkReachability::ReachableViaLocalAreaNetwork, State::ReachableViaLocalAreaNetwork},
    };
    for (const auto& [engineState, state] : map) {
        engine::PlatformFacts::SetInternetReachability(engineState);
        EXPECT_EQ(d.GetNetworkState(), state);
    }
    d.SetNetworkState(State::ReachableViaCarrierDataNetwork);  // no effect outside manual mode
    EXPECT_EQ(d.GetNetworkState(), State::ReachableViaLocalAreaNetwork);
    // Nothing is set again here: the carrier state stored before the switch now shows.
    d.SetManual(true);
    EXPECT_EQ(d.GetNetworkState(), State::ReachableViaCarrierDataNetwork);
    // The reset replaces the whole network manager, which drops the stored carrier state and
    // manual mode alike, so manual mode has to be switched on again.
    DeviceInfoManager::Instance().ResetForTests();
    d.SetManual(true);  // the first value is offline
    EXPECT_EQ(d.GetNetworkState(), State::NotReachable);
}

// Pins the boundary of the comparison, free >= required: with 5000 free, a request for 5000 or
// 4999 gives true and one for 5001 gives false.
TEST_F(DeviceTest, FreeSpaceSufficesAtEqualSizeOnly) {
    auto tool = std::make_unique<FreeSpaceTool>();
    // Set before the move below, after which this pointer no longer owns the tool.
    tool->free = 5000;
    Core::SetPlatformToolForTests(std::move(tool));
    auto& d = DeviceInfoManager::Instance();
    EXPECT_EQ(d.GetDiskFreeSpace(), 5000);
    EXPECT_TRUE(d.CheckIsOutOfSpace(5000));
    EXPECT_TRUE(d.CheckIsOutOfSpace(4999));
    EXPECT_FALSE(d.CheckIsOutOfSpace(5001));
    EXPECT_TRUE(d.CheckIsOutOfSpace(0));
}

// Follows two cameras through the manager: b has a target of its own and a has none, so that both
// kinds of target can be checked after the capture.
TEST_F(DeviceTest, CamerasRenderIntoOneScreenSizedTextureInListOrder) {
    engine::Screen::SetResolution(720, 1280);
    auto* a = engine::GameObject::Create("CamA")->AddComponent<engine::Camera>();
    auto* b = engine::GameObject::Create("CamB")->AddComponent<engine::Camera>();
    auto own = std::make_shared<engine::Texture>("own");
    b->targetTexture = own;
    auto& m = RenderTextureManager::Instance();
    // b goes in before a, so that the expected order differs from the order of creation.
    m.addRenderCamera(b);
    m.addRenderCamera(a);
    m.addRenderCamera(b);  // kept once
    // Null is not in the list, as addCamera turns it away, so this removes nothing.
    m.removeRenderCamera(nullptr);
    auto texture = m.render2Texture();
    ASSERT_TRUE(texture);
    // render2Texture passes no target, so the size comes from the screen resolution set above.
    EXPECT_EQ(texture->width, 720);
    EXPECT_EQ(texture->height, 1280);
    // Two entries, not three: the second add of b neither repeats it nor moves it behind a.
    EXPECT_EQ(texture->pixelsFrom, (std::vector<std::string>{"CamB", "CamA"}));
    EXPECT_TRUE(texture->applied);
    EXPECT_EQ(b->targetTexture, own);  // targets given back
    EXPECT_EQ(a->targetTexture, nullptr);
    EXPECT_TRUE(log_.Contains("RenderTextureManager/renderToTexture:Texture2D 720x1280 RGBA32"));
    m.clear();
    // An empty list still gives a texture of the screen's size; it just has no camera behind its
    // pixels.
    auto empty = m.render2Texture();
    EXPECT_TRUE(empty->pixelsFrom.empty());
    // The resolution is static engine state that outlives the test body, so it is set to 1080x1920
    // before leaving.
    engine::Screen::SetResolution(1080, 1920);
}

// The scripts choose the cameras and take the image.
TEST_F(DeviceTest, ScriptsCaptureTheirCamerasIntoAnImageTheyHold) {
    engine::Screen::SetResolution(720, 1280);
    auto* a = engine::GameObject::Create("CamA")->AddComponent<engine::Camera>();
    auto* b = engine::GameObject::Create("CamB")->AddComponent<engine::Camera>();
    Lua::Env env;
    // The scripts get camera pointers as globals and hand them back to the manager, so the camera
    // type is registered with this environment too.
    Lua::Class<engine::Camera>(env, "Camera");
    InstallDeviceBindings(env);
    env.Global().Set("camA", a);
    env.Global().Set("camB", b);
    // size is assigned without local, which makes it a Lua global that the C++ side can read after
    // the chunk ends. camB is added and removed again, so the capture runs with camA alone.
    env.DoString(R"(
        local m = CS.RenderTextureManager.Instance
        m:addRenderCamera(camB)
        m:addRenderCamera(camA)
        m:removeRenderCamera(camB)
        local image = m:render2Texture()
        size = image.width .. "x" .. image.height
        m:clear()
    )");
    EXPECT_EQ(env.Global().TryGet<std::string>(std::string("size")), "720x1280");
    // Read from the C++ singleton, which shows that the script worked on the same list and that
    // its clear reached it.
    EXPECT_TRUE(RenderTextureManager::Instance().RenderTextureManagerImpl().renderCameraList.empty());
    EXPECT_TRUE(log_.Contains("RenderTextureManager/renderToTexture:Texture2D 720x1280 RGBA32"));
    engine::Screen::SetResolution(1080, 1920);
}

// The behaviour under the manager, each member once from the scripts.
TEST_F(DeviceTest, ScriptsDriveTheCaptureBehaviourDirectly) {
    engine::Screen::SetResolution(720, 1280);
    auto* a = engine::GameObject::Create("CamA")->AddComponent<engine::Camera>();
    auto* b = engine::GameObject::Create("CamB")->AddComponent<engine::Camera>();
    Lua::Env env;
    Lua::Class<engine::Camera>(env, "Camera");
    InstallDeviceBindings(env);
    env.Global().Set("camA", a);
    env.Global().Set("camB", b);
    // The script passes renderToTexture a camera table and no target, which selects the
    // screen-sized one. That table is independent of renderCameraList: the capture uses both
    // cameras though camA has left the list.
    auto r = env.DoString(R"(
        local impl = CS.RenderTextureManager.Instance.RenderTextureManagerImpl
        impl:addCamera(camA)
        impl:addCamera(camB)
        impl:addCamera(camA)
        local listed = #impl.renderCameraList
        impl:removeCamera(camA)
        local left = #impl.renderCameraList
        local image = impl:renderToTexture({camB, camA})
        impl:clearCameraList()
        return listed, left, image.width .. "x" .. image.height, #impl.renderCameraList
    )");
    // Stops the test here if the count is wrong, since the lines below index into r.
    ASSERT_EQ(r.size(), 4u);
    // camA was added twice and camB once, which makes two entries; removing camA leaves one.
    EXPECT_EQ(r[0].AsInteger(), 2) << "a camera is listed once";
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsString(), "720x1280");
    EXPECT_EQ(r[3].AsInteger(), 0);
    EXPECT_TRUE(log_.Contains("RenderTextureManager/renderToTexture:Texture2D 720x1280 RGBA32"));
    engine::Screen::SetResolution(1080, 1920);
}

}  // namespace device_info_manager_test
}  // namespace
