#pragma once
// The first step of a patch update, when a content check was asked for
// (stored "RESOURCE_CHECKSUM_KEY" = 1): hashes every bundle file of the local
// bundle folder on 8 pool tasks, compares each with the MD5 its name ends
// with ("name_<md5>.ext"), deletes the files that differ and marks their rows
// for download again.
//
// A zero-byte file passes only when its expected MD5 is that of no bytes; a
// file that vanished or cannot be read fails, so the check always finishes.

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/runtime/bundle_infos.h"
#include "runtime/core/task.h"
#include "startup/flow/hot_update_flow.h"

class ResourceCheckSum : public HotUpdateFlow {
public:
    using BundleInfo = AssetBundleMgr::BundleInfo;
    static constexpr int kTaskNum = 8;
    static constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
    static HotUpdateAttribute Attribute() { return {UpdateFlow::ResourceCheckSum, 2}; }

    // One check over the pool: each task writes only the slots of its own
    // slice; the result is read once every task has ended.
    class Md5Check {
    public:
        bool Done() const;
        void Wait() const;
        // The failed records, in input order.
        std::vector<BundleInfo> Failed() const;
        // Files checked by each task.
        const std::vector<int>& counts() const { return slots_->nums; }

    private:
        friend class ResourceCheckSum;
        // Shared with the tasks, so a check dropped early stays valid until they end.
        struct Slots {
            std::vector<BundleInfo> infos;
            std::vector<BundleInfo> ret;
            std::vector<int> nums;
        };
        std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
        std::vector<Framework::Tasks::Task<void>> tasks_;
    };

    static std::vector<BundleInfo> GetBundleInfosInDirectory(const std::string& directory);
    void GetBundleInfos(std::vector<BundleInfo>& out) const;
    // taskNum contiguous slices [begin, end): the first n % taskNum hold one more.
    static std::vector<std::pair<size_t, size_t>> Slices(size_t n, int taskNum);
    static std::shared_ptr<Md5Check> CheckMd5NewMul(std::vector<BundleInfo> bundleInfos, int taskNum);
    // Checks one file into ret[n]: an empty record when it passed.
    static void CheckMd5New(const BundleInfo& info, const std::string& path, size_t n, std::vector<BundleInfo>& ret);

    template <class T, class Pred>
    static std::vector<T> Remove(std::vector<T> array, Pred predicate) {
        size_t kept = 0;
        for (size_t i = 0; i < array.size(); ++i)
            if (!predicate(array[i])) {
                if (kept != i) array[kept] = std::move(array[i]);
                ++kept;
            }
        array.resize(kept);
        return array;
    }

    Framework::Tasks::Routine StartResourceCheckSum();
    // The whole check of a folder; the failed records come back through failed.
    Framework::Tasks::Routine CheckSumFilesMul(std::string directory, std::vector<BundleInfo> bundleInfos, int taskNum,
                                               bool checkFailedDelete);
    bool isDone() const { return m_isDone; }

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    bool m_isDone = false;
};
