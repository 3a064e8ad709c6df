// The template file: a bad field value is dropped and named by its template,
// node and field while every other value and view is read; the sprites the
// file lists are the ones its fields may name.
#include "match3/scene/item_view_templates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "match3/config/game_res_table_generated.h"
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

// The goals' target objects: filed by their template's name, their rows the
// goal target table; a goal out of range, listed twice or without a template
// refuses the file.
TEST(ItemViewTemplates, GoalTargetsMakeTheTargetTableAndBadOnesRefuseTheFile) {
    RegisterViewComKinds();
    const std::string good = R"({"sprites": ["red"], "views": [], "targets": [
        {"goal": 1, "showCollect": true, "template": {"name": "Color1",
           "children": [{"name": "target", "components": ["SpriteRenderer"],
                         "fields": {"SpriteRenderer": {"sprite": "red"}}}]}},
        {"goal": 9, "template": {"name": "Goal9"}}]})";
    ItemViewTemplates views;
    std::string error;
    ASSERT_TRUE(ItemViewTemplates::Read(good, views, error)) << error;
    EXPECT_EQ(views.targetPaths, (std::map<int32_t, std::string>{{1, "Prefabs/Target/Color1.prefab"},
                                                                 {9, "Prefabs/Target/Goal9.prefab"}}));
    EXPECT_EQ(views.templates.count("Prefabs/Target/Color1.prefab"), 1u);
    const auto* table = flatbuffers::GetRoot<InLevelViewConfig::GameResTable>(views.targetTable.data());
    ASSERT_NE(table->Data(), nullptr);
    ASSERT_EQ(table->Data()->size(), 2u);
    EXPECT_EQ(table->Data()->Get(0)->ID(), 1);
    EXPECT_EQ(table->Data()->Get(0)->Prefab()->str(), "Prefabs/Target/Color1.prefab");
    EXPECT_TRUE(table->Data()->Get(0)->IsShowCollect());
    EXPECT_FALSE(table->Data()->Get(1)->IsShowCollect());

    const std::pair<const char*, const char*> bad[] = {
        {R"({"views": [], "targets": [{"goal": 0, "template": {"name": "A"}}]})", "target of goal 0: no such goal id"},
        {R"({"views": [], "targets": [{"goal": 2, "template": {"name": "A"}}, {"goal": 2, "template": {"name": "B"}}]})",
         "goal listed twice: 2"},
        {R"({"views": [], "targets": [{"goal": 2, "template": {"name": "A"}}, {"goal": 3, "template": {"name": "A"}}]})",
         "target of goal 3: template Prefabs/Target/A.prefab listed twice"},
        {R"({"views": [], "targets": [{"goal": 2}]})", "target of goal 2: no template"},
        {R"({"views": [], "targets": [{"template": {"name": "A"}}]})", "target without a goal id"},
    };
    for (const auto& [text, why] : bad) {
        ItemViewTemplates none;
        EXPECT_FALSE(ItemViewTemplates::Read(text, none, error)) << text;
        EXPECT_EQ(error, why);
    }
}

}  // namespace item_view_templates_test
}  // namespace
}  // namespace Core
