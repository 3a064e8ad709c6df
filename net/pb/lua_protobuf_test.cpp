/*
 * Runs small Lua chunks against the scripts' protobuf module and compares the outcome with what
 * the generated C++ classes write or read for the same messages. The fixture gives each test its
 * own Lua machine with the three modules ready for require and the core schema loaded. Messages
 * built in C++ enter Lua as global byte strings, and results come back through Run as bytes, or as
 * text starting with "error: ". The last test leaves the schema aside and checks the wire-level
 * reader and writer.
 */
#include "net/pb/lua_protobuf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/file_reader.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/core_schema_set.h"

namespace QuorNetwork {
namespace {
namespace lua_protobuf_test {

namespace P = Com::Orvane::Tessily::Protocol;

class LuaProtobufTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The openers go into package.preload, so require finds them by these exact names and runs
        // each one on its first use. The table stays on the stack at -2 under each pushed function
        // until the pop below.
        luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
        lua_pushcfunction(L, LuaProtobuf::OpenPb);
        lua_setfield(L, -2, "pb");
        lua_pushcfunction(L, LuaProtobuf::OpenSlice);
        lua_setfield(L, -2, "pb.slice");
        lua_pushcfunction(L, LuaProtobuf::OpenBuffer);
        lua_setfield(L, -2, "pb.buffer");
        lua_pop(L, 1);
        std::string schema;
        ASSERT_TRUE(engine::FileReader::ReadAll(P::CoreSchemaSetPath(), schema));
        lua_pushlstring(L, schema.data(), schema.size());
        lua_setglobal(L, "schema");
        // The chunk returns nothing, so success is the empty string and a failed load shows its
        // error text. It also sets the global P, the package prefix with its closing dot, which
        // the later chunks put before a message name.
        ASSERT_EQ(Run("assert(require('pb').load(schema)); P = 'Com.Orvane.Tessily.Protocol.'"), "");
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk; its first result as bytes, or the error text.
    std::string Run(const std::string& chunk) {
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
            std::string e = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return e;
        }
        size_t len = 0;
        // The stack is empty before the chunk runs, so index 1 is its first result. Asking for the
        // length keeps zero bytes in encoded messages. A nil, boolean or table has no string form
        // here and comes out empty, which is why chunks wrap such results in tostring.
        const char* s = lua_gettop(L) > 0 ? lua_tolstring(L, 1, &len) : nullptr;
        std::string out = s ? std::string(s, len) : std::string();
        // The pointer belongs to Lua, so the stack may be cleared only after the bytes are copied.
        lua_settop(L, 0);
        return out;
    }

