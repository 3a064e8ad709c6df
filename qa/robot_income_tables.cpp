/*
 * Builds FlatBuffers tables in memory and hands each back as its own byte vector: the worth of a
 * hit per item kind, a set of keyed amounts, and the waves of cells round a centre. Each call
 * fills a fresh builder, children before parents, so the calls share no state and may come in any
 * order.
 */
#include "qa/robot_income_tables.h"

#include <algorithm>
#include <string>

#include "match3/config/income_table_generated.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/config/un_income_table_generated.h"
#include "match3/scene/scene_content.h"

namespace Core::QA {

namespace {

bool IsSpecialKind(ItemType t) {
    switch (t) {
        case ItemType::Four: case ItemType::Line: case ItemType::Bomb: case ItemType::Five:
        case ItemType::Butterfly: case ItemType::RandEffect: return true;
        default: return false;
    }
}

// The position code of an offset (rows, then columns, up to 7 away).
int16_t PositionCode(int32_t dr, int32_t dc) {
    // Straight offsets take codes 1 to 28, seven to an arm: left, right, up, down. Callers must
    // not pass the centre: (0, 0) would give 7, the code of seven to the left.
    if (dr == 0) return static_cast<int16_t>(dc < 0 ? -dc : 7 + dc);
    if (dc == 0) return static_cast<int16_t>(dr < 0 ? 14 - dr : 21 + dr);
    const int32_t n = dr < 0 ? -dr : dr, m = dc < 0 ? -dc : dc;
    // Diagonals take 29 to 126 above the centre and 127 to 224 below, fourteen to a row, left half
    // first. Two up and three right is 29 + 14 + 2 = 45, plus 7 makes 52.
    const int32_t first = (dr < 0 ? 29 : 127) + 14 * (n - 1) + m - 1;
    return static_cast<int16_t>(dc < 0 ? first : first + 7);
}

}  // namespace

std::vector<uint8_t> RobotIncomeTables::SquareRings(int32_t radius) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<MatchGameCore::Ring>> rings;
    for (int32_t k = 1; k <= radius; ++k) {
        std::vector<int16_t> positions;
        for (int32_t dr = -k; dr <= k; ++dr)
            for (int32_t dc = -k; dc <= k; ++dc) {
                const int32_t far = std::max(dr < 0 ? -dr : dr, dc < 0 ? -dc : dc);
                // Corners are measured against the radius, not k, so inner waves keep theirs:
                // radius 2 gives waves of 8 and 12 cells, radius 1 a single wave of 4.
                const bool corner = (dr == -radius || dr == radius) && (dc == -radius || dc == radius);
                if (far == k && !corner) positions.push_back(PositionCode(dr, dc));
            }
        rings.push_back(MatchGameCore::CreateRing(b, static_cast<int16_t>(k), b.CreateVector(positions)));
    }
    auto r = b.CreateVector(rings);
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{MatchGameCore::CreateKeyFrame(b, 8)};
    auto f = b.CreateVector(frames);
    b.Finish(MatchGameCore::CreateRingMapTable(b, r, r, f));
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

std::vector<uint8_t> RobotIncomeTables::Income() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> rows;
    int32_t id = 1;
    for (ItemType t : NamedItemTypes()) {
        // The board's ground takes no hit; water is scored by its own key.
        if (SceneContent::IsBoardFixture(t) || t == ItemType::WaterMap) continue;
        std::vector<int64_t> v;
        if (t == ItemType::Color) v = {PieceGoal, PieceCoveredGoal, PieceNoGoal};
        else if (IsSpecialKind(t)) v = {SpecialGoal, SpecialCoveredGoal, SpecialNoGoal};
        else v = {KindGoal, KindCoveredGoal, KindNoGoal};
        // The id moves on only when a row is written, so skipped kinds leave no gap.
        rows.push_back(::HitSystem::CreateIncome(b, id++, b.CreateString(ItemTypeName(t)), b.CreateVector(v)));
    }
    b.Finish(::HitSystem::CreateIncomeTable(b, b.CreateVector(rows)));
    return FinishedBytes(b);
}

std::vector<uint8_t> RobotIncomeTables::UnIncome() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> rows;
    int32_t id = 1;
    // One counter numbers all the rows: the ranks take ids 1 to 8 with values 0, 200 and so on up
    // to 1400, and the two single keys follow as 9 and 10.
    auto add = [&](const std::string& key, int32_t value) {
        rows.push_back(::HitSystem::CreateUnIncome(b, id++, b.CreateString(key), value));
    };
    // The first open goal loses nothing, each later one a step more.
    for (int32_t rank = 1; rank <= 8; ++rank) add("Target" + std::to_string(rank), (rank - 1) * TargetStep);
    add("Water_Target", WaterTarget);
    add("Bomb_LevelEnd", BombLevelEnd);
    b.Finish(::HitSystem::CreateUnIncomeTable(b, b.CreateVector(rows)));
    return FinishedBytes(b);
}

}  // namespace Core::QA
