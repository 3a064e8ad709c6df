/*
 * Exercises layout, raycasting, touch events, buttons, event triggers and the UI dump on a canvas
 * supplied by the fixture. Tests place objects with AddUI, simulate fingers through touches and
 * Frame or Tap, and compare what was recorded, usually in exact order. The expected numbers rest
 * on a 1920x1080 canvas, so an object at offset (0, 0) is centred on (960, 540).
 */
#include "engine/event_system.h"

#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/event_trigger.h"
#include "engine/testing/ui_fixture.h"

namespace engine {
namespace {
namespace event_system_test {

class EventSystemTest : public testing::UITest {};

// Notes every pointer event it gets as "<object>.<event>".
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    // Several components can write to the same vector, which makes the order of events between
    // different objects visible.
    explicit PointerLog(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    // Puts the object's name in front, so a down event on object a is noted as "a.down".
    void Note(const char* e) { log_->push_back(name() + "." + e); }
    std::vector<std::string>* log_;
};

TEST_F(EventSystemTest, LayoutFollowsAnchorsPivotAndTheCanvasScale) {
    // A 960x540 screen is half the reference resolution: everything at half size.
    Screen::SetResolution(960, 540);
    GameObject* panel = AddUI(canvas, "panel", {0, 0}, {0, 0});
    auto* rt = panel->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});  // stretched over the canvas, 20 units in
    rt->SetOffsetMin({20, 20});
    rt->SetOffsetMax({-20, -20});
    GameObject* corner = AddUI(panel, "corner", {0, 0}, {100, 50});
    auto* c = corner->GetComponent<RectTransform>();
    c->SetAnchors({0, 1}, {0, 1});
    c->pivot = {0, 1};
    c->SetAnchoredPosition({10, -10});
    // Sizes stay in canvas units whatever the screen: 1920 - 20 - 20 = 1880 and 1080 - 20 - 20 =
    // 1040.
    EXPECT_EQ(rt->size(), (Vector2{1880, 1040}));
    const Rect r = c->ScreenRect();
    // The panel's inset of 20 plus the corner's 10 is 30 units, or 15 pixels at half scale.
    EXPECT_FLOAT_EQ(r.x, 15);
    // y runs upwards, so this counts down from the top edge: 10 pixels of panel inset, 5 of offset
    // and 25 of height leave 500 as the bottom edge.
    EXPECT_FLOAT_EQ(r.y, 540 - 10 - 5 - 25);
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.height, 25);
    // Matching height at 2:1 against 16:9 scales by the height ratio only.
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
    Screen::SetResolution(2160, 1080);
    // The height equals the reference height, 1080 / 1080 = 1, so the extra width does not enter
    // the scale.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->effectiveScaleFactor(), 1.0f);
    // At scale 1 the canvas takes on the screen's size, wider than the reference.
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->size(), (Vector2{2160, 1080}));
}

TEST_F(EventSystemTest, RaycastFindsTheTopmostTargetAndSkipsHiddenOnes) {
    GameObject* back = AddUI(canvas, "back", {0, 0}, {400, 400});
    GameObject* front = AddUI(canvas, "front", {0, 0}, {100, 100});
    // Added last and therefore on top, yet absent from the hits because its graphic does not catch
    // touches.
    GameObject* off = AddUI(canvas, "off", {0, 0}, {50, 50});
    off->GetComponent<Image>()->raycastTarget = false;
    PointerEventData p;
    p.position = {960, 540};
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(p, hits);
    ASSERT_EQ(hits.size(), 2u);
    // Both contain the centre; front comes first because it was added after back and is drawn over
    // it.
    EXPECT_EQ(hits[0].gameObject, front);
    EXPECT_EQ(hits[1].gameObject, back);
    front->SetActive(false);
    // The back is 400 wide and spans 760 to 1160, so x = 1110 still falls on it.
    p.position = {960 + 150, 540};
    EventSystem::current()->RaycastAll(p, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, back);
    // The corner lies outside everything, and the list still holds a hit from the call before, so
    // this also shows that RaycastAll clears it.
    p.position = {0, 0};
    EventSystem::current()->RaycastAll(p, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, TouchesBecomePointerClickAndDragEvents) {
    std::vector<std::string> log;
    // Offset -200 puts the centre at x = 760, and b's at 1160; with a width of 100 the two do not
    // touch.
    GameObject* a = AddUI(canvas, "a", {-200, 0}, {100, 100});
    GameObject* b = AddUI(canvas, "b", {200, 0}, {100, 100});
    a->AddComponent<PointerLog>(&log);
    b->AddComponent<PointerLog>(&log);
    Tap({760, 540});
    // The exit at the end comes from the release itself, because a lifted finger no longer points
    // at anything.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down", "a.up", "a.click", "a.exit"}));

    // Pressed on a, dragged onto b: a drags, b is only entered, no click.
    log.clear();
    touches.Down(0, {760, 540});
    Frame();
    // A jump of 400 pixels is far past the drag threshold, so begin and drag both arrive in this
    // one frame.
    touches.MoveTo(0, {1160, 540});
    Frame();
    touches.Up(0);
    Frame();
    // Enter and exit follow the finger while the drag events stay with a, where the press began. a
    // still gets its up event, but the click handler under the finger is now b, so no click is
    // sent.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down", "a.exit", "b.enter", "a.begin", "a.drag", "a.up",
                                             "a.end", "b.exit"}));
}

