/*
 * Checks that a scrambled file read through ABFileStream gives back the plain bytes. The fixture
 * writes 10000 patterned bytes scrambled from key position 0 and keeps both versions in memory for
 * comparison. The tests vary the read size, the seek position and the start of the scrambled data,
 * and finally let the engine load a whole bundle through the stream.
 */
#include "content/streams/ab_file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/asset_bundle.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/xor_encryption.h"

namespace AssetBundleMgr {
namespace {
namespace ab_file_stream_test {

namespace fs = std::filesystem;

std::unique_ptr<ABFileStream> Open(const std::string& path, bool scrambled) {
    return std::make_unique<ABFileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                          engine::FileShare::Read, 4096, false, scrambled);
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& b) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // helper returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class ABFileStreamTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = engine::testing::ScratchDir("ab_stream_");
        // Clears what an earlier run may have left in the folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        plain_.resize(10000);
        // Without i / 7 the pattern would repeat every 256 bytes, just like the key. With it, byte
        // 7 is 218 and byte 263 is 254, so data displaced by a whole key length shows up.
        for (size_t i = 0; i < plain_.size(); ++i) plain_[i] = static_cast<uint8_t>(i * 31 + i / 7);
        scrambled_ = plain_;
        Core::XOREncryption::Shift(scrambled_, 0, static_cast<int32_t>(scrambled_.size()), 0);
        WriteBytes(dir_ / "s.bundle", scrambled_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    fs::path dir_;
    std::vector<uint8_t> plain_, scrambled_;
};

TEST_F(ABFileStreamTest, ReadsOfAnySizeAndAfterSeeksUnscramble) {
    // 4096 equals the buffer size given in Open and 4097 just passes it. In steps of 7 the last
    // read asks for the 4 bytes left after 9996; then a request for 0 bytes ends the loop.
    for (int32_t chunk : {1, 7, 4096, 4097}) {
        auto s = Open((dir_ / "s.bundle").string(), true);
        std::vector<uint8_t> got(plain_.size());
        int32_t at = 0, n = 0;
        while ((n = s->Read(got, at, std::min<int32_t>(chunk, static_cast<int32_t>(got.size()) - at))) > 0) at += n;
        EXPECT_EQ(at, static_cast<int32_t>(plain_.size())) << chunk;
        EXPECT_EQ(got, plain_) << chunk;
    }
    auto s = Open((dir_ / "s.bundle").string(), true);
    std::vector<uint8_t> piece(300);
    // The seeks go backward as well as forward and start at key bytes 40, 5, 255 and 0. A piece of
    // 300 bytes is longer than the key, so each read also wraps round it.
    for (int64_t at : {int64_t{9000}, int64_t{5}, int64_t{4095}, int64_t{256}}) {
        s->Seek(at, engine::SeekOrigin::Begin);
        ASSERT_EQ(s->Read(piece, 0, 300), 300);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), plain_.begin() + at)) << at;
    }
    // A short read at the end unscrambles only what it read.
    s->Seek(-10, engine::SeekOrigin::End);
    // Ten bytes are left in the file, so they land at indexes 100 to 109 of piece, and the key
    // starts at 9990 mod 256 = 6.
    EXPECT_EQ(s->Read(piece, 100, 200), 10);
    EXPECT_TRUE(std::equal(piece.begin() + 100, piece.begin() + 110, plain_.end() - 10));
    // Flag off: the raw bytes.
    auto raw = Open((dir_ / "s.bundle").string(), false);
    std::vector<uint8_t> all(scrambled_.size());
    EXPECT_EQ(raw->Read(all, 0, static_cast<int32_t>(all.size())), static_cast<int32_t>(all.size()));
    EXPECT_EQ(all, scrambled_);
    // 9990 + 20 passes the end of the 10000-byte array, which must throw even though the stream
    // itself is at its end.
    EXPECT_THROW(raw->Read(all, 9990, 20), std::out_of_range);
}

TEST_F(ABFileStreamTest, PadOffsetKeysFromWhereTheScrambledDataStarts) {
    std::vector<uint8_t> padded(100 + scrambled_.size(), 0xEE);
    std::copy(scrambled_.begin(), scrambled_.end(), padded.begin() + 100);
    WriteBytes(dir_ / "p.pack", padded);
    auto s = Open((dir_ / "p.pack").string(), true);
    // File byte 100 must take key byte 0; with the offset left at 0 it would take key byte 100.
    s->m_padOffset = 100;
    s->Seek(100, engine::SeekOrigin::Begin);
    std::vector<uint8_t> got(plain_.size());
    ASSERT_EQ(s->Read(got, 0, static_cast<int32_t>(got.size())), static_cast<int32_t>(got.size()));
    EXPECT_EQ(got, plain_);
}

TEST_F(ABFileStreamTest, EngineBundlesFromFileMemoryAndScrambledStreamAgree) {
    engine::testing::BundleWriter w("shop");
    w.AddBytes("Assets/Shop/prices.json", "text", R"({"gems":100})");
    w.AddTemplate("Assets/Shop/item.prefab", {{"name", "item"}, {"children", {{{"name", "icon"}}}}});
    std::vector<uint8_t> bytes = w.Bytes();
    WriteBytes(dir_ / "plain.bundle", bytes);
    std::vector<uint8_t> scrambled = bytes;
    Core::XOREncryption::Shift(scrambled, 0, static_cast<int32_t>(scrambled.size()), 0);
    WriteBytes(dir_ / "scrambled.bundle", scrambled);

    // Folds a bundle into one string, so that the loaders can be compared by a single value:
    // "item1" is the prefab's name followed by its child count. A missing asset shows as "-". The
    // text is built before Unload, so no asset is touched after it.
    auto read = [](const engine::AssetBundlePtr& b) {
        if (!b) return std::string("<no bundle>");
        auto* text = dynamic_cast<engine::Asset*>(b->LoadAsset("Assets/Shop/prices.json", "text"));
        auto* item = dynamic_cast<engine::GameObject*>(b->LoadAsset("Assets/Shop/item.prefab", "template"));
        std::string out = b->name() + "|" + (text ? text->text() : "-") + "|" +
                          (item ? item->name() + std::to_string(item->transform()->childCount()) : "-");
        b->Unload(true);
        return out;
    };
    EXPECT_EQ(read(engine::AssetBundle::LoadFromFile((dir_ / "plain.bundle").string())), R"(shop|{"gems":100}|item1)");
    EXPECT_EQ(read(engine::AssetBundle::LoadFromMemory(bytes)), R"(shop|{"gems":100}|item1)");
    std::shared_ptr<engine::Stream> stream = Open((dir_ / "scrambled.bundle").string(), true);
    EXPECT_EQ(read(engine::AssetBundle::LoadFromStream(stream)), R"(shop|{"gems":100}|item1)");
    // Read without unscrambling, the same file is no archive.
    EXPECT_EQ(read(engine::AssetBundle::LoadFromStream(Open((dir_ / "scrambled.bundle").string(), false))),
              "<no bundle>");
    // The failure must be logged as well as give a null bundle.
    EXPECT_TRUE(log_.Contains("Failed to read data for the AssetBundle"));
}

}  // namespace ab_file_stream_test
}  // namespace
}  // namespace AssetBundleMgr
