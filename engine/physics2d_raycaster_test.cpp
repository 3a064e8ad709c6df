// Pointers reaching world objects through their 2D colliders.

#include "engine/physics2d_raycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/testing/ui_fixture.h"

namespace engine {
namespace {
namespace physics2d_raycaster_test {

// Records the name of the object that received a press, so a test can tell which of several
// overlapping boxes won.
class Pressed : public Component, public IPointerDownHandler {
public:
    explicit Pressed(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { log_->push_back(gameObject()->name()); }

private:
    // Not owned: the fixture's log must outlive the component.
    std::vector<std::string>* log_;
};

// An orthographic main camera 10 units high over the origin, looking at
// boxes of one unit.
class Physics2DRaycasterTest : public testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* cam = GameObject::Create("cam");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        // Sits on the camera's own object, so eventCamera finds that camera without falling back
        // to the main one.
        cam->AddComponent<Physics2DRaycaster>();
    }
    GameObject* Box(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Pressed>(&log);
        return go;
    }
    // Takes the reverse path of the raycaster, world to screen. A frame follows both the down and
    // the up, so each is processed before the next press begins with the same touch id.
    void Press(Vector2 world) {
        const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        touches.Down(0, {s.x, s.y});
        Frame();
        touches.Up(0);
        Frame();
    }
    Camera* camera = nullptr;
    std::vector<std::string> log;
};

TEST_F(Physics2DRaycasterTest, TouchesPressTheColliderUnderThem) {
    Box("left", {-2, 0});
    GameObject* first = Box("first", {2, 1});
    GameObject* second = Box("second", {2.2f, 1});  // overlaps the first; made later, so on top
    struct Case {
        Vector2 at;
        std::vector<std::string> pressed;
    } cases[] = {{{-2.3f, 0.4f}, {"left"}}, {{0, 0}, {}}, {{2.1f, 1}, {"second"}}, {{1.6f, 1}, {"first"}}};
    for (const Case& c : cases) {
        log.clear();
        Press(c.at);
        EXPECT_EQ(log, c.pressed) << c.at.x << "," << c.at.y;
    }
    // With the top box disabled, the same point must fall through to the one beneath.
    second->GetComponent<BoxCollider2D>()->SetEnabled(false);
    log.clear();
    Press({2.1f, 1});
    EXPECT_EQ(log, std::vector<std::string>{"first"}) << "a disabled collider is not hit";
    first->SetActive(false);
    log.clear();
    Press({2.1f, 1});
    EXPECT_TRUE(log.empty());
}

}  // namespace physics2d_raycaster_test
}  // namespace
}  // namespace engine
