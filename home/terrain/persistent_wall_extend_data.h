#pragma once
// Extend type 1 of a wall sub-block: its wallpapered wall stretches, keyed by
// the instance id of their box. Convert may run on the block parse worker.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "home/format/persistent_data.h"
#include "home/world_data/math_types.h"

namespace home {

class ObjectBlock;
class PersistentWallExtendData;

struct WallpaperInfo {
    int4 aabb;
    int32_t wallpaperId = 0;
    friend bool operator==(const WallpaperInfo&, const WallpaperInfo&) = default;
};

struct WallpaperInstance {
    uint64_t instanceId = 0;
    WallpaperInfo wallpaperInfo;
    friend bool operator==(const WallpaperInstance& a, const WallpaperInstance& b) {
        return a.instanceId == b.instanceId;
    }
    static const WallpaperInstance InvalidWallpaperInstance;
};
inline const WallpaperInstance WallpaperInstance::InvalidWallpaperInstance{};

class WallpaperData {
public:
    explicit WallpaperData(PersistentWallExtendData* owner = nullptr) : _wallExtendData(owner) {}

    bool Valid() const { return _hasList && !_wallpaperInsData.empty(); }
    int32_t Version() const { return _version; }
    int32_t GetDataLength() const { return static_cast<int32_t>(_wallpaperInsData.size()); }
    std::span<const WallpaperInstance> Instances() const { return _wallpaperInsData; }

    void SetupData(int32_t version, std::span<const WallpaperInfo> wallpapers);
    const WallpaperInstance& GetData(uint64_t instanceId) const;
    const WallpaperInstance& GetData(int4 aabb) const;
    bool SetData(uint64_t instanceId, int32_t wallpaperId);
    void AddVersion();
    void CloneData(std::vector<WallpaperInfo>& output) const;
    void Clear();
    void Dispose();

private:
    int32_t _version = 0;
    PersistentWallExtendData* _wallExtendData = nullptr;
    std::unordered_map<uint64_t, int32_t> _wallpaperMapping;
    std::vector<WallpaperInstance> _wallpaperInsData;
    bool _hasList = false;
    bool _inited = false;
};

class PersistentWallExtendData final : public IPersistentExtendData {
public:
    PersistentWallExtendData() : _wallpaperData(std::make_unique<home::WallpaperData>(this)) {}
    ~PersistentWallExtendData() override { Dispose(); }

    void Init(ObjectBlock* wallBlock) { _wallBlock = wallBlock; }
    ObjectBlock* WallBlock() const { return _wallBlock; }
    home::WallpaperData& WallpaperData() { return *_wallpaperData; }
    const home::WallpaperData& WallpaperData() const { return *_wallpaperData; }
    void AddVersionToBlock();

    PersistentExtendDataType ExtendType() const override { return PersistentExtendDataType::WallExtend; }
    bool Valid() const override { return _wallpaperData->Valid(); }
    std::vector<uint8_t> ToBytes() const override;
    // Bytes that are not a verified wall buffer are logged with the block id
    // and change nothing.
    bool Convert(std::span<const uint8_t> bytes, engine::Allocator allocator) override;
    std::unique_ptr<IPersistentExtendData> Clone() const override;
    void Dispose() override { _wallpaperData->Dispose(); }

private:
    std::unique_ptr<home::WallpaperData> _wallpaperData;
    ObjectBlock* _wallBlock = nullptr;
};

// Makes the block record decode extend types 0 and 1 into the terrain and
// wall objects.
void InstallHomeExtendDataCreator();
// True while that creator is the one installed.
bool HomeExtendDataCreatorInstalled();

}  // namespace home
