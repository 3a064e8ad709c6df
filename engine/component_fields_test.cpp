// Template fields: values of every form reach the component before it wakes,
// references point into the built tree and, after Instantiate, into the copy;
// a bad value is dropped with its node and field named while the rest stays.
#include "engine/component_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"

namespace engine {
namespace {
namespace component_fields_test {

// Has members of the main value forms: plain numbers, a flag, text, a colour, a vector, a sprite,
// node and component pointers, and lists of sprites and nodes. The two AtAwake members record the
// order of events, which the final values alone could not show.
class FieldsCom : public Component {
public:
    int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Color tint;
    Vector3 offset;
    SpriteRef icon;
    std::vector<SpriteRef> frames;
    GameObject* target = nullptr;
    SpriteRenderer* renderer = nullptr;
    std::vector<GameObject*> marks;
    // What the component saw when it woke.
    int32_t countAtAwake = -1;
    GameObject* targetAtAwake = nullptr;

protected:
    void Awake() override {
        // Fields applied only after waking would leave the defaults here, 0 and null, while count
        // and target would still look right later.
        countAtAwake = count;
        targetAtAwake = target;
    }
};

class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<FieldsCom>("FieldsCom");
        ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
        // SetUp runs before each test but the field table lasts for the whole process, so the
        // fields are added a single time. Adding them again would keep the first bindings and only
        // move the generation counter.
        static const bool once = [] {
            ComponentFields::Add("FieldsCom", "count", &FieldsCom::count);
            ComponentFields::Add("FieldsCom", "speed", &FieldsCom::speed);
            ComponentFields::Add("FieldsCom", "flag", &FieldsCom::flag);
            ComponentFields::Add("FieldsCom", "label", &FieldsCom::label);
            ComponentFields::Add("FieldsCom", "tint", &FieldsCom::tint);
            ComponentFields::Add("FieldsCom", "offset", &FieldsCom::offset);
            ComponentFields::Add("FieldsCom", "icon", &FieldsCom::icon);
            ComponentFields::Add("FieldsCom", "frames", &FieldsCom::frames);
            ComponentFields::Add("FieldsCom", "target", &FieldsCom::target);
            ComponentFields::Add("FieldsCom", "renderer", &FieldsCom::renderer);
            ComponentFields::Add("FieldsCom", "marks", &FieldsCom::marks);
            return true;
        }();
        (void)once;
        // The source captures this fixture, so it must not stay installed once the fixture is
        // gone; TearDown takes it out.
        TreeSprites::Install([this](std::string_view name) -> SpriteRef {
            for (const auto& s : sprites)
                if (s->name() == name) return s;
            // An unknown name such as "three" gives null, which the sprite codec turns into its
            // "no sprite" failure.
            return nullptr;
        });
    }
    // A null source makes an empty function, and TreeSprites::Find then answers null for any name.
    void TearDown() override { TreeSprites::Install(nullptr); }

    // Builds the template the tests share: the root carries FieldsCom, its first child "a" has a
    // child "b" with a SpriteRenderer, and its second child "c" lists no components. The valid
    // paths are therefore "", "a", "a/b" and "c", and only "a/b" can satisfy the renderer field.
    static nlohmann::json Tree(nlohmann::json fields) {
        return {{"name", "root"},
                {"components", {"FieldsCom"}},
                {"fields", {{"FieldsCom", std::move(fields)}}},
                {"children",
                 {{{"name", "a"}, {"children", {{{"name", "b"}, {"components", {"SpriteRenderer"}}}}}},
                  {{"name", "c"}}}}};
    }

