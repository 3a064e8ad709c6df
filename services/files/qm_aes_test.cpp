/*
 * Checks the cipher against ciphertext built straight from OpenSSL, so that a matching mistake in
 * encrypt and decrypt cannot hide itself. The cases cover padding, the 1 MiB limit, the
 * length-reporting forms, refused input, where the key comes from and the FileUtil wrappers. Each
 * test runs with a known process-wide key that the fixture sets before it and clears after it.
 * Tests that need another key pass it to a QMAes directly or change the setting themselves.
 */
#include "services/files/qm_aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/testing/scratch_dir.h"

namespace {
namespace qm_aes_test {

using Bytes = QMAes::Bytes;

// The key is global to the process, so TearDown clears it; otherwise one test's key would carry
// over into the next. The literal must be exactly 16 bytes or Set throws.
class CipherTest : public ::testing::Test {
protected:
    void SetUp() override { FileCipherKey::Set("k3yForTestsOnly!"); }
    void TearDown() override { FileCipherKey::Reset(); }
};

// The stored format made with OpenSSL directly: zero padding to whole blocks,
// AES-128-ECB, nothing else.
Bytes EcbFixture(const std::string& key, const Bytes& plain) {
    Bytes padded = plain;
    // Rounds up and fills with zeros: 5 bytes become 16, 17 become 32, 16 stay 16. No size limit
    // applies here, which lets the limit test build ciphertext that QMAes itself refuses to make.
    padded.resize((plain.size() + 15) / 16 * 16, 0);
    Bytes out(padded.size());
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    int len = 0, fin = 0;
    EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    // Without this OpenSSL would add its own padding block, the output would outgrow the array and
    // the fixture would no longer match the stored format.
    EVP_CIPHER_CTX_set_padding(c, 0);
    EVP_EncryptUpdate(c, out.data(), &len, padded.data(), static_cast<int>(padded.size()));
    EVP_EncryptFinal_ex(c, out.data() + len, &fin);
    EVP_CIPHER_CTX_free(c);
    return out;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(CipherTest, ReadsAndWritesTheStoredFormatByteForByte) {
    QMAes aes;
    struct Case {
        Bytes plain;
        size_t cipherSize;
        Bytes opened;  // what deciphering gives back
    };
    // Four inputs with zeros in telling places. tail has 20 bytes with zeros at 17 to 19, so 17
    // come back. last16Zero and z16 end in a block of nothing but zeros, which is kept whole.
    // eighteen has its zero at index 1, outside the last block, and ends in a non-zero byte, so
    // all 18 return.
    Bytes z16(16, 0), tail(20, 'a');
    tail[17] = tail[18] = tail[19] = 0;
    Bytes last16Zero(32, 'b');
    std::fill(last16Zero.begin() + 16, last16Zero.end(), 0);
    Bytes eighteen(18, 'c');
    eighteen[1] = 0;
    const std::vector<Case> cases = {
        {Of("x"), 16, Of("x")},
        {Of(std::string(15, 'q')), 16, Of(std::string(15, 'q'))},
        {Of(std::string(16, 'q')), 16, Of(std::string(16, 'q'))},  // a whole block gets no extra block
        {Of(std::string(17, 'q')), 32, Of(std::string(17, 'q'))},
        // Zeros of the plaintext's own last block are taken for padding...
        {tail, 32, Bytes(tail.begin(), tail.begin() + 17)},
        // ...but a last block of only zeros keeps its full length, and zeros
        // before the last block stay.
        {last16Zero, 32, last16Zero},
        {z16, 16, z16},
        {eighteen, 32, eighteen},
    };
    // Each case is checked in both directions against the fixture, and the index is printed to
    // show which one failed.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        Bytes stored = EcbFixture("k3yForTestsOnly!", k.plain);
        ASSERT_EQ(stored.size(), k.cipherSize) << i;
        EXPECT_EQ(aes.encrypt(std::span<const uint8_t>(k.plain)), stored) << i;
        EXPECT_EQ(aes.decryptToBytes(stored), k.opened) << i;
    }
    // Empty input gives empty bytes both ways, but the text form answers with no value instead of
    // an empty string.
    EXPECT_TRUE(aes.encrypt(std::string_view()).empty());
    EXPECT_TRUE(aes.decryptToBytes({}).empty());
    EXPECT_FALSE(aes.decrypt({}).has_value());
}

// Deciphering is bounded by 1 MiB, and so is what may be enciphered, so no
// file is written that could not be read back.
TEST_F(CipherTest, OneMebibyteBoundsWhatIsEncipheredAndDeciphered) {
    QMAes aes;
    // One byte under the limit, so a single zero of padding brings it to exactly 1,048,576 bytes.
    // The comparison further down with MaxLength bytes covers the case that needs no padding.
    const std::string atBound(QMAes::MaxLength - 1, 'm');
    Bytes stored = EcbFixture("k3yForTestsOnly!", Of(atBound));
    ASSERT_EQ(stored.size(), QMAes::MaxLength) << "padded to exactly 1 MiB";
    EXPECT_EQ(aes.encrypt(atBound), stored);
    EXPECT_EQ(aes.decrypt(stored), atBound);
    EXPECT_EQ(aes.decrypt(aes.encrypt(std::string(QMAes::MaxLength, 'n'))), std::string(QMAes::MaxLength, 'n'));

    // 1,048,581 bytes round up to 65,537 blocks, one more than allowed.
    const std::string over(QMAes::MaxLength + 5, 'm');
    EXPECT_THROW(aes.decryptToBytes(EcbFixture("k3yForTestsOnly!", Of(over))), CipherError);  // 1,048,592 bytes
    EXPECT_THROW(aes.decrypt(EcbFixture("k3yForTestsOnly!", Of(over))), CipherError);
    EXPECT_THROW(aes.encrypt(over), CipherError);
    EXPECT_THROW(aes.encrypt(std::span<const uint8_t>(Of(over))), CipherError);
    // The extra 16 keep the size a multiple of the block, so it is the length limit that refuses
    // it and not the whole-block check.
    EXPECT_THROW(FileUtil::DecryptToBytes(Bytes(QMAes::MaxLength + 16, 1)), CipherError);
}

// The forms that report the valid length, and the block core.
TEST_F(CipherTest, TheFormsWithAResultLength) {
    QMAes aes;
    const Bytes plain17 = Of(std::string(17, 'q'));
    // Starts at -1 to show that the text form overwrites the old value instead of adding to it.
    int32_t resultLength = -1;
    Bytes sealed = aes.encrypt("hello", TextEncoding::UTF8, resultLength);
    EXPECT_EQ(resultLength, 16);
    EXPECT_EQ(sealed, EcbFixture("k3yForTestsOnly!", Of("hello")));
    aes.encrypt(std::string_view(), TextEncoding::UTF8, resultLength);
    EXPECT_EQ(resultLength, 0) << "the empty text enciphers to nothing";

    resultLength = 0;
    // This ciphertext of plain17 is kept in sealed and deciphered again near the end of the test.
    sealed = aes.encrypt(std::span<const uint8_t>(plain17), resultLength);
    EXPECT_EQ(resultLength, 32);
    resultLength = 5;  // the byte form adds to the caller's count
    aes.encrypt(std::span<const uint8_t>(plain17), resultLength);
    EXPECT_EQ(resultLength, 37);

    // The block core: 17 bytes give a whole block and a padded last block.
    Bytes out(40, 0xEE);
    resultLength = 0;
    aes.encrypt(plain17, 17, out, resultLength);
    EXPECT_EQ(resultLength, 32);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), EcbFixture("k3yForTestsOnly!", plain17));
    EXPECT_EQ(out[32], 0xEE) << "nothing written past the result";
    resultLength = 0;
    // Taking 16 of the 17 bytes leaves no remainder, so no padded block follows and the count
    // stops at 16.
    aes.encrypt(plain17, 16, out, resultLength);
    EXPECT_EQ(resultLength, 16) << "only the given length is taken";
    // A length of 0 returns early and leaves the caller's count alone.
    resultLength = 3;
    aes.encrypt(plain17, 0, out, resultLength);
    EXPECT_EQ(resultLength, 3);
    Bytes tooSmall(16);
    // 17 bytes need 32 bytes of output and only 16 are there. The next call claims 18 bytes of a
    // 17-byte input. Both are refused before anything is written.
    EXPECT_THROW(aes.encrypt(plain17, 17, tooSmall, resultLength), CipherError);
    EXPECT_THROW(aes.encrypt(plain17, 18, out, resultLength), CipherError);

