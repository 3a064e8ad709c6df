#pragma once
// The wall sub-block: its objects and, once it has any, its wallpapers.

#include <cstdint>
#include <memory>
#include <span>

#include "home/terrain/persistent_wall_extend_data.h"
#include "home/world_data/object_block.h"

namespace home {

class WallBlock : public ObjectBlock {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Wall; }

    PersistentWallExtendData* WallExtendData() const { return _wallExtendData.get(); }
    void SetupWallpaperData(int32_t version, std::span<const WallpaperInfo> wallpaperInfos);
    void OnRecycle() override;

private:
    std::unique_ptr<PersistentWallExtendData> _wallExtendData;
};

}  // namespace home
