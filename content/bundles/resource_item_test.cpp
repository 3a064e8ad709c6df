#include "content/bundles/resource_item.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "content/bundles/testing/loader_fixture.h"
#include "engine/game_object.h"
#include "engine/android_java.h"
#include "engine/http_server.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/core/xor_encryption.h"

namespace AssetBundleMgr {
namespace {
namespace resource_item_test {

using namespace AssetBundleMgr::testing;
using S = RES_ITEM_STATE;

class ResourceItemTest : public LoaderTest {
protected:
    // An item of bundle 10, opened at once.
    ResourceItemPtr Open10() {
        AddBoth();
        auto item = Item("10");
        item->LoadItemSync(nullptr);
        EXPECT_TRUE(item->Bundle());
        return item;
    }
    AssetHandle ReadTex(const ResourceItemPtr& item) {
        AssetHandle got;
        item->LoadAsyncCallBack(kTex, AssetKind::Texture, [&](engine::Object*, AssetHandle h) { got = std::move(h); },
                                false, nullptr);
        RunUntil([&] { return got.valid(); });
        return got;
    }
};

TEST_F(ResourceItemTest, ChecksAndUnloadsFollowTheStateTable) {
    AddBoth();
    auto fresh = Item("10");
    EXPECT_FALSE(fresh->Check());
    EXPECT_EQ(fresh->State, S::UNLOADED);
    EXPECT_TRUE(fresh->IsNilRef());

    // A life reference on an UNLOADED item is kept; the state stays.
    auto* holder = engine::GameObject::Create("holder");
    fresh->AddLifeRef(holder);
    EXPECT_EQ(fresh->State, S::UNLOADED);
    EXPECT_FALSE(fresh->IsNilRef());

    auto item = Item("20");
    item->LoadItemSync(nullptr);
    ASSERT_EQ(item->State, S::LOADED);
    // Three checks: UNUSED, WILL_UNLOAD, and it stays there.
    const S expected[] = {S::UNUSED, S::WILL_UNLOAD, S::WILL_UNLOAD};
    for (S s : expected) {
        EXPECT_FALSE(item->Check());
        EXPECT_EQ(item->State, s);
    }
    // A life reference revives it.
    item->AddLifeRef(holder);
    EXPECT_EQ(item->State, S::LOADED);
    EXPECT_TRUE(item->Check());
    // Registered twice: two removals, the most recent first.
    item->AddLifeRef(holder);
    item->RemoveLifeRef(holder);
    EXPECT_TRUE(item->Check());
    item->RemoveLifeRef(holder);
    EXPECT_FALSE(item->Check());
    EXPECT_EQ(item->State, S::UNUSED);

    // A destroyed engine object stops counting at the next check.
    item->AddLifeRef(holder);
    engine::Object::DestroyImmediate(holder);
    EXPECT_FALSE(item->Check());

    // Plain unload: the first call only advances, the second unloads.
    item->UnusedResumeLoaded();
    item->Unload(false);
    EXPECT_EQ(item->State, S::UNUSED);
    EXPECT_TRUE(item->Bundle());
    item->Unload(false);
    EXPECT_EQ(item->State, S::UNLOADED);
    EXPECT_FALSE(item->Bundle());

    // Forced: unloads an item in use and forgets its references.
    item->LoadItemSync(nullptr);
    auto* keeper = engine::GameObject::Create("keeper");
    item->AddLifeRef(keeper);
    item->Unload(true);
    EXPECT_EQ(item->State, S::UNLOADED);
    EXPECT_EQ(item->LifeRefCount(), 0u);

    // LOADING is in use whatever its references, and so is an item being read.
    item->State = S::LOADING;
    EXPECT_TRUE(item->Check());
}

TEST_F(ResourceItemTest, RemovingALifeReferenceDropsTheDeadAfterItAndKeepsTheOrder) {
    AddBoth();
    auto item = Item("20");
    item->LoadItemSync(nullptr);
    // Tokens stand for the holders; a reset token is a holder that is gone.
    std::vector<std::shared_ptr<int>> tokens;
    auto add = [&](int id) {
        tokens.push_back(std::make_shared<int>(id));
        item->AddLifeRef(LifeRef(tokens.back().get(), tokens.back()));
        return tokens.back().get();
    };
    const void* a = add(1);
    add(2);
    const void* b = add(3);
    add(4);
    add(5);
    const void* c = add(6);
    for (int dead : {1, 3, 4}) tokens[static_cast<size_t>(dead)].reset();
    ASSERT_EQ(item->LifeRefCount(), 6u);
    // b and the two dead after it go; the dead one before b stays.
    item->RemoveLifeRef(b);
    EXPECT_EQ(item->LifeRefCount(), 3u);
    // No reference of b left: nothing is searched, the dead one waits for a sweep.
    item->RemoveLifeRef(b);
    EXPECT_EQ(item->LifeRefCount(), 3u);
    // A check sweeps the dead; the live ones stay in order.
    EXPECT_TRUE(item->Check());
    EXPECT_EQ(item->LifeRefCount(), 2u);
    item->RemoveLifeRef(c);
    EXPECT_EQ(item->LifeRefCount(), 1u);
    EXPECT_FALSE(item->IsNilRef());
    item->RemoveLifeRef(a);
    EXPECT_EQ(item->LifeRefCount(), 0u);
    EXPECT_TRUE(item->IsNilRef());

    // Removals of holders that never registered sweep the dead once the list
    // has grown enough, so the dead never pile up without bound.
    const void* keep = add(100);
    for (int i = 0; i < 200; ++i) {
        add(1000 + i);
        tokens.back().reset();
        item->RemoveLifeRef(&tokens);
        EXPECT_LE(item->LifeRefCount(), 130u) << i;
    }
    item->RemoveLifeRef(keep);
    EXPECT_TRUE(item->IsNilRef());
}

TEST_F(ResourceItemTest, CachedAssetsAtCountZeroAreDisposedAndSheetsKeepTheirTexture) {
    auto item = Open10();
    AssetHandle tex = ReadTex(item);
    ASSERT_TRUE(tex.valid());
    ASSERT_NE(tex.Result(), nullptr);
    EXPECT_EQ(tex->RefCount(), 1);
    EXPECT_TRUE(item->Check());

    // Released: the next check disposes the entry (unloading the texture) but
    // the bundle stays for other references.
    auto* holder = engine::GameObject::Create("holder");
    item->AddLifeRef(holder);
    AssetOperatorReference::Release(tex);
    EXPECT_TRUE(item->Check());
    EXPECT_EQ(item->CachedAssetCount(), 0u);
    EXPECT_TRUE(item->Bundle());
    // Released twice: nothing changes.
    AssetOperatorReference::Release(tex);

    // A sheet cut from the texture of the same CRC keeps the texture.
    item->LoadSync(kSheet, AssetKind::Texture, [](engine::Object*, AssetHandle) {}, 1, false);  // no texture of that name
    AssetHandle sheetRef;
    EXPECT_EQ(item->LoadSpriteSheetSync(kSheet, [&](SpriteSheet* s, AssetHandle h) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SpriteCount(), 2u);
        EXPECT_NE(s->GetSprite("a"), nullptr);
        EXPECT_EQ(s->GetSprite("zz"), nullptr);
        sheetRef = std::move(h);
    }, 7), 7);
    // The hook answers for a texture under the sheet's CRC: kept while the sheet is referenced.
    engine::Asset fakeTex("t", AssetKind::Texture, {});
    EXPECT_TRUE(item->OnReleaseAsset(kSheetCrc + 1000, &fakeTex));
    EXPECT_FALSE(item->OnReleaseAsset(kSheetCrc, &fakeTex));
    // A second caller gets the stored sheet and the count rises again.
    AssetHandle second;
    item->LoadSpriteSheetSync(kSheet, [&](SpriteSheet*, AssetHandle h) { second = std::move(h); }, 8);
    EXPECT_EQ(sheetRef->RefCount(), 2);
    AssetOperatorReference::Release(sheetRef);
    AssetOperatorReference::Release(second);
    EXPECT_TRUE(item->OnReleaseAsset(kSheetCrc, &fakeTex));
}

TEST_F(ResourceItemTest, UnloadBundleOnlyKeepsSheetsAndMaterialsAndReturnsReferences) {
    auto item = Open10();
    AssetHandle mat;
    item->LoadAsyncCallBack(kMat, AssetKind::Material, [&](engine::Object*, AssetHandle h) { mat = std::move(h); },
                            false, nullptr);
    RunUntil([&] { return mat.valid(); });
    MaterialInstance* ins = item->GetMaterialInstance(kMat);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(item->GetMaterialInstance(kMat), ins);
    AssetHandle sheet;
    item->LoadSpriteSheetSync(kSheet, [&](SpriteSheet*, AssetHandle h) { sheet = std::move(h); }, 1);
    const size_t spares = AssetOperatorReference::PoolSpareCount();

    item->UnloadBundleOnly(false);
    EXPECT_EQ(item->State, S::UNLOADED);
    EXPECT_EQ(item->SpriteSheetCount(), 1u);
    EXPECT_EQ(item->GetMaterialInstance(kMat), ins);
    EXPECT_EQ(item->CachedAssetCount(), 0u);
    // The material entry's reference went back to the pool; the old handle is stale.
    EXPECT_EQ(AssetOperatorReference::PoolSpareCount(), spares + 1);
    EXPECT_FALSE(mat.valid());
    auto recycled = AssetOperatorReference::CreateOperatorReference(1, nullptr);
    AssetHandle other = recycled->Acquire();
    AssetOperatorReference::Release(mat);  // stale: logged, no count lowered
    EXPECT_EQ(recycled->RefCount(), 1);
    EXPECT_TRUE(log_.Contains("was recycled"));
    AssetOperatorReference::Release(other);
    AssetOperatorReference::DestroyOperatorReference(recycled);
}

// A reference whose last owner lets it go without giving it back is not
// freed under its handles: they turn stale, and the reference is pooled again.
TEST(AssetOperatorReferenceTest, ADroppedReferenceTurnsItsHandlesStale) {
    auto ref = AssetOperatorReference::CreateOperatorReference(7, nullptr);
    AssetHandle held = ref->Acquire();
    AssetHandle moved = ref->Acquire();
    AssetHandle second = std::move(moved);
    EXPECT_FALSE(moved.valid());
    EXPECT_EQ(held.get(), ref.get());
    EXPECT_EQ(ref->RefCount(), 2);
    const size_t spares = AssetOperatorReference::PoolSpareCount();
    ref.reset();
    EXPECT_EQ(AssetOperatorReference::PoolSpareCount(), spares + 1);
    EXPECT_FALSE(held.valid());
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(held.Result(), nullptr);
    // Taken again from the pool: the old handles cannot lower its new count.
    auto again = AssetOperatorReference::CreateOperatorReference(8, nullptr);
    AssetHandle fresh = again->Acquire();
    AssetOperatorReference::Release(held);
    AssetOperatorReference::Release(second);
    EXPECT_EQ(again->RefCount(), 1);
    AssetOperatorReference::Release(fresh);
    EXPECT_EQ(again->RefCount(), 0);
    AssetOperatorReference::DestroyOperatorReference(again);
}

TEST_F(ResourceItemTest, TwoReadsInOneFrameShareOneEngineRead) {
    auto item = Open10();
    std::vector<AssetOperatorReference*> refs;
    std::vector<AssetHandle> held;
    for (int i = 0; i < 2; ++i)
        item->LoadAsync(kTex, AssetKind::Texture,
                        [&](engine::Object* o, AssetHandle h) {
                            EXPECT_NE(o, nullptr);
                            refs.push_back(h.get());
                            held.push_back(std::move(h));
                        },
                        false, nullptr);
    EXPECT_EQ(item->CachedAssetCount(), 1u);
    EXPECT_TRUE(item->IsReadingAsset());
    ASSERT_TRUE(RunUntil([&] { return refs.size() == 2; }));
    EXPECT_EQ(refs[0], refs[1]);
    EXPECT_EQ(refs[0]->RefCount(), 2);  // once per caller; the in-flight count is back
    EXPECT_FALSE(item->IsReadingAsset());
    // Cached: the callback form answers before it returns.
    bool answered = false;
    item->LoadAsyncCallBack(kTex, AssetKind::Texture, [&](engine::Object*, AssetHandle h) {
        answered = true;
        held.push_back(std::move(h));
    }, false, nullptr);
    EXPECT_TRUE(answered);
    EXPECT_EQ(refs[0]->RefCount(), 3);
}

TEST_F(ResourceItemTest, OverlappingReadsKeepTheItemInUseUntilTheLastEnds) {
    auto item = Open10();
    int answers = 0;
    auto cb = [&](engine::Object*, AssetHandle h) {
        ++answers;
        AssetOperatorReference::Release(h);
    };
    item->LoadAsyncCallBack(kTex, AssetKind::Texture, cb, false, nullptr);
    item->LoadAsyncCallBack(kMat, AssetKind::Material, cb, false, nullptr);
    EXPECT_TRUE(item->IsReadingAsset());
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(item->IsReadingAsset());
    // One read still running after another ended: still in use.
    item->LoadAsyncCallBack(kHero, "template", cb, false, nullptr);
    item->LoadArrayAsync("text", [&](const std::vector<engine::Object*>* all) { answers += all ? 10 : 100; }, nullptr);
    EXPECT_TRUE(item->Check());
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(answers, 13);
}

// A template whose destroy was requested gives no instance and says so, and
// takes no count for the refused caller.
TEST_F(ResourceItemTest, ATemplateOnItsWayOutGivesNoInstance) {
    auto item = Open10();
    engine::Object* hero = nullptr;
    AssetHandle held;
    item->LoadSync(kHero, "template", [&](engine::Object* o, AssetHandle h) {
        hero = o;
        held = std::move(h);
    }, 1, false);
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(held.valid());
    engine::Object::Destroy(hero);
    const int count = held->RefCount();
    bool answered = false;
    item->LoadSync(kHero, "template", [&](engine::Object* o, AssetHandle h) { answered = o == nullptr && !h.valid(); }, 2,
                   true);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(log_.Contains("Load<T> may be invalid, " + item->Data.resName + " clone is nil."));
    EXPECT_EQ(held->RefCount(), count);  // the refused instance took no count
    AssetOperatorReference::Release(held);
    // Unloaded before the frame removes the template: no cache entry outlives it.
    item->Unload(true);
    EXPECT_EQ(item->CachedAssetCount(), 0u);
}

TEST_F(ResourceItemTest, ReadsThatCannotAnswerGiveNothing) {
    auto item = Open10();
    struct Case {
        const char* name;
        bool answered;
    };
    // Unknown asset, and a known asset without a path: answered with nothing.
    int nothing = 0;
    item->LoadSync("Assets/Unknown.png", "", [&](engine::Object* o, AssetHandle) { nothing += o == nullptr; }, 3, false);
    EXPECT_EQ(item->LoadSyncId({}, "Assets/NoPath.txt", "", [&](engine::Object* o, int id) {
        nothing += o == nullptr && id == 0;
    }, 3, false), 0);
    EXPECT_EQ(nothing, 2);
    // A discarded item answers every read once, with nothing, also one that was under way.
    int nothingAfter = 0;
    auto none = [&](engine::Object* o, AssetHandle h) { nothingAfter += o == nullptr && !h.valid(); };
    item->LoadAsyncCallBack(kMat, AssetKind::Material, none, false, nullptr);
    item->LoadAsync(kTex, AssetKind::Texture, none, false, nullptr);
    item->LoadSpriteSheetAsync(kSheet, [&](SpriteSheet* s, AssetHandle) { nothingAfter += s == nullptr; }, 1, nullptr);
    item->Dispose();
    EXPECT_EQ(item->LoadSync(kTex, "", none, 3, false), 0);
    item->LoadAsync(kTex, "", none, false, nullptr);
    item->LoadArraySync("", [&](const std::vector<engine::Object*>* all) { nothingAfter += all == nullptr; });
    item->LoadSyncId({}, kTex, "", [&](engine::Object* o, int id) { nothingAfter += o == nullptr && id == 0; }, 3, false);
    EXPECT_EQ(nothingAfter, 4);
    ASSERT_TRUE(RunUntil([&] { return nothingAfter == 7; }));
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(nothingAfter, 7);
}

// A kept name key answers as the plain name does, hit after hit, and the
// cached asset asked for as another kind still gives nothing.
TEST_F(ResourceItemTest, KeptNameKeyAnswersAsThePlainName) {
    auto item = Open10();
    const AssetNameKey tex(kTex);
    const AssetNameKey unknown("Assets/Unknown.png");
    struct Ask {
        std::string_view kind;
        bool found;
    };
    const Ask asks[] = {{AssetKind::Texture, true}, {AssetKind::Material, false}, {"", true}, {"template", false}};
    for (int round = 0; round < 2; ++round) {
        for (const Ask& ask : asks) {
            engine::Object* byKey = nullptr;
            engine::Object* byName = nullptr;
            auto keep = [](engine::Object*& to) {
                return [&to](engine::Object* o, AssetHandle h) {
                    to = o;
                    AssetOperatorReference::Release(h);
                };
            };
            item->LoadSync(tex, ask.kind, keep(byKey), 4, false);
            item->LoadSync(kTex, ask.kind, keep(byName), 4, false);
            EXPECT_EQ(byKey != nullptr, ask.found) << ask.kind;
            EXPECT_EQ(byKey, byName) << ask.kind;
        }
        bool answered = false;
        EXPECT_EQ(item->LoadSync(unknown, "", [&](engine::Object* o, AssetHandle) { answered = o == nullptr; }, 4, false), 0);
        EXPECT_TRUE(answered);
    }
}

TEST_F(ResourceItemTest, RequestIdReadsMakeTheInstanceTheLifeReference) {
    auto item = Open10();
    engine::GameObject* got = nullptr;
    EXPECT_EQ(item->LoadSyncId({}, kHero, "template", [&](engine::Object* o, int) {
        got = dynamic_cast<engine::GameObject*>(o);
    }, 9, true), 9);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "Hero");
    EXPECT_TRUE(item->Check());
    engine::Object::DestroyImmediate(got);
    EXPECT_FALSE(item->Check());
    // The main asset skips nothing here: the first asset that reads.
    EXPECT_NE(item->BundleMainAsset(""), nullptr);
}

