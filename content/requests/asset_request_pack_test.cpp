/*
 * Checks key mapping, packs, pack sets and single handles against a small package with one bundle
 * and a key table. Each test calls Open before it uses the package and drives asynchronous loads
 * with FramesUntil. Reference counts are the main evidence: an entry starts at 1 for its pack or
 * handle, rises with each used lookup and must be back at 0 once its owners have let go.
 */
#include "content/requests/asset_request_pack.h"

#include <gtest/gtest.h>

#include "content/requests/asset_key_manager.h"
#include "content/requests/asset_request_handle.h"
#include "content/requests/keyed_asset_loader.h"
#include "content/requests/testing/requests_fixture.h"

namespace AssetBundleMgr {
namespace {
namespace asset_request_pack_test {

using testing::KeyTable;

// The third table row maps the path of one asset to another asset. A loader that consults the
// table for that key therefore gets the text "b", and one that takes the key as a path gets "own".
class KeysAndPacks : public testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("ui", {{"Assets/UI/A.txt", "a"}, {"Assets/UI/B.txt", "b"}, {"Assets/UI/Own.txt", "own"}})
            .AddRaw(AssetKeyManager::AssetKeyPath, KeyTable({{"a", "Assets/UI/A.txt"},
                                                            {"b", "Assets/UI/B.txt"},
                                                            {"Assets/UI/Own.txt", "Assets/UI/B.txt"}}));
    }
    static int Refs(AssetRequestPack* pack, const std::string& key) { return pack->Get(key, false)->refCount(); }
};

TEST_F(KeysAndPacks, TheKeyTableMapsKnownKeysAndOtherwiseTheKeyIsThePath) {
    Open();
    auto keys = AssetKeyManager::Instance();
    ASSERT_TRUE(keys->IsInitialized());
    EXPECT_EQ(keys->GetPath("a"), "Assets/UI/A.txt");
    EXPECT_EQ(keys->GetPath("nope"), "");
    // GetPath reports an unknown key as empty, while KeyToPath falls back to the key itself.
    EXPECT_EQ(KeyedAssetLoader::KeyToPath("nope"), "nope");

    // A key twice, an empty or damaged file: the table stays uninitialised.
    const std::vector<std::string> bad = {KeyTable({{"a", "Assets/1"}, {"a", "Assets/2"}}), "", "garbage!"};
    for (const auto& bytes : bad) {
        // The same instance is set up again after a good table that knew "a", so the empty answer
        // also shows that the earlier rows are no longer served.
        keys->SetupFromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_FALSE(keys->IsInitialized());
        EXPECT_EQ(keys->GetPath("a"), "");
    }
    EXPECT_TRUE(log_.Contains("occurs twice"));
}

TEST_F(KeysAndPacks, AMissingKeyFileLeavesEveryLookupEmpty) {
    Open({AssetKeyManager::AssetKeyPath});
    EXPECT_FALSE(AssetKeyManager::Instance()->IsInitialized());
    EXPECT_TRUE(log_.Contains("Init AssetKeyManager"));
    // A key that starts with "Assets/" does not need the table, so it loads although the set-up
    // failed.
    auto* pack = AssetRequestPack::Load(std::vector<std::string>{"Assets/UI/A.txt"});
    EXPECT_TRUE(pack->IsSuccess());
    AssetRequestPack::Release(pack);
}

TEST_F(KeysAndPacks, PacksDedupeMapKeysAndCountExtraReferences) {
    Open();
    auto* pack = AssetRequestPack::LoadAsync({"a", "a", "Assets/UI/Own.txt", "missing"});
    // "a" once; the "Assets/" key is its own path even though the table maps it;
    // an unknown key's request comes back failed and stays in the pack.
    ASSERT_EQ(pack->Length(), 3);
    EXPECT_EQ(pack->Get("missing", false)->result(), engine::AssetRequest::Result::Failed);
    EXPECT_EQ(pack->GetIndex(-1), nullptr);
    // Three entries make 0 to 2 the valid range, so 3 is the first index past the end.
    EXPECT_EQ(pack->GetIndex(3), nullptr);
    // No frame has passed since the loads were started, so the pack still has to be waited for.
    EXPECT_FALSE(pack->IsDone());
    auto task = pack->Task();
    ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    EXPECT_FALSE(pack->IsSuccess());  // the missing key came back failed
    auto own = pack->Get("Assets/UI/Own.txt", false);
    // The text would be "b" if the key had gone through the table.
    EXPECT_EQ(dynamic_cast<engine::Asset*>(own->asset())->text(), "own");

    // The count goes from 1 for the pack to 3 with two used lookups, then to 2 with the revert.
    // The revert of an unknown key changes nothing.
    auto a = pack->Get("a", true);
    pack->Get("a", true);
    pack->RevertUseCount("a");
    pack->RevertUseCount("unknown");
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(pack->UseCount("a"), 1);

    // The extra reference travels in a handle made by Clone.
    auto* handle = AssetRequestHandle::Clone(a);
    // The pack gives back its own reference alone, which takes the count from 2 to 1; the handle
    // now keeps the asset loaded.
    AssetRequestPack::Release(pack);
    EXPECT_EQ(pack, nullptr);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_NE(a->asset(), nullptr);
    AssetRequestHandle::Release(handle);
    EXPECT_EQ(handle, nullptr);
    // The local pointer keeps the request object readable after the last reference is given back,
    // although its asset is gone.
    EXPECT_EQ(a->refCount(), 0);
    EXPECT_EQ(a->asset(), nullptr);
}

TEST_F(KeysAndPacks, AnUnfinishedPackGoesBackOnlyOnceItsRequestsAreDone) {
    Open();
    auto* pack = AssetRequestPack::LoadAsync({"a", "b"});
    // A lookup without used adds no reference, so the count stays at the pack's own 1.
    auto a = pack->Get("a", false);
    // Release clears the variable it is given, so a second pointer is kept to look at the same
    // object after it is back in the pool.
    AssetRequestPack* held = pack;
    const size_t idle = AssetRequestPack::PackPool().CountInactive();
    AssetRequestPack::Release(pack);
    EXPECT_EQ(pack, nullptr);
    EXPECT_EQ(AssetRequestPack::PendingReleaseCount(), 1u);
    EXPECT_EQ(a->refCount(), 1);  // nothing released while loading
    EXPECT_EQ(AssetRequestPack::PackPool().CountInactive(), idle);
    ASSERT_TRUE(FramesUntil([&] { return AssetRequestPack::PendingReleaseCount() == 0; }));
    EXPECT_EQ(a->refCount(), 0);
    EXPECT_EQ(AssetRequestPack::PackPool().CountInactive(), idle + 1);  // back in the pool, emptied
    EXPECT_EQ(held->Length(), 0);
    EXPECT_TRUE(held->IsDone() && held->IsSuccess());
    auto* fresh = AssetRequestPack::Load(std::vector<std::string>{});
    // An empty pack is done from the start, so its task is complete without a single frame.
    EXPECT_TRUE(fresh->Task().IsCompleted());
    AssetRequestPack::Release(fresh);
}

TEST_F(KeysAndPacks, ASetAnswersFromTheFirstPackThatKnowsTheKey) {
    Open();
    AssetRequestPackSet set;
    auto* first = AssetRequestPack::Load(std::vector<std::string>{"a"});
    auto* second = AssetRequestPack::Load(std::vector<std::string>{"a", "b"});
    set.AddRequest(first);
    set.AddRequest(second);
    AssetRequestPack* from = nullptr;
    auto a = set.Get("a", from);
    EXPECT_EQ(from, first);
    // One reference belongs to the first pack and one comes from this lookup.
    EXPECT_EQ(a->refCount(), 2);
    // The returned pointer is dropped at once, but the extra reference stays counted, which is why
    // "b" is reverted below.
    EXPECT_EQ(set.Get("b", from)->refCount(), 2);
    EXPECT_EQ(from, second);
    EXPECT_EQ(set.Get("zzz", from), nullptr);
    EXPECT_EQ(from, nullptr);
    // Each revert goes to the pack that answered. Without it, Clear would leave the request of "a"
    // at 1 instead of 0.
    first->RevertUseCount("a");
    second->RevertUseCount("b");
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_EQ(a->refCount(), 0);
}

TEST_F(KeysAndPacks, HandlesLoadByKeyAndEmptyKeysTouchNothing) {
    Open();
    auto* handle = AssetRequestHandle::LoadAsync("a");
    ASSERT_NE(handle, nullptr);
    auto task = handle->Task();
    ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    auto request = handle->Request();
    EXPECT_TRUE(request->succeeded()) << request->error();
    AssetRequestHandle::Release(handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(request->refCount(), 0);

    const size_t bundlesBefore = engine::AssetBundle::GetAllLoadedAssetBundles().size();
    // Wrap takes a handle before it looks at the request, so an unchanged idle count after the
    // empty key shows that the handle was returned.
    const auto idle = AssetRequestHandle::HandlePool().CountInactive();
    EXPECT_EQ(AssetRequestHandle::Load(""), nullptr);
    EXPECT_EQ(AssetRequestHandle::HandlePool().CountInactive(), idle);  // the handle went back
    // A key the table does not know is loaded as a path.
    auto* byPath = AssetRequestHandle::Load("Assets/UI/B.txt");
    ASSERT_NE(byPath, nullptr);
    EXPECT_TRUE(byPath->Request()->succeeded());
    AssetRequestHandle::Release(byPath);
    EXPECT_EQ(KeyedAssetLoader::LoadAssetAsync(""), nullptr);
    // The explicit std::string selects the single-key overload, which answers an empty key with an
    // empty pack.
    auto* empty = AssetRequestPack::Load(std::string());
    EXPECT_EQ(empty->Length(), 0);
    AssetRequestPack::Release(empty);
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), bundlesBefore);
    // The key is empty, so nothing stands between the colon and the space before the comma.
    EXPECT_TRUE(log_.Contains("AssetKeyMapping Undefined key\xEF\xBC\x9A ,Skipping Load Asset"));
}

}  // namespace asset_request_pack_test
}  // namespace
}  // namespace AssetBundleMgr
