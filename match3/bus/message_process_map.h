#pragma once
// Handlers by record type, owned by the map; a type without a handler finds none.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/bus/record_type.h"

namespace Core {

template <class P>
class MessageProcessMap {
public:
    template <class T>
    void Add(std::unique_ptr<P> process) {
        Add(RecordType::Of<T>(), std::move(process));
    }
    // Replaces the type's handler.
    void Add(RecordType type, std::unique_ptr<P> process) {
        if (!type.valid()) return;
        if (type.id() >= byType_.size()) byType_.resize(type.id() + 1);
        if (!byType_[type.id()] && process) ++count_;
        if (byType_[type.id()] && !process) --count_;
        byType_[type.id()] = std::move(process);
    }
    P* Find(RecordType type) const { return type.id() < byType_.size() ? byType_[type.id()].get() : nullptr; }
    template <class T>
    P* Find() const {
        return Find(RecordType::Of<T>());
    }
    int32_t Count() const { return count_; }
    void Clear() {
        byType_.clear();
        count_ = 0;
    }

private:
    std::vector<std::unique_ptr<P>> byType_;
    int32_t count_ = 0;
};

}  // namespace Core
