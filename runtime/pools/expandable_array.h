#pragma once
// A slot array of disposable elements that reuses the slots of invalid
// elements and grows by a fixed step (story-world timeline records).

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Global {

class IDetector {
public:
    virtual ~IDetector() = default;
    // The element still holds something; false once disposed.
    virtual bool IsValid() const = 0;
    // Stands for the same thing as `other`.
    virtual bool Equals(const IDetector& other) const = 0;
    virtual void Dispose() = 0;
};

template <class T>
class ExpandableArray {
    static_assert(std::is_base_of_v<IDetector, T>, "elements implement IDetector");

public:
    ExpandableArray() { Init(1); }
    explicit ExpandableArray(int32_t capacity) { Init(capacity); }
    ~ExpandableArray() = default;

    void Init(int32_t capacity) {
        _defaultCapacity = capacity;
        _array.assign(static_cast<size_t>(capacity > 0 ? capacity : 0), nullptr);
        _hasArray = true;
        UsedNum = 0;
    }

    // The element in slot idx, or null out of range.
    std::shared_ptr<T> operator[](int32_t idx) const {
        if (idx < 0 || idx >= Length()) return nullptr;
        return _array[static_cast<size_t>(idx)];
    }
    int32_t Length() const { return _hasArray ? static_cast<int32_t>(_array.size()) : 0; }

    // First slot that is empty or holds an invalid element, or -1.
    int32_t FindValidIdx() const {
        for (int32_t i = 0; i < Length(); ++i) {
            const auto& e = _array[static_cast<size_t>(i)];
            if (!e || !e->IsValid()) return i;
        }
        return -1;
    }

    // Stores the element in the first free slot, growing by the step first
    // when UsedNum has reached the length. It also grows when every slot
    // still holds a valid element (UsedNum may undercount after an element
    // was released twice), so an add is never lost while the step is above 0.
    bool Add(std::shared_ptr<T> element) {
        if (!_hasArray) Init(1);
        if (UsedNum >= Length()) Grow();
        int32_t idx = FindValidIdx();
        if (idx < 0 && _defaultCapacity > 0) {
            Grow();
            idx = FindValidIdx();
        }
        if (idx < 0) return false;
        _array[static_cast<size_t>(idx)] = std::move(element);
        ++UsedNum;
        return true;
    }

    // Disposes the first stored element equal to `element` (valid or not).
    void Release(const std::shared_ptr<T>& element) {
        if (!element || Length() == 0) return;
        for (auto& e : _array) {
            if (e && e->Equals(*element)) {
                e->Dispose();
                --UsedNum;
                return;
            }
        }
    }

    // Disposes the element in slot idx itself (nothing for an empty or invalid slot).
    void ReleaseAt(int32_t idx) {
        if (idx < 0 || idx >= Length()) return;
        auto& e = _array[static_cast<size_t>(idx)];
        if (!e || !e->IsValid()) return;
        e->Dispose();
        --UsedNum;
    }

    bool Contains(const std::shared_ptr<T>& element) const {
        if (!element || Length() == 0) return false;
        for (auto& e : _array)
            if (e && e->IsValid() && e->Equals(*element)) return true;
        return false;
    }

    void Clear() {
        DisposeAll();
        Init(_defaultCapacity);
    }

    void Dispose() {
        DisposeAll();
        _array.clear();
        _hasArray = false;
        _defaultCapacity = 0;
        UsedNum = 0;
    }

    int32_t UsedNum = 0;

private:
    void Grow() {
        if (_defaultCapacity > 0) _array.resize(_array.size() + static_cast<size_t>(_defaultCapacity), nullptr);
    }
    void DisposeAll() {
        for (auto& e : _array)
            if (e) e->Dispose();
    }

    std::vector<std::shared_ptr<T>> _array;
    bool _hasArray = false;
    int32_t _defaultCapacity = 0;
};

}  // namespace Global
