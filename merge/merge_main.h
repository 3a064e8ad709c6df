#pragma once
// The merge scene's hub, the component on its root object: holds the Lua
// bridge the board calls back through, runs the board's update each frame,
// keeps frame and energy statistics and flies reward pieces into the box and
// collected pieces out to orders.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/vector.h"
#include "merge/i_msg_handler.h"
#include "merge/merge_manager.h"

namespace merge {

// The Lua side of the event, as the board calls it.
class IMergeBridge {
public:
    virtual ~IMergeBridge() = default;
    virtual int32_t GetEnergyValue() = 0;
    virtual void SubEnergyValue(int32_t value) = 0;
    virtual void ShowEnergyView() = 0;
    virtual void ShowItemDetails(MergeItem* item) = 0;
    virtual void GenOneMergeItem(int32_t itemId) = 0;
    virtual void RemoveOneMergeItem(int32_t itemId, int32_t id) = 0;
    virtual void SetMergeGameData() = 0;
    virtual void GuideStepOver() = 0;
    virtual void GuideShopBoxClick() = 0;
    virtual void GuideMergeItemFromOrder() = 0;
    virtual void GuideMergeItemFromShop() = 0;
    virtual void GuideMergeGenBubble() = 0;
    virtual void GuideMergeGenRequire() = 0;
    virtual void GuideMergeProduceNoEnergy() = 0;
    virtual void GuideMergeGenTool() = 0;
    virtual void NoEmptyGrid() = 0;
    virtual bool IsMergeGuideOver() = 0;
    virtual bool IsShopGuideTriggered() = 0;
    virtual void OnMerge() = 0;
};

// The global "MergeBridge" table: each member is called with the table first.
std::unique_ptr<IMergeBridge> LuaMergeBridge(Lua::LuaTable table);

// A reward or collect piece in flight: a pooled icon view on its tween.
struct MergeFlight {
    int32_t itemId = 0;
    engine::Vector3 from, to;
    float duration = 0.5f;
    IMergeItemView* view = nullptr;
    std::function<void(bool completed)> land;
    bool done = false;
};

// The component on the merge scene's root object; a board without a scene
// (tools, benches) may hold one of its own and step it itself.
class MergeMain final : public engine::Component {
public:
    static MergeMain* Instance() { return instance_; }
    explicit MergeMain(std::unique_ptr<IMergeBridge> bridge, MergeManager& manager = MergeManager::Instance());
    ~MergeMain() override;
    MergeMain(const MergeMain&) = delete;
    MergeMain& operator=(const MergeMain&) = delete;

    MergeManager& manager() { return manager_; }

    // --- scene (set by the scene that holds the board; the views read them) ---
    engine::GameObject* chessBoard = nullptr;  // parent of the 63 cell views
    engine::GameObject* selectImg = nullptr;   // the frame over the selected piece
    engine::GameObject* pieceLayer = nullptr;  // resting pieces
    engine::GameObject* overLayer = nullptr;   // dragged and flying pieces, floating effects
    std::vector<std::shared_ptr<const engine::Sprite>> CoverSprites;  // by cover id
    // The templates of the views, badges and effects, from the scene's
    // content; a view or effect without one is made bare.
    engine::GameObject* gridPrefab = nullptr;
    engine::GameObject* piecePrefab = nullptr;
    engine::GameObject* mergePieceShop = nullptr;
    engine::GameObject* mergePieceTips = nullptr;
    engine::GameObject* Effect_Merge_Pieceloop = nullptr;
    engine::GameObject* Effect_Merge_Accelerator = nullptr;
    engine::GameObject* ConerCharging = nullptr;
    engine::GameObject* ConerLock = nullptr;
    engine::GameObject* ConerLightning = nullptr;
    engine::GameObject* Effect_Merge_Absorb = nullptr;
    engine::GameObject* Effect_Merge_Release = nullptr;
    std::vector<engine::GameObject*> CoverBreakEffects;  // by cover id
    // The template of an effect or badge by the name the views show it under
    // ("Effect_Merge_Release", "BreakEffect_3", "mergePieceTips", "ConerLock"); null for none.
    engine::GameObject* Template(std::string_view name) const;
    std::shared_ptr<const engine::Sprite> GetCobWebSprite() const { return CoverSprite(1); }
    std::shared_ptr<const engine::Sprite> GetBubbleSprite() const { return CoverSprite(4); }
    std::shared_ptr<const engine::Sprite> CoverSprite(int32_t coverId) const {
        return coverId >= 0 && static_cast<size_t>(coverId) < CoverSprites.size() ? CoverSprites[coverId] : nullptr;
    }
    // The cell view object under the item's position, else that of cell (0, 0).
    engine::GameObject* GetGridObject(const MergeItem* item) const;

