/*
 * Checks how download options are put together and which paths are refused. One valid bundle fixes
 * the expected local path, address, destination and text form, then the same bundle is reused with
 * bad paths.
 */
#include "content/runtime/ab_download_options.h"

#include <gtest/gtest.h>

#include "content/runtime/io_tool.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {
namespace {
namespace ab_download_options_test {

TEST(AbDownloadOptions, StoresUnderTheRootFolderAndRefusesEscapingPaths) {
    engine::ScopedLogCapture log;
    ModuleData module;
    module.moduleName = "M1";
    module.catalogName = "default";
    module.version = "2.0";
    BundleInfo bundle;
    bundle.catalog = "default";
    bundle.fileInfo.relativePath = "m1/a.bundle";
    auto o = AbDownloadOptions::Create("KeyedAssets", "android", "http://127.0.0.1:9/cdn/x", module, bundle, true);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->localPath, "android/default/m1/a.bundle");
    EXPECT_EQ(o->url, "http://127.0.0.1:9/cdn/x/android/default/m1/a.bundle");
    EXPECT_EQ(o->dstPath, IOTool::GetCachedPath({"KeyedAssets", "android/default/m1/a.bundle"}));
    EXPECT_EQ(o->ToString(), "Root: KeyedAssets, Catalog: default, Module: M1, Download: " + o->url +
                                 ", DstPath: " + o->dstPath + ", Version: 2.0");

    // Three ways out of the folder: parent steps, an absolute path and a backslash, which is a
    // separator on Windows.
    for (const char* rel : {"../../x", "/etc/x", "a\\b"}) {
        bundle.fileInfo.relativePath = rel;
        std::string error;
        EXPECT_FALSE(AbDownloadOptions::Create("KeyedAssets", "android", "http://127.0.0.1:9/cdn/x", module, bundle, true, &error))
            << rel;
        EXPECT_NE(error.find("module M1"), std::string::npos);
    }
    bundle.fileInfo.relativePath = "ok.bundle";
    // The root folder name is checked too, even when the bundle's own path is fine.
    EXPECT_FALSE(AbDownloadOptions::Create("../KeyedAssets", "android", "", module, bundle, false));
    // The same bundle given twice yields two entries, since the list does not merge duplicates.
    EXPECT_EQ(AbDownloadOptions::CreateList("KeyedAssets", "android", "", module, {bundle, bundle}, false).size(), 2u);
}

}  // namespace ab_download_options_test
}  // namespace
}  // namespace AssetBundleMgr
