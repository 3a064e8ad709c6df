/*
 * Keeps integer array files behind small indices and tracks which of them have unsaved changes. A
 * path is registered once, and its index then selects both the handle and its change counter.
 * Accessors read the handle before touching its data, and successful setters raise the counter.
 * For saving, the caller takes the list of pending contents, writes it, and reports each index
 * back with the counter value it was given, so that only the changes contained in that list are
 * settled.
 */
#include "data/storage/int_array2_data_manager.h"

#include <algorithm>
#include <span>

#include "data/blob/binary_reader.h"
#include "data/storage/archive_manager.h"
#include "runtime/core/blob_asset_type_map.h"
#include "runtime/logging/debug.h"

namespace storage {

namespace {

// Runs f and turns any standard exception into InvalidCastError with the same message. The first
// handler is needed because InvalidCastError is itself a std::exception and would otherwise be
// wrapped again.
template <class F>
auto Guarded(F&& f) {
    try {
        return f();
    } catch (const InvalidCastError&) {
        throw;
    } catch (const std::exception& e) {
        throw InvalidCastError(e.what());
    }
}

}  // namespace

// Must run before handles are created: each one keeps the version it was constructed with, which
// is -1 until this succeeds.
void IntArray2DataManager::Init() {
    if (auto v = Global::BlobAssetTypeMap::TryGetVersionBase("IntArray2Data")) {
        _structVersion = *v;
    } else {
        _structVersion = -1;
        Debug::LogError("IntArray2Data is not defined in BlobAssetTypeMap ");
    }
}

int32_t IntArray2DataManager::CreateOrGetDataHandle(int32_t typeId, const std::string& localPath, bool fullSize) {
    // A known path returns its existing index; the typeId and fullSize passed this time are
    // ignored.
    if (auto it = _intArray2DataHandlePath2Index.find(localPath); it != _intArray2DataHandlePath2Index.end()) return it->second;
    int32_t index = static_cast<int32_t>(_intArray2DataHandles.size());
    _intArray2DataHandles.push_back(std::make_unique<IntArray2DataHandle>(typeId, localPath, _structVersion, fullSize, isTransaction));
    // The counters run parallel to the handles, so both vectors must grow and be cleared together.
    _writeVersions.push_back(0);
    _intArray2DataHandlePath2Index.emplace(localPath, index);
    return index;
}

IntArray2DataHandle& IntArray2DataManager::ReadHandle(int32_t index) {
    IntArray2DataHandle& h = *_intArray2DataHandles.at(static_cast<size_t>(index));
    h.Read();
    return h;
}

void IntArray2DataManager::ResetCapacity(int32_t index, int32_t des, int32_t data, bool needSaveData) {
    if (!IsValidHandle(index)) return;
    Guarded([&] {
        IntArray2DataHandle& h = *_intArray2DataHandles[index];
        // The capacities are set first because Construct sizes the arrays from them. A value below
        // 1 throws and leaves through Guarded as InvalidCastError.
        h.DesCapacity(des);
        h.DataCapacity(data);
        if (h.IsValid())
            h.Reconstruct();
        else
            h.Read();
        RecordVersion(index, needSaveData);
        return 0;
    });
}

int32_t IntArray2DataManager::GetDesValue(int32_t index, int32_t localIndex) {
    // -1 also reports a bad handle or position, so a stored -1 cannot be told apart from a
    // failure.
    if (!IsValidHandle(index)) return -1;
    IntArray2Data& d = ReadHandle(index).Value();
    if (localIndex < 0 || localIndex >= d.Des.Capacity()) return -1;
    return d.Des[localIndex];
}

void IntArray2DataManager::SetDesValue(int32_t index, int32_t localIndex, int32_t value) {
    if (!IsValidHandle(index)) return;
    Guarded([&] {
        IntArray2Data& d = ReadHandle(index).Value();
        if (localIndex < 0 || localIndex >= d.Des.Capacity()) return 0;
        d.Des[localIndex] = value;
        RecordVersion(index, true);
        return 0;
    });
}

int32_t IntArray2DataManager::GetDataValue(int32_t index, int32_t localIndex) {
    if (!IsValidHandle(index)) return -1;
    IntArray2Data& d = ReadHandle(index).Value();
    if (localIndex < 0 || localIndex >= d.Data.Size() || localIndex >= d.Data.Capacity()) return -1;
    return d.Data[localIndex];
}

void IntArray2DataManager::SetDataValue(int32_t index, int32_t localIndex, int32_t value) {
    if (!IsValidHandle(index)) return;
    Guarded([&] {
        IntArray2Data& d = ReadHandle(index).Value();
        // A position outside the array is ignored and leaves the counter alone, so it causes no
        // save.
        if (localIndex < 0 || localIndex >= d.Data.Size() || localIndex >= d.Data.Capacity()) return 0;
        d.Data[localIndex] = value;
        RecordVersion(index, true);
        return 0;
    });
}

bool IntArray2DataManager::TryAddDataValue(int32_t index, int32_t value) {
    if (!IsValidHandle(index)) return false;
    return Guarded([&] {
        bool stored = ReadHandle(index).Value().Data.TryAdd(value);
        RecordVersion(index, true);
        return stored;
    });
}

// Writes made through the returned reference are not counted; the caller must follow them with
// RecordVersion or they will not be listed for saving.
IntArray2Data& IntArray2DataManager::GetValue(int32_t index) {
    if (!IsValidHandle(index)) throw std::out_of_range("IntArray2DataManager GetValue: no handle " + std::to_string(index));
    return ReadHandle(index).Value();
}

void IntArray2DataManager::ForeachGetDataValue(int32_t index, const std::function<void(int32_t)>& callback) {
    if (!callback || !IsValidHandle(index)) return;
    IntArray2Data& d = ReadHandle(index).Value();
    // The count is fixed before the loop, so values added by the callback are not visited.
    int32_t n = std::min(d.Data.Size(), d.Data.Capacity());
    for (int32_t i = 0; i < n; ++i) callback(d.Data[i]);
}

void IntArray2DataManager::RecordVersion(int32_t index, bool needSaveData) {
    if (!IsValidHandle(index)) return;
    // Passing false does not merely skip the increment, it discards what was pending: from 2, true
    // gives 3 and false gives 0.
    _writeVersions[index] = needSaveData ? _writeVersions[index] + 1 : 0;
}

int32_t IntArray2DataManager::GetChangeCount() {
    // Counts handles, not changes: counters of 3, 0 and 1 give 2.
    versionChangeCount = static_cast<int32_t>(std::count_if(_writeVersions.begin(), _writeVersions.end(), [](int32_t c) { return c != 0; }));
    return versionChangeCount;
}

std::vector<FurnitureSaveStruct> IntArray2DataManager::GetNeedSaveDataList() {
    std::vector<FurnitureSaveStruct> list;
    for (int32_t i = 0; i < HandleCount(); ++i) {
        if (_writeVersions[i] == 0) continue;
        IntArray2DataHandle& h = *_intArray2DataHandles[i];
        auto bytes = h.GetBytes();
        // A handle without bytes, or whose path was never computed, is left out but keeps its
        // counter, so it can be listed next time.
        if (!bytes || h.SavePath().empty()) continue;
        // The counter travels with the bytes and must come back unchanged in OnSaveSuccess.
        list.emplace_back(h.SavePath(), std::move(*bytes), i, _writeVersions[i]);
    }
    return list;
}

int32_t IntArray2DataManager::TypeIdOfPath(const std::string& path) const {
    for (const auto& h : _intArray2DataHandles)
        if (h->SavePath() == path) return h->TypeId();
    return 0;
}

// Subtracts only what was saved. If the list was taken at 3 and two more changes followed, the
// counter is 5 and a success with 3 leaves 2. A handle with nothing pending returns early, without
// the callback.
void IntArray2DataManager::OnSaveSuccess(int32_t index, int32_t stateCount) {
    if (!IsValidHandle(index) || _writeVersions[index] == 0) return;
    // Changes made after the list was taken stay pending.
    _writeVersions[index] = std::max(0, _writeVersions[index] - stateCount);
    if (onDataSaving) {
        IntArray2DataHandle& h = *_intArray2DataHandles[index];
        onDataSaving(h.TypeId(), h.Path());
    }
}

// Pending handles stay pending but their count collapses to 1: 4, 0, 1 becomes 1, 0, 1.
void IntArray2DataManager::SetFailStateChange() {
    for (int32_t& c : _writeVersions)
        if (c > 0) c = 1;
}

// Every index handed out earlier is invalid afterwards, and new handles start again at 0. The
// callback is dropped too and has to be set again.
void IntArray2DataManager::ClearAllData() {
    if (_intArray2DataHandles.empty()) return;
    for (auto& h : _intArray2DataHandles) h->Dispose();
    _intArray2DataHandles.clear();
    _intArray2DataHandlePath2Index.clear();
    _writeVersions.clear();
    onDataSaving = nullptr;
}

void IntArray2DataManager::GMJumpTaskChange() {
    for (int32_t i = 0; i < HandleCount(); ++i) RecordVersion(i, true);
}

void IntArray2DataManager::GMJumpTaskChange(int32_t oldType, int32_t newType) {
    int32_t a = 0, b = 0;
    for (int32_t i = 0; i < HandleCount(); ++i) {
        if (_intArray2DataHandles[i]->TypeId() == oldType) a = i;
        if (_intArray2DataHandles[i]->TypeId() == newType) b = i;
    }
    // The range includes both ends and works in either order: positions 4 and 1 mark handles 1 to
    // 4.
    for (int32_t i = std::min(a, b); i <= std::max(a, b) && i < HandleCount(); ++i) RecordVersion(i, true);
}

std::map<std::string, std::vector<int32_t>> IntArray2DataManager::GetFurnitureData(const std::string& fileName) {
    auto content = ArchiveManager::Instance().GetArchiveData(fileName, false, nullptr);
    // The content starts with a 4-byte version, so anything shorter cannot hold a blob and gives
    // an empty map.
    if (!content || content->size() < 4) return {};
    // The stored version is skipped, not compared; the blob is verified whole.
    std::span<const uint8_t> rest(content->data() + 4, content->size() - 4);
    try {
        NativeUtility::MemoryBinaryReader reader(rest.data(), static_cast<int64_t>(rest.size()));
        auto blob = NativeUtility::BlobAssetSerializeExtensions::ReadVerified<IntArray2Data>(reader);
        // The arrays are copied out before Dispose releases the blob's memory.
        std::map<std::string, std::vector<int32_t>> out{{"Des", blob.Value().Des.ToArray()}, {"Data", blob.Value().Data.ToArray()}};
        blob.Dispose();
        return out;
    } catch (const std::exception& e) {
        ZBDebug::LogError("IntArray2DataManager GetFurnitureData " + fileName + ": " + e.what());
        return {};
    }
}

// Reads through the registered handle, so changes not yet saved are included, unlike the overload
// that takes a file name and reads the archive.
std::map<std::string, std::vector<int32_t>> IntArray2DataManager::GetFurnitureData(int32_t index) {
    if (!IsValidHandle(index)) return {};
    IntArray2Data& d = ReadHandle(index).Value();
    return {{"Des", d.Des.ToArray()}, {"Data", d.Data.ToArray()}};
}

}  // namespace storage
