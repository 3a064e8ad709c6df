#include "qa/robot_income_tables.h"

#include <string>

#include "match3/config/income_table_generated.h"
#include "match3/config/un_income_table_generated.h"
#include "match3/scene/testing/scene_content.h"

namespace Core::QA {

namespace {

bool IsSpecialKind(ItemType t) {
    switch (t) {
        case ItemType::Four: case ItemType::Line: case ItemType::Bomb: case ItemType::Five:
        case ItemType::Butterfly: case ItemType::RandEffect: return true;
        default: return false;
    }
}

}  // namespace

std::vector<uint8_t> RobotIncomeTables::Income() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> rows;
    int32_t id = 1;
    for (ItemType t : scene_testing::NamedItemTypes()) {
        // The board's ground takes no hit; water is scored by its own key.
        if (scene_testing::SceneContent::IsBoardFixture(t) || t == ItemType::WaterMap) continue;
        std::vector<int64_t> v;
        if (t == ItemType::Color) v = {PieceGoal, PieceCoveredGoal, PieceNoGoal};
        else if (IsSpecialKind(t)) v = {SpecialGoal, SpecialCoveredGoal, SpecialNoGoal};
        else v = {KindGoal, KindCoveredGoal, KindNoGoal};
        rows.push_back(::HitSystem::CreateIncome(b, id++, b.CreateString(ItemTypeName(t)), b.CreateVector(v)));
    }
    b.Finish(::HitSystem::CreateIncomeTable(b, b.CreateVector(rows)));
    return scene_testing::finished(b);
}

std::vector<uint8_t> RobotIncomeTables::UnIncome() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> rows;
    int32_t id = 1;
    auto add = [&](const std::string& key, int32_t value) {
        rows.push_back(::HitSystem::CreateUnIncome(b, id++, b.CreateString(key), value));
    };
    // The first open goal loses nothing, each later one a step more.
    for (int32_t rank = 1; rank <= 8; ++rank) add("Target" + std::to_string(rank), (rank - 1) * TargetStep);
    add("Water_Target", WaterTarget);
    add("Bomb_LevelEnd", BombLevelEnd);
    b.Finish(::HitSystem::CreateUnIncomeTable(b, b.CreateVector(rows)));
    return scene_testing::finished(b);
}

}  // namespace Core::QA
