#pragma once
// An optional record held by a shared pointer, copied by value: a copy of the
// document gets its own record, while a script given the pointer writes the
// record in force and never holds a freed one when the document is replaced.

#include <memory>
#include <optional>
#include <utility>

template <class T>
class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(const SharedRecord& o) : p_(o.p_ ? std::make_shared<T>(*o.p_) : nullptr) {}
    SharedRecord(SharedRecord&&) noexcept = default;
    SharedRecord(const std::optional<T>& v) : p_(v ? std::make_shared<T>(*v) : nullptr) {}
    SharedRecord(const T& v) : p_(std::make_shared<T>(v)) {}
    SharedRecord& operator=(const SharedRecord& o) {
        if (this != &o) p_ = o.p_ ? std::make_shared<T>(*o.p_) : nullptr;
        return *this;
    }
    SharedRecord& operator=(SharedRecord&&) noexcept = default;
    SharedRecord& operator=(const std::optional<T>& v) { return *this = SharedRecord(v); }
    SharedRecord& operator=(const T& v) { return *this = SharedRecord(v); }

    explicit operator bool() const { return p_ != nullptr; }
    bool has_value() const { return p_ != nullptr; }
    T& operator*() const { return *p_; }
    T* operator->() const { return p_.get(); }
    T& emplace() {
        p_ = std::make_shared<T>();
        return *p_;
    }
    operator std::optional<T>() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }
    // The record itself, for a script that reads and writes it in place.
    const std::shared_ptr<T>& shared() const { return p_; }

private:
    std::shared_ptr<T> p_;
};