    // Index 0 is "one" and index 1 is "two". Tests compare these pointers, so a field has to hold
    // this very sprite and not another of the same name.
    std::vector<SpriteRef> sprites{std::make_shared<const Sprite>("one"), std::make_shared<const Sprite>("two")};
};

TEST_F(FieldsTest, EveryFormIsSetBeforeTheComponentWakes) {
    const nlohmann::json tree = Tree({{"count", 3},
                                      {"speed", 1.5},
                                      {"flag", true},
                                      {"label", "x"},
                                      {"tint", {255, 0, 51}},
                                      {"offset", {1, 2, 3}},
                                      {"icon", "two"},
                                      {"frames", {"one", "two", "one"}},
                                      {"target", "a/b"},
                                      {"renderer", "a/b"},
                                      {"marks", {"", "c"}}});
    // Tests load strictly, so a kind or field name that is not registered would throw here, before
    // anything is built.
    CheckObjectTree(tree);
    GameObject* root = BuildObjectTree(tree, nullptr);
    auto* c = root->GetComponent<FieldsCom>();
    ASSERT_NE(c, nullptr);
    GameObject* b = root->transform()->Find("a/b")->gameObject();
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->speed, 1.5f);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->label, "x");
    EXPECT_FLOAT_EQ(c->tint.r, 1);
    // 51 / 255 is 0.2, and the tint lists three numbers, so alpha falls back to 1.
    EXPECT_FLOAT_EQ(c->tint.b, 0.2f);
    EXPECT_FLOAT_EQ(c->tint.a, 1);
    EXPECT_FLOAT_EQ(c->offset.z, 3);
    EXPECT_EQ(c->icon, sprites[1]);
    ASSERT_EQ(c->frames.size(), 3u);
    // "one" is listed twice, which shows that a list keeps its order and its repeats.
    EXPECT_EQ(c->frames[2], sprites[0]);
    EXPECT_EQ(c->target, b);
    // The path names a node, but the field's type is a component pointer, so the value becomes
    // that node's SpriteRenderer.
    EXPECT_EQ(c->renderer, b->GetComponent<SpriteRenderer>());
    // The empty path is the root itself, so the first mark is the node that carries the component.
    EXPECT_EQ(c->marks, (std::vector<GameObject*>{root, root->transform()->Find("c")->gameObject()}));
    EXPECT_EQ(c->countAtAwake, 3);
    EXPECT_EQ(c->targetAtAwake, b);
    Object::DestroyImmediate(root);
}

TEST_F(FieldsTest, ACopyPointsIntoItselfAndKeepsOutsideReferences) {
    GameObject* root = BuildObjectTree(Tree({{"count", 7}, {"target", "a/b"}, {"renderer", "a/b"}, {"icon", "one"}}),
                                       nullptr);
    GameObject* outside = GameObject::Create("outside");
    // Set directly, because a path in a template can only name nodes of that template and
    // "outside" is not one of them.
    root->GetComponent<FieldsCom>()->marks = {outside, root};
    GameObject* copy = Instantiate(root, nullptr);
    auto* c = copy->GetComponent<FieldsCom>();
    ASSERT_NE(c, nullptr);
    GameObject* b = copy->transform()->Find("a/b")->gameObject();
    EXPECT_EQ(c->count, 7);
    // The copy's own Awake has to see the carried-over values, so the fields must be copied before
    // it wakes.
    EXPECT_EQ(c->countAtAwake, 7);
    EXPECT_EQ(c->target, b);
    EXPECT_EQ(c->targetAtAwake, b);
    EXPECT_EQ(c->renderer, b->GetComponent<SpriteRenderer>());
    EXPECT_EQ(c->icon, sprites[0]);
    // The map from originals to copies holds root but not outside, so one mark is pointed at the
    // copy and the other stays as it was, in the same order.
    EXPECT_EQ(c->marks, (std::vector<GameObject*>{outside, copy}));
    Object::DestroyImmediate(copy);

    // Copied into itself, the tree is copied as it was: once, without the copy.
    GameObject* inside = Instantiate(root, root->transform());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->transform()->parent(), root->transform());
    ASSERT_NE(inside->transform()->Find("a/b"), nullptr);
    // A child with the root's name would mean that the walk over root's children had also reached
    // the new copy placed among them.
    EXPECT_EQ(inside->transform()->Find(root->name()), nullptr);
    EXPECT_EQ(inside->GetComponent<FieldsCom>()->target, inside->transform()->Find("a/b")->gameObject());
    Object::DestroyImmediate(root);
    Object::DestroyImmediate(outside);
}

// A copy reads the fields its kind has now: one registered after an earlier
// copy reaches the next.
class LateCom : public Component {
public:
    // The default 0 is what a copy shows while this field is not registered, against 5 on the
    // original.
    int32_t late = 0;
};

TEST_F(FieldsTest, AFieldRegisteredAfterACopyReachesTheNext) {
    ComponentRegistry::Register<LateCom>("LateCom");
    GameObject* root = GameObject::Create("late");
    root->AddComponent<LateCom>()->late = 5;
    // No call removes a field, so when gtest repeats the tests in one process the field is already
    // there and even the first copy carries 5.
    const bool registered = ComponentFields::Find("LateCom", "late") != nullptr;  // a repeated run
    GameObject* before = Instantiate(root, nullptr);
    EXPECT_EQ(before->GetComponent<LateCom>()->late, registered ? 5 : 0);
    // This moves the generation counter, by which an answer about LateCom kept from the first copy
    // can be known to be out of date.
    if (!registered) ComponentFields::Add("LateCom", "late", &LateCom::late);
    GameObject* after = Instantiate(root, nullptr);
    EXPECT_EQ(after->GetComponent<LateCom>()->late, 5);
    for (GameObject* go : {before, after, root}) Object::DestroyImmediate(go);
}

