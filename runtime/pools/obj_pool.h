#pragma once
// A pool of copies of one engine object (template), named template_1,
// template_2, ... and kept across scene changes. What it needs of the engine
// object comes from ObjPoolTraits<T>, whose default finds these functions by
// argument-dependent lookup beside T:
//     std::shared_ptr<T> PoolInstantiate(const T& original);
//     std::string PoolGetName(const T& object);
//     void PoolSetName(T& object, std::string name);
//     void PoolMarkPersistent(T& object);
//     void PoolDestroyObject(T& object);

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class T>
struct ObjPoolTraits {
    static std::shared_ptr<T> Instantiate(const T& o) { return PoolInstantiate(o); }
    static std::string GetName(const T& o) { return PoolGetName(o); }
    static void SetName(T& o, std::string n) { PoolSetName(o, std::move(n)); }
    static void MarkPersistent(T& o) { PoolMarkPersistent(o); }
    static void DestroyObject(T& o) { PoolDestroyObject(o); }
};

template <class T, class Traits = ObjPoolTraits<T>>
class ObjPool {
public:
    explicit ObjPool(std::shared_ptr<T> original) : original_(std::move(original)) {}

    // The newest free copy, or a new one.
    std::shared_ptr<T> Request() {
        if (!free_.empty()) {
            auto obj = std::move(free_.back());
            free_.pop_back();
            return obj;
        }
        auto copy = Traits::Instantiate(*original_);
        Traits::MarkPersistent(*copy);
        ++_requestCount;
        Traits::SetName(*copy, Traits::GetName(*original_) + "_" + std::to_string(_requestCount));
        return copy;
    }

    void Return(const std::shared_ptr<T>& obj) {
        if (!obj || std::find(free_.begin(), free_.end(), obj) != free_.end()) return;
        free_.push_back(obj);
    }

    // Forgets a free copy (the copy itself is not destroyed).
    void Destroy(const std::shared_ptr<T>& obj) {
        auto it = std::find(free_.begin(), free_.end(), obj);
        if (it != free_.end()) free_.erase(it);
    }

    // Destroys every free copy and starts the names again at _1.
    void Destroy() {
        for (auto& o : free_) Traits::DestroyObject(*o);
        free_.clear();
        _requestCount = 0;
    }

    bool Empty() const { return free_.empty(); }
    int32_t Count() const { return static_cast<int32_t>(free_.size()); }

private:
    std::shared_ptr<T> original_;
    std::vector<std::shared_ptr<T>> free_;
    int32_t _requestCount = 0;
};
