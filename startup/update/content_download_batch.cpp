/*
 * Fetches a list of files, a few at a time, and gives one result for the whole list. Entries are
 * added first, then Send starts the first transfers; OnFinished records or requeues each ended
 * file and starts the next, until nothing runs or waits. One index ties together a file's entry,
 * request, try count and running downloader. Tick frees ended downloaders and measures the rate.
 * The size query fills such a batch with the files still missing.
 */
#include "startup/update/content_download_batch.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include "content/modules/dlc_versions.h"
#include "runtime/core/frame_clock.h"
#include "startup/update/http_downloader.h"
#include "startup/update/update_manager.h"

namespace AssetBundleMgr {

namespace {
struct Addresses {
    std::vector<std::string> list;
    size_t index = 0;
};
Addresses& A() {
    static Addresses a;
    return a;
}
}  // namespace

void ContentDownloadBatch::SetBaseAddresses(std::vector<std::string> addresses) {
    A().list = std::move(addresses);
    A().index = 0;
}

std::string ContentDownloadBatch::CurrentBaseAddress() {
    if (A().list.empty()) return UpdateManager::GetInstance().GetResAddress();
    return A().list[A().index % A().list.size()];
}

void ContentDownloadBatch::SwitchBaseAddress() {
    if (A().list.empty()) return;
    A().index = (A().index + 1) % A().list.size();
}

std::string ContentDownloadBatch::DownloadUrl(const std::string& fileName) {
    std::string base = CurrentBaseAddress();
    if (!base.empty() && base.back() != '/') base += '/';
    return base + fileName;
}

std::string ContentDownloadBatch::DownloadPath(const std::string& fileName) {
    return DlcVersions::Instance().DownloadPath(fileName);
}

ContentDownloadBatch::ContentDownloadBatch() = default;

// With the flag cleared first, a callback that still arrives returns without touching the
// destroyed batch.
ContentDownloadBatch::~ContentDownloadBatch() {
    *alive_ = false;
    for (auto& [i, d] : running_) d->Dispose();
}

void ContentDownloadBatch::Add(Entry e) {
    total_ += uint64_t(std::max<int64_t>(e.size, 0));
    entries_[e.url] = e;
    requests_.push_back({e.url, PackageResult::Default});
    tries_.push_back(0);
    // order_.size() is the index the entry is about to get, so this must come before the push; e
    // is moved from last.
    waiting_.push_back(order_.size());
    order_.push_back(std::move(e));
}

void ContentDownloadBatch::Send() {
    sent_ = true;
    std::error_code ec;
    for (const auto& e : order_)
        std::filesystem::create_directories(std::filesystem::path(e.savePath).parent_path(), ec);
    // With no requests, all_of in Finish is true, so an empty batch ends as Success at once.
    if (order_.empty()) {
        Finish();
        return;
    }
    StartNext();
}

void ContentDownloadBatch::StartNext() {
    while (!done_ && running_.size() < size_t(kMaxConcurrent) && !waiting_.empty()) {
        const size_t i = waiting_.front();
        waiting_.erase(waiting_.begin());
        const Entry& e = order_[i];
        ++tries_[i];
        auto d = std::make_unique<HttpDownloader>(e.url, e.hash, e.savePath, e.size);
        d->SetExpectedMd5(e.hash);
        HttpDownloader* raw = d.get();
        // The downloader has to be in running_ before it starts, because OnFinished ignores an
        // index it cannot find there.
        running_[i] = std::move(d);
        std::weak_ptr<bool> alive = alive_;
        raw->StartLoad([this, alive, i](const std::string& error, int) {
            if (alive.lock() && *alive.lock()) OnFinished(i, error);
        });
    }
}

void ContentDownloadBatch::OnFinished(size_t i, const std::string& error) {
    auto it = running_.find(i);
    if (it == running_.end()) return;
    // The downloader may not be destroyed inside its own callback.
    spent_.push_back(std::move(it->second));
    running_.erase(it);
    if (error.empty()) {
        requests_[i].result = PackageResult::Success;
        finishedBytes_ += uint64_t(std::max<int64_t>(order_[i].size, 0));
    } else if (tries_[i] <= kExtraTries) {
        // tries_ counts started transfers: with kExtraTries = 2, the first and second failure put
        // the file at the back of the queue and the third marks it Failed.
        waiting_.push_back(i);
    } else {
        requests_[i].result = PackageResult::Failed;
        if (firstError_.empty()) firstError_ = error;
    }
    StartNext();
    if (running_.empty() && waiting_.empty()) Finish();
}

void ContentDownloadBatch::Finish() {
    if (done_) return;
    done_ = true;
    const bool ok = std::all_of(requests_.begin(), requests_.end(),
                                [](const FileRequest& r) { return r.result == PackageResult::Success; });
    if (result_ != PackageResult::Cancelled) result_ = ok ? PackageResult::Success : PackageResult::Failed;
    // The error shows only once the batch is over, so a watcher never ends a
    // batch whose other files are still being fetched.
    if (!ok && error_.empty()) error_ = firstError_;
}

// The sum can go down, since a failed transfer takes its partial bytes out of it. The cap keeps it
// from passing the total.
uint64_t ContentDownloadBatch::downloadedBytes() const {
    uint64_t n = finishedBytes_;
    for (const auto& [i, d] : running_) n += uint64_t(std::max<int64_t>(d->downloadedBytes(), 0));
    return std::min(n, total_);
}

void ContentDownloadBatch::Tick() {
    spent_.clear();
    const double now = Global::FrameClock::Current().realtimeSinceStartup();
    const uint64_t bytes = downloadedBytes();
    // lastTime_ is -1 before the first tick, which therefore only sets the starting point. Later,
    // 3000 new bytes in 0.5 s give 6000 bytes per second, and a drop in the count gives 0.
    if (lastTime_ >= 0 && now > lastTime_)
        bandwidth_ = uint64_t(double(bytes >= lastBytes_ ? bytes - lastBytes_ : 0) / (now - lastTime_));
    lastTime_ = now;
    lastBytes_ = bytes;
}

// Files that already ended keep their Success or Failed; the running and waiting ones become
// Cancelled. On a batch that is done this does nothing.
void ContentDownloadBatch::Cancel() {
    if (done_) return;
    for (auto& [i, d] : running_) {
        d->Dispose();
        requests_[i].result = PackageResult::Cancelled;
    }
    running_.clear();
    for (size_t i : waiting_) requests_[i].result = PackageResult::Cancelled;
    waiting_.clear();
    result_ = PackageResult::Cancelled;
    if (error_.empty()) error_ = "cancelled";
    done_ = true;
}

void ContentDownloadBatch::Clear() {
    Cancel();
    order_.clear();
    waiting_.clear();
}

ModuleSizeQuery::ModuleSizeQuery(std::vector<std::string> modules) {
    const auto& v = DlcVersions::Instance();
    // Without manifests the missing size cannot be known, so the query fails instead of giving a
    // successful 0, which the download loop takes as nothing left to fetch.
    if (v.manifests().empty()) {
        result_ = PackageResult::Failed;
        return;
    }
    std::unordered_set<const DlcBundle*> seen;
    for (const auto& name : modules)
        for (const auto& [m, pack] : v.AssetPacksOf(name))
            for (int b : m->BundlesOf(*pack)) {
                const DlcBundle& bundle = m->bundles[size_t(b)];
                // A bundle reached through several packs or modules is counted once; the set
                // compares addresses of the bundles inside their manifests.
                if (!seen.insert(&bundle).second || v.IsDownloaded(bundle, true)) continue;
                missing_.push_back({ContentDownloadBatch::DownloadUrl(bundle.md5),
                                    ContentDownloadBatch::DownloadPath(bundle.md5), bundle.md5, bundle.size});
                total_ += uint64_t(bundle.size);
            }
    result_ = PackageResult::Success;
}

std::unique_ptr<ContentDownloadBatch> ModuleSizeQuery::CreateDownloader() const {
    auto batch = std::make_unique<ContentDownloadBatch>();
    for (const auto& e : missing_) batch->Add(e);
    batch->Send();
    return batch;
}

}  // namespace AssetBundleMgr
