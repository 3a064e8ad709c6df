// The template file: a bad field value is dropped and named by its template,
// node and field while every other value and view is read; the sprites the
// file lists are the ones its fields may name.
#include "match3/scene/item_view_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "match3/view/view_com_kinds.h"

namespace Core {
namespace {
namespace item_view_templates_test {

TEST(ItemViewTemplates, ABadFieldIsNamedAndTheRestIsRead) {
    RegisterViewComKinds();
    const std::string text = R"({
      "sprites": ["row", "bomb"],
      "views": [
        {"item": "BombBox", "template": {"name": "BombBox", "components": ["BombBoxViewViewCom"],
           "children": [{"name": "h1", "components": ["SpriteRenderer"]}],
           "fields": {"BombBoxViewViewCom": {"spriteRendererH1": "h1", "spriteRendererV1": "v9",
                                             "effectSprites": ["row", "four"]}}}},
        {"item": "Jam", "template": {"name": "Jam", "components": ["InitSpriteCom"],
           "children": [{"name": "sprite", "components": ["SpriteRenderer"],
                         "fields": {"SpriteRenderer": {"sprite": "bomb"}}}],
           "fields": {"InitSpriteCom": {"spriteGo": "sprite", "initSprite": "bomb"}}}}
      ]})";
    ItemViewTemplates views;
    std::string error;
    ASSERT_TRUE(ItemViewTemplates::Read(text, views, error)) << error;
    EXPECT_EQ(views.sprites, (std::vector<std::string>{"row", "bomb"}));
    EXPECT_EQ(views.fieldErrors,
              (std::vector<std::string>{
                  "template Prefabs/BombBox.prefab, node \"\", field BombBoxViewViewCom.effectSprites: [1] no sprite "
                  "\"four\"",
                  "template Prefabs/BombBox.prefab, node \"\", field BombBoxViewViewCom.spriteRendererV1: no node "
                  "\"v9\" in the template"}));
    // Both views are read, with the values that were right.
    ASSERT_EQ(views.templates.size(), 2u);
    const auto& box = views.templates.at("Prefabs/BombBox.prefab")["fields"]["BombBoxViewViewCom"];
    EXPECT_EQ(box, nlohmann::json({{"spriteRendererH1", "h1"}}));
    const auto& jam = views.templates.at("Prefabs/Jam.prefab");
    EXPECT_EQ(jam["children"][0]["fields"]["SpriteRenderer"], nlohmann::json({{"sprite", "bomb"}}));
    EXPECT_EQ(jam["fields"]["InitSpriteCom"].size(), 2u);
}

// A field or kind the code does not register is no value to drop: the file
// does not read (tests load strictly), and the error names the template's
// path, the node, the component and the field.
TEST(ItemViewTemplates, AnUnregisteredFieldOrKindRefusesTheFile) {
    RegisterViewComKinds();
    const std::string field = R"({"views": [{"item": "Jam", "template": {"name": "Jam",
        "children": [{"name": "sprite", "components": ["SpriteRenderer"],
                      "fields": {"SpriteRenderer": {"colour": 3}}}]}}]})";
    const std::string kind = R"({"views": [{"item": "Jam", "template": {"name": "Jam", "components": ["JamSpinner"]}}]})";
    ItemViewTemplates views;
    std::string error;
    EXPECT_FALSE(ItemViewTemplates::Read(field, views, error));
    EXPECT_EQ(error, "template \"Prefabs/Jam.prefab\", node \"sprite\": component SpriteRenderer has no field \"colour\"");
    EXPECT_FALSE(ItemViewTemplates::Read(kind, views, error));
    EXPECT_EQ(error, "template \"Prefabs/Jam.prefab\", node \"\": unknown component kind JamSpinner");
    EXPECT_TRUE(views.templates.empty());
}

}  // namespace item_view_templates_test
}  // namespace
}  // namespace Core
