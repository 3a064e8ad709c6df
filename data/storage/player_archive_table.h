#pragma once
// One player archive in memory: objects by position, each with five typed
// native arrays (bytes, flags, 32-bit and 64-bit integers, floats). Callers
// give positions their meaning. The table is bound to its file path; it loads
// from the file (or, in transaction mode, from the scripts' content handler),
// saves in the archive.fbs layout and, in transaction mode, never writes.
//
// Positions and in-object keys are capped by MaxPosition: beyond it writers
// refuse with an error naming the position. Stored content is verified whole
// before it is read, and a failed load leaves the table as it was; a table
// whose stored archive failed to load refuses to save, so the stored file and
// its ".bak" stay as they are.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/native/native_containers.h"

namespace storage {

using NativeUtility::UnsafeList;

struct PlayerArchiveObject {
    UnsafeList<uint8_t> _s{engine::Allocator::Persistent};
    UnsafeList<bool> _b{engine::Allocator::Persistent};
    UnsafeList<int32_t> _n{engine::Allocator::Persistent};
    UnsafeList<int64_t> _i{engine::Allocator::Persistent};
    UnsafeList<float> _f{engine::Allocator::Persistent};

    // The array kept for T, or null for any other element type.
    template <class T>
    UnsafeList<T>* ArrayOf() {
        if constexpr (std::is_same_v<T, uint8_t>) return &_s;
        else if constexpr (std::is_same_v<T, bool>) return &_b;
        else if constexpr (std::is_same_v<T, int32_t>) return &_n;
        else if constexpr (std::is_same_v<T, int64_t>) return &_i;
        else if constexpr (std::is_same_v<T, float>) return &_f;
        else return nullptr;
    }
    template <class T>
    const UnsafeList<T>* ArrayOf() const {
        return const_cast<PlayerArchiveObject*>(this)->ArrayOf<T>();
    }

    // Whole arrays. A null pointer or a length of 0 or less empties the array.
    template <class T>
    void SetPtr(const T* ptr, int32_t length) {
        auto* a = ArrayOf<T>();
        if (!a) return;
        a->Clear();
        if (ptr != nullptr && length > 0) a->AddRange(ptr, length);
    }
    template <class T>
    int32_t GetPtr(const T*& ptr) const {
        auto* a = ArrayOf<T>();
        ptr = a ? a->Ptr : nullptr;
        return a ? a->Length() : 0;
    }
    template <class T>
    void SetArray(const std::vector<T>& values) {
        if constexpr (std::is_same_v<T, bool>) {
            auto* a = ArrayOf<bool>();
            a->Clear();
            for (bool v : values) a->Add(v);
        } else {
            SetPtr<T>(values.data(), static_cast<int32_t>(values.size()));
        }
    }
    template <class T>
    std::vector<T> GetArray() const {
        auto* a = ArrayOf<T>();
        if (!a || a->Length() == 0) return {};
        return std::vector<T>(a->Ptr, a->Ptr + a->Length());
    }

    void SetBytePtr(const uint8_t* p, int32_t n) { SetPtr(p, n); }
    void SetBoolPtr(const bool* p, int32_t n) { SetPtr(p, n); }
    void SetIntPtr(const int32_t* p, int32_t n) { SetPtr(p, n); }
    void SetLongPtr(const int64_t* p, int32_t n) { SetPtr(p, n); }
    void SetFloatPtr(const float* p, int32_t n) { SetPtr(p, n); }
    int32_t GetBytePtr(const uint8_t*& p) const { return GetPtr(p); }
    int32_t GetBoolPtr(const bool*& p) const { return GetPtr(p); }
    int32_t GetIntPtr(const int32_t*& p) const { return GetPtr(p); }
    int32_t GetLongPtr(const int64_t*& p) const { return GetPtr(p); }
    int32_t GetFloatPtr(const float*& p) const { return GetPtr(p); }

