#include "ui/framework/zb_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "engine/screen.h"
#include "engine/ui_controls.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "engine/renderer.h"
#include "ui/effects/fade_text.h"
#include "ui/effects/sprite_dictionary_generated.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/arabic_line_fixer.h"
#include "ui/framework/zb_input_field.h"
#include "ui/localisation/words_filter_tool.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace {
namespace zb_text_test {

using Localisation::Language;
using Localisation::LanguageManager;
using Localisation::testing::FontTable;
using Localisation::testing::UITable;

// Texts over the real language manager; the fonts are fixed-advance tables
// (every character half the size wide, lines one size high), so the numbers are exact.
class ZBTextTest : public Localisation::testing::LocalisationTest {
protected:
    // The tables and fonts go in before InitAsync, which then runs to its end, so a test body
    // starts with language 3 ready. Languages 3 and 4 share one font and 15 has its own; the names
    // in the font table have to match the keys of the fonts map.
    void SetUp() override {
        LocalisationTest::SetUp();
        // Text 2 uses {1} twice and out of order, so a formatter that filled the places by
        // position in the text rather than by index would give the wrong words.
        Put("Language/UI/3.bin", UITable({{"1", "one"}, {"2", "{1} and {0}, {1}"}, {"3", "hi {0}"}}));
        Put("Language/UI/4.bin", UITable({{"1", "yi"}, {"2", "{1} he {0}"}}));
        Put("Language/UI/15.bin", UITable({{"1", "\u0628\u0628"}}));
        Put("Language/Font/languagefont.bin", FontTable({{3, "Latin", 0}, {4, "Latin", 0}, {15, "Arabic", 0}}));
        fonts["Latin"] = engine::Font::FixedAdvance("Latin", 0.5f);
        fonts["Arabic"] = engine::Font::FixedAdvance("Arabic", 0.5f);
        manager = Global::Singleton::GetInstance<LanguageManager>();
        auto init = manager->InitAsync();
        RunUntil(init);
    }
    // Order matters: the widgets go first, while the manager they follow still exists. The fixture
    // then drops its own reference, so that removing the singleton is not defeated by a pointer
    // held here.
    void TearDown() override {
        for (auto* go : objects) engine::Object::DestroyImmediate(go);
        manager.reset();
        Global::Singleton::RemoveInstance<LanguageManager>();
        LocalisationTest::TearDown();
    }
    // The object is switched off before its components are added and switched on last, so the
    // widget wakes with its id, attributes and size already set. Awakening earlier would read
    // textID 0 and the default attributes. Size levels are turned off so the font size stays 20,
    // which the expected widths are computed from.
    ZBText* Make(engine::Vector2 size, int textId = 0, ZBTextAtt att = ZBTextAtt::Default) {
        auto* go = engine::GameObject::Create("Label");
        objects.push_back(go);
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>()->sizeDelta = size;
        auto* t = go->AddComponent<engine::Text>();
        t->fontSize = 20;
        auto* z = go->AddComponent<ZBText>();
        z->textID = textId;
        z->curZBTextAtt = att;
        z->useFontSizeLevel(false);
        go->SetActive(true);
        return z;
    }
    // Waits for the whole change, so the labels already show the new language when this returns
    // and a test can compare them on the next line.
    void Switch(int language) {
        auto t = manager->SetLanguageAsync(language);
        RunUntil(t);
    }
    std::shared_ptr<LanguageManager> manager;
    // TearDown destroys every object listed here. A test that destroys a whole object itself must
    // take it out of the list first; one that destroys just a component leaves the object listed.
    std::vector<engine::GameObject*> objects;
};

// A width of 100 holds ten characters, so one line keeps seven letters plus three dots. At 40 high
// there are two lines, twenty characters, of which "aaaa bbbb cccc dd" takes 17 and the dots 3.
// No-break spaces stop the words from wrapping early, which is why the cut can fall inside a word.
TEST_F(ZBTextTest, EllipsisCutsToTheRoomOfTheDots) {
    const struct {
        const char* name;
        engine::Vector2 size;
        std::string text;
        std::u16string expected;
    } cases[] = {
        {"fits", {100, 20}, "a b", u"a\u00A0b"},
        {"one line", {100, 20}, "abcdefghijklmno", u"abcdefg..."},
        {"two lines", {100, 40}, "aaaa bbbb cccc dddd eeee", u"aaaa\u00A0bbbb\u00A0cccc\u00A0dd..."},
        // The cut never leaves half of a surrogate pair.
        {"pair", {100, 20}, "abcdefg\U0001F600hij", u"abcdefg..."},
    };
    for (const auto& c : cases) {
        // Made with other attributes on purpose: the check for Default below then shows that
        // SetTextWithEllipsis resets them, and does not just find the starting value.
        ZBText* z = Make(c.size, 0, ZBTextAtt::FixedAlign | ZBTextAtt::Translate);
        // With a fixed width of 0 the cut follows the label's own rectangle, as the expected
        // strings show.
        z->SetTextWithEllipsis(c.text, 0);
        EXPECT_EQ(engine::Utf8ToUtf16(z->text()), c.expected) << c.name;
        EXPECT_EQ(z->GetZBTextAtt(), ZBTextAtt::Default) << c.name;
        EXPECT_FALSE(z->useTextID());
    }
}

// Real glyph widths differ from letter to letter, so no exact cut is expected here, just that
// something was cut and that the result fits.
TEST_F(ZBTextTest, EllipsisOverDejaVuFitsItsWidth) {
    auto dejavu = engine::Font::BuiltinFallback();
    // An ASSERT, as the rest of the test would have no font to measure with.
    ASSERT_NE(dejavu, nullptr);
    ZBText* z = Make({180, 30});
    z->_text()->font = dejavu;
    z->SetTextWithEllipsis("The quick brown fox jumps over the lazy dog", 0);
    const std::string shown = z->text();
    EXPECT_TRUE(shown.ends_with("...")) << shown;
    // The sentence has 43 characters. The size counts UTF-8 bytes, and a no-break space takes two,
    // so the bound is somewhat stricter than a count of characters.
    EXPECT_LT(shown.size(), 43u);
    EXPECT_LE(z->_text()->preferredWidth(), 180.0f);
}

TEST_F(ZBTextTest, IdTextsFollowTheLanguage) {
    ZBText* byId = Make({400, 40}, 2);
    // Argument 0 is "a" and argument 1 is "b", so "{1} and {0}, {1}" becomes "b and a, b".
    byId->SetTextFromID(2, {"a", "b"});
    EXPECT_EQ(byId->text(), "b and a, b");

    ZBText* literal = Make({400, 40});
    literal->text("two words");
    ZBText* plain = Make({400, 40}, 1);
    EXPECT_EQ(plain->text(), "one");

    Switch(4);  // SC: the literal keeps its words, with a no-break space
    EXPECT_EQ(plain->text(), "yi");
    EXPECT_EQ(literal->text(), "two words");
    // The space is replaced when a literal is assigned, not when the language changes. The text
    // set before the switch therefore keeps its plain space until this second assignment, made
    // under language 4.
    literal->text("two words");
    EXPECT_EQ(literal->text(), "two\u00A0words");
}

// FixedAlign does not keep a label from moving to the right in Arabic; it keeps it from moving
// back. After the return to language 3 the fixed label is still UpperRight, while the free one is
// UpperLeft again.
TEST_F(ZBTextTest, ArabicAlignmentAndFixedAlign) {
    ZBText* fixed = Make({400, 40}, 1, ZBTextAtt::FixedAlign);
    ZBText* free = Make({400, 40}, 1);
    Switch(15);
    EXPECT_EQ(fixed->_text()->alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(free->_text()->alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(free->text(), Localisation::ShapeArabic("\u0628\u0628"));
    Switch(3);
    EXPECT_EQ(fixed->_text()->alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(free->_text()->alignment, engine::TextAnchor::UpperLeft);
    EXPECT_EQ(free->text(), "one");
}

// Writing "x" straight to the engine text bypasses the widget, so it serves as a marker: if "x" is
// still there after an event, the widget did not refresh. A font event with id 7 leaves it, one
// with 120 refreshes the label by id, and FixedFont makes a label ignore the font event but not
// the language event.
TEST_F(ZBTextTest, EventsRefreshOnlyWhatTheyShould) {
    ZBText* byId = Make({400, 40}, 1);
    ZBText* fixedFont = Make({400, 40}, 1, ZBTextAtt::FixedFont);
    ZBText* literal = Make({400, 40});
    literal->text("mine");
    // UseAR asks for Arabic shaping whatever the interface language is; language 3 is active here.
    // The unshaped source stays in defText, apart from the shown text.
    ZBText* arabic = Make({400, 40}, 0, ZBTextAtt::UseAR);
    arabic->_text()->text = "\u0628\u0628";
    arabic->SetText();
    const std::string shaped = Localisation::ShapeArabic("\u0628\u0628");
    EXPECT_EQ(arabic->text(), shaped);
    EXPECT_EQ(arabic->defText(), "\u0628\u0628");

    auto* events = Core::Event::EventManager::Instance();
    byId->_text()->text = "x";
    fixedFont->_text()->text = "x";
    events->DispatchEvent(ZBText::FontLoaded, int32_t{7});
    EXPECT_EQ(byId->text(), "x");
    events->DispatchEvent(ZBText::FontLoaded, int32_t{120});
    EXPECT_EQ(byId->text(), "one");
    EXPECT_EQ(fixedFont->text(), "x");

    literal->_text()->text = "mine";
    fixedFont->_text()->text = "x";
    events->DispatchEvent(ZBText::UITextLanguage);
    EXPECT_EQ(fixedFont->text(), "one");  // id texts refresh on a language change, fixed font or not
    EXPECT_EQ(literal->text(), "mine");
    EXPECT_EQ(arabic->text(), shaped);  // shaped once only

    // Destroying unregisters both observers.
    EXPECT_NE(byId->languageObserver(), 0u);
    EXPECT_NE(byId->fontObserver(), 0u);
    // Destroys just the widget and leaves its object for TearDown. The two dispatches after it
    // carry no expectation: an observer still registered would be called on a destroyed widget.
    engine::Object::DestroyImmediate(byId);
    events->DispatchEvent(ZBText::UITextLanguage);
    events->DispatchEvent(ZBText::FontLoaded, int32_t{120});
}

// The tags and the space produce no vertices, so the mesh has three quads: "a" at 0 to 3, "b" at 4
// to 7 and the picture at 8 to 11. The recorded index is the last vertex of the picture's quad, 3
// * 4 - 1 = 11.
TEST_F(ZBTextTest, TextExtPlacesItsImageOnTheQuad) {
    auto* go = engine::GameObject::Create("Rich");
    objects.push_back(go);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {400, 40};
    auto* img = engine::GameObject::Create("Image");
    img->transform()->SetParent(go->transform(), false);
    img->AddComponent<engine::RectTransform>();
    // Starts disabled, so that finding it enabled later shows that the text switched it on. The
    // child is also renamed from "Image" to the name in the quad tag.
    img->AddComponent<engine::Image>()->SetEnabled(false);
    auto* t = go->AddComponent<TextExt>();
    t->fontSize = 20;
    t->text = "<color=red>a b</color><quad name=coin size=32 width=1 deltay=4 />";
    t->SetVerticesDirty();
    ASSERT_EQ(t->imgVertIdx(), std::vector<int>{11});
    EXPECT_EQ(img->name(), "coin");
    EXPECT_TRUE(img->GetComponent<engine::Image>()->enabled());
    const auto& v = t->vertices();
    ASSERT_EQ(v.size(), 12u);
    // The quad collapses onto its first vertex, and the picture sits on its last.
    EXPECT_EQ(v[9].position, v[8].position);
    EXPECT_EQ(v[11].position, v[8].position);
    // The picture is centred half its size to the right of the collapsed quad: 32 / 2 = 16.
    EXPECT_FLOAT_EQ(img->transform()->localPosition().x, 16.0f + v[8].position.x);
}

// A width of 40 holds four characters, so the comma starts the second line. Each step adds
// extentLength, 5: at 45 still four characters fit, at 50 the fifth does and the lines become
// "abcd," and "ef". The third step finds nothing to widen and ends the check.
TEST_F(ZBTextTest, ResizeTextGrowsUntilTheCommaMoves) {
    auto* go = engine::GameObject::Create("Resize");
    objects.push_back(go);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {40, 100};
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = 20;
    auto* r = go->AddComponent<ZBResizeText>();
    t->SetText("abcd,ef");
    ASSERT_EQ(t->lines().size(), 2u);
    EXPECT_TRUE(r->running());
    Step();
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 45.0f);
    Step();
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 50.0f);
    Step();
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 50.0f);
    EXPECT_FALSE(r->running());
    // Disabling gives the rectangle its original width back, so the growth does not pile up over
    // repeated enabling.
    r->SetEnabled(false);
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 40.0f);
}

