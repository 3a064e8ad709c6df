#pragma once
// The registry service that anchors the new home: the scene world
// controller of the loaded home scene, the home's table managers (made on
// first use and kept), the main world's begin point and the pure-mode flag.
// It outlives the home scene. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"
#include "home/scene_world/home_statistics.h"
#include "home/world_data/math_types.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"

namespace home {

class BuildingSummaryInitialManager;
class FMBuildManager;
class FmBuildRestrictionAttributesManager;
class FoundationIconManager;
class IsometricSceneBase;
class ObjectSizeInfoManager;
class SceneRoomBehavior;
class SceneWorldBehavior;
class SceneWorldController;
class WallpaperStyleManager;

// The repair of a home an older guide set up: owned instances to delete,
// placed ones no layout row claimed (to the warehouse), layout records to add.
struct FixOldGuideBuildingResult {
    std::vector<uint32_t> delInsIDs;
    std::vector<uint32_t> removeToWarehouseInsIDs;
    std::vector<BuildObjectDetailStruct> addDetails;
};

class SceneWorldManager final : public Global::SingletonInstanceBase {
public:
    // Bytes of a saved block by scene block manager (1: the main world's,
    // 2: the room world's) and block id, as the script side answers.
    using BlockBytesById = std::function<std::optional<std::vector<uint8_t>>(int32_t manager, uint64_t blockId)>;

    SceneWorldManager();
    ~SceneWorldManager() override;

    void Init() override { _initialized = true; }
    void OnDestroy() override;
    bool IsInitialized() const override { return _initialized; }

    SceneWorldController* GetSceneWorldController() const { return _sceneWorldController; }
    void SetupInterface(SceneWorldController* controller) { _sceneWorldController = controller; }
    void ClearInterface() { _sceneWorldController = nullptr; }

    WallpaperStyleManager* GetWallpaperStyleManager();
    FmBuildRestrictionAttributesManager* GetFmBuildRestrictionAttributesManager();
    FMBuildManager* GetFmBuildManager();
    BuildingSummaryInitialManager* GetBuildingSummaryInitialManager();
    ObjectSizeInfoManager* GetObjectSizeInfoManager();
    FoundationIconManager* GetFoundationIconManager();

    SceneWorldBehavior* GetMainWorld() const;
    SceneRoomBehavior* GetSubWorld() const;
    IsometricSceneBase* GetCurrentWorld() const;
    void SetupWorld(int64_t userId, int64_t friendUserId, int32_t roomId);
    // World 1 asks the main world's manager, every other world the room world's.
    std::optional<std::vector<uint8_t>> GetServerBlockBytes(int32_t worldId, uint64_t blockId) const;

    // Works the repair out against the initial layout; changes nothing. A
    // script-side failure faults the task.
    Framework::Tasks::Task<FixOldGuideBuildingResult> FixOldGuideBuildingDataAsync();
    static FixOldGuideBuildingResult FixOldGuideBuilding(IOwnedBuildDataManager& owned,
                                                         const BuildingSummaryInitialManager& layout);

    // The buildings of the whole saved home (worlds 1 and 2). Reports run one
    // at a time: a call while one runs is answered with that one's result.
    // A manager destroyed meanwhile ends the report, logged, with what it had.
    Framework::Tasks::Task<StatisticalData> StatisticalObjectData(int64_t userId, int64_t friendUserId);
    // The locked zones of world 1 in conflict with what stands on them; an
    // unreadable world setting gives an empty result.
    Framework::Tasks::Task<StatisticalData> StatisticalForbiddenZone(int64_t userId, int64_t friendUserId);
    // The records of the last object report.
    const BuildingSummaryDataList& GetSceneBuildingSummaryData() const { return _cachedBuildingSummaryList; }
    // The script side's block versions and bytes; unset: the scripts' data
    // manager's, when they published one, else no block listed.
    StatisticsSource statisticsSource;

    bool PureMode = false;
    // The player's owned buildings; none: the script side's own.
    IOwnedBuildDataManager* ownedBuildData = nullptr;
    std::optional<float2> MainWorldBeginPoint;
    BlockBytesById blockBytesById;

private:
    std::unique_ptr<WallpaperStyleManager> _wallpaperStyleManager;
    std::unique_ptr<FmBuildRestrictionAttributesManager> _fmBuildRestrictionAttributesManager;
    std::unique_ptr<FMBuildManager> _fmBuildManager;
    std::unique_ptr<BuildingSummaryInitialManager> _buildingSummaryInitialMgr;
    std::unique_ptr<ObjectSizeInfoManager> _objSizeInfoMgr;
    std::unique_ptr<FoundationIconManager> _foundationIconManager;
    static Framework::Tasks::Task<StatisticalData> RunObjectReport(SceneWorldManager* self, std::shared_ptr<bool> alive,
                                                                    int64_t userId, int64_t friendUserId);
    static Framework::Tasks::Task<void> ObjectReportOfWorld(SceneWorldManager* self, std::shared_ptr<bool> alive,
                                                            int32_t worldId, int64_t userId, int64_t friendUserId,
                                                            StatisticalData& data, BuildingSummaryDataList& list);
    StatisticsSource ReportSource() const;
    static Framework::Tasks::Task<StatisticalData> RunForbiddenZoneReport(SceneWorldManager* self,
                                                                           std::shared_ptr<bool> alive, int32_t worldId,
                                                                           int64_t userId, int64_t friendUserId);

    SceneWorldController* _sceneWorldController = nullptr;
    bool _initialized = false;
    BuildingSummaryDataList _cachedBuildingSummaryList;
    std::optional<Framework::Tasks::Task<StatisticalData>> _objectReport;
    std::optional<Framework::Tasks::Task<StatisticalData>> _zoneReport;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace home