    void SetString(const std::string& text) { SetPtr(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size())); }
    std::string GetString() const { return _s.Length() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(_s.Ptr), _s.Length()); }

    template <class T>
    bool HasKey(int32_t key) const {
        auto* a = ArrayOf<T>();
        return a && key >= 0 && key < a->Length();
    }
    template <class T>
    bool Contains(const T& t) const {
        auto* a = ArrayOf<T>();
        if (!a) return false;
        for (int32_t i = 0; i < a->Length(); ++i)
            if (Equal((*a)[i], t)) return true;
        return false;
    }
    template <class T>
    void Add(const T& t) {
        if (auto* a = ArrayOf<T>()) a->Add(t);
    }
    template <class T>
    void AddRange(const T* ptr, int32_t count) {
        if (auto* a = ArrayOf<T>(); a && ptr) a->AddRange(ptr, count);
    }
    // Past the end, zeros fill up to key; the caller checks the cap.
    template <class T>
    void Set(int32_t key, const T& value) {
        auto* a = ArrayOf<T>();
        if (!a || key < 0) return;
        if (key >= a->Length()) a->Resize(key + 1, true);
        (*a)[key] = value;
    }
    // The last element takes the removed one's place.
    template <class T>
    void RemoveAt(int32_t key) {
        auto* a = ArrayOf<T>();
        if (!a || key < 0 || key >= a->Length()) return;
        a->RemoveAtSwapBack(key);
    }
    template <class T>
    void Remove(const T& t) {
        auto* a = ArrayOf<T>();
        if (!a) return;
        for (int32_t i = 0; i < a->Length(); ++i)
            if (Equal((*a)[i], t)) {
                a->RemoveAtSwapBack(i);
                return;
            }
    }

    void Clear() {
        _s.Clear();
        _b.Clear();
        _n.Clear();
        _i.Clear();
        _f.Clear();
    }
    void ClearString() { _s.Clear(); }
    void Dispose() {
        _s.Dispose();
        _b.Dispose();
        _n.Dispose();
        _i.Dispose();
        _f.Dispose();
    }

private:
    template <class T>
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b)) return true;
        }
        return a == b;
    }
};

class PlayerArchiveTable {
public:
    using Bytes = std::vector<uint8_t>;

    // Highest object position and in-object key accepted from callers; large
    // enough for the content ids in use.
    static inline std::atomic<int32_t> MaxPosition{1 << 20};

    explicit PlayerArchiveTable(bool isTransaction);
    virtual ~PlayerArchiveTable();
    PlayerArchiveTable(const PlayerArchiveTable&) = delete;
    PlayerArchiveTable& operator=(const PlayerArchiveTable&) = delete;

    virtual std::string ToString() const;
    virtual void Dispose();

    bool Initialize(const std::string& path);
    bool TryLoadArchive();
    bool TryUpdateArchive(const Bytes* bytes);
    bool TryUpdateArchive(const Bytes& bytes) { return TryUpdateArchive(&bytes); }
    Bytes SerializeArchive() const;
    void SaveArchive();

    int32_t Count() const { return _obj.Length(); }
    const std::string& Key() const { return _path; }
    const std::string& GetPath() const { return _path; }
    bool IsTransaction() const { return isTransaction; }
    bool IsDisposed() const { return isDisposed_; }
    void IsDisposed(bool value) { isDisposed_ = value; }
    const std::optional<Bytes>& GetData() const { return _bytes; }
    // Whether the stored archive failed to load, which blocks saving.
    bool LoadFailed() const { return loadFailed_; }

    bool Contains(int32_t index) const { return index >= 0 && index < Count(); }
    // Null for a refused position.
    PlayerArchiveObject* GetObjectPtr(int32_t index);
    void SetObject(int32_t index, PlayerArchiveObject object);
    PlayerArchiveObject GetObject(int32_t index);
    void Clear();
    void ClearString(int32_t index);

    template <class T>
    void SetPtr(int32_t index, const T* ptr, int32_t length) {
        if (auto* o = GetObjectPtr(index)) o->SetPtr(ptr, length);
    }
    template <class T>
    int32_t GetPtr(int32_t index, const T*& ptr) {
        ptr = nullptr;
        if (index < 0) return 0;
        PlayerArchiveObject* o = GetObjectPtr(index);
        return o ? o->GetPtr(ptr) : 0;
    }
    template <class T>
    void SetArray(int32_t index, const std::vector<T>* values) {
        if (values == nullptr) throw std::invalid_argument("PlayerArchiveTable: the array is absent");
        if (auto* o = GetObjectPtr(index)) o->SetArray(*values);
    }
    template <class T>
    std::vector<T> GetArray(int32_t index) {
        if (index < 0) return {};
        PlayerArchiveObject* o = GetObjectPtr(index);
        return o ? o->GetArray<T>() : std::vector<T>{};
    }