    bool selectImgActive = false;
    engine::Vector3 selectImgPos;
    // The scene's root, and the shop button under it that Init finds at
    // kShopIconPath: shop purchases fly from it. Without one they fly from
    // shopIconPos, and the flight says so in the log.
    static constexpr const char* kShopIconPath = "MergeBottomViewPH/MergeBottomView/ShopBtnPanelPH";
    engine::GameObject* root = nullptr;
    engine::GameObject* shopIcon() const { return _shopIcon.get(); }
    engine::Vector3 shopIconPos;
    engine::Vector3 boxPos() const;
    bool guideLock = false;
    bool lostFrame = false;
    static inline int32_t _framesAllGame = 0;
    static inline float _allGameTime = 0.0f;
    static inline int32_t costPowerCount = 0;
    static inline bool isFtue = false;

    // --- board ---
    bool Init(const IMergeGameData* mergeGameData, int64_t issue, bool isResetInfo);
    void Destroy();
    // One engine frame: the board update, statistics, then flights.
    void Update(float unscaledDeltaTime);
    void OnApplicationPause(bool paused) override;

    float GetAvgFrame() const { return _allGameTime > 0.0f ? static_cast<float>(_framesAllGame) / _allGameTime : 0.0f; }
    void ResetFrameInfo() {
        _framesAllGame = 0;
        _allGameTime = 0.0f;
    }
    int32_t GetCostPowerCount() {
        int32_t n = costPowerCount;
        costPowerCount = 0;
        return n;
    }
    bool FtueOrNot() const { return isFtue; }

    // --- bridge forwards (each guarded: a failing Lua call is logged by member) ---
    void SetMergeGameData();
    int32_t GetEnergyValue();
    void SubEnergyValue(int32_t value);
    void ShowEnergyView();
    void ShowItemDetails(MergeItem* item);
    void GenOneMergeItem(int32_t itemId);
    void RemoveOneMergeItem(int32_t itemId, int32_t id);
    void GuideStepOver();
    void GuideShopBoxClick();
    void GuideMergeItemFromOrder();
    void GuideMergeItemFromShop();
    void GuideMergeGenBubble();
    void GuideMergeGenRequire();
    void NoEmptyGrid();
    void GuideMergeProduceNoEnergy();
    void GuideMergeGenTool();
    bool IsMergeGuideOver();
    bool IsShopGuideTriggered();
    void OnMergeItem();

    // --- Lua operations ---
    void OnShopClose();
    void UnGuideLock() { guideLock = false; }
    void AddStackItem(int32_t itemId);
    int32_t GetStackItemCount(int32_t itemId);
    void CollectTarget(int32_t itemId, int32_t num, engine::Vector3 collectPos, std::function<void()> overCallBack);
    void OnCollectTargetReward(int32_t itemId, int32_t num, engine::Vector3 collectPos);
    void SelectMergeItemByRowCol(int32_t row, int32_t col);
    void SelectMergeItem(MergeItem* item);
    bool IsInForceGuide() const { return manager_.isForceStep || guideLock; }
    engine::Vector3 GetGirdWorldPos(int32_t row, int32_t col) const;
    void ReturnBackHoldOnItem();
    // Flies the award object along a curve; once it lands or its flight is
    // killed, the object is destroyed and overCallBack runs.
    void CollectAward(engine::Vector3 startPos, engine::Vector3 endPos, std::function<void()> overCallBack,
                      engine::GameObject* effectAward, bool isInverse = false);
    const std::vector<std::unique_ptr<MergeFlight>>& flights() const { return flights_; }
    // The rewards flying into the box land at once (the box's view goes, or a new batch flies).
    void LandBoxFlights();
    void DeleteMergeItem(int32_t id) { manager_.DeleteMergeItem(id); }
    void RevokeDeleteMergeItem(int32_t) { manager_.RevokeDeleteMergeItem(); }
    void BuyMergeItemProduceCD(int32_t id) { manager_.ResetProduceCD(id); }
    void BuyMergeItemBubbleCD(int32_t id) { manager_.BuyBubbleItem(id); }
    void SetGuideRowCol(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, bool isForceStep) {
        manager_.SetGuideRowCol(fromRow, fromCol, toRow, toCol, isForceStep);
    }
    void SetMergeGuideOver() { manager_.SetMergeGuideOver(); }
    void LogSize() const;

    // A piece that lands in the box must come down as a guarded bridge call.
    MergeItem* Box() const;

protected:
    // On its object, each engine frame runs the board with the frame's unscaled time.
    void Update() override { Update(engine::Time::unscaledDeltaTime()); }

private:
    template <class F>
    void Guard(const char* member, F&& call);
    void FlyRewardToBox(engine::Vector3 start, std::function<void()> completed, std::function<void()> nothingToFly);
    MergeFlight& Fly(int32_t itemId, engine::Vector3 from, engine::Vector3 to, std::function<void(bool)> land);
    // Runs a flight's landing once and gives its view back.
    void Land(MergeFlight& f, bool completed);
    // Tear-down: running flights stop without landing.
    void DropFlights();

    static inline MergeMain* instance_ = nullptr;
    std::unique_ptr<IMergeBridge> bridge_;
    MergeManager& manager_;
    std::vector<std::unique_ptr<MergeFlight>> flights_;
    std::vector<MergeFlight*> boxFlights_;
    engine::ObjectRef<engine::GameObject> _shopIcon;
};

}  // namespace merge