TEST_F(EventSystemTest, ButtonClickRunsTemplateListenersFirstAndKeepsThem) {
    GameObject* go = AddUI(canvas, "btn", {0, 0}, {100, 100});
    auto* button = go->AddComponent<Button>();
    std::vector<std::string> order;
    button->onClick.AddPersistentListener([&] { order.push_back("template"); });
    button->onClick.AddListener([&] { order.push_back("runtime"); });
    Tap({960, 540});
    EXPECT_EQ(order, (std::vector<std::string>{"template", "runtime"}));
    // Removes the listener added at run time; the persistent one has to survive, as the next tap
    // shows.
    button->onClick.RemoveAllListeners();
    order.clear();
    Tap({960, 540});
    EXPECT_EQ(order, std::vector<std::string>{"template"});
    // A button that is not interactable must not call even its persistent listener.
    button->interactable = false;
    order.clear();
    Tap({960, 540});
    EXPECT_TRUE(order.empty());

    // A copy carries the template's listeners only.
    button->interactable = true;
    button->onClick.AddListener([&] { order.push_back("runtime"); });
    auto copy = button->CloneComponent();
    auto* copied = dynamic_cast<Button*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // The original has two listeners at this point, and the copy has just the persistent one.
    EXPECT_EQ(copied->onClick.count(), 1u);
}

TEST_F(EventSystemTest, EventTriggerEntriesGetTheirKindOnly) {
    GameObject* go = AddUI(canvas, "t", {0, 0}, {100, 100});
    auto* trigger = go->AddComponent<EventTrigger>();
    std::vector<std::string> got;
    // The first pair names its type in full so that the list's element type can be deduced; the
    // second is converted to it.
    for (auto [kind, label] : {std::pair{EventTriggerType::PointerDown, "down"}, {EventTriggerType::PointerUp, "up"}}) {
        auto e = std::make_shared<EventTrigger::Entry>();
        e->eventID = kind;
        // The label is captured as a string of its own, while got is shared by reference so both
        // entries write to one list.
        e->callback.AddListener([&got, l = std::string(label)](PointerEventData&) { got.push_back(l); });
        trigger->triggers.push_back(e);
    }
    Tap({960, 540});
    // The tap also enters, clicks and exits, but no entry asks for those kinds.
    EXPECT_EQ(got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EventSystemTest, AnObjectRemovedMidPressIsForgotten) {
    std::vector<std::string> log;
    GameObject* a = AddUI(canvas, "a", {0, 0}, {100, 100});
    a->AddComponent<PointerLog>(&log);
    touches.Down(0, {960, 540});
    Frame();
    // Destroyed while the finger is still down, so the module holds pointers to an object that is
    // going away.
    Object::Destroy(a);
    Frame();
    touches.Up(0);
    Frame();
    // No exit, up or click follows: the pointers to a are cleared before the next touch is
    // handled.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down"}));
}

TEST_F(EventSystemTest, TreeDumpIsStableJson) {
    GameObject* go = AddUI(canvas, "btn", {0, 0}, {100, 50});
    go->AddComponent<Button>()->onClick.AddListener([] {});
    GameObject* label = AddUI(go, "Text", {0, 0}, {100, 50}, false);
    label->AddComponent<Text>()->text = "OK";
    label->SetActive(false);
    const nlohmann::json j = DumpUITree(canvas);
    // Rectangles are dumped as x, y, width, height.
    EXPECT_EQ(j["rect"], nlohmann::json({0, 0, 1920, 1080}));
    const auto& b = j["children"][0];
    EXPECT_EQ(b["name"], "btn");
    EXPECT_EQ(b["kinds"], nlohmann::json({"Image", "Button"}));
    EXPECT_EQ(b["listeners"]["onClick"], 1);
    // A 100x50 object centred on (960, 540) starts at 960 - 50 = 910 and 540 - 25 = 515.
    EXPECT_EQ(b["rect"], nlohmann::json({910, 515, 100, 50}));
    EXPECT_EQ(b["children"][0]["text"], "OK");
    // An inactive object stays in the dump and is marked as such, along with its text.
    EXPECT_EQ(b["children"][0]["active"], false);
    // Dumping the unchanged tree again must give the same text, character for character, so that
    // dumps can be compared.
    EXPECT_EQ(DumpUITree(canvas).dump(), j.dump());
    EXPECT_EQ(DumpAllCanvases().size(), 1u);
}

}  // namespace event_system_test
}  // namespace
}  // namespace engine