TEST_F(ZBTextTest, InputFieldTypingValidationAndListeners) {
    auto* go = engine::GameObject::Create("Input");
    objects.push_back(go);
    go->AddComponent<engine::RectTransform>();
    auto* field = go->AddComponent<engine::InputField>();
    auto* input = go->AddComponent<ZBInputField>();
    EXPECT_FALSE(field->isRightToLeftText);
    int validated = 0;
    input->onValidate = [&] { ++validated; };
    engine::PointerEventData tap;
    field->OnPointerClick(tap);
    ASSERT_TRUE(field->isFocused());
    field->Type(u'a');
    // The newline ends the input instead of entering the text: it runs the validation once and
    // drops the focus.
    field->Type(u'\n');
    EXPECT_EQ(validated, 1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(input->text(), "a");

    // Stripping changes the text, so the handler runs twice with the stripped text.
    ASSERT_TRUE(Localisation::WordsFilterTool::Instance().patten({"[\\x{2600}-\\x{26FF}]"}));
    std::vector<std::string> seen;
    input->onValueChanged([&](const std::string& t) { seen.push_back(t); });
    // The newline above took the focus away, so the field has to be activated again before it
    // accepts typing.
    field->ActivateInputField();
    // U+263A lies inside the filtered range 2600 to 26FF, so "a" followed by it is stripped back
    // to "a".
    field->Type(u'\u263A');
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a"}));
    // The filter is one instance for the whole process; a pattern left in it would also strip the
    // text of later tests.
    Localisation::WordsFilterTool::Instance().patten({});

    // Clearing fires the empty text once to the template's listeners and drops the run-time ones.
    std::vector<std::string> persistent;
    // A persistent listener stands for one saved in a template. It survives the clearing, unlike
    // the run-time listener added above, so it can record what the clearing sends.
    field->onValueChanged.AddPersistentListener([&](std::string t) { persistent.push_back(t); });
    input->ClearAllListener();
    EXPECT_EQ(persistent, std::vector<std::string>{""});
    EXPECT_EQ(field->onValueChanged.runtimeCount(), 0u);
    EXPECT_EQ(input->languageObserver(), 0u);
    // Destroying runs the clearing again (it finds the field anew), while the listener's record lives.
    objects.erase(std::find(objects.begin(), objects.end(), go));
    // The object has left the list, so TearDown will not destroy it again. Leaving it to TearDown
    // would call the listener after the vector it captures by reference has gone.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(persistent, (std::vector<std::string>{"", ""}));
}

// The field keeps the text as typed and changes just what it displays: the shaped form in reverse
// order. Reversing by UTF-16 unit works for the expected value because these letters need no
// surrogate pairs.
TEST_F(ZBTextTest, ArabicInputShowsShapedReversedText) {
    Switch(15);
    auto* go = engine::GameObject::Create("Input");
    objects.push_back(go);
    auto* field = go->AddComponent<engine::InputField>();
    go->AddComponent<ZBInputField>();
    EXPECT_TRUE(field->isRightToLeftText);
    field->SetText("\u0628\u0628");
    std::u16string expected = engine::Utf8ToUtf16(Localisation::ShapeArabic("\u0628\u0628"));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(field->text(), "\u0628\u0628");
    EXPECT_EQ(engine::Utf8ToUtf16(field->displayedText()), expected);
}

TEST_F(ZBTextTest, MeshProInputAlignsToTheLanguageOnItsEvents) {
    Switch(15);
    auto* go = engine::GameObject::Create("SdfInput");
    objects.push_back(go);
    // Stays off until the text and the placeholder are assigned, so the widget finds both when it
    // wakes and aligns them at once.
    go->SetActive(false);
    auto* field = go->AddComponent<engine::SdfInputField>();
    field->textComponent = engine::GameObject::Create("Text")->AddComponent<engine::SdfText>();
    auto* placeholder = engine::GameObject::Create("Hint")->AddComponent<engine::SdfText>();
    field->placeholder = placeholder;
    // The text and the placeholder are not children of the input object, so they must be listed
    // for destruction themselves.
    objects.push_back(field->textComponent->gameObject());
    objects.push_back(placeholder->gameObject());
    auto* input = go->AddComponent<ZBInputFieldMeshPro>();
    go->SetActive(true);
    using A = engine::SdfHorizontalAlignment;
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Right);
    EXPECT_EQ(placeholder->horizontalAlignment, A::Right);
    EXPECT_TRUE(field->textComponent->isRightToLeftText);
    EXPECT_TRUE(placeholder->isRightToLeftText);

    // The language change applies the rule again.
    Switch(3);
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Left);
    EXPECT_FALSE(field->textComponent->isRightToLeftText);
    auto* events = Core::Event::EventManager::Instance();
    // A built-in font id (below 100) changes nothing; a downloaded one applies the rule.
    field->textComponent->horizontalAlignment = A::Right;
    // Sets up a state that is wrong for language 3, so that the next two events show which of them
    // applies the rule: id 7 leaves Right in place, id 120 turns it to Left.
    placeholder->horizontalAlignment = A::Right;
    placeholder->isRightToLeftText = true;
    events->DispatchEvent(ZBInputFieldMeshPro::FontLoaded, int32_t{7});
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Right);
    events->DispatchEvent(ZBInputFieldMeshPro::FontLoaded, int32_t{120});
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Left);
    EXPECT_EQ(placeholder->horizontalAlignment, A::Left);
    EXPECT_FALSE(placeholder->isRightToLeftText);
    // Centred texts keep their alignment.
    Switch(15);
    field->textComponent->horizontalAlignment = A::Center;
    events->DispatchEvent(ZBInputFieldMeshPro::UITextLanguage);
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Center);

    std::vector<std::string> ended;
    input->onEndEdit([&](const std::string& s) { ended.push_back(s); });
    field->SetText("done");
    // Ending the edit is what reports the text; SetText alone adds nothing to the list, which ends
    // with a single "done".
    field->DeactivateInputField();
    EXPECT_EQ(ended, (std::vector<std::string>{"done"}));
    EXPECT_EQ(field->textComponent->text(), "done");

    EXPECT_NE(input->changeFontHandles()[0], 0u);
    EXPECT_NE(input->changeFontHandles()[1], 0u);
    // Destroys just the widget and leaves the field to look at. Language 15 is active, so an
    // observer still at work would turn the Left set next into Right.
    engine::Object::DestroyImmediate(input);
    field->textComponent->horizontalAlignment = A::Left;
    events->DispatchEvent(ZBInputFieldMeshPro::UITextLanguage);
    EXPECT_EQ(field->textComponent->horizontalAlignment, A::Left);  // no longer observed
}

