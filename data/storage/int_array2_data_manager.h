#pragma once
// The registry service of the integer data files (pairs of int32 arrays in
// native memory: the furniture style choices of each world area, the gift
// furniture list). It hands out one handle index per local path, reads a data
// set lazily on first use, counts unsaved changes per handle and gives the
// scripts the bytes to save. Every handle runs in transaction mode: content
// comes from the archive manager's handler and only the scripts write it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/storage/int_array2_data_handle.h"
#include "runtime/core/singleton_instance_base.h"

namespace storage {

struct FurnitureSaveStruct {
    std::string path;
    std::vector<uint8_t> content;
    bool encrypt = false;
    bool isBinary = true;
    int32_t index = 0;
    int32_t stateCount = 0;

    FurnitureSaveStruct() = default;
    FurnitureSaveStruct(std::string p, std::vector<uint8_t> c, int32_t i, int32_t count)
        : path(std::move(p)), content(std::move(c)), index(i), stateCount(count) {}
};

class IntArray2DataManager final : public Global::SingletonInstanceBase {
public:
    IntArray2DataManager() = default;
    ~IntArray2DataManager() override = default;

    void Init() override;
    void OnDestroy() override {}
    // Reported to the scripts; never set here.
    bool IsInitialized() const override { return isInitialized; }

    int32_t CreateOrGetDataHandle(int32_t typeId, const std::string& localPath, bool fullSize);
    bool IsValidHandle(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(_intArray2DataHandles.size()); }
    // Errors inside ResetCapacity, SetDesValue, SetDataValue and TryAddDataValue
    // reach the caller as InvalidCastError with the inner message.
    void ResetCapacity(int32_t index, int32_t des, int32_t data, bool needSaveData);
    int32_t GetDesValue(int32_t index, int32_t localIndex);
    void SetDesValue(int32_t index, int32_t localIndex, int32_t value);
    int32_t GetDataValue(int32_t index, int32_t localIndex);
    void SetDataValue(int32_t index, int32_t localIndex, int32_t value);
    bool TryAddDataValue(int32_t index, int32_t value);
    // std::out_of_range for an invalid index.
    IntArray2Data& GetValue(int32_t index);
    void ForeachGetDataValue(int32_t index, const std::function<void(int32_t)>& callback);
    void RecordVersion(int32_t index, bool needSaveData);
    int32_t GetChangeCount();
    std::vector<FurnitureSaveStruct> GetNeedSaveDataList();
    void OnSaveSuccess(int32_t index, int32_t stateCount);
    void SetFailStateChange();
    void ClearAllData();
    void GMJumpTaskChange();
    void GMJumpTaskChange(int32_t oldType, int32_t newType);
    std::map<std::string, std::vector<int32_t>> GetFurnitureData(const std::string& fileName);
    std::map<std::string, std::vector<int32_t>> GetFurnitureData(int32_t index);

    // The type of the handle whose save path is path; 0 when none is.
    int32_t TypeIdOfPath(const std::string& path) const;

    int32_t StructVersion() const { return _structVersion; }
    int32_t HandleCount() const { return static_cast<int32_t>(_intArray2DataHandles.size()); }
    int32_t ChangeCounter(int32_t index) const { return IsValidHandle(index) ? _writeVersions[index] : 0; }

    std::function<void(int32_t typeId, const std::string& path)> onDataSaving;
    int32_t versionChangeCount = 0;
    bool isInitialized = false;
    const bool isTransaction = true;

private:
    IntArray2DataHandle& ReadHandle(int32_t index);

    std::map<std::string, int32_t> _intArray2DataHandlePath2Index;
    std::vector<std::unique_ptr<IntArray2DataHandle>> _intArray2DataHandles;
    std::vector<int32_t> _writeVersions;
    int32_t _structVersion = -1;
};

// The error the guarded operations raise.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace storage
