#pragma once
// Scratch arrays for a function that may run again inside itself (a hit that
// sets off another): each active call leases its own, and a returned array
// is emptied but keeps its storage for the next call.

#include <cstddef>
#include <memory>
#include <vector>

namespace Core {

template <class T>
class NestedBuffers {
public:
    class Lease {
    public:
        explicit Lease(NestedBuffers& owner) : owner_(owner), buffer_(owner.acquire()) {}
        ~Lease() { owner_.release(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& get() { return buffer_; }

    private:
        NestedBuffers& owner_;
        std::vector<T>& buffer_;
    };

    Lease take() { return Lease(*this); }

private:
    std::vector<T>& acquire() {
        if (depth_ == buffers_.size()) buffers_.push_back(std::make_unique<std::vector<T>>());
        return *buffers_[depth_++];
    }
    // Emptied in order, as a vector going out of scope would be, and still
    // held while its elements go.
    void release() {
        buffers_[depth_ - 1]->clear();
        --depth_;
    }

    std::vector<std::unique_ptr<std::vector<T>>> buffers_;
    size_t depth_ = 0;
};

}  // namespace Core
