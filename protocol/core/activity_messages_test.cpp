// The wire form of the activity, race and home block messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_util.h"
#include "protocol/core/testing/golden_tables.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace activity_messages_test {

using namespace testing;

// The cases stand at the end of the file, outside the unnamed namespace, so they have external
// linkage and other code can run the same table.
TEST(ActivityMessagesTest, GoldenBytes) { ExpectGolden(ActivityMessagesGoldenBytesCases()); }

// Bytes of one race or generation read with the other's type keep what does
// not fit as unknown fields, and each reply reads its own status table.
TEST(ActivityMessagesTest, TwinsAndMerges) {
    // Tag 66 is field 8 with wire type 2 (8 * 8 + 2), while the cat-dog row has its head ids in
    // field 7, tag 58. Neither of the two values set here fits the other row, hence two unknown
    // fields below.
    PullRubberBoatRankResponse::Rank boat;
    boat.set_headframeid(9);
    boat.set_headids("x");
    auto cat = TryParse<PullCatDogRankResponse::Rank>(boat.SerializeAsString());
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->headids(), "") << "tag 66 is not the cat-dog row's";
    EXPECT_EQ(cat->GetReflection()->GetUnknownFields(*cat).field_count(), 2);
    // Unknown fields are written back as they came, so a round trip through the wrong type loses
    // nothing.
    EXPECT_EQ(Hex(cat->SerializeAsString()), Hex(boat.SerializeAsString()));

    // The bytes are field 1 as a varint of 100. The new request reads field 1 as the user id and
    // the old one as the score, so parsing succeeds either way and the wrong type goes unnoticed.
    auto newScore = TryParse<PushNewBonusActivityScoreRequest>(Bytes({8, 100}));
    auto oldScore = TryParse<PushBonusActivityScoreRequest>(Bytes({8, 100}));
    ASSERT_TRUE(newScore && oldScore);
    EXPECT_EQ(newScore->userid(), 100);
    EXPECT_EQ(newScore->score(), 0);
    EXPECT_EQ(oldScore->score(), 100);

    // 26 and 24 both carry field number 3, once length-delimited and once as a varint. myscore
    // takes the varint; the other is kept as unknown and written after the known fields, so the
    // order turns round from 26, 24 to 24, 26.
    auto rank = TryParse<PullNewBonusActivityRankResponse>(Bytes({26, 0, 24, 5}));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->myscore(), 5);
    EXPECT_EQ(Hex(rank->SerializeAsString()), Hex(Bytes({24, 5, 26, 0})));

    // Two boards under tag 18 are one board: rows appended, set values replaced.
    auto board = TryParse<PullWeeklyContestResponse>(Bytes({18, 4, 10, 0, 16, 3, 18, 4, 10, 0, 16, 7}));
    // Each board is four bytes long: an empty row (10, 0) and a score (16, then 3 or 7). Merging
    // gives two rows and the later score, 7.
    ASSERT_TRUE(board);
    EXPECT_EQ(board->rankinfolist().weeklyplayerinfolist_size(), 2);
    EXPECT_EQ(board->rankinfolist().playerscore(), 7);
    // A board that is present but empty differs from no board at all, because message fields track
    // presence.
    EXPECT_FALSE(ProtoUtil::Equal(*TryParse<PullWeeklyContestResponse>(Bytes({18, 0})), PullWeeklyContestResponse()));

    // The same status name stands for different numbers in twin replies, 5 for the boat and 6 for
    // cat-dog, so a code must be read with the enum of its own reply.
    EXPECT_EQ(RubberBoatMatchingResponse::NumberExceed, 5);
    EXPECT_EQ(CatDogMatchingResponse::NumberExceed, 6);
    EXPECT_EQ(PaperAirplaneMatchingResponse::JoinGameNo, 5);
    EXPECT_EQ(SkySailingMatchingResponse::JoinGameNo, 6);
}