// Each case plants one bad value, and the check must report exactly that one. The same tree is
// then built, to show that the fault does not cost the component its other fields.
TEST_F(FieldsTest, BadValuesAreDroppedWithTheirNodeAndFieldNamed) {
    struct Case {
        nlohmann::json fields;
        std::string error;
    };
    // The limits come from the member's type: 3000000000 is whole but above 2147483647, and 1e39
    // is a valid double but above the largest float, about 3.4e38. Only the list case carries an
    // index, "[1]", since the list codec puts the element's position in front of its error; a
    // vector or colour reports the number alone.
    const std::vector<Case> cases = {
        {{{"count", 1.5}}, "field FieldsCom.count: 1.5 is not a whole number"},
        {{{"count", 3000000000LL}},
         "field FieldsCom.count: 3000000000 does not fit a 32-bit whole number (-2147483648..2147483647)"},
        {{{"count", -1e20}}, "field FieldsCom.count: -1e+20 does not fit a 32-bit whole number (-2147483648..2147483647)"},
        {{{"count", "4"}}, "field FieldsCom.count: \"4\" is not a number"},
        {{{"speed", 1e39}}, "field FieldsCom.speed: 1e+39 is out of range for a float"},
        {{{"speed", -1e300}}, "field FieldsCom.speed: -1e+300 is out of range for a float"},
        {{{"offset", {1, 2, 1e39}}}, "field FieldsCom.offset: 1e+39 is out of range for a float"},
        {{{"tint", {0, "red", 0}}}, "field FieldsCom.tint: \"red\" is not a number"},
        {{{"tint", {300, 0, 0}}}, "field FieldsCom.tint: colour value not within 0..255"},
        {{{"offset", {1, 2}}}, "field FieldsCom.offset: not 3 numbers"},
        {{{"icon", "three"}}, "field FieldsCom.icon: no sprite \"three\""},
        {{{"frames", {"one", 2}}}, "field FieldsCom.frames: [1] not a sprite name"},
        {{{"target", "a/x"}}, "field FieldsCom.target: no node \"a/x\" in the template"},
        {{{"flag", "yes"}}, "field FieldsCom.flag: not a flag"},
    };
    // Handed to the check directly, so the check's answer about sprite names does not depend on
    // the installed source.
    const SpriteKnown known = [](std::string_view n) { return n == "one" || n == "two"; };
    for (const Case& k : cases) {
        nlohmann::json fields = k.fields;
        // Puts a good count of 4 beside the bad field, unless count is itself the bad one. The
        // right side of an assignment is evaluated first since C++17, so contains looks before the
        // subscript on the left can add an empty entry.
        fields["count"] = fields.contains("count") ? fields["count"] : nlohmann::json(4);
        nlohmann::json tree = Tree(fields);
        std::vector<std::string> errors;
        CheckTreeFields(tree, known, errors);
        // Fatal on a mismatch, because the next check reads errors[0].
        ASSERT_EQ(errors.size(), 1u) << k.error;
        // The bad field sits on the root, whose path is empty, hence the empty node name.
        EXPECT_EQ(errors[0], "node \"\", " + k.error);
        GameObject* root = BuildObjectTree(tree, nullptr);
        // The good field next to it still lands.
        if (k.error.find(".count") == std::string::npos) {
            // In the cases about count there is no good 4 to look for.
            EXPECT_EQ(root->GetComponent<FieldsCom>()->count, 4) << k.error;
        }
        Object::DestroyImmediate(root);
    }
}

