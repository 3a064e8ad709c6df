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
        // Inline for the usual case: the record after the last one handed out
        // is free again. Else the full search, which checks it first.
        const std::size_t at = next_;
        if (viewOnThisThread && at < kept_.size() && kept_[at].use_count() == 1) return handOut(at);
        return search(viewOnThisThread);
    }

private:
    [[gnu::noinline]] std::shared_ptr<T> search(bool viewOnThisThread) {
        if (!viewOnThisThread) return std::make_shared<T>();
        // The view lets go of records in the order it got them, so the search
        // starts after the last one handed out: the oldest comes first. Two
        // straight runs (to the end, then from the front) instead of one
        // wrapping index: a board being built checks every held record.
        const std::size_t n = kept_.size();
        // While the store grows, the oldest one (checked in take) still held
        // means the later ones are too: a new record, without the scan.
        if (n < Kept) return keepNew();
        const std::shared_ptr<T>* const kept = kept_.data();
        for (std::size_t at = next_; at < n; ++at)
            if (kept[at].use_count() == 1) return handOut(at);
        for (std::size_t at = 0; at < next_; ++at)
            if (kept[at].use_count() == 1) return handOut(at);
        return std::make_shared<T>();
    }

    std::shared_ptr<T> keepNew() {
        auto record = std::make_shared<T>();
        kept_.push_back(record);
        next_ = 0;
        return record;
    }

    std::shared_ptr<T> handOut(std::size_t at) {
        next_ = at + 1 == kept_.size() ? 0 : at + 1;
        return kept_[at];
    }

    std::vector<std::shared_ptr<T>> kept_;
    std::size_t next_ = 0;
};

}  // namespace Core
