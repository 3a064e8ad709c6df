/*
 * Drives the easel and home sign components through frames and checks the events, text, colour and
 * materials that result. A test adds a component to an object whose graphic sits on a child, runs
 * a frame so that the component starts, then reads what the fixture's observers recorded. Board
 * name, dog name, language, the playing flag and the sign's two hooks are shared by the whole
 * process, so the fixture puts them back after each test. The Lua test runs the same path from a
 * script that listens for the easel's event.
 */
#include "storyworld/attachments/attachment_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sdf_text.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/analytics/language_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/runtime_bindings.h"
#include "services/analytics/user_data_manager.h"
#include "storyworld/furniture/story_furniture_kinds.h"

namespace storyworld {
namespace {
namespace attachment_component_test {

using Ev = Core::Event::GameEventDef;

// Objects built by WithChild are listed in made and destroyed at teardown. A test that destroys
// one itself must take it off the list, because TearDown reads each pointer again.
class AttachmentComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept here and written back in TearDown, as the tests overwrite these process-wide
        // values.
        playing = engine::Application::isPlaying();
        language = LanguageManager::currentLanguage;
        board = UserDataManager::Instance().boardName;
        dog = UserDataManager::Instance().dogName;
        engine::FrameDriver::Reset();
        for (uint32_t id : {Ev::CreateEaselFur, Ev::CreateHomeBoard})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                events.push_back(e.ID());
                // The payload is stored as engine::Component*, and any_cast matches that exact
                // type and no derived one, so the concrete class is reached by a second cast. For
                // the sign's event just the id is kept.
                if (e.ID() == Ev::CreateEaselFur) easel = dynamic_cast<ImageAttachmentComponent*>(std::any_cast<engine::Component*>(e.Data().at(0)));
            }));
    }
    void TearDown() override {
        // The observers capture the fixture's this, so they have to be gone before it is.
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        for (engine::GameObject* go : made)
            if (!go->destroyRequested()) engine::Object::Destroy(go);
        // Destroy marks the objects, and this frame carries the destruction out while the hooks
        // and globals still hold the test's values.
        engine::FrameDriver::RunFrame(0.016f);
        TMPAttachmentComponent::UIText = nullptr;
        TMPAttachmentComponent::ShapeRightToLeft = nullptr;
        LanguageManager::currentLanguage = language;
        UserDataManager::Instance().boardName = board;
        UserDataManager::Instance().dogName = dog;
        engine::Application::SetIsPlaying(playing);
        engine::FrameDriver::Reset();
    }
    // The graphic is put on a child called "content" and the parent is returned, so a component
    // added to the parent has to search its children to find it.
    template <class G>
    engine::GameObject* WithChild(const char* name) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        auto* child = engine::GameObject::Create("content");
        child->transform()->SetParent(go->transform(), false);
        child->AddComponent<G>();
        return go;
    }
    bool playing = false;
    int32_t language = 0;
    std::string board, dog;
    std::vector<uint32_t> observers;
    std::vector<uint32_t> events;
    ImageAttachmentComponent* easel = nullptr;
    std::vector<engine::GameObject*> made;
};

// The feature furniture's kinds carry every field their own registrations
// give them, whichever registration a program calls first.
TEST(StoryFurnitureKinds, TheTextAndClickKindsKeepAllTheirFields) {
    RegisterStoryFurnitureKinds();
    // EXPECT does not stop the loop, so one run names each missing pair of kind and field.
    for (const auto& [kind, field] : std::vector<std::pair<const char*, const char*>>{
             {"Text", "text"}, {"ClickFurIDValue", "FnID"}, {"ClickFurIDValue", "SortingOrder"},
             {"ClickFurIDValue", "SortingLayerID"}, {"BoxCollider2D", "size"}, {"WindController", "Range"}})
        EXPECT_NE(engine::ComponentFields::Find(kind, field), nullptr) << kind << "." << field;
    for (const char* kind : {"Image", "Text", "ImageAttachmentComponent", "TMPAttachmentComponent", "WindController"})
        EXPECT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
}