TEST(ActivityMessagesTest, HomeRequestKeepsThePeersNumbers) {
    // The player's fields 3 and 5 to 11 read by name; a value sent under one of
    // them with another wire type is kept and comes back.
    const std::string wire = Bytes({24, 5, 42, 1, 'a', 48, 6, 58, 0, 64, 1, 74, 0, 80, 2, 88, 3, 18, 1, '1'});
    // Dividing a tag by 8 gives the field number: 24 is field 3, 42 is field 5, 80 is field 10 and
    // 88 is field 11. Tags 48, 58, 64 and 74 are fields 6 to 9, sent here with wire types that do
    // not fit.
    auto request = TryParse<HomeLoadDataRequest>(wire);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->version(), "1");
    EXPECT_EQ(request->userid(), 5);
    EXPECT_EQ(request->name(), "a");
    EXPECT_EQ(request->headframeid(), 2);
    EXPECT_EQ(request->homeloadtype(), 3);
    EXPECT_EQ(request->GetReflection()->GetUnknownFields(*request).field_count(), 4);  // 6, 7, 8, 9
    auto again = TryParse<HomeLoadDataRequest>(request->SerializeAsString());
    ASSERT_TRUE(again);
    EXPECT_TRUE(ProtoUtil::Equal(*again, *request));
    // The length is compared and not the bytes, because known fields are written first and the
    // unknown ones after them, which changes the order.
    EXPECT_EQ(again->SerializeAsString().size(), wire.size());
}

TEST(ActivityMessagesTest, HomeBlocksOfUnknownTypesAreRefusedOneByOne) {
    HomeLoadDataResponse response;
    // Ids are the type plus one, so the refused block of type 99 has id 100, the number its error
    // message gives. The third block, id 10003, then moves up to index 1.
    for (int32_t tp : {10001, 99, 10002}) {
        HomeLoadData* d = response.add_datas();
        d->set_tp(tp);
        d->set_id(tp + 1);
        d->set_data("b");
    }
    auto loaded = DecodeHomeLoadDataResponse(response.SerializeAsString());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->blocks.size(), 2u);
    EXPECT_EQ(loaded->blocks[0].tp, HomeSystemType::HST_World1SceneData);
    EXPECT_EQ(loaded->blocks[1].id, 10003);
    EXPECT_EQ(loaded->blocks[1].data, "b");
    EXPECT_EQ(loaded->errors, (std::vector<std::string>{"home block 100: unknown home-data type 99"}));

    std::string error;
    // One byte more than the default limit allows; the response is refused as a whole and the
    // error text is filled in.
    EXPECT_FALSE(DecodeHomeLoadDataResponse(std::string(ProtoUtil::DefaultLimits().maxBytes + 1, '\0'), &error));
    EXPECT_FALSE(error.empty());
    // Tag 18 announces five bytes and one follows. A cut-off response is refused outright, unlike
    // a block of unknown type, which costs only that block.
    EXPECT_FALSE(DecodeHomeLoadDataResponse(Bytes({18, 5, 8}), &error));
}

}  // namespace activity_messages_test
}  // namespace