TEST_F(ZBTextTest, DropdownToggleTipsAndJson) {
    auto* go = engine::GameObject::Create("Drop");
    objects.push_back(go);
    auto* caption = engine::GameObject::Create("Caption");
    objects.push_back(caption);
    auto* dd = go->AddComponent<engine::Dropdown>();
    dd->captionText = caption->AddComponent<engine::Text>();
    auto* drop = go->AddComponent<ZBDropDown>();
    drop->addOptionData("first");
    drop->addOptionData("second");
    // The first option added shows in the caption at once, without any value being set.
    EXPECT_EQ(drop->captionText(), "first");
    int picked = -1;
    drop->onValueChanged([&](int v) { picked = v; });
    drop->value(1);
    EXPECT_EQ(picked, 1);
    // Clearing also returns the value to 0; the 1 picked before would point past the end of the
    // empty options.
    drop->clear();
    EXPECT_EQ(drop->value(), 0);
    EXPECT_TRUE(dd->options.empty());

    auto* toggle = go->AddComponent<engine::Toggle>();
    auto* zt = go->AddComponent<ZBToggle>();
    bool last = false;
    zt->onValueChanged([&](bool on) { last = on; });
    zt->isOn(true);
    EXPECT_TRUE(last);
    zt->ClearAllListener();
    EXPECT_EQ(toggle->onValueChanged.runtimeCount(), 0u);

    // The resolution is global, so it is saved here and restored below. Keep to EXPECT in between:
    // a failed ASSERT would leave the function before the restore and pass 2400 by 1080 on to
    // later tests.
    const int w0 = engine::Screen::width(), h0 = engine::Screen::height();
    engine::Screen::SetResolution(2400, 1080);
    auto* tipGo = engine::GameObject::Create("Tip");
    objects.push_back(tipGo);
    tipGo->SetActive(false);
    auto* tips = tipGo->AddComponent<ZBBPTips>();
    auto rect = [&](const char* n) {
        auto* o = engine::GameObject::Create(n);
        objects.push_back(o);
        return o->AddComponent<engine::RectTransform>();
    };
    tips->rtRoot = rect("Root");
    tips->rtBg = rect("Bg");
    tips->rtArrow = rect("Arrow");
    tips->rtRoot->anchoredPosition = {700, 10};
    tips->rtBg->sizeDelta = {400, 100};
    tipGo->SetActive(true);
    // Centred on the root at 700, a background 400 wide reaches 700 + 200 = 900. It is moved left
    // by 66.67, to an edge of 833.33, and the arrow is moved right by the same amount to make up
    // for it.
    EXPECT_NEAR(tips->rtArrow->anchoredPosition.x, 66.67f, 0.01f);
    EXPECT_NEAR(tips->rtBg->anchoredPosition.x, -66.67f, 0.01f);
    engine::Screen::SetResolution(w0, h0);

    const auto map = SpineJsonUtility::deserialize(R"({"f": 3.9, "b": true, "s": "x"})");
    // An integer read drops the fraction, 3.9 to 3. A missing key gives the caller's default, and
    // so does any key after text that does not parse, so callers get no separate sign of bad
    // input.
    EXPECT_EQ(SpineJsonUtility::getInt(map, "f", 0), 3);
    EXPECT_FLOAT_EQ(SpineJsonUtility::getFloat(map, "f", 0), 3.9f);
    EXPECT_TRUE(SpineJsonUtility::getBoolean(map, "b", false));
    EXPECT_EQ(SpineJsonUtility::getString(map, "s", ""), "x");
    EXPECT_EQ(SpineJsonUtility::getInt(map, "missing", 7), 7);
    EXPECT_EQ(SpineJsonUtility::getInt(SpineJsonUtility::deserialize("{bad"), "f", 5), 5);
}