    lua_State* L = nullptr;
};

TEST_F(LuaProtobufTest, ScriptsWriteTheBytesTheGeneratedClassesWrite) {
    P::KeyValues keys;
    keys.set_areaalllevel(5);
    keys.set_monopolyversion(int64_t{1} << 40);
    P::PullMessagesRequest pull;
    pull.set_type(P::PullMessagesRequest::BPMessage);
    pull.set_limit(20);
    P::UserData user;
    (*user.mutable_dailyleveldatamap())[3] = 4;
    user.set_nick("ab");
    P::ActivitiesResponse activities;
    activities.add_activitiesdatalist()->set_discountcoupon("a");
    activities.mutable_activitiesdatalist(0)->set_isdoublescore(-1);
    P::HomeLoadDataRequest home;
    home.set_version("1");
    (*home.mutable_tpids())[10001].add_ids(7);
    P::HomeLoadDataRequest visit;
    visit.set_userid(9);
    visit.set_teamname("t");
    visit.set_homeloadtype(2);
    P::QueryPaymentResponse pay;
    pay.set_amount(1.5f);
    const struct {
        const char* lua;
        const google::protobuf::Message& expected;
    } cases[] = {
        {"return require('pb').encode(P..'KeyValues', {areaAllLevel = 5, monopolyVersion = 1 << 40})", keys},
        {"return require('pb').encode(P..'PullMessagesRequest', {type = 'BPMessage', limit = 20})", pull},
        {"return require('pb').encode(P..'UserData', {nick = 'ab', dailyLevelDataMap = {[3] = 4}})", user},
        {"return require('pb').encode(P..'ActivitiesResponse', "
         "{activitiesDataList = {{DiscountCoupon = 'a', IsDoubleScore = -1}}})",
         activities},
        {"return require('pb').encode('.'..P..'HomeLoadDataRequest', {version = '1', tpIDs = {[10001] = {ids = {7}}}})",
         home},
        {"return require('pb').encode(P..'HomeLoadDataRequest', {userId = 9, teamName = 't', homeLoadType = 2})",
         visit},
        {"return require('pb').encode(P..'QueryPaymentResponse', {Amount = 1.5})", pay},
    };
    // Maps in these cases hold a single entry, since the order of several entries in the output is
    // not fixed and would make a byte comparison unstable.
    for (const auto& c : cases) EXPECT_EQ(Run(c.lua), c.expected.SerializeAsString()) << c.lua;
    // A map entry leaves out a key or value at its default, and -0.0 is not written.
    EXPECT_EQ(Run("return require('pb').encode(P..'SendEnergyHelpResponse', {ConsumeMessagesStatusLis = {[7] = 0}})"),
              std::string("\x22\x02\x08\x07"));
    EXPECT_EQ(Run("return require('pb').encode(P..'QueryPaymentResponse', {statusCode = 1, Amount = -0.0})"),
              std::string("\x08\x01"));
}

TEST_F(LuaProtobufTest, ScriptsReadWhatTheGeneratedClassesWrite) {
    P::FetchMessageListResponse feed;
    feed.set_statuscode(20);
    feed.add_chatmessages()->set_content("hi");
    feed.add_chatmessages()->set_userid(int64_t{1} << 40);
    P::PullMessagesRequest pull;
    pull.set_type(static_cast<P::PullMessagesRequest::Type>(9));
    P::PullOldGameDataResponse pets;
    (*pets.mutable_oldpets())[std::numeric_limits<uint64_t>::max()] = "x";
    // Both temporaries live until the call ends, and lua_pushlstring copies the bytes.
    lua_pushlstring(L, feed.SerializeAsString().data(), feed.SerializeAsString().size());
    lua_setglobal(L, "feed");
    lua_pushlstring(L, pull.SerializeAsString().data(), pull.SerializeAsString().size());
    lua_setglobal(L, "pull");
    lua_pushlstring(L, pets.SerializeAsString().data(), pets.SerializeAsString().size());
    lua_setglobal(L, "pets");
    // The largest uint64 key has the same bits as -1, so the script finds its entry at
    // oldPets[-1]. Type 9 has no name and comes back as a number.
    EXPECT_EQ(Run(R"(
        local pb = require('pb')
        local f = assert(pb.decode(P..'FetchMessageListResponse', feed))
        local p = assert(pb.decode(P..'PullMessagesRequest', pull))
        local o = assert(pb.decode(P..'PullOldGameDataResponse', pets))
        return table.concat({f.statusCode, #f.chatMessages, f.chatMessages[1].content,
                             math.tointeger(f.chatMessages[2].userId), tostring(p.type), o.oldPets[-1],
                             pb.enum(P..'RankType', 'monopolyGlobal_v1'), pb.enum(P..'TeamTitle', 5)}, ',')
    )"),
              "20,2,hi,1099511627776,9,x,10,ViceCaptain");
    // Outside bytes that do not parse give nil and the reason; an unknown type is an error.
    EXPECT_EQ(Run("local m, e = require('pb').decode(P..'UserData', '\\10\\5'); return tostring(m) .. (e and ' e' or '')"),
              "nil e");
    // A chat line whose text holds a byte that is not UTF-8 still arrives, the byte replaced.
    EXPECT_EQ(Run("local m = require('pb').decode(P..'FetchMessageListResponse', '\\18\\4\\50\\2\\255!');"
                  "return tostring(m.chatMessages[1].content == '\\u{FFFD}!')"),
              "true");
    EXPECT_NE(Run("return require('pb').decode('NoSuchType', '')").find("error: "), std::string::npos);
    // A number is refused for a text field, although Lua itself would turn 5 into "5".
    EXPECT_NE(Run("return require('pb').encode(P..'UserData', {nick = 5})").find("bad value"), std::string::npos);
    EXPECT_EQ(Run("return tostring(require('pb').load('not a schema'))"), "false");
}

TEST_F(LuaProtobufTest, SliceAndBufferSpeakTheWireForm) {
    // 300 becomes AC 02, and -1 is sign-extended to 64 bits, giving nine FF bytes and 01. The last
    // literal is split because "\x02ab" would read as one long hex escape.
    EXPECT_EQ(Run("return require('pb.buffer').new():pack('vis', 300, -1, 'ab'):result()"),
              std::string("\xAC\x02", 2) + std::string(9, '\xFF') + "\x01" + "\x02" "ab");
    // The bytes hold 300, the text "ab" of length 2, and 8. The second 'v' of the second call
    // finds nothing left and gives nil instead of an error, and #s counts the unread bytes.
    EXPECT_EQ(Run(R"(
        local s = require('pb.slice').new('\172\2\2ab\8')
        local a, b = s:unpack('vs')
        local c, d = s:unpack('vv')
        return table.concat({a, b, c, tostring(d), #s}, ',')
    )"),
              "300,ab,8,nil,0");
}

}  // namespace lua_protobuf_test
}  // namespace
}  // namespace QuorNetwork
