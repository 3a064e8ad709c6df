/*
 * Builds small templates in memory and checks loading, refusal, both kinds of lookup and the Lua
 * bindings; the last test reads the resource files on disk instead. Template serves the tests on
 * single controllers, Repeated the ones on the shared slot. The held controller, the current
 * language and the resource root belong to the whole process, so tests that change them set them
 * again before they end.
 */
#include "ui/effects/mail_template_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <flatbuffers/flatbuffers.h>

#include "engine/renderer.h"
#include "engine/resources.h"
#include "ui/effects/text_pro.h"

#include "ui/effects/mail_template_generated.h"
#include "ui/effects/mail_template_controller_lua.h"
#include "runtime/core/singleton.h"
#include "ui/localisation/language_manager.h"

namespace {
namespace mail_template_controller_test {

// Title 7 is the one that varies: with badRecord its only item has no text, while everything else
// stays valid.
std::vector<uint8_t> Template(bool badRecord) {
    flatbuffers::FlatBufferBuilder b;
    auto items = [&](std::vector<std::pair<int, const char*>> rows) {
        std::vector<flatbuffers::Offset<Mail::MailEntry>> v;
        // A null msg becomes offset 0, which leaves the field out of the buffer. Strings are
        // created before the entry that refers to them, because a FlatBufferBuilder cannot write a
        // string while a table is open.
        for (auto [lang, msg] : rows) v.push_back(Mail::CreateMailEntry(b, lang, msg ? b.CreateString(msg) : 0));
        return b.CreateVector(v);
    };
    // The id is computed with the function under test, so that lookups by the same text must find
    // the record.
    const uint32_t hello = MailTemplateController::GetCRC32("mail_hello");
    auto t1 = Mail::CreateMailRecord(b, hello, hello, items({{3, "Hello"}, {15, "مرحبا"}}));
    auto t2 = Mail::CreateMailRecord(b, 7, 7, badRecord ? items({{3, nullptr}}) : items({{3, "Seven"}}));
    auto c1 = Mail::CreateMailRecord(b, hello, hello, items({{4, "ni hao"}}));
    auto sign = Mail::CreateMailRecord(b, 0, 0, items({{3, "The team"}}));
    auto titles = b.CreateVector(std::vector{t1, t2});
    auto contents = b.CreateVector(std::vector{c1});
    b.Finish(Mail::CreateMailTemplate(b, sign, titles, contents));
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

TEST(MailTemplate, LookupsAndFallbacks) {
    MailTemplateController c;
    ASSERT_TRUE(c.Load(Template(false)));
    const uint32_t hello = MailTemplateController::GetCRC32("mail_hello");
    EXPECT_EQ(MailTemplateController::GetCRC32(""), 0u);
    EXPECT_EQ(c.GetTitle(hello, 15, false), "مرحبا");
    // Title languages are 3 and 15, so 8 has no exact match; only the fallback in the next check
    // yields the first text.
    EXPECT_EQ(c.GetTitle(hello, 8, false), std::nullopt);
    EXPECT_EQ(c.GetTitle(hello, 8, true), "Hello");
    EXPECT_EQ(c.GetContent(hello, 4, false), "ni hao");
    EXPECT_EQ(c.GetSign(3), "The team");
    // 7 occurs only among the titles, which is enough for Exist.
    EXPECT_TRUE(c.Exist(7));
    EXPECT_FALSE(c.Exist(8));
}

TEST(MailTemplate, BadRecordsAndBuffersAreRefused) {
    MailTemplateController c;
    std::vector<std::string> errors;
    // The buffer itself is well formed, so Load succeeds and reports just the one record it
    // dropped.
    ASSERT_TRUE(c.Load(Template(true), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MailTemplate"), std::string::npos);
    EXPECT_FALSE(c.Exist(7));  // the bad record is gone, the rest shows
    EXPECT_TRUE(c.Exist(MailTemplateController::GetCRC32("mail_hello")));

    std::vector<uint8_t> cut = Template(false);
    // Half a buffer no longer verifies, so the whole load is refused with a single error.
    cut.resize(cut.size() / 2);
    MailTemplateController d;
    errors.clear();
    EXPECT_FALSE(d.Load(cut, &errors));
    EXPECT_FALSE(d.loaded());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MailTemplate"), std::string::npos);
}

// Two title entries share an id: the first lacks the asked language, the second has it.
std::shared_ptr<MailTemplateController> Repeated() {
    flatbuffers::FlatBufferBuilder b;
    auto items = [&](std::vector<std::pair<int, const char*>> rows) {
        std::vector<flatbuffers::Offset<Mail::MailEntry>> v;
        for (auto [lang, msg] : rows) v.push_back(Mail::CreateMailEntry(b, lang, b.CreateString(msg)));
        return b.CreateVector(v);
    };
    auto t1 = Mail::CreateMailRecord(b, 11, 11, items({{3, "Hi"}, {4, "Ni hao"}}));
    auto t2 = Mail::CreateMailRecord(b, 11, 11, items({{5, "Konnichiwa"}}));
    // Language 4 is listed before 3 here and in the signature, so a fallback to the first text can
    // be told from a match on 3.
    auto c1 = Mail::CreateMailRecord(b, 12, 12, items({{4, "Body SC"}, {3, "Body EN"}}));
    auto sign = Mail::CreateMailRecord(b, 99, 99, items({{4, "Team SC"}, {3, "Team EN"}}));
    b.Finish(Mail::CreateMailTemplate(b, sign, b.CreateVector(std::vector{t1, t2}), b.CreateVector(std::vector{c1})));
    auto c = std::make_shared<MailTemplateController>();
    // Load copies the texts, so the controller stays usable after the builder is destroyed on
    // return.
    EXPECT_TRUE(c->Load(std::span<const uint8_t>(b.GetBufferPointer(), b.GetSize())));
    return c;
}

TEST(MailTemplate, StaticLookupsFallBackAndWalkRepeatedIds) {
    using M = MailTemplateController;
    // CRC-32/MPEG-2 check value.
    EXPECT_EQ(M::GetCRC32("123456789"), 0x0376E6E7u);
    auto lm = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    ASSERT_TRUE(lm);
    // Kept so that the language can be put back at the end, since other tests share the manager.
    const auto before = lm->LanguageID();
    lm->LanguageID(Localisation::Language::JP);
    M::Hold(Repeated());
    EXPECT_EQ(M::GetTitleByCRCAndLanguage(11, 5), "Konnichiwa");  // the later entry
    EXPECT_EQ(M::GetCurrentOrFirstTitleMsgByCRC(11), "Hi");       // JP missing in the first: its first text
    EXPECT_EQ(M::GetTitleByCRCAndLanguage(11, 6), std::nullopt);
    // The content has no JP text, so the first item listed answers.
    EXPECT_EQ(M::GetCurrentOrFirstContentMsgByCRC(12), "Body SC");
    EXPECT_EQ(M::GetContentByCRCAndLanguage(12, 3), "Body EN");
    EXPECT_EQ(M::GetSignByLanguage(3), "Team EN");
    // The signature's id is 99, yet 1 and 12345 get the same text: the id plays no part in this
    // lookup.
    EXPECT_EQ(M::GetCurrentOrFirstSignMsgByCRC(1), "Team SC");
    EXPECT_EQ(M::GetCurrentOrFirstSignMsgByCRC(12345), "Team SC");
    lm->LanguageID(Localisation::Language::EN);
    // With EN current the match on language 3 wins over the first item, which is the SC text.
    EXPECT_EQ(M::GetCurrentOrFirstSignMsgByCRC(0), "Team EN");
    EXPECT_TRUE(M::CheckIsTitleCrcHave(11));
    // 12 is a content id, and titles and contents are searched separately.
    EXPECT_FALSE(M::CheckIsTitleCrcHave(12));
    EXPECT_TRUE(M::CheckIsContentCrcHave(12));
    EXPECT_TRUE(M::CheckIsSignCrcHave(99));
    EXPECT_FALSE(M::GetIsHaveCRC(nullptr, 11));
    EXPECT_EQ(M::GetFirstMsgByCRC(&M::MailTemplate()->data().TitleList, 11), "Hi");
    // Gone: the next use loads the built-in asset again (or answers none without one).
    M::Release();
    // Whether a built-in asset is found depends on the resource root in force, so both outcomes
    // are allowed for.
    const bool builtIn = M::MailTemplate() != nullptr;
    // Holds either way: 11 came from the released template.
    EXPECT_EQ(M::CheckIsTitleCrcHave(11), false);
    if (!builtIn) {
        EXPECT_EQ(M::GetCurrentOrFirstSignMsgByCRC(0), std::nullopt);
    }
    // The script needs the known template again, as the release above dropped it.
    M::Hold(Repeated());
    Lua::Env env;
    InstallMailTemplateBindings(env);
    auto r = env.DoString(R"(
        local M = CS.MailTemplateController
        return M.GetCRC32("123456789") .. " " .. M.GetTitleByCRCAndLanguage(11, 5) .. " " .. tostring(M.GetTitleByCRCAndLanguage(11, 6))
            .. " " .. M.GetCurrentOrFirstSignMsgByCRC(7) .. " " .. tostring(M.CheckIsSignCrcHave(99)) .. " " .. M.GetCRC32(nil)
    )");
    ASSERT_EQ(r.size(), 1u);
    // The check value 0x0376E6E7 arrives as 58124007, the missing title as nil, and the nil
    // message as 0. EN is still current, hence the EN signature.
    EXPECT_EQ(r[0].AsString(), std::to_string(0x0376E6E7u) + " Konnichiwa nil Team EN true 0");
    // Later tests must not find this template in the shared slot.
    M::Release();
    lm->LanguageID(before);
}

}  // namespace mail_template_controller_test
}  // namespace

namespace {
namespace mail_template_controller_test {

// The samples the host ships with the built-in resources load whole.
TEST(MailTemplate, ShippedSamplesLoadWithNothingRefused) {
    // Without the variable the path is taken from the working directory.
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    MailTemplateController mail;
    std::vector<std::string> errors;
    // Goes through Resources, unlike the tests above, which pass bytes to Load.
    ASSERT_TRUE(mail.EnsureLoaded(&errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mail.GetTitle(MailTemplateController::GetCRC32("MailWelcomeTitle"), 3, false).value_or(""), "Welcome");
    EXPECT_TRUE(mail.Exist(MailTemplateController::GetCRC32("MailWelcomeContent")));
    EXPECT_EQ(mail.GetSign(3).value_or(""), "The Tessily team");

    SerializationSpriteDict sprites;
    ASSERT_TRUE(sprites.LoadResource("TextProSprites", &errors));
    // The same list collects errors from both loads; it must still be empty here for the count of
    // one after the failing load below.
    EXPECT_TRUE(errors.empty());
    SizedSprite coin;
    ASSERT_TRUE(sprites.TryGetValue("coin", coin));
    EXPECT_EQ(coin.size, (engine::Vector2{64, 64}));
    EXPECT_FALSE(sprites.LoadResource("NoSuchDictionary", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchDictionary"), std::string::npos);
    engine::Resources::SetRoot("");
}

}  // namespace mail_template_controller_test
}  // namespace
