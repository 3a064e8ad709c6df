/*
 * Builds test content in two stages: bundles and packs are first recorded in memory, then Build
 * writes them out and loads the result into the DlcVersions singleton. Build puts bundle files
 * only in the server folder, so a bundle counts as downloaded once a test calls Download for it.
 * ModuleTable supplies the matching module table as a FlatBuffers buffer, and RecordingHandler
 * keeps the callbacks for later checks.
 */
#pragma once
// Test support for content modules: a scratch content folder of bundle
// files named by their MD5, its manifest with asset packs, and module tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/formats/dlc_data_table_generated.h"
#include "content/modules/ab_dlc_manager.h"
#include "content/modules/dlc_versions.h"
#include "engine/asset_package.h"

namespace dlc_testing {

// A row can be given by name alone, as in {"W1A1"}; the numbers then stay 0.
struct ModuleRow {
    std::string name;
    int priority = 0;
    int level = 0, coalitionLevel = 0, groupId = 0, preTask = 0, coalitionTask = 0;
};

inline std::shared_ptr<const std::vector<uint8_t>> ModuleTable(const std::vector<ModuleRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<AssetBundleMgr::DLCData>> data;
    for (const auto& r : rows) {
        // The string has to be finished before the table is started, because FlatBuffers does not
        // allow one object to be built inside another.
        auto n = b.CreateString(r.name);
        AssetBundleMgr::DLCDataBuilder d(b);
        d.add_ModuleName(n);
        d.add_Priority(r.priority);
        d.add_Level(r.level);
        d.add_CoalitionLevel(r.coalitionLevel);
        d.add_GroupId(r.groupId);
        d.add_PreDownloadTask(r.preTask);
        d.add_CoalitionTask(r.coalitionTask);
        data.push_back(d.Finish());
    }
    b.Finish(AssetBundleMgr::CreateDLCDataTable(b, b.CreateVector(data)));
    // Copies the bytes, since the builder owns its buffer and is destroyed on return.
    return std::make_shared<const std::vector<uint8_t>>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Bundles by name with their bytes; packs by module name with bundle names.
class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::create_directories(server());
        std::filesystem::create_directories(download());
        std::filesystem::create_directories(packaged());
    }
    std::filesystem::path server() const { return root_ / "server"; }
    std::filesystem::path download() const { return root_ / "download"; }
    std::filesystem::path packaged() const { return root_ / "packaged"; }

    // Only records the bundle. Calls made after Build do not reach the manifest until Build runs
    // again.
    void Bundle(const std::string& name, const std::string& bytes) { bundles_.push_back({name, bytes}); }
    void Pack(const std::string& module, std::vector<std::string> bundles) { packs_.push_back({module, std::move(bundles)}); }
    // An unknown name gives an empty text here, whereas Bytes throws for it.
    std::string Md5(const std::string& bundle) const {
        for (const auto& [n, bytes] : bundles_)
            if (n == bundle) return engine::AssetPackage::Md5Hex(bytes);
        return {};
    }
    // The reference points into bundles_, so adding another bundle may invalidate it.
    const std::string& Bytes(const std::string& bundle) const {
        for (const auto& b : bundles_)
            if (b.first == bundle) return b.second;
        throw std::runtime_error("no bundle " + bundle);
    }
    // Puts the bundle into the download folder, as if downloaded.
    void Download(const std::string& bundle) const { Write(download() / Md5(bundle), Bytes(bundle)); }

    // Writes the server copy and the manifest (into the download folder) and
    // loads the listing.
    std::string Build() {
        nlohmann::json m;
        m["bundles"] = nlohmann::json::array();
        // The index map turns bundle names into manifest positions. packOf keeps the first pack
        // that names a bundle: with W1A1 holding a and W1A2 holding a and b, a gets pack 0 and b
        // gets pack 1, though both packs still list a as a location.
        std::map<std::string, int> index, packOf;
        for (size_t p = 0; p < packs_.size(); ++p)
            for (const auto& b : packs_[p].second)
                if (!packOf.count(b)) packOf[b] = int(p);
        for (const auto& [name, bytes] : bundles_) {
            index[name] = int(m["bundles"].size());
            nlohmann::json b{{"name", name}, {"md5", engine::AssetPackage::Md5Hex(bytes)}, {"size", bytes.size()}};
            // A bundle in no pack gets no such member, which the parser reads as -1.
            if (packOf.count(name)) b["pack"] = packOf[name];
            m["bundles"].push_back(b);
            Write(server() / engine::AssetPackage::Md5Hex(bytes), bytes);
        }
        m["assetPacks"] = nlohmann::json::array();
        for (const auto& [module, names] : packs_) {
            nlohmann::json p{{"name", module}, {"file", module + ".pack"}};
            p["locations"] = nlohmann::json::array();
            // at() throws if a pack names a bundle that was never recorded. The pack's own bundle
            // list is left out, so its bundles come from the locations alone.
            for (const auto& n : names)
                p["locations"].push_back({{"id", index.at(n)}, {"size", Bytes(n).size()}, {"offset", 0}});
            m["assetPacks"].push_back(p);
        }
        // The manifest must be on disk before Load, which looks in the download folder first and
        // so picks this one.
        Write(download() / "manifest.json", m.dump());
        std::string error;
        // A non-fatal check: on failure the test is marked failed with the parser's reason, but
        // Build still returns the text.
        EXPECT_TRUE(AssetBundleMgr::DlcVersions::Instance().Load(packaged().string(), download().string(), &error)) << error;
        return m.dump();
    }
    static void Write(const std::filesystem::path& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete for the
        // next reader. Binary mode keeps line ends unchanged, and with them the size the manifest
        // states.
        std::ofstream(p, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> bundles_;
    // The order of this list decides the pack indexes written into the manifest.
    std::vector<std::pair<std::string, std::vector<std::string>>> packs_;
};

// Records what the Lua side would be told.
class RecordingHandler : public AssetBundleMgr::IAbDlcDownload {
public:
    std::vector<AssetBundleMgr::AbDlcState> states;
    std::vector<std::string> starts, completes, failModules;
    // Runs parallel to failModules: entry i holds the files of the failure recorded there at i.
    std::vector<std::vector<std::string>> failFiles;
    // Set by the test. A prompt request is only counted, and this value is what the handler gives
    // when asked for the response.
    int32_t answer = 0;
    int prompts = 0;
    void OnStateChange(AssetBundleMgr::AbDlcState s) override { states.push_back(s); }
    void OnDownloadStart(const std::string& m, const std::string&) override { starts.push_back(m); }
    void OnDownloadFailFile(const std::string& m, const std::string&, const std::vector<std::string>& f) override {
        failModules.push_back(m);
        failFiles.push_back(f);
    }
    void OnDownloadComplete(const std::string& m, const std::string&, int64_t) override { completes.push_back(m); }
    void RequestInitiativeView(int32_t, const std::string&, bool) override { ++prompts; }
    int32_t ResponseInitiativeView() override { return answer; }
};

}  // namespace dlc_testing