// The steps depend on the frame length: 3 frames must stay under the delay of 0.1 s, 11 must fall
// between 0.1 and 0.3 s, and 41 must pass 0.3 s. Alpha is 1 during the delay, lower once the fade
// runs and 1 again at its end; the shadow and outline follow the text's alpha and the outline
// keeps its own green.
TEST_F(ZBTextTest, FadeTextWaitsThenFadesTextShadowAndOutline) {
    auto* go = engine::GameObject::Create("Fade");
    objects.push_back(go);
    auto* t = go->AddComponent<engine::Text>();
    t->color = {1, 0.5f, 0.25f, 1};
    auto* shadow = go->AddComponent<engine::Shadow>();
    auto* outline = go->AddComponent<Core::MyOutline>();
    outline->effectColor = {0, 1, 0, 1};
    auto* fade = go->AddComponent<FadeText>();
    fade->delay = 0.1f;
    fade->duration = 0.2f;
    Step(3);  // within the delay: nothing changes
    EXPECT_FLOAT_EQ(t->color.a, 1.0f);
    Step(8);  // part way through the fade
    EXPECT_GT(t->color.a, 0.0f);
    EXPECT_LT(t->color.a, 1.0f);
    EXPECT_FLOAT_EQ(t->color.g, 0.5f);
    EXPECT_FLOAT_EQ(shadow->effectColor.a, t->color.a);
    EXPECT_FLOAT_EQ(outline->effectColor.a, t->color.a);
    EXPECT_FLOAT_EQ(outline->effectColor.g, 1.0f);
    Step(30);
    EXPECT_FLOAT_EQ(t->color.a, 1.0f);

    auto* lone = engine::GameObject::Create("Lone");
    objects.push_back(lone);
    auto* lt = lone->AddComponent<engine::Text>();
    // The delay keeps its default here, so the fade is already under way after two frames.
    lone->AddComponent<FadeText>()->duration = 0.2f;
    Step(2);
    EXPECT_LT(lt->color.a, 1.0f);  // fading, with no shadow or outline to reach
    Step(30);
    EXPECT_FLOAT_EQ(lt->color.a, 1.0f);
}

