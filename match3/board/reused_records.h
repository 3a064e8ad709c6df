#pragma once
// Records handed to the view that are filled again once the view has let go
// of them, so that a move reuses the storage of the last ones.

#include <cstddef>
#include <memory>
#include <vector>

namespace Core {

template <class T, std::size_t Kept = 4>
class ReusedRecords {
public:
    // A record nobody else holds, or a new one. Reuse only with the view on
    // this thread: a count of one read here would not order the view
    // thread's last reads before the rewrite.
    std::shared_ptr<T> take(bool viewOnThisThread) {
        if (!viewOnThisThread) return std::make_shared<T>();
        for (const auto& record : kept_)
            if (record.use_count() == 1) return record;
        auto record = std::make_shared<T>();
        if (kept_.size() < Kept) kept_.push_back(record);
        return record;
    }

private:
    std::vector<std::shared_ptr<T>> kept_;
};

}  // namespace Core