// ---- opening ----

TEST_F(ResourceItemTest, TwoCallersOpenOnceAndAreAnsweredInJoinOrder) {
    AddBoth();
    auto item = Item("10");
    std::vector<std::string> order;
    item->LoadItemCallBack([&](ResourceItem*) { order.push_back("first"); }, kTex);
    item->LoadItemAsync([&](ResourceItem*) { order.push_back("second"); }, kTex);
    // A synchronous open during the asynchronous one joins it.
    item->LoadItemSync([&](ResourceItem*) { order.push_back("sync"); });
    EXPECT_TRUE(log_.Contains("当前同步加载资源"));
    EXPECT_EQ(item->State, S::LOADING);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "sync"}));
    EXPECT_EQ(item->LoadTimes(), 1);
    EXPECT_TRUE(item->Bundle());
    // Open already: answered at once, not counted.
    bool again = false;
    item->LoadItemCallBack([&](ResourceItem*) { again = true; }, kTex);
    EXPECT_TRUE(again);
    EXPECT_EQ(item->LoadTimes(), 1);
}

TEST_F(ResourceItemTest, ScramblingReadsByPathType) {
    AssetBundleUtility::AbEncyption = true;
    // Downloaded bundle: scrambled file read through the unscrambling stream.
    auto plain = Bundle20().Bytes();
    auto scrambled = plain;
    Core::XOREncryption::Shift(scrambled, 0, static_cast<int32_t>(scrambled.size()), 0);
    const std::string hash = Md5Utility::GetMd5FromBytes(scrambled);
    WriteDownloaded(hash, scrambled);
    table_["20"] = {"20", hash, "", 0, false, 0, RES_PATH_TYPE::Persist};
    auto item = Item("20");
    item->LoadItemSync(nullptr);
    EXPECT_TRUE(item->Bundle());

    // Packaged bundle: bytes from the package, unscrambled in memory.
    using engine::android::JavaBridge;
    JavaBridge::Reset();
    std::string asked;
    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [&](const engine::android::JavaCall& c) {
        asked = std::get<std::string>(c.args.at(0));
        return engine::android::JavaValue(engine::android::JavaBytes(scrambled.begin(), scrambled.end()));
    });
    item->Unload(true);
    table_["20"] = {"20", hash, "", 0, true, 0, RES_PATH_TYPE::Streaming};
    mgr_->ClearCache();
    auto packaged = Item("20");
    bool done = false;
    packaged->LoadItemCallBack([&](ResourceItem*) { done = true; }, kDep);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(packaged->Bundle());
    EXPECT_EQ(asked, "Patches/" + hash);
    JavaBridge::Reset();
}