TEST_F(ZBTextTest, InlineSpritesBecomeQuadsAndImages) {
    auto* go = engine::GameObject::Create("Pro");
    objects.push_back(go);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {400, 200};
    auto* pro = go->AddComponent<TextPro>();
    pro->fontSize = 60;
    auto* quad = go->AddComponent<TextProQuad>();
    auto sprite = [](const char* n, float w, float h) { return SizedSprite{std::make_shared<engine::Sprite>(n), {w, h}}; };
    // Keys and values are paired by position, so both lists need the same length and order.
    quad->spriteDict.serializationKeys = {"coin", "wide", "tall", "none", "icon1"};
    quad->spriteDict.serializationValues = {sprite("coin", 64, 64), sprite("wide", 1000, 200), sprite("tall", 200, 1000),
                                            sprite("none", 0, 0), sprite("icon1", 32, 32)};
    // Just "[coin]" becomes a quad: "[missing]" has no entry and "[none]" has a sprite of zero
    // size, so both stay as written. The width in the tag is the sprite's ratio, 64 / 64 = 1.000.
    quad->SetTextProText("Buy [coin] now [missing] or [none]");
    EXPECT_EQ(pro->text, "Buy <quad material=1 size=0064 width=1.000 /> now [missing] or [none]");
    ASSERT_EQ(pro->spriteInfoList().size(), 1u);
    EXPECT_EQ(pro->spriteInfoList()[0].size, (engine::Vector2{64, 64}));
    // The placeholder collapses and the image sits on it.
    const auto& v = pro->vertices();
    const auto& q = pro->cachedTextGenerator().quads();
    ASSERT_EQ(q.size(), 1u);
    const size_t a = static_cast<size_t>(q[0].vertexStart);
    EXPECT_EQ(v[a].position, v[a + 3].position);
    engine::GameObject* img = go->transform()->children()[0]->gameObject();
    EXPECT_EQ(img->name(), "Image-coin");
    // The image lies half its width, 64 / 2 = 32, to the right of the collapsed quad's last
    // vertex.
    EXPECT_FLOAT_EQ(img->transform()->localPosition().x, v[a + 3].position.x + 32);

    // The picture scales with the font: at half the size, 30 in place of 60, 64 becomes 32,
    // written with four digits.
    pro->fontSize = 30;
    quad->SetTextProText("[coin , big]");  // the part before the comma names it
    EXPECT_EQ(pro->text, "<quad material=1 size=0032 width=1.000 />");
    // The tighter limit sets the scale for both sides. 1000 by 200 within 400 by 500 is scaled by
    // 0.4 to 400 by 80; 200 by 1000 is scaled by 0.5 to 100 by 500.
    EXPECT_EQ(SpriteExtensions::GetRatioSizeByMax(sprite("w", 1000, 200), 400, 500, 1), (engine::Vector2{400, 80}));
    EXPECT_EQ(SpriteExtensions::GetRatioSizeByMax(sprite("t", 200, 1000), 400, 500, 1), (engine::Vector2{100, 500}));

    quad->SetTextProText("no tags");
    EXPECT_FALSE(img->activeSelf());  // a text with fewer images deactivates the rest
    Switch(15);
    quad->SetTextProText("x [icon1] y]");
    // Every closing bracket gets "icon1" before it, so a tag naming "icon1" stays one.
    EXPECT_EQ(quad->OriginalText, "x [icon1] yicon1]");
    EXPECT_EQ(pro->spriteInfoList().size(), 1u);
}