// Names the code cannot carry out: a kind nobody registered, a field the kind
// does not register, fields of a kind the node does not list. Loading
// strictly (as tests do) refuses the template naming it; a program warns once
// per fault and keeps the rest of the tree.
TEST_F(FieldsTest, UnknownKindsAndFieldsAreRefusedStrictlyAndWarnedOtherwise) {
    struct Case {
        const char* what;
        nlohmann::json tree;
        std::string fault;
    };
    // Starts from an empty field list, so the fault planted next is the only one in the tree.
    nlohmann::json unlisted = Tree(nlohmann::json::object());
    // children[1] is "c", which has no components, so these fields have nothing to be set on.
    unlisted["children"][1]["fields"] = {{"FieldsCom", {{"count", 1}}}};
    nlohmann::json unknownKind = Tree(nlohmann::json::object());
    unknownKind["children"][1]["components"] = {"NoSuchCom"};
    const std::vector<Case> cases = {
        {"unknown field", Tree({{"nope", 1}}), "template \"root\", node \"\": component FieldsCom has no field \"nope\""},
        {"unlisted kind", unlisted, "template \"root\", node \"c\": fields of FieldsCom, which the node does not list"},
        {"unknown kind", unknownKind, "template \"root\", node \"c\": unknown component kind NoSuchCom"},
    };
    // The first loop relies on strict mode, which is shared state; had it been left off, the
    // throws below would not come.
    ASSERT_TRUE(TemplateNames::Strict());
    for (const Case& k : cases) {
        try {
            CheckObjectTree(k.tree);
            ADD_FAILURE() << k.what << ": loaded strictly";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), k.fault) << k.what;
        }
        // Works on a copy, so the case itself stays as written for the second loop.
        nlohmann::json fields = k.tree;
        std::vector<std::string> errors;
        // The tree with the unknown kind gives that kind no fields, so only CheckObjectTree is
        // expected to refuse it.
        if (k.tree.dump().find("NoSuchCom") == std::string::npos) {
            // A wrong name throws here, whereas a wrong value is added to errors.
            EXPECT_THROW(CheckTreeFields(fields, nullptr, errors), std::runtime_error) << k.what;
        }
    }
    // A program warns, once per fault, and builds the rest.
    TemplateNames::SetStrict(false);
    ScopedLogCapture log;
    for (const Case& k : cases) {
        nlohmann::json tree = k.tree;
        // Adds a valid field on the root, to show that the rest of the tree is still built beside
        // the fault.
        tree["fields"]["FieldsCom"]["count"] = 5;
        // Two rounds of two checks and then one build meet each fault up to five times under the
        // same template name, yet it may be warned of once.
        for (int twice = 0; twice < 2; ++twice) {
            CheckObjectTree(tree, "Prefabs/Root.prefab");
            std::vector<std::string> errors;
            CheckTreeFields(tree, nullptr, errors, "Prefabs/Root.prefab");
            // Unknown names go to the log only; errors is for bad values.
            EXPECT_TRUE(errors.empty()) << k.what;
        }
        GameObject* root = BuildObjectTree(tree, nullptr, "Prefabs/Root.prefab");
        EXPECT_EQ(root->GetComponent<FieldsCom>()->count, 5) << k.what;
        Object::DestroyImmediate(root);
    }
    // Strict mode outlives this test, so it has to be on again for the ones after it. The checks
    // made while it is off are non-fatal, as an early return would skip this line.
    TemplateNames::SetStrict(true);
    std::vector<std::string> warnings;
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.type, LogType::Warning) << line.text;
        warnings.push_back(line.text);
    }
    // The whole list is compared, so a repeated warning fails as surely as a missing one. The
    // names begin with the path passed in, where the strict messages above, given no path, used
    // the root node's name.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "template \"Prefabs/Root.prefab\", node \"\": component FieldsCom has no field \"nope\"",
                            "template \"Prefabs/Root.prefab\", node \"c\": fields of FieldsCom, which the node does not list",
                            "template \"Prefabs/Root.prefab\", node \"c\": unknown component kind NoSuchCom",
                        }));
}

// Skips both checks, so the bad values reach the build itself, which has to log them and carry on.
TEST_F(FieldsTest, AnUncheckedTreeLogsTheFieldsThatDoNotResolve) {
    ScopedLogCapture log;
    // Node "c" exists, so the field's check, which only asks whether there is such a node, would
    // accept the path. That it has no SpriteRenderer comes out only when the value is read.
    GameObject* root = BuildObjectTree(Tree({{"count", 2}, {"renderer", "c"}, {"icon", "three"}}), nullptr);
    EXPECT_EQ(root->GetComponent<FieldsCom>()->count, 2);
    // Reading the value throws before the member is assigned, so the pointer keeps its default.
    EXPECT_EQ(root->GetComponent<FieldsCom>()->renderer, nullptr);
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.type == LogType::Error) errors.push_back(line.text);
    // Keys of a json object are kept in sorted order, so icon is reported before renderer although
    // the tree above names renderer first.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "object tree node \"\", field FieldsCom.icon: no sprite \"three\"",
                          "object tree node \"\", field FieldsCom.renderer: node \"c\" has no component of the "
                          "field's type"}));
    Object::DestroyImmediate(root);
}

}  // namespace component_fields_test
}  // namespace
}  // namespace engine