    void SetBytePtr(int32_t i, const uint8_t* p, int32_t n) { SetPtr(i, p, n); }
    void SetBoolPtr(int32_t i, const bool* p, int32_t n) { SetPtr(i, p, n); }
    void SetIntPtr(int32_t i, const int32_t* p, int32_t n) { SetPtr(i, p, n); }
    void SetLongPtr(int32_t i, const int64_t* p, int32_t n) { SetPtr(i, p, n); }
    void SetFloatPtr(int32_t i, const float* p, int32_t n) { SetPtr(i, p, n); }
    int32_t GetBytePtr(int32_t i, const uint8_t*& p) { return GetPtr(i, p); }
    int32_t GetBoolPtr(int32_t i, const bool*& p) { return GetPtr(i, p); }
    int32_t GetIntPtr(int32_t i, const int32_t*& p) { return GetPtr(i, p); }
    int32_t GetLongPtr(int32_t i, const int64_t*& p) { return GetPtr(i, p); }
    int32_t GetFloatPtr(int32_t i, const float*& p) { return GetPtr(i, p); }
    void SetByte(int32_t i, const std::vector<uint8_t>* v) { SetArray(i, v); }
    void SetBool(int32_t i, const std::vector<bool>* v) { SetArray(i, v); }
    void SetInt(int32_t i, const std::vector<int32_t>* v) { SetArray(i, v); }
    void SetLong(int32_t i, const std::vector<int64_t>* v) { SetArray(i, v); }
    void SetFloat(int32_t i, const std::vector<float>* v) { SetArray(i, v); }
    std::vector<uint8_t> GetByte(int32_t i) { return GetArray<uint8_t>(i); }
    std::vector<bool> GetBool(int32_t i) { return GetArray<bool>(i); }
    std::vector<int32_t> GetInt(int32_t i) { return GetArray<int32_t>(i); }
    std::vector<int64_t> GetLong(int32_t i) { return GetArray<int64_t>(i); }
    std::vector<float> GetFloat(int32_t i) { return GetArray<float>(i); }
    void SetString(int32_t i, const std::string& text) {
        if (auto* o = GetObjectPtr(i)) o->SetString(text);
    }
    std::string GetString(int32_t i) {
        if (i < 0) return {};
        PlayerArchiveObject* o = GetObjectPtr(i);
        return o ? o->GetString() : std::string();
    }

    template <class T>
    void Add(int32_t index, const T& t) {
        if (auto* o = GetObjectPtr(index)) o->Add(t);
    }
    template <class T>
    void AddRange(int32_t index, const T* ptr, int32_t count) {
        if (auto* o = GetObjectPtr(index)) o->AddRange(ptr, count);
    }
    template <class T>
    void Set(int32_t index, int32_t key, const T& value) {
        if (key < 0) return;
        if (key > MaxPosition.load()) {
            RefusePosition("Set", key);
            return;
        }
        if (auto* o = GetObjectPtr(index)) o->Set(key, value);
    }
    template <class T>
    bool Contains(int32_t index, const T& t) const {
        return Contains(index) && _obj[index].Contains(t);
    }
    template <class T>
    bool HasKey(int32_t index, int32_t key) const {
        return Contains(index) && _obj[index].HasKey<T>(key);
    }
    template <class T>
    void Remove(int32_t index, const T& t) {
        if (Contains(index)) _obj[index].Remove(t);
    }
    template <class T>
    void RemoveAt(int32_t index, int32_t key) {
        if (Contains(index)) _obj[index].RemoveAt<T>(key);
    }

private:
    static void RefusePosition(const char* op, int64_t position);
    // False when the position is refused; grows the table up to it.
    bool EnsureIndex(int32_t index, const char* op);
    void FreeObjects();
    // One native block for the lists of a load that had no room for them.
    uint8_t* TakeSlab(int64_t bytes);

    UnsafeList<PlayerArchiveObject> _obj{engine::Allocator::Persistent};
    // The blocks loaded lists borrow from (see UnsafeList::Borrow); they live
    // until the table frees its objects, since handed-out copies may point in.
    std::vector<uint8_t*> _slabs;
    std::string _path;
    std::optional<Bytes> _bytes;
    bool isTransaction;
    bool isDisposed_ = false;
    bool loadFailed_ = false;
};

}  // namespace storage