// The second round puts a SkeletonAnimation beside the component. That makes isTimeline true,
// keeps the event from being sent and leaves the image's object switched off; without it the image
// is active and one event goes out.
TEST_F(AttachmentComponentTest, AnEaselAnnouncesItselfUnlessACutSceneAnimatesIt) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        // The observers add to these members, so the first round's event would otherwise be
        // counted in the second.
        events.clear();
        easel = nullptr;
        engine::GameObject* go = WithChild<engine::Image>("easel");
        // Added before the image component, so the animation is already there when that component
        // wakes and starts.
        if (animated) go->AddComponent<engine::SkeletonAnimation>();
        auto* image = go->AddComponent<ImageAttachmentComponent>();
        engine::FrameDriver::RunFrame(0.016f);
        ASSERT_NE(image->image(), nullptr);
        EXPECT_EQ(image->isTimeline, animated);
        EXPECT_EQ(image->image()->gameObject()->activeSelf(), !animated);
        EXPECT_EQ(events, animated ? std::vector<uint32_t>{} : std::vector<uint32_t>{Ev::CreateEaselFur});
        EXPECT_EQ(easel, animated ? nullptr : image);
        image->SetImageShowType(true);
        // In the animated round this call is what turns the hidden image on; in the other it
        // changes nothing.
        EXPECT_TRUE(image->image()->gameObject()->activeSelf());
        auto picture = std::make_shared<const engine::Sprite>("picture");
        image->RefreshImage(picture);
        image->RefreshImage(nullptr);  // keeps the picture
        EXPECT_EQ(image->image()->sprite, picture);
    }
}

// The game flow's scripts hear the easel's event with the component itself
// and fill it; the sign's text is theirs to set, read, colour and fade in.
TEST_F(AttachmentComponentTest, ScriptsFillTheEaselTheyHearOfAndWriteTheSign) {
    Lua::Env lua;
    InstallRuntimeBindings(lua);
    InstallAttachmentComponentBindings(lua);
    auto picture = std::make_shared<engine::Sprite>("picture");
    lua.Global().Set(std::string("picture"), picture);
    // The script registers before the easel exists, because the event goes out during the easel's
    // first frame. Lua counts from one, so e.Data[1] is the Data().at(0) of the C++ side.
    lua.DoString(R"(
        heard = nil
        CS.EventManager.Instance:RegisterObserver(4017, function(e)
            heard = e.Data[1]
            heard:RefreshImage(picture)
            heard:SetImageShowType(true)
        end)
    )");
    engine::GameObject* go = WithChild<engine::Image>("easel");
    auto* image = go->AddComponent<ImageAttachmentComponent>();
    engine::FrameDriver::RunFrame(0.016f);
    ASSERT_NE(image->image(), nullptr);
    // No C++ line of this test sets the sprite: the script did it while the frame ran, so the
    // event reaches Lua within the same frame.
    EXPECT_EQ(image->image()->sprite, picture);
    EXPECT_TRUE(image->image()->gameObject()->activeSelf());
    EXPECT_FALSE(lua.DoString("return heard.isTimeline")[0].AsBool());

    engine::GameObject* sign = WithChild<engine::Text>("sign");
    auto* text = sign->AddComponent<TMPAttachmentComponent>();
    // For the script TextColor is a property that takes a table, while in C++ it is a getter and a
    // setter of one name.
    lua.Global().Set(std::string("sign"), text);
    lua.DoString(R"(
        sign:Init()
        sign:SetText("Fern Cottage")
        sign.TextColor = {r = 1, g = 0.5, b = 0, a = 1}
    )");
    struct Row {
        const char* expr;
        std::string value;
    };
    // 0.5 is exact in a float, so tostring gives "0.5" without rounding digits.
    for (const Row& row : std::vector<Row>{{"sign:GetText()", "Fern Cottage"}, {"sign.TextColor.g", "0.5"}}) {
        EXPECT_EQ(lua.DoString("return tostring(" + std::string(row.expr) + ")")[0].AsString(), row.value) << row.expr;
    }
    // No frame follows the fade's start, so the alpha is still at its first value, 0, while the
    // tween is already running.
    lua.DoString("sign:RefreshText('Oak Lodge') sign:FadeIn(0.5, 0)");
    EXPECT_EQ(text->GetText(), "Oak Lodge");
    EXPECT_TRUE(text->Fading());
    EXPECT_EQ(text->TextColor().a, 0.0f);
}