    // The deciphering form assigns as well: -1 becomes 17, the length after the 15 padding zeros
    // are stripped, and then 0 for empty input.
    resultLength = -1;
    EXPECT_EQ(aes.decryptToBytes(sealed, resultLength), plain17);
    EXPECT_EQ(resultLength, 17);
    aes.decryptToBytes({}, resultLength);
    EXPECT_EQ(resultLength, 0);
    EXPECT_EQ(aes.decrypt(EcbFixture("k3yForTestsOnly!", Of("h\xC3\xA9")), TextEncoding::UTF8), "h\xC3\xA9");
    EXPECT_FALSE(aes.decrypt({}, TextEncoding::UTF8).has_value());
}

TEST_F(CipherTest, DataThatIsNotWholeBlocksOrNotTextFailsCleanly) {
    QMAes aes;
    // Sizes on either side of one and two blocks, where a rounding mistake in the check would
    // show.
    for (size_t n : {size_t{1}, size_t{15}, size_t{17}, size_t{31}})
        EXPECT_THROW(aes.decryptToBytes(Bytes(n, 7)), CipherError) << n;
    // Nothing in the format tells a wrong key: a text read refuses what is not UTF-8.
    Bytes stored = EcbFixture("anotherKey123456", Of("{\"level\":12,\"coins\":340}"));
    // Key and text are fixed, so the garbage that the wrong key yields is the same on every run,
    // and it is not valid UTF-8.
    EXPECT_THROW(aes.decrypt(stored), CipherError);
    EXPECT_NO_THROW(aes.decryptToBytes(stored));  // bytes are the caller's to judge
    // A key passed to the constructor takes precedence over the one the fixture has set.
    EXPECT_EQ(QMAes("anotherKey123456").decrypt(stored), "{\"level\":12,\"coins\":340}");
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. The key is right here, so
    // only the text check can refuse these bytes.
    Bytes badText = EcbFixture("k3yForTestsOnly!", Bytes{'a', 0xC3, 0x28, 'b'});
    EXPECT_THROW(aes.decrypt(badText), CipherError);
    EXPECT_EQ(aes.decrypt(EcbFixture("k3yForTestsOnly!", Of("h\xC3\xA9llo"))), "h\xC3\xA9llo");
}

