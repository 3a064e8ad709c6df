// JSON shapes of the automation records and the object-id mapping.

#include <gtest/gtest.h>

#include "startup/update/qa_automation_formatters.h"

namespace {
namespace qa_automation_formatters_test {

using namespace QUOR::QAAutomation;

TEST(QaAutomationJson, WritesMembersInOrderWithNulls) {
    EXPECT_EQ(Serialize(AutomationCommand{}), R"({"command":null,"parameters":null})");
    AutomationCommand c{"tap", Json{{"x", 1}, {"name", "b"}}};
    // "x" stays ahead of "name" because the Json type keeps insertion order; a sorting one would
    // swap them.
    EXPECT_EQ(Serialize(c), R"({"command":"tap","parameters":{"x":1,"name":"b"}})");
    // A filled record followed by an empty one covers both the comma between elements and nulls
    // inside an element.
    AutomationCommandCollection all{std::vector<AutomationCommand>{c, AutomationCommand{}}};
    EXPECT_EQ(Serialize(all),
              R"({"commands":[{"command":"tap","parameters":{"x":1,"name":"b"}},{"command":null,"parameters":null}]})");
    EXPECT_EQ(Serialize(CommandResponseCollection{}), R"({"responses":null})");
}

TEST(QaAutomationJson, ReadsAnyOrderSkipsUnknownAndRefusesNullRecords) {
    auto c = Deserialize<AutomationCommand>(R"({"command":"only"})");
    EXPECT_EQ(c.command, "only");
    EXPECT_FALSE(c.parameters);
    // One text covers an unknown member, members out of order and a repeated name, where "last"
    // must win over "ok".
    auto r = Deserialize<CommandResponse>(R"({"extra":[1,2],"data":{"k":true},"result":"ok","result":"last"})");
    EXPECT_EQ(r.result, "last");
    ASSERT_TRUE(r.data);
    EXPECT_EQ((*r.data)["k"], true);
    try {
        // The first element is valid, so the refusal must come from the null after it. The try
        // block is used because the message is checked too; FAIL() catches the case where nothing
        // is thrown.
        Deserialize<AutomationCommandCollection>(R"({"commands":[{"command":"a"},null]})");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "typecode is null, struct not supported");
    }
    // This text is valid JSON, so the exception comes from the record check and not from parsing.
    EXPECT_THROW(Deserialize<CommandResponse>("null"), FormatError);
    EXPECT_THROW(Deserialize<AutomationCommand>(R"({"command":5})"), FormatError);
    auto round = Deserialize<AutomationCommandCollection>(
        Serialize(AutomationCommandCollection{std::vector<AutomationCommand>{{"a", Json::object()}}}));
    ASSERT_TRUE(round.commands);
    EXPECT_EQ(round.commands->at(0).command, "a");
}

TEST(QaAutomationJson, GuidMappingRoundTripAndNull) {
    GuidMappingFormatter f;
    std::string out;
    f.Serialize(out, std::nullopt);
    EXPECT_EQ(out, "null");
    EXPECT_FALSE(f.Deserialize(Json(nullptr)));
    Core::GuidMapping m;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through floating point
    // would change the id. The -5 covers the sign.
    m.guidToHierarchyPathMap = std::map<int64_t, std::string>{{-5, "Root/A"}, {9007199254740993, "Root/B"}};
    m.pathToGuidMap = std::map<std::string, int64_t>{{"Root/A", -5}};
    // Serialize appends, so without this the "null" from the first part would precede the new
    // text.
    out.clear();
    f.Serialize(out, m);
    EXPECT_EQ(out, R"({"guidToHierarchyPathMap":{"-5":"Root/A","9007199254740993":"Root/B"},"pathToGuidMap":{"Root/A":-5}})");
    auto back = f.Deserialize(Json::parse(out));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->guidToHierarchyPathMap, m.guidToHierarchyPathMap);
    EXPECT_EQ(back->pathToGuidMap, m.pathToGuidMap);
    // An empty object is a mapping that is present with both maps absent, unlike null, which gives
    // no mapping.
    auto empty = f.Deserialize(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->guidToHierarchyPathMap);
    EXPECT_FALSE(empty->pathToGuidMap);
    EXPECT_THROW(f.Deserialize(Json::parse(R"({"guidToHierarchyPathMap":{"x1":"a"}})")), FormatError);
}

TEST(QaAutomationJson, FormatterLookup) {
    using H = GeneratedResolverGetFormatterHelper;
    EXPECT_EQ(H::FormatterNumber<MapTextText>(), 1);
    EXPECT_EQ(H::FormatterNumber<std::vector<CommandResponse>>(), 5);
    EXPECT_EQ(H::FormatterNumber<Core::GuidMapping>(), 9);
    EXPECT_EQ(H::FormatterNumber<CommandResponseCollection>(), 13);
    // An unregistered type gives -1 instead of throwing.
    EXPECT_EQ(H::FormatterNumber<int>(), -1);
}

}  // namespace qa_automation_formatters_test
}  // namespace