// An empty name and one of two spaces both fall back to the default text, where <Dog> becomes the
// dog's name: "<Dog>'s home" with Rex gives "Rex's home". For Arabic each row is shaped alone:
// "ab\ncd" gives "ba\ndc", where reversing the whole string would give "dc\nba".
TEST_F(AttachmentComponentTest, TheHomeSignShowsTheBoardNameOrTheDefaultTextShapedForArabic) {
    engine::Application::SetIsPlaying(true);
    UserDataManager::Instance().dogName = "Rex";
    // Another id yields "?", so asking for the wrong text shows up as a mismatch.
    TMPAttachmentComponent::UIText = [](int32_t id) { return id == 3116 ? std::string("<Dog>'s home") : std::string("?"); };
    // Stands in for the interface's shaping: it only has to be applied per row.
    TMPAttachmentComponent::ShapeRightToLeft = [](const std::string& row) { return std::string(row.rbegin(), row.rend()); };
    struct Case {
        const char* board;
        int32_t language;
        const char* shown;
    };
    for (const Case& c : {Case{"", 3, "Rex's home"}, Case{"  ", 3, "Rex's home"}, Case{"Casa", 3, "Casa"},
                          Case{"ab\ncd", TMPAttachmentComponent::ArabicLanguage, "ba\ndc"}}) {
        SCOPED_TRACE(c.board);
        events.clear();
        // Name and language are set before the sign is added, since it takes its text when it
        // starts.
        UserDataManager::Instance().boardName = c.board;
        LanguageManager::currentLanguage = c.language;
        auto* sign = WithChild<engine::Text>("sign")->AddComponent<TMPAttachmentComponent>();
        engine::FrameDriver::RunFrame(0.016f);
        EXPECT_EQ(events, std::vector<uint32_t>{Ev::CreateHomeBoard});
        EXPECT_EQ(sign->GetText(), c.shown);
    }
}

// A sign drawn in the world has only a 3D text: it takes the name, its
// material slants it, and the fade and colour (UI text only) leave it alone.
TEST_F(AttachmentComponentTest, ASignWithOnlyA3DTextShowsTheNameSlanted) {
    // The first round has just the 3D text, the second adds a UI text, which then takes the name
    // in its place.
    for (bool withUiText : {false, true}) {
        engine::GameObject* go = WithChild<engine::SdfText>("sign");
        auto* mesh = go->GetComponentsInChildren<engine::SdfText>(true).front();
        auto* renderer = mesh->gameObject()->AddComponent<engine::MeshRenderer>();
        if (withUiText) {
            auto* ui = engine::GameObject::Create("ui");
            ui->transform()->SetParent(go->transform(), false);
            ui->AddComponent<engine::Text>();
        }
        auto* sign = go->AddComponent<TMPAttachmentComponent>();
        // No frame has run: the component's Init is done in Awake, as it is added, so it can be
        // written to at once.
        sign->RefreshText("Casa");
        EXPECT_EQ(sign->GetText(), "Casa");
        // With a UI text the 3D text is not the sign's.
        EXPECT_EQ(mesh->text(), withUiText ? "" : "Casa");
        EXPECT_EQ(renderer->material()->IsKeywordEnabled(TMPAttachmentComponent::ShearKeyword), !withUiText);
        if (withUiText) continue;
        sign->FadeIn(0.5f, 0.0f);
        EXPECT_FALSE(sign->Fading());
        // The colour is read from a UI text; with none there the alpha comes back as 0.
        EXPECT_EQ(sign->TextColor().a, 0.0f);
    }
}

TEST_F(AttachmentComponentTest, AFadeCutByDestructionNeverCompletes) {
    engine::GameObject* go = WithChild<engine::Text>("sign");
    auto* sign = go->AddComponent<TMPAttachmentComponent>();
    sign->TextColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(sign->TextColor().r, 1.0f);
    engine::Text* text = go->GetComponentsInChildren<engine::Text>(true).front();
    sign->FadeIn(0.5f, 0.2f);
    EXPECT_EQ(text->color.a, 0.0f);
    // 20 frames of 0.02 s make 0.4 s. After the delay of 0.2 s that is 0.2 s into a fade of 0.5 s,
    // so the alpha lies strictly between 0 and 1.
    for (int i = 0; i < 20; ++i) engine::FrameDriver::RunFrame(0.02f);
    const float midway = text->color.a;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    const size_t running = engine::Tweening::ActiveCount();
    engine::Object::DestroyImmediate(go);
    // The object is already gone, and TearDown would read a dead pointer if it stayed listed.
    made.clear();
    EXPECT_EQ(engine::Tweening::ActiveCount(), running - 1);  // killed, not run to its end
    // Another 0.8 s exceeds the 0.7 s of delay and fade together, so a tween left alive would
    // reach its end here and write to the destroyed text.
    for (int i = 0; i < 40; ++i) engine::FrameDriver::RunFrame(0.02f);

    // With neither kind of text each call still works: no fade starts, the text is empty and the
    // alpha is 0.
    engine::GameObject* bare = engine::GameObject::Create("no text");
    made.push_back(bare);
    auto* empty = bare->AddComponent<TMPAttachmentComponent>();
    empty->FadeIn(0.5f, 0.0f);
    EXPECT_FALSE(empty->Fading());
    EXPECT_EQ(empty->GetText(), "");
    EXPECT_EQ(empty->TextColor().a, 0.0f);
}

}  // namespace attachment_component_test
}  // namespace
}  // namespace storyworld
