#pragma once
// A list of free objects (newest handed out first) plus the list of handed-out
// ones (audio clips and players, main thread). A second return is ignored.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

template <class T>
class GeneralPool {
public:
    using Creator = std::function<std::shared_ptr<T>()>;
    GeneralPool() : _mCreator([] { return std::make_shared<T>(); }) {}
    explicit GeneralPool(Creator creator) : _mCreator(std::move(creator)) {}

    std::shared_ptr<T> Request() {
        std::shared_ptr<T> obj;
        if (!free_.empty()) {
            obj = std::move(free_.back());
            free_.pop_back();
        } else {
            obj = _mCreator();
        }
        ActiveList.push_back(obj);
        return obj;
    }

    void Return(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        auto a = std::find(ActiveList.begin(), ActiveList.end(), obj);
        if (a != ActiveList.end()) ActiveList.erase(a);
        if (std::find(free_.begin(), free_.end(), obj) != free_.end()) return;
        free_.push_back(obj);
    }

    // Forgets every object, free or handed out.
    void Destroy() {
        ActiveList.clear();
        free_.clear();
    }

    bool FreeListEmpty() const { return free_.empty(); }
    int32_t ActiveCount() const { return static_cast<int32_t>(ActiveList.size()); }
    int32_t Count() const { return static_cast<int32_t>(free_.size()); }

    // Objects handed out and not yet returned.
    std::list<std::shared_ptr<T>> ActiveList;

private:
    Creator _mCreator;
    std::vector<std::shared_ptr<T>> free_;
};
