/*
 * Answers the Java unzip helper's calls natively, unpacking archives with minizip on worker
 * threads. A caller creates a job with New, starts it with StarUnzip, polls the counters, flag and
 * error by id, and ends it with Destroy. The registry mutex guards the folder, the id counter and
 * the job map, while each job carries its own mutex for the error text. Progress goes through
 * atomics, so polling does not wait for the extraction.
 */
#include "startup/repair/assets_helper_plugin.h"

#include <minizip/unzip.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "content/streams/zip_extract.h"
#include "engine/android_java.h"
#include "runtime/platform/android_unzip.h"

namespace {

using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaValue;

// Shared between the registry, the worker and any call in progress, so erasing it from the map
// does not free it under a user.
struct Job {
    std::atomic<int> total{0};
    std::atomic<int> done{0};
    std::atomic<bool> complete{false};
    std::mutex mutex;
    std::optional<std::string> error;
    std::thread worker;
    // A thread that is still joinable when destroyed would terminate the process.
    ~Job() {
        if (worker.joinable()) worker.join();
    }
};

struct Plugin {
    std::mutex mutex;
    std::string folder;
    // Ids start at 1 and are not reused, so an old id cannot reach a newer job.
    int next = 1;
    std::map<int, std::shared_ptr<Job>> jobs;
};

Plugin& P() {
    static Plugin p;
    return p;
}

// Returns null for a missing argument, one that is not an int32, or an unknown id. The returned
// pointer keeps the job alive after the lock is released.
std::shared_ptr<Job> Find(const JavaCall& call) {
    if (call.args.empty()) return nullptr;
    const int32_t* id = std::get_if<int32_t>(&call.args[0]);
    if (!id) return nullptr;
    std::lock_guard<std::mutex> lock(P().mutex);
    auto it = P().jobs.find(*id);
    return it == P().jobs.end() ? nullptr : it->second;
}

void Fail(Job& job, const std::string& text) {
    std::lock_guard<std::mutex> lock(job.mutex);
    // The first error wins, so the specific message of an entry is not replaced by the general one
    // that Run adds at the end.
    if (!job.error) job.error = text;
}

void Run(const std::shared_ptr<Job>& job, std::string archive, std::string dest) {
    unzFile zip = unzOpen64(archive.c_str());
    // The total stays 0 and the flag stays false here, so the error text is the only sign of the
    // failure.
    if (!zip) {
        Fail(*job, "cannot open " + archive);
        return;
    }
    const long long count = AssetBundleMgr::detail::CountEntries(zip);
    // A negative count becomes 0.
    job->total = static_cast<int>(std::max(0LL, count));
    AssetBundleMgr::detail::ExtractOptions options;
    options.onFileWritten = [job] { ++job->done; };
    options.onEntryError = [job](const std::string& e) { Fail(*job, e); };
    const bool ok = AssetBundleMgr::detail::ExtractAll(zip, dest, options);
    unzClose(zip);
    // The flag is set only on success. A poller that waits for it must also look at the error, or
    // it would wait forever after a failure.
    if (ok)
        job->complete = true;
    else
        Fail(*job, "unpacking " + archive + " failed");
}

}  // namespace

void AssetsHelperPlugin::Install(std::string archiveFolder) {
    {
        std::lock_guard<std::mutex> lock(P().mutex);
        P().folder = std::move(archiveFolder);
    }
    const std::string cls = Core::AndroidUnzip::kAssetsHelperClass;
    JavaBridge::Script(cls, "New", [](const JavaCall&) -> JavaValue {
        std::lock_guard<std::mutex> lock(P().mutex);
        const int id = P().next++;
        P().jobs[id] = std::make_shared<Job>();
        return int32_t{id};
    });
    JavaBridge::Script(cls, "StarUnzip", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        if (!job || call.args.size() < 3) return {};
        const std::string* name = std::get_if<std::string>(&call.args[1]);
        const std::string* dest = std::get_if<std::string>(&call.args[2]);
        if (!name || !dest) return {};
        std::string folder;
        {
            // Copied under the lock, so the path is built and the thread started without holding
            // it.
            std::lock_guard<std::mutex> lock(P().mutex);
            folder = P().folder;
        }
        // The thread gets its own copies of the job pointer and both paths, as the call's
        // arguments may be gone before it runs.
        job->worker = std::thread(Run, job, folder + "/" + *name, *dest);
        return {};
    });
    JavaBridge::Script(cls, "GetUnZipTotalFileCount", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        return int32_t{job ? job->total.load() : 0};
    });
    JavaBridge::Script(cls, "GetUnZipCompleteFileCount", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        return int32_t{job ? job->done.load() : 0};
    });
    JavaBridge::Script(cls, "GetUnZipCompleteFlag", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        return job && job->complete.load();
    });
    JavaBridge::Script(cls, "GetUnzipExceptionInfo", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        if (!job) return {};
        std::lock_guard<std::mutex> lock(job->mutex);
        // An empty value means that no error has been recorded so far.
        if (!job->error) return {};
        return *job->error;
    });
    JavaBridge::Script(cls, "Destroy", [](const JavaCall& call) -> JavaValue {
        auto job = Find(call);
        // Waits for the extraction to finish; it does not cancel it. The registry lock is not held
        // meanwhile, so other jobs can still be polled.
        if (job && job->worker.joinable()) job->worker.join();
        if (!call.args.empty())
            if (const int32_t* id = std::get_if<int32_t>(&call.args[0])) {
                std::lock_guard<std::mutex> lock(P().mutex);
                P().jobs.erase(*id);
            }
        return {};
    });
}

void AssetsHelperPlugin::Uninstall() {
    std::map<int, std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lock(P().mutex);
        // Emptying the map under the lock and joining outside it keeps a long extraction from
        // blocking other calls. From here on the old ids find no job.
        jobs.swap(P().jobs);
    }
    for (auto& [id, job] : jobs)
        if (job->worker.joinable()) job->worker.join();
}
