/*
 * Shows one crop through its stages, from the times stored for its field to the sprite on the
 * renderer. Init reads the times if a valid clock is there, starts the sprite loads and lets the
 * frame step run; each counted second then lowers the seconds left and picks the state again.
 * Sprites arrive in their own time, so a state can be current before its sprite is shown, and
 * later refreshes try again. Harvest or Reset stops the stepping until the next Init.
 */
#include "home/features/plant_unit.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "home/edit/iso_object_parent_synchronizer.h"
#include "home/features/home_feature_host.h"

namespace home {

namespace {
size_t Slot(PlantState s) { return static_cast<size_t>(s) - 1; }
bool HasSlot(PlantState s) { return s == PlantState::Seed || s == PlantState::Growing || s == PlantState::Ripe; }
}  // namespace

void PlantUnitLoader::Init(const std::string& seed, const std::string& growing, const std::string& ripe) {
    _paths = {seed, growing, ripe};
    // Cleared before the loads start, since a sprite that arrives while it is set is dropped.
    isReset = false;
    Load(PlantState::Seed, seed);
    Load(PlantState::Growing, growing);
    Load(PlantState::Ripe, ripe);
}

void PlantUnitLoader::Load(PlantState state, const std::string& path) {
    if (path.empty()) return;
    // The load remembers the generation it began in. If that was 1 and Reset has moved on to 2, a
    // late sprite of the old plant no longer matches, even though a new Init has cleared isReset.
    const uint32_t generation = _generation;
    IHomeFeatureHost::Current().LoadSpriteAsync(path, [this, state, generation](std::shared_ptr<const engine::Sprite> s) {
        if (s == nullptr || isReset || generation != _generation) return;
        spriteDic[Slot(state)] = std::move(s);
    });
}

bool PlantUnitLoader::TryGetSpriteByPlantState(PlantState state, std::shared_ptr<const engine::Sprite>& sprite) const {
    if (!HasSlot(state) || spriteDic[Slot(state)] == nullptr) return false;
    sprite = spriteDic[Slot(state)];
    return true;
}

const engine::Sprite* PlantUnitLoader::SpriteOf(PlantState state) const {
    return HasSlot(state) ? spriteDic[Slot(state)].get() : nullptr;
}

void PlantUnitLoader::Reset() {
    for (auto& s : spriteDic) s.reset();
    ++_generation;  // loads still running land nowhere
    isReset = true;
}

PlantUnit::PlantUnit() { configDataManager = IHomeFeatureHost::Current().FarmingConfigManager(); }

void PlantUnit::Init(engine::Transform* root, int32_t groundIndex, int32_t plantId) {
    _root = root;
    _groundIndex = groundIndex;
    _plantId = plantId;
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    fieldDataManager = host.FieldDataManager(host.FriendAccess());
    if (configDataManager == nullptr) configDataManager = host.FarmingConfigManager();
    crop_->state = PlantState::None;
    crop_->timer = 0;
    crop_->timesRead = false;
    // When the time or the field's data is missing this leaves timesRead false, and UpdateSlow
    // asks again on each frame.
    InitDataFromArchive();
    if (configDataManager != nullptr) {
        seedSpritePath = configDataManager->GetPlantSpriteAssetPathByPlantIdAndState(plantId, 1);
        growingSpritePath = configDataManager->GetPlantSpriteAssetPathByPlantIdAndState(plantId, 2);
        ripeSpritePath = configDataManager->GetPlantSpriteAssetPathByPlantIdAndState(plantId, 3);
    }
    assetLoader.Reset();
    assetLoader.Init(seedSpritePath, growingSpritePath, ripeSpritePath);
    spriteRenderer = nullptr;
    shownSprite_ = nullptr;
    parentSynchronizer = nullptr;
    if (_root != nullptr) {
        spriteRenderer = _root->gameObject()->GetComponent<engine::SpriteRenderer>();
        // Hidden until a state has its sprite, so the former picture doesn't show.
        if (spriteRenderer != nullptr) SetActive(spriteRenderer->gameObject(), false);
        parentSynchronizer = _root->gameObject()->GetComponent<IsoObjectParentSynchronizer>();
    }
    crop_->canUpdate = true;
}

void PlantUnit::InitDataFromArchive() {
    // Counting from time 0 would show every crop ripe: wait for a valid time.
    const int64_t now = IHomeFeatureHost::Current().GetValidTime();
    if (now <= 0 || fieldDataManager == nullptr) return;
    const auto data = fieldDataManager->GetDataById(_groundIndex);
    if (!data) return;
    startTimestamp = data->plantStartTimestamp;
    endTimestamp = data->plantEndTimestamp;
    // With an end of 1000 and a time of 940, 60 seconds are left. A total of 600 puts the limit at
    // 300, so the crop is Growing; without a config manager the limit is 0 and it goes from Seed
    // straight to Ripe.
    remainingSecond = static_cast<int32_t>(endTimestamp - now);
    totalNeedSecond = configDataManager != nullptr ? configDataManager->GetPlantPlantingTimeByPlantId(_plantId) : 0;
    growingNeedSecond = totalNeedSecond / 2;
    crop_->timesRead = true;
}

void PlantUnit::RefreshTime() {
    // If the time can't be read, the old numbers stay and the state is picked from them.
    InitDataFromArchive();
    RefreshState();
}

void PlantUnit::RefreshState() {
    if (!crop_->timesRead) return;
    if (remainingSecond > growingNeedSecond)
        ChangeToState(PlantState::Seed);
    else if (remainingSecond < 1)
        ChangeToState(PlantState::Ripe);
    else
        ChangeToState(PlantState::Growing);
}

bool PlantUnit::ShowsSprite(PlantState s) const {
    // Every crop asks once a second: what it showed last is remembered
    // (only the crop shows and hides its renderer), no renderer is visited.
    const engine::Sprite* sprite = assetLoader.SpriteOf(s);
    return sprite != nullptr && shownSprite_ == sprite;
}

void PlantUnit::ChangeToState(PlantState s) {
    // The same state is let through again while its sprite isn't shown, so a late load still
    // reaches the renderer.
    if (crop_->state == s && ShowsSprite(s)) return;
    crop_->state = s;
    std::shared_ptr<const engine::Sprite> sprite;
    if (!assetLoader.TryGetSpriteByPlantState(s, sprite)) return;  // a later refresh shows it
    if (spriteRenderer != nullptr) {
        spriteRenderer->sprite = sprite;
        SetActive(spriteRenderer->gameObject(), true);
        shownSprite_ = sprite.get();
    }
    // The size per state is asked and, for now, not applied.
    if (configDataManager != nullptr && s != PlantState::None)
        (void)configDataManager->GetPlantSizeByPlantIdAndState(_plantId, static_cast<int32_t>(s));
}

void PlantUnit::UpdateSlow(float unscaledDeltaTime) {
    if (!crop_->timesRead) {
        InitDataFromArchive();
        if (!crop_->timesRead) return;
        RefreshState();
    }
    // A ripe crop whose sprite isn't shown keeps counting, because each counted second tries the
    // sprite again.
    if (crop_->state == PlantState::Ripe && ShowsSprite(PlantState::Ripe)) return;  // a ripe crop stops counting
    crop_->timer += unscaledDeltaTime;
    if (crop_->timer >= 1) CountSecond();
}

void PlantUnit::CountSecond() {
    // Takes off one second and keeps the rest: 1.03 leaves 0.03. After a long frame more than 1
    // remains, and the following frames work it off one second at a time.
    crop_->timer -= 1;
    --remainingSecond;
    RefreshState();
}

bool PlantUnit::TryHarvest() {
    if (crop_->state != PlantState::Ripe) return false;
    // Hiding comes before Reset, which forgets the renderer.
    if (spriteRenderer != nullptr) SetActive(spriteRenderer->gameObject(), false);
    shownSprite_ = nullptr;
    Reset();
    return true;
}

std::shared_ptr<const engine::Sprite> PlantUnit::GetCurSateSprite() const {
    std::shared_ptr<const engine::Sprite> sprite;
    assetLoader.TryGetSpriteByPlantState(crop_->state, sprite);
    return sprite;
}

void PlantUnit::SetActive(engine::GameObject* go, bool active) {
    if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

void PlantUnit::Reset() {
    assetLoader.Reset();
    _root = nullptr;
    spriteRenderer = nullptr;
    shownSprite_ = nullptr;
    crop_->state = PlantState::None;
    // Update returns at once from here on, until Init sets this again.
    crop_->canUpdate = false;
    crop_->timesRead = false;
}

void PlantUnit::Destroy() {
    assetLoader.Destroy();
    fieldDataManager = nullptr;
    parentSynchronizer = nullptr;
}

}  // namespace home