TEST_F(CipherTest, TheKeyIsASetting) {
    // The rejected key does not replace the fixture's key, hence the explicit Reset next. That
    // Reset is needed because a key given to Set would hide the environment variable.
    EXPECT_THROW(FileCipherKey::Set("short"), std::invalid_argument);
    FileCipherKey::Reset();
    ::unsetenv(FileCipherKey::EnvironmentVariable);
    // The same object is used before and after the variable changes, which shows that the key is
    // looked up at each operation and not at construction.
    QMAes aes;
    EXPECT_THROW(aes.encrypt("x"), CipherError);  // no key: nothing is sealed with a built-in one
    ::setenv(FileCipherKey::EnvironmentVariable, "fromTheEnvironmt", 1);
    Bytes sealed = aes.encrypt("x");
    EXPECT_EQ(QMAes("fromTheEnvironmt").decrypt(sealed), "x");
    // Compares with the fixture too, so the environment's bytes are shown to be used as the key
    // unchanged.
    EXPECT_EQ(sealed, EcbFixture("fromTheEnvironmt", Bytes{'x'}));
    ::unsetenv(FileCipherKey::EnvironmentVariable);
}

TEST_F(CipherTest, FileUtilShapes) {
    // Pins how absent and empty differ: absent data reads as empty text but as no bytes, while
    // empty data gives no text but an empty byte array.
    EXPECT_FALSE(FileUtil::EncryptString("").has_value());
    EXPECT_EQ(FileUtil::DecryptToString(std::nullopt), "");
    EXPECT_FALSE(FileUtil::DecryptToString(Bytes{}).has_value());
    EXPECT_FALSE(FileUtil::DecryptToBytes(std::nullopt).has_value());
    EXPECT_EQ(FileUtil::DecryptToBytes(Bytes{}), Bytes{});
    EXPECT_EQ(FileUtil::EncryptToBytes(Bytes{}), Bytes{});
    // Three bytes are stored as 16 and come back as three, since the last of them is not zero.
    auto sealed = FileUtil::EncryptToBytes(Bytes{1, 2, 3});
    EXPECT_EQ(FileUtil::DecryptToBytes(sealed), (Bytes{1, 2, 3}));
    EXPECT_EQ(FileUtil::DecryptToString(FileUtil::EncryptString("héllo")), "héllo");
}

TEST_F(CipherTest, ReNameFileReplacesTheTargetAndMovesOnlyWhenAsked) {
    namespace fs = std::filesystem;
    const fs::path dir = engine::testing::ScratchDir("rename_");
    // Clears whatever the folder already holds, so the existence checks below see only files made
    // here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is renamed.
    std::ofstream(dir / "a.txt") << "source";
    std::ofstream(dir / "a.bin") << "old";
    // With move false the old target goes and the source stays. The second call then finds no
    // target in the way and does the move.
    FileUtil::ReNameFile((dir / "a.txt").string(), ".bin", false);
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "a.bin"));
    FileUtil::ReNameFile((dir / "a.txt").string(), ".bin", true);
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_TRUE(fs::exists(dir / "a.bin"));
    fs::remove_all(dir);
}

}  // namespace qm_aes_test
}  // namespace
