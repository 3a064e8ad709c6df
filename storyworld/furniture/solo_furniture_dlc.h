#pragma once
// Furniture whose art lives in a content module of its own ("Gift/
// SoloFurnitureDLC.bin": fid -> module id): whether it can be shown now, the
// slot's default style while its module is missing, and the modules that the
// stored choices still need. Only asks whether a module is present.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "tables/gift_furniture_table_generated.h"
#include "tables/table_open.h"

namespace storyworld {

// What the content-module manager answers.
class IContentModules {
public:
    virtual ~IContentModules() = default;
    virtual bool IsAreaDownloaded(int32_t moduleId) = 0;
    // Whether the asset system knows a module of that name.
    virtual bool HasModule(const std::string& name) = 0;
};

enum class SoloDlcState : int32_t { Invalid = -1, NeedDownload = 0, Ready = 1 };

class SoloFurnitureDLCData {
public:
    static constexpr const char* SoloFurnitureDlcName = "Gift/SoloFurnitureDLC.bin";

    virtual ~SoloFurnitureDLCData() = default;
    virtual void Dispose();
    void Init(config::FlatbufferObjManager& manager);
    // -1 without a valid table.
    int32_t Length() const;
    bool GetSoloFurnitureDlcData(int32_t index, int64_t& fid, int32_t& dlcId) const;
    int32_t GetDldID(int64_t fid) const;

private:
    tables::KeptTable<Gift::SoloFurnitureDLCTable> _soloFurnitureDLCable;
    std::map<int64_t, int32_t> _soloFidToDlcId;
    bool _mapBuilt = false;
};

struct Int2 {
    int32_t x = 0, y = 0;
    bool operator==(const Int2&) const = default;
};

class SoloFurnitureDLCExtend {
public:
    virtual ~SoloFurnitureDLCExtend() = default;
    virtual void Dispose();

    void Init(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());
    SoloDlcState GetSoloDlcState(int64_t fid) const;
    int64_t AdjustSoloFid4DLC(int64_t fid, const IsometricAreaTable& areaTable) const;
    bool GetNeedDownloadDLCList(int32_t worldId, FurnitureSelectedDataManager& fsDataMgr, const IFurnitureWorld& sceneTable,
                                std::vector<Int2>* outputDLCs) const;
    bool GetNeedDownloadDLCList(int32_t worldId, FurnitureSelectedDataManager& fsDataMgr, const IFurnitureWorld& sceneTable,
                                std::map<int32_t, int32_t>& needDownloadSoloAreas) const;
    void Clear() {}

    // The content-module manager; without one every module counts as present.
    static inline std::shared_ptr<IContentModules> DlcManager;

private:
    std::unique_ptr<SoloFurnitureDLCData> _data;
};

}  // namespace storyworld
