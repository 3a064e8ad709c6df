#include "services/files/qm_aes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/testing/scratch_dir.h"

namespace {

using Bytes = QMAes::Bytes;

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override { FileCipherKey::Set("k3yForTestsOnly!"); }
    void TearDown() override { FileCipherKey::Reset(); }
};

TEST_F(CipherTest, SealedRecordsKeepTheExactPlaintext) {
    QMAes aes;
    for (size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{(1u << 20) - 1}, size_t{(1u << 20) + 5}}) {
        Bytes plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 7);
        plain.back() = 0;  // trailing zero bytes survive
        Bytes sealed = aes.encrypt(std::span<const uint8_t>(plain));
        EXPECT_EQ(sealed.size(), n + QMAes::Overhead) << n;
        EXPECT_EQ(aes.decryptToBytes(sealed), plain) << n;
    }
    // Random nonces: the same text never seals to the same bytes.
    EXPECT_NE(aes.encrypt("same"), aes.encrypt("same"));
    EXPECT_EQ(aes.decrypt(aes.encrypt("text")), "text");
    // The empty text seals to nothing, and nothing opens to nothing.
    EXPECT_TRUE(aes.encrypt(std::string_view()).empty());
    EXPECT_TRUE(aes.decryptToBytes({}).empty());
    EXPECT_FALSE(aes.decrypt({}).has_value());
}

TEST_F(CipherTest, WrongKeysAndDamagedRecordsFailInsteadOfGivingGarbage) {
    QMAes aes;
    Bytes sealed = aes.encrypt("player progress");
    QMAes other("anotherKey123456");
    EXPECT_THROW(other.decryptToBytes(sealed), CipherError);
    for (size_t at : {size_t{0}, QMAes::NonceSize + 2, sealed.size() - 1}) {  // nonce, body, tag
        Bytes damaged = sealed;
        damaged[at] ^= 0x40;
        EXPECT_THROW(aes.decryptToBytes(damaged), CipherError) << at;
    }
    Bytes cut(sealed.begin(), sealed.end() - 1);
    EXPECT_THROW(aes.decryptToBytes(cut), CipherError);
    Bytes tiny(5, 1);
    EXPECT_THROW(aes.decryptToBytes(tiny), CipherError);
}

TEST_F(CipherTest, TheKeyIsASetting) {
    EXPECT_THROW(FileCipherKey::Set("short"), std::invalid_argument);
    FileCipherKey::Reset();
    ::unsetenv(FileCipherKey::EnvironmentVariable);
    QMAes aes;
    EXPECT_THROW(aes.encrypt("x"), CipherError);  // no key: nothing is sealed with a built-in one
    ::setenv(FileCipherKey::EnvironmentVariable, "fromTheEnvironmt", 1);
    Bytes sealed = aes.encrypt("x");
    EXPECT_EQ(QMAes("fromTheEnvironmt").decrypt(sealed), "x");
    ::unsetenv(FileCipherKey::EnvironmentVariable);
}

TEST_F(CipherTest, FileUtilShapes) {
    EXPECT_FALSE(FileUtil::EncryptString("").has_value());
    EXPECT_EQ(FileUtil::DecryptToString(std::nullopt), "");
    EXPECT_FALSE(FileUtil::DecryptToString(Bytes{}).has_value());
    EXPECT_FALSE(FileUtil::DecryptToBytes(std::nullopt).has_value());
    EXPECT_EQ(FileUtil::DecryptToBytes(Bytes{}), Bytes{});
    EXPECT_EQ(FileUtil::EncryptToBytes(Bytes{}), Bytes{});
    auto sealed = FileUtil::EncryptToBytes(Bytes{1, 2, 3});
    EXPECT_EQ(FileUtil::DecryptToBytes(sealed), (Bytes{1, 2, 3}));
    EXPECT_EQ(FileUtil::DecryptToString(FileUtil::EncryptString("héllo")), "héllo");
}

TEST_F(CipherTest, ReNameFileReplacesTheTargetAndMovesOnlyWhenAsked) {
    namespace fs = std::filesystem;
    const fs::path dir = engine::testing::ScratchDir("rename_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "a.txt") << "source";
    std::ofstream(dir / "a.bin") << "old";
    FileUtil::ReNameFile((dir / "a.txt").string(), ".bin", false);
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "a.bin"));
    FileUtil::ReNameFile((dir / "a.txt").string(), ".bin", true);
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_TRUE(fs::exists(dir / "a.bin"));
    fs::remove_all(dir);
}

}  // namespace
