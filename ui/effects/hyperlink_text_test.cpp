/*
 * Checks link parsing, hit boxes and taps on laid-out text, and the trimming of text that does not
 * fit. Expected values follow from 20-pixel characters being 10 wide and drawing four vertices
 * each, so changing the font size or a box size changes them. The names of tapped links collect in
 * taps, which shows both which link answered and how often.
 */
#include "ui/effects/hyperlink_text.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/ui_fixture.h"
#include "ui/effects/text_add_suffix_omit.h"

namespace {
namespace hyperlink_text_test {

using engine::Vector2;

// Texts on a canvas at its reference resolution; 20-pixel characters are 10 wide.
class LinkTest : public engine::testing::UITest {
protected:
    HyperlinkText* Make(Vector2 size, const std::string& text) {
        auto* go = AddUI(canvas, "Link", {0, 0}, size, false);
        auto* t = go->AddComponent<HyperlinkText>();
        t->fontSize = 20;
        t->SetText(text);
        t->onHrefClickAction = [this](const std::string& n) { taps.push_back(n); };
        return t;
    }
    // Converts a point in the text's own space to the screen position a real event carries, the
    // reverse of what OnPointerClick does.
    void TapLocal(HyperlinkText* t, Vector2 local) {
        Vector2 pivot, scale;
        t->GetComponent<engine::RectTransform>()->ScreenFrame(pivot, scale);
        engine::PointerEventData e;
        e.position = {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y};
        t->OnPointerClick(e);
    }
    std::vector<std::string> taps;
};

TEST_F(LinkTest, IndicesColoursAndBoxes) {
    HyperlinkText* t = Make({400, 100}, "Go <link=shop>to the shop</link> now");
    EXPECT_EQ(t->outputText(), "Go <color=blue>to the shop</color> now");
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    // "Go" is 2 visible characters, so the link starts at 2 * 4 = 8; "totheshop" adds 9, giving an
    // end of 11 * 4 - 1 = 43.
    EXPECT_EQ(t->hrefInfos()[0].startIndex, 8);
    EXPECT_EQ(t->hrefInfos()[0].endIndex, 43);
    EXPECT_EQ(t->hrefInfos()[0].name, "shop");
    // Without blanks and tags 14 characters remain, and 14 * 4 = 56.
    ASSERT_EQ(t->vertices().size(), 56u);
    EXPECT_EQ(t->vertices()[8].color, engine::Color(0, 0, 1, 1));
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);

    t->setHyperColor = false;
    // setHyperColor is a plain field, so the output has to be rebuilt by hand after changing it.
    t->SetVerticesDirty();
    EXPECT_EQ(t->outputText(), "Go to the shop now");
    EXPECT_EQ(t->vertices()[8].color, engine::Color::white());
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);

    // Taps: inside the box (the link's third character), then left of it.
    const engine::Rect box = t->hrefInfos()[0].boxes[0];
    // The third character covers 20 to 30 pixels from the box's left edge, so 25 hits it.
    TapLocal(t, {box.x + 25, box.y + 5});
    TapLocal(t, {box.x - 15, box.y + 5});
    EXPECT_EQ(taps, std::vector<std::string>{"shop"});
}

TEST_F(LinkTest, WrappedAndCutOffLinks) {
    // 12 characters a line: the link wraps onto the second line.
    HyperlinkText* wrapped = Make({120, 100}, "Visit <link=a>our new shop</link>");
    wrapped->vertices();
    ASSERT_EQ(wrapped->hrefInfos().size(), 1u);
    // "Visit our new" needs 13 characters, so the line breaks after "our". The link began six
    // characters in, and "new shop" starts further left, which opens the second box.
    EXPECT_EQ(wrapped->hrefInfos()[0].boxes.size(), 2u);
    EXPECT_EQ(wrapped->hrefInfos()[0].linefeedIndexList.size(), 2u);

    // One line fits: a link on the third line has no box, and no tap reaches it.
    HyperlinkText* cut = Make({60, 20}, "aaaa bbbb <link=x>cc</link>");
    cut->vertices();
    ASSERT_EQ(cut->hrefInfos().size(), 1u);
    // The range starts at 8 * 4 = 32, past the vertices of the one line that is drawn.
    EXPECT_TRUE(cut->hrefInfos()[0].boxes.empty());

    HyperlinkText* none = Make({400, 100}, "plain <b>text</b>");
    EXPECT_EQ(none->outputText(), "plain <b>text</b>");
    TapLocal(none, {0, 0});
    EXPECT_TRUE(taps.empty());
}

TEST_F(LinkTest, SuffixOmitKeepsWhatFits) {
    auto* go = AddUI(canvas, "Omit", {0, 0}, {50, 20}, false);
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = 20;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    auto* omit = go->AddComponent<TextAddSuffixOmit>();
    t->text = "abc";
    EXPECT_FALSE(omit->AddSuffixOmit());
    EXPECT_EQ(t->text, "abc");
    t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    t->lineSpacing = 5;  // one line of 100 in 116
    t->text = "abcdefghij";
    EXPECT_TRUE(omit->AddSuffixOmit());
    // A width of 50 holds five characters of 10, so "abcde" is kept and the ellipsis follows it.
    EXPECT_EQ(t->text, "abcde\u2026");
}

}  // namespace hyperlink_text_test
}  // namespace
