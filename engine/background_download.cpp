/*
 * Works out which package files still have to be fetched, then checks each one after it has been
 * written. The MD5 links both halves: it names the saved file, ends the URL and is compared with
 * the file's contents.
 */
#include "engine/background_download.h"

#include <filesystem>
#include <unordered_set>

#include "engine/asset_package.h"
#include "engine/file_reader.h"

namespace engine {

std::vector<DownloadContent> GetDownloadContents(const std::vector<std::string>& modules, const std::string& baseUrl) {
    std::vector<DownloadContent> out;
    std::unordered_set<std::string> seen;
    const std::string folder = AssetPackage::downloadFolder();
    auto add = [&](const PackageFile& f) {
        // Recording the MD5 first means a dependency shared by several modules is looked up on
        // disk only once.
        if (!seen.insert(f.md5).second || AssetPackage::IsDownloadedFile(f)) return;
        // A negative size becomes 0, which makes OnDownloadFinished skip the size comparison and
        // rely on the MD5.
        out.push_back({f.md5, folder + "/" + f.md5, static_cast<uint64_t>(f.size < 0 ? 0 : f.size), baseUrl + f.md5});
    };
    for (const auto& m : modules) {
        if (auto raw = AssetPackage::RawFile(m)) {
            add(*raw);
            continue;
        }
        std::string bundle = AssetPackage::Bundle(m) ? m : AssetPackage::BundleOf(m);
        if (bundle.empty()) continue;
        for (const auto& b : AssetPackage::BundleWithDependencies(bundle))
            if (auto f = AssetPackage::Bundle(b)) add(*f);
    }
    return out;
}

void BackgroundDownloadRequest::OnDownloadFinished() {
    if (done_) return;
    std::string bytes;
    std::string why;
    if (!FileReader::ReadAll(content_.savePath, bytes))
        why = "the file is missing";
    else if (content_.size > 0 && bytes.size() != content_.size)
        why = "size " + std::to_string(bytes.size()) + " is not " + std::to_string(content_.size);
    else if (AssetPackage::Md5Hex(bytes) != content_.hash)
        why = "MD5 does not match";
    if (why.empty()) {
        error_.clear();
        done_ = true;
        return;
    }
    error_ = why;
    std::error_code ec;
    // The error_code overload does not throw, so a file that was never written passes through here
    // too.
    std::filesystem::remove(content_.savePath, ec);
    if (++failures_ < kMaxFailures) {
        if (reDownload) reDownload(*this);
        return;
    }
    // Set before onError runs, so the callback sees a finished request; error_ stays filled, which
    // keeps succeeded() false.
    done_ = true;
    if (onError) onError(*this);
}

}  // namespace engine