TEST_F(ResourceItemTest, MissingFilesAndPacksEndLoadedWithoutABundle) {
    AddBundle(Bundle20(), "20", /*writeFile=*/false);
    auto item = Item("20");
    int downloads = 0;
    LoadAssetMgr::AB_MODE = true;
    LoadAssetMgr::DownloadAssetsFunction = [&](const std::vector<std::string>&, std::function<void()>,
                                               std::function<void(const std::string&)> failure) {
        ++downloads;
        failure("offline");
    };
    // The synchronous form never downloads.
    item->LoadItemSync(nullptr);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(item->State, S::LOADED);
    EXPECT_FALSE(item->Bundle());
    item->Unload(true);

    int answers = 0;
    const bool wasOn = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    for (int form = 0; form < 2; ++form) {
        auto onDone = [&](ResourceItem*) { ++answers; };
        engine::ScopedLogCapture log;
        if (form == 0)
            item->LoadItemCallBack(onDone, kDep);
        else
            item->LoadItemAsync(onDone, kDep);
        ASSERT_TRUE(RunUntil([&] { return answers == form + 1; }));
        // The callback form and the load routine name their download each its own way.
        EXPECT_EQ(log.Contains("ResourceItem.DownloadBundleDLCCallBack Path = "), form == 0);
        EXPECT_EQ(log.Contains("ResourceItem.DownloadBundleDLC Path = "), form == 1);
        EXPECT_EQ(item->State, S::LOADED);
        EXPECT_FALSE(item->Bundle());
        EXPECT_EQ(downloads, form + 1);
        // The sweep unloads it; a later load tries again (a new download included).
        item->Check();
        item->Unload(false);
        EXPECT_EQ(item->State, S::UNLOADED);
    }
    ZBDebug::EnableLog = wasOn;

    // A bundle in a delivery pack ends as a failed open.
    table_["20"].resPathType = RES_PATH_TYPE::PAD;
    mgr_->ClearCache();
    auto pad = Item("20");
    bool padDone = false;
    pad->LoadItemCallBack([&](ResourceItem*) { padDone = true; }, kDep);
    EXPECT_TRUE(padDone);
    EXPECT_EQ(pad->State, S::LOADED);
    EXPECT_FALSE(pad->Bundle());
}

