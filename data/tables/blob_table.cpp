/*
 * Fills a table holder from caller bytes, a finished file read or a native asset, and gives its
 * memory back. The three ways meet in BindOrRelease, which marks the holder valid only once the
 * root is bound and otherwise empties it and throws. Dispose counts references down and, at zero,
 * frees the block, clears the root and reports the table name through the release callback.
 */
#include "data/tables/blob_table.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>

namespace config {

// With a null output buffer __cxa_demangle allocates the result with malloc, hence the free; a
// name it can't decode comes back as given.
std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d != nullptr ? d : mangled;
    std::free(d);
    return out;
}

namespace {
BlobTableBase::FaultExplainer& Explainer() {
    static BlobTableBase::FaultExplainer explainer;
    return explainer;
}
}  // namespace

void BlobTableBase::SetFaultExplainer(FaultExplainer explainer) { Explainer() = std::move(explainer); }

// Frees the block without calling the release callback. UnbindRoot can't be called here, because
// the derived part is already destroyed.
BlobTableBase::~BlobTableBase() { ReleaseBuffer(); }

void BlobTableBase::ReleaseBuffer() {
    if (mBuffer) mBuffer->Dispose();
    mValid = false;
}

void BlobTableBase::BindOrRelease() {
    try {
        // The root offset, read range-tested (fewer than 4 bytes fail here).
        (void)mBuffer->GetInt(0);
        if (!BindRoot(mBuffer->Data(), mBuffer->Length())) {
            std::string why = "table bytes failed verification as " + TypeName();
            if (Explainer()) {
                std::string fault = Explainer()(RootType(), {mBuffer->Data(), static_cast<size_t>(mBuffer->Length())});
                if (!fault.empty()) why += ": " + fault;
            }
            throw TableBindError(why);
        }
    } catch (...) {
        mBuffer->Dispose();
        mBuffer.reset();
        mValid = false;
        throw;
    }
    mValid = true;
}

void BlobTableBase::Init(std::span<const uint8_t> data, const std::string& tableName, DisableCallback onDisable,
                         engine::Allocator allocator) {
    _tableName = tableName;
    _onDisable = std::move(onDisable);
    RefCount = 1;
    // The old block is freed before the new bytes are copied, so data must not point into this
    // holder's own buffer.
    ReleaseBuffer();
    UnbindRoot();
    mBuffer.reset();
    // Lengths are int32_t from here on, so the size is tested before the cast.
    if (data.size() > static_cast<size_t>(INT32_MAX)) throw TableBindError("table bytes too large");
    int32_t length = static_cast<int32_t>(data.size());
    auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(length, 8, allocator));
    engine::NativeMemory::MemCpy(block, data.data(), length);
    mBuffer = std::make_unique<ByteNativeReadBuffer>(block, length, allocator);
    BindOrRelease();
}

BlobTableBase& BlobTableBase::Init(const std::string& path, int32_t size) {
    mPath = path;
    mSize = size;
    return *this;
}

BlobTableBase& BlobTableBase::Init(const std::string& path) {
    return Init(path, static_cast<int32_t>(std::filesystem::file_size(path)));
}

bool BlobTableBase::Init(NativeBinaryAssetHandle handle) {
    ReleaseBuffer();
    UnbindRoot();
    // The buffer owns the handle from here, so a failed bind gives it back through the buffer's
    // Dispose.
    mBuffer = std::make_unique<ByteNativeReadBuffer>(std::move(handle));
    try {
        BindOrRelease();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void BlobTableBase::OnFinish(NativeUtility::AsyncLoadOperation& operation) {
    ReleaseBuffer();
    UnbindRoot();
    mBuffer.reset();
    uint8_t* block = nullptr;
    // A block obtained here belongs to this holder: it goes into the buffer or is freed below.
    if (!operation.GetResult(block) || block == nullptr) return;
    if (errorCode() == 0) {
        mBuffer = std::make_unique<ByteNativeReadBuffer>(block, operation.size(), operation.allocator());
        try {
            BindOrRelease();
        } catch (const std::exception&) {
            // Read fine, but not a table of this type.
            errorCode(NativeUtility::AsyncLoadOperation::kErrorReadFailed);
            mOnLoadFinish = nullptr;
            return;
        }
    } else {
        engine::NativeMemory::Free(block, operation.allocator());
        return;
    }
    if (mOnLoadFinish) {
        // Moved out first, so the callback runs once and may itself register a new one.
        auto cb = std::move(mOnLoadFinish);
        mOnLoadFinish = nullptr;
        cb();
    }
}

void BlobTableBase::Dispose() {
    mOnLoadFinish = nullptr;
    // Two references go to one and return here; one goes to zero and frees. A count already at
    // zero, as after a file load, also goes on to free.
    if (RefCount > 0) --RefCount;
    if (RefCount > 0) return;
    ReleaseBuffer();
    UnbindRoot();
    // The callback may drop the last owner of this holder: touch nothing after it.
    DisableCallback cb = std::move(_onDisable);
    _onDisable = nullptr;
    if (cb) {
        // The callback takes the name by reference, so it gets a local copy that outlives the
        // holder.
        std::string name = _tableName;
        cb(name);
    }
}

void BlobTableBase::ActiveByteBuilder() {
    if (mBuffer) mBuffer->ActiveByteBuilder();
}

}  // namespace config