// A bad entry does not fail the load: the one without a key is reported in a message that names
// the dictionary, and "coin" is still usable. Data that is no dictionary at all makes Load return
// false.
TEST(SpriteDictionary, BadEntriesAreRefusedByName) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<SpriteDict::SpriteEntry>> e{
        SpriteDict::CreateSpriteEntryDirect(b, "coin", "ui_coin", 64, 64), SpriteDict::CreateSpriteEntryDirect(b, nullptr, "x", 1, 1)};
    // The builder has to be finished before its buffer pointer and size may be read.
    b.Finish(SpriteDict::CreateSpriteDictionary(b, b.CreateVector(e)));
    SerializationSpriteDict d;
    std::vector<std::string> errors;
    ASSERT_TRUE(d.Load("Dict_Shop", std::span(b.GetBufferPointer(), b.GetSize()), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Dict_Shop"), std::string::npos);
    SizedSprite s;
    ASSERT_TRUE(d.TryGetValue("coin", s));
    EXPECT_EQ(s.sprite->name(), "ui_coin");
    const std::vector<uint8_t> junk{1, 2, 3};
    EXPECT_FALSE(d.Load("Dict_Shop", junk));
}

TEST(ArabicLineFixer, RebreaksAndBalancesTags) {
    engine::TextGenerationSettings s;
    s.font = engine::Font::FixedAdvance("t", 0.5f);
    s.fontSize = 20;
    // Visual order: the logical start "aaa" is at the right end.
    EXPECT_EQ(ui::FixArabicLines("<color=red>ccc bbb</color> aaa", 75, s), "<color=red>bbb</color> aaa\n<color=red>ccc</color>");
    // With ample width nothing is broken anew, and the line break already in the text stays.
    EXPECT_EQ(ui::FixArabicLines("<b>dd cc</b>\nbb aa", 1000, s), "<b>dd cc</b>\nbb aa");

    // A shaped Arabic paragraph: every line fits and opens what it closes.
    const std::string shaped = Localisation::ShapeArabic(
        "<color=#ff0000>\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645</color> \u0641\u064a <b>\u0627\u0644\u0644\u0639\u0628\u0629 "
        "\u0627\u0644\u062c\u062f\u064a\u062f\u0629</b>");
    // A width of 80 holds eight characters. The tags cannot count towards it, as the colour tag
    // alone has 15.
    const std::string fixed = ui::FixArabicLines(shaped, 80, s);
    size_t start = 0;
    int lines = 0;
    // Less-or-equal lets an empty line after a final newline be examined too; the loop leaves
    // through the break once no newline is left.
    while (start <= fixed.size()) {
        size_t nl = fixed.find('\n', start);
        const std::string line = fixed.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        engine::TextGenerator g;
        EXPECT_LE(g.GetPreferredWidth(line, s), 80.0f) << line;
        auto count = [&](const std::string& what) {
            size_t n = 0;
            for (size_t p = line.find(what); p != std::string::npos; p = line.find(what, p + 1)) ++n;
            return n;
        };
        // Equal counts within one line show that a tag spanning a break was closed and reopened
        // there.
        EXPECT_EQ(count("<color="), count("</color>")) << line;
        EXPECT_EQ(count("<b>"), count("</b>")) << line;
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // The words have 23 letters before shaping, and two lines of eight hold 16, so at least three
    // lines are expected. This also keeps the loop from passing on text that was never broken.
    EXPECT_GE(lines, 3);
}

}  // namespace zb_text_test
}  // namespace
