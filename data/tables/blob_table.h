#pragma once
// One loaded configuration table: its FlatBuffers bytes in native memory
// behind a read buffer, the generated root accessor bound to them, the name it
// is cached under, a reference count and the callback that tells the cache
// when the last reference has gone. It is also a file-load request, so a
// holder can be filled by an asynchronous file read, and it can wrap the block
// of a native binary asset. Table bytes come from downloaded content: they are
// checked with the FlatBuffers verifier before a root is bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <flatbuffers/flatbuffers.h>

#include "data/native/async_load_operation.h"
#include "data/native/async_load_request_base.h"
#include "data/tables/byte_native_read_buffer.h"
#include "data/tables/flat_buffer_verifier.h"
#include "data/tables/native_binary_asset.h"

namespace config {

// Table bytes that are not a table of the holder's type.
class TableBindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readable form of a C++ type name.
std::string DemangledTypeName(const char* mangled);

class BlobTableBase : public NativeUtility::AsyncLoadRequestBase {
public:
    using DisableCallback = std::function<void(const std::string& tableName)>;

    BlobTableBase() = default;
    BlobTableBase(const BlobTableBase&) = delete;
    BlobTableBase& operator=(const BlobTableBase&) = delete;
    ~BlobTableBase() override;

    // Copies the bytes into native memory (alignment 8) and binds the root;
    // RefCount becomes 1. Throws std::out_of_range for fewer than 4 bytes and
    // TableBindError for bytes the verifier rejects; either way the native copy
    // is freed again and the holder is not valid.
    void Init(std::span<const uint8_t> data, const std::string& tableName, DisableCallback onDisable, engine::Allocator allocator);
    // Records a file load to be requested from a file loader.
    BlobTableBase& Init(const std::string& path, int32_t size);
    // As above with the file's length (std::filesystem::filesystem_error when missing).
    BlobTableBase& Init(const std::string& path);
    // Wraps a loaded native binary asset; false (and the handle given back)
    // when its bytes are not a table of this type. Keeps name, callback and count.
    bool Init(NativeBinaryAssetHandle handle);

    void OnFinish(NativeUtility::AsyncLoadOperation& operation) override;
    // Gives one reference back; the last frees the table and calls the release
    // callback once with the table name. Never frees twice.
    void Dispose() override;

    bool isVaild() const { return mValid; }
    int32_t size() const override { return mSize; }
    int32_t Size() const override { return mSize; }
    const std::string& path() const override { return mPath; }
    void OnLoadFinish(std::function<void()> callback) { mOnLoadFinish = std::move(callback); }
    void ActiveByteBuilder();
    int32_t CalNativeSize() const { return mBuffer ? mBuffer->Length() : 0; }
    ByteNativeReadBuffer* buffer() const { return mBuffer.get(); }
    const std::string& tableName() const { return _tableName; }
    // Forgets the release callback (its owner is going away).
    void DetachReleaseCallback() { _onDisable = nullptr; }

    virtual std::string TypeName() const = 0;

    // Names the first bad field of bytes the verifier refused (the table
    // layer installs it over its schemas); empty when it cannot say.
    using FaultExplainer = std::function<std::string(const std::type_info& root, std::span<const uint8_t> bytes)>;
    static void SetFaultExplainer(FaultExplainer explainer);

    int32_t RefCount = 0;

protected:
    // Verifies the bytes as a table of the holder's type and binds the root.
    virtual bool BindRoot(const uint8_t* data, int32_t length) = 0;
    virtual void UnbindRoot() = 0;
    virtual const std::type_info& RootType() const = 0;

private:
    void ReleaseBuffer();
    // Binds over mBuffer; on failure releases it and throws.
    void BindOrRelease();

    std::unique_ptr<ByteNativeReadBuffer> mBuffer;
    int32_t mSize = 0;
    std::string mPath;
    bool mValid = false;
    std::function<void()> mOnLoadFinish;
    std::string _tableName;
    DisableCallback _onDisable;
};

template <class T>
class BlobTable final : public BlobTableBase {
public:
    // The root accessor; null while the holder is not valid.
    const T* table = nullptr;

    std::string TypeName() const override { return StaticTypeName(); }
    static std::string StaticTypeName() { return "BlobTable<" + DemangledTypeName(typeid(T).name()) + ">"; }

protected:
    bool BindRoot(const uint8_t* data, int32_t length) override {
        if (length < 0 || !FlatBufferVerifier::Verify<T>(data, static_cast<size_t>(length))) return false;
        table = flatbuffers::GetRoot<T>(data);
        return true;
    }
    void UnbindRoot() override { table = nullptr; }
    const std::type_info& RootType() const override { return typeid(T); }
};

}  // namespace config