namespace testing {

std::vector<GoldenCase> ActivityMessagesGoldenBytesCases() {
    using Data = ActivitiesResponse::ActivitiesData;
    // Each case pairs a message with the exact bytes it must write. A tag is the field number
    // times 8 plus the wire type, as a varint: field 16 gives 128, which no longer fits seven bits
    // and becomes 128, 1. A negative int32 is sign-extended to 64 bits, so -1 takes ten bytes.
    return {
        {"field 16 takes a two-byte tag", Make<Data>([](auto& m) { m.set_levelbonus(true); }), Bytes({128, 1, 1}), {}},
        {"field 26", Make<Data>([](auto& m) { m.set_discountcoupon("a"); }), Bytes({210, 1, 1, 97}), {}},
        {"negative double-score flag", Make<Data>([](auto& m) { m.set_isdoublescore(-1); }),
         Bytes({152, 1}) + Repeat(255, 9) + Bytes({1}), {}},
        {"cat-dog ack count", Make<CatDogAckFinishResponse>([](auto& m) { m.set_count(2); }), Bytes({16, 2}), {}},
        {"cat-dog next time", Make<PullCatDogRankResponse>([](auto& m) { m.set_nexttime(300); }), Bytes({48, 172, 2}),
         {}},
        {"empty rank row", Make<PushCatDogScoreResponse>([](auto& m) { m.add_ranklist(); }), Bytes({18, 0}), {}},
        {"new bonus score", Make<PushNewBonusActivityScoreRequest>([](auto& m) {
             m.set_userid(5);
             m.set_activityid(7);
             m.set_activityorder(2);
             // 300 is 2 * 128 + 44, so the low seven bits go first with the continuation bit set
             // (44 + 128 = 172), then 2.
             m.set_score(300);
         }),
         Bytes({8, 5, 16, 7, 24, 2, 32, 172, 2}), {}},
        {"weekly board rows before the flag", Make<WeeklyActivityInfo>([](auto& m) {
             // A row with nothing set still takes a tag and a zero length, so the number of rows
             // survives.
             m.add_weeklyplayerinfolist();
             m.set_isreward(true);
         }),
         Bytes({10, 0, 48, 1}), {}},
        {"both weekly boards", Make<WeeklyContestAckFinishResponse>([](auto& m) {
             // Calling the mutable accessor is enough to make a message field present, and it is
             // then written with length 0.
             m.mutable_lastactivityinfo();
             m.mutable_nowactivityinfo();
         }),
         Bytes({18, 0, 26, 0}), {}},
        {"home request writes only its own fields", Make<HomeLoadDataRequest>([](auto& m) {
             // Set first but written last, since fields go out by number and the map is field 1.
             // Its entry is five bytes: key 10001 as 8, 145, 78 (78 * 128 + 17) and an empty
             // value, which is still written as 18, 0.
             m.set_version("1");
             (*m.mutable_tpids())[10001];
         }),
         Bytes({10, 5, 8, 145, 78, 18, 0, 18, 1, '1'}), {}},
        {"home response with an unknown number", Make<HomeLoadDataResponse>([](auto& m) {
             m.set_checkup(true);
             m.add_datas()->set_tp(10001);
             // The unknown field 7 follows the known ones as 56, 1.
             Unknown(m)->AddVarint(7, 1);
         }),
         Bytes({18, 3, 8, 145, 78, 24, 1, 56, 1}), {}},
        {"block version", Make<BlockVersion>([](auto& m) {
             m.set_blockid(1);
             // The largest uint32 takes five bytes, whereas a negative int32 takes ten.
             m.set_version(4294967295u);
         }),
         Bytes({8, 1, 16, 255, 255, 255, 255, 15}), {}},
        {"activity list request", Make<ActivitiesRequest>([](auto& m) { m.set_deviceid("d"); }), Bytes({10, 1, 100}),
         {}},
        {"rubber boat matching", Make<RubberBoatMatchingRequest>([](auto& m) {
             m.set_userid(300);
             m.set_headids("abc");
         }),
         Bytes({56, 172, 2, 82, 3, 97, 98, 99}), {}},
        {"rubber boat pulled row", Make<PullRubberBoatRankResponse>([](auto& m) {
             // The pulled and the pushed reply write the same four row bytes, but under field 2
             // here (tag 18) and field 3 there (tag 26).
             auto* row = m.add_ranklist();
             row->set_ranking(1), row->set_score(10);
         }),
         Bytes({18, 4, 24, 1, 32, 10}), {}},
        {"rubber boat pushed row", Make<PushRubberBoatScoreResponse>([](auto& m) {
             auto* row = m.add_ranklist();
             row->set_ranking(1), row->set_score(10);
         }),
         Bytes({26, 4, 24, 1, 32, 10}), {}},
        {"cat-dog head ids", Make<PullCatDogRankResponse::Rank>([](auto& m) { m.set_headids("x"); }),
         Bytes({58, 1, 120}), {}},
        {"a rubber boat head ids field is unknown to a cat-dog row",
         Make<PullCatDogRankResponse::Rank>([](auto& m) { Unknown(m)->AddLengthDelimited(8, "x"); }), Bytes({66, 1, 120}),
         {}},
        {"bonus rows: an empty one written, the flag after", Make<PullBonusActivityRankResponse>([](auto& m) {
             m.add_ranklist();
             m.set_isaward(true);
         }),
         Bytes({18, 0, 48, 1}), {}},
        {"bonus row", Make<BonusActivityUserInfo>([](auto& m) { m.set_userid(1), m.set_name("abc"); }),
         Bytes({8, 1, 18, 3, 97, 98, 99}), {}},
        {"new bonus row alike", Make<NewBonusActivityUserInfo>([](auto& m) { m.set_userid(1), m.set_name("abc"); }),
         Bytes({8, 1, 18, 3, 97, 98, 99}), {}},
        {"sky sailing rows between status and rank", Make<PullSkySailingRankResponse>([](auto& m) {
             m.set_statuscode(1);
             m.add_ranklist();
             m.set_userrank(2);
         }),
         Bytes({8, 1, 18, 0, 24, 2}), {}},
        {"paper airplane end time", Make<PaperAirplaneMatchingResponse>([](auto& m) { m.set_endtime(300); }),
         Bytes({24, 172, 2}), {}},
        {"paper airplane team name", Make<PullPaperAirplaneRankResponse::Rank>([](auto& m) { m.set_teamname("abc"); }),
         Bytes({90, 3, 97, 98, 99}), {}},
    };
}

}  // namespace testing
}  // namespace Com::Orvane::Tessily::Protocol
