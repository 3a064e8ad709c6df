// The file services as the scripts call them through the game's Lua host: the
// file cipher seals in the stored format and opens what it sealed, byte for byte.

#include "services/lua/lua_services_bindings.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/files/qm_aes.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace lua_services_bindings_test {

using Bytes = std::vector<uint8_t>;

class ServicesBindingsTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "");
        host().BootingUpInit();
    }
    std::vector<Lua::LuaValue> RunWith(const std::string& payload, const std::string& chunk) {
        host().global().Set(std::string("payload"), payload);
        return host().doString(chunk);
    }
};

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Lengths around the 16-byte block and bytes a text conversion would lose
// (NUL, high bytes). The cipher's zero padding takes zeros at the very end
// for padding, so no payload ends in one.
std::vector<std::string> Payloads() {
    std::string binary("\x00\x01\xff\x80\x00\x7f" "abc\x00\x00\xfe", 12);
    for (int i = 0; i < 21; ++i) binary += static_cast<char>(i * 37 + 1);
    return {"", "a", std::string(15, 'q'), std::string(16, 'r'), std::string(17, 's'), binary};
}

TEST_F(ServicesBindingsTest, TheScriptsFileCipherOpensWhatItSealedByteForByte) {
    QMAes stored("k3yForTestsOnly!");  // the run's key, as the stored files are written with it
    for (const std::string& p : Payloads()) {
        SCOPED_TRACE("payload of " + std::to_string(p.size()) + " bytes");
        const std::string sealed = Text(stored.encrypt(std::span(reinterpret_cast<const uint8_t*>(p.data()), p.size())));
        auto r = RunWith(p, R"(
            local F, U = CS.FileManager, CS.FileUtil
            local sealed = F.EncryptToBytes(payload)
            return sealed, F.DecryptToBytes(sealed), U.EncryptToBytes(payload), U.DecryptToBytes(sealed)
        )");
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0].AsString(), sealed) << "FileManager.EncryptToBytes";
        EXPECT_EQ(r[1].AsString(), p) << "FileManager.DecryptToBytes";
        EXPECT_EQ(r[2].AsString(), sealed) << "FileUtil.EncryptToBytes";
        EXPECT_EQ(r[3].AsString(), p) << "FileUtil.DecryptToBytes";
    }
    // The text forms, over texts of one, sixteen and seventeen bytes.
    for (const std::string& p : {std::string("a"), std::string("h\xc3\xa9llo, w\xc3\xb6rld!!"), std::string("seventeen bytes!!")}) {
        SCOPED_TRACE(p);
        const std::string sealed = Text(stored.encrypt(std::string_view(p)));
        auto r = RunWith(p, R"(
            local F, U = CS.FileManager, CS.FileUtil
            return F.EncryptString(payload), F.EncryptBuffer(payload), U.EncryptString(payload),
                   F.DecryptToString(F.EncryptString(payload)), F.DecryptBuffer(F.EncryptBuffer(payload)),
                   U.DecryptToString(U.EncryptString(payload))
        )");
        ASSERT_EQ(r.size(), 6u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].AsString(), sealed) << i;
        for (int i = 3; i < 6; ++i) EXPECT_EQ(r[i].AsString(), p) << i;
    }
}

}  // namespace lua_services_bindings_test
}  // namespace
}  // namespace Services