TEST_F(ResourceItemTest, ADiscardedItemEndsUnloaded) {
    AddBoth();
    auto item = Item("20");
    bool answered = false;
    item->LoadItemCallBack([&](ResourceItem*) { answered = true; }, kDep);
    item->Dispose();
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    EXPECT_EQ(item->State, S::UNLOADED);
    EXPECT_FALSE(item->Bundle());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Downloads from a loopback content server: each load ends once, and nothing
// half-written stays in the download folder.
TEST_F(ResourceItemTest, OnDemandDownloadsFromTheContentServer) {
    engine::HttpServer server;
    LoadAssetMgr::AB_MODE = true;
    LoadAssetMgr::DownloadAssetsFunction = LoadAssetMgr::ContentAddressDownload(server.base(), 2000, 1500);
    const auto good = Bundle20().Bytes();
    const std::string body(good.begin(), good.end());
    const std::string hash = AddBundle(Bundle20(), "20", /*writeFile=*/false);
    using Fault = engine::HttpServer::Fault;
    struct Case {
        const char* name;
        int status;
        std::string body;
        Fault fault;
        bool opens;
    };
    const Case cases[] = {
        {"served", 200, body, Fault::None, true},
        {"missing", 404, "no", Fault::None, false},
        {"cut short", 200, body, Fault::CutBody, false},
        {"wrong hash", 200, body + "x", Fault::None, false},
        {"closed", 200, body, Fault::CloseBeforeAnswer, false},
        {"stalled", 200, body, Fault::Stall, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault == Fault::Stall) {
            LoadAssetMgr::DownloadAssetsFunction = LoadAssetMgr::ContentAddressDownload(server.base(), 500, 300);
        }
        server.Serve("/" + hash, {c.status, c.body, c.fault});
        mgr_->ClearCache();
        std::filesystem::remove_all(AssetBundleUtility::LocalAssetBundlePath());
        std::filesystem::create_directories(AssetBundleUtility::LocalAssetBundlePath());
        auto item = Item("20");
        int answers = 0;
        item->LoadItemCallBack([&](ResourceItem*) { ++answers; }, kDep);
        ASSERT_TRUE(RunUntil([&] { return answers > 0; }, 400));
        RunUntil([] { return false; }, 3);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(item->State, S::LOADED);
        EXPECT_EQ(static_cast<bool>(item->Bundle()), c.opens);
        int files = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(AssetBundleUtility::LocalAssetBundlePath()))
            ++files;
        EXPECT_EQ(files, c.opens ? 1 : 0);
        item->Unload(true);
    }

    // A body without end is cut at the size the version row names.
    server.Release();  // the stalled answer ends, so the server takes the next connection
    server.Serve("/" + hash, {.generated = 2ULL << 30, .withoutLength = true});
    std::string why = "unset";
    LoadAssetMgr::ContentAddressDownload(server.base(), 2000, 60'000)({"20"}, [&] { why = ""; },
                                                                      [&](const std::string& e) { why = e; });
    ASSERT_TRUE(RunUntil([&] { return why != "unset"; }, 4000));
    EXPECT_NE(why.find("is larger than " + std::to_string(body.size()) + " bytes"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::is_empty(AssetBundleUtility::LocalAssetBundlePath()));
}

}  // namespace resource_item_test
}  // namespace
}  // namespace AssetBundleMgr
