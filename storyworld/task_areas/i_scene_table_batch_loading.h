#pragma once
// A per-world table holder the batch loader fills: Prepare, collect the table
// names into one shared list, the loader loads them, Process reads them back
// by remembered position, then Ready drops what was only needed to load.

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace storyworld {

// Table names going in; the loader leaves each loaded table in the cache.
using BatchTableList = std::vector<std::string>;

// A finished preparation, for steps that complete at once.
inline std::future<void> CompletedTableTask() {
    std::promise<void> p;
    p.set_value();
    return p.get_future();
}

class ISceneTableBatchLoading {
public:
    virtual ~ISceneTableBatchLoading() = default;
    virtual std::future<void> PrepareTable() = 0;
    virtual void CollectTablePaths(BatchTableList& list) = 0;
    virtual void ProcessTable(BatchTableList& list) = 0;
    virtual bool TableReadyAndClearTmp() = 0;
    virtual void Dispose() = 0;
    virtual int32_t CalNativeSize() const = 0;
};

}  // namespace storyworld
