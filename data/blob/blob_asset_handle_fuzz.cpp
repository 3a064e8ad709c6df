// Versioned-file reading: the input is the stored content of a data file as
// the archive provider hands it over. Damaged content must fall back to
// default data; accepted content must be safe to read and save again; no
// native memory is left behind.
// Seeds reach: StoredFileAccepted

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "data/storage/archive_manager.h"
#include "data/storage/furniture_selected_data_handle.h"
#include "data/storage/int_array2_data_handle.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "engine/native_memory.h"

namespace {

std::vector<uint8_t> g_content;
volatile int64_t g_sink;

// Reached only by content that read as a data file of its own version.
[[gnu::noinline]] void StoredFileAccepted() { g_sink = g_sink + 1; }

void Setup() {
    engine::LogConsole::SetEcho(false);
    storage::UserDataFolder::Set("/nonexistent-tessily-fuzz");
    auto& am = storage::ArchiveManager::Instance();
    am.getArchiveTypeByPathFunc = [](const std::string&) { return 1; };
    am.archiveExistFunc = [](int32_t) { return true; };
    am.readArchiveFailCall = [] {};
    am.AddByteContentHandler([](const std::string&, bool, const storage::ByteCheckFunc* check) -> std::optional<storage::ByteArray> {
        if (check) (*check)(&g_content);
        return g_content;
    });
}

template <class E>
void Touch(const NativeUtility::BlobArray<E>& a) {
    for (int32_t i = 0; i < a.Capacity(); ++i) g_sink = g_sink + a[i];
    g_sink = g_sink + static_cast<int64_t>(a.ToArray().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    int64_t live = engine::NativeMemory::GetStats().liveBlocks;
    g_content.assign(data, data + size);
    {
        bool fullSize = size > 0 && (data[size - 1] & 1);
        storage::IntArray2DataHandle h(1, "/fuzz.bin", 100100001, fullSize, true);
        h.DesCapacity(1 + static_cast<int32_t>(size % 5));
        h.DataCapacity(1 + static_cast<int32_t>(size % 7));
        h.Read();
        if (!h.IsValid()) __builtin_trap();
        Touch(h.Value().Des);
        Touch(h.Value().Data);
        h.Value().Data.TryAdd(5);
        h.DataCapacity(h.DataCapacity() + 3);
        h.Reconstruct();
        Touch(h.Value().Data);
        auto saved = h.GetBytes();
        if (!saved) __builtin_trap();
        // What was saved reads back.
        NativeUtility::BlobAssetReference<storage::IntArray2Data> back;
        if (!NativeUtility::BlobAssetReference<storage::IntArray2Data>::TryRead(std::span<const uint8_t>(*saved), 100100001, back))
            __builtin_trap();
        back.Dispose();
        h.Dispose();
    }
    {
        storage::FurnitureSelectedDataHandle f(4);
        NativeUtility::FixedSizeBufBinaryReader r(g_content);
        if (f.CheckData(r)) {
            Touch(f.Value().Selected);
            g_sink = g_sink + f.Value().SceneWorldAreaId;
        }
        f.Dispose();
    }
    if (size >= 4) {
        int32_t version;
        std::memcpy(&version, data, 4);
        NativeUtility::BlobAssetReference<storage::IntArray2Data> r;
        if (NativeUtility::BlobAssetReference<storage::IntArray2Data>::TryRead(std::span<const uint8_t>(data, size), version, r)) {
            Touch(r.Value().Des);
            Touch(r.Value().Data);
            StoredFileAccepted();
            r.Dispose();
        }
    }
    if (engine::NativeMemory::GetStats().liveBlocks != live) __builtin_trap();
    return 0;
}
