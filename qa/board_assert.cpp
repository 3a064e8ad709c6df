#include "qa/board_assert.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/game_object.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/base_state.h"
#include "match3/items/bottle_items.h"
#include "match3/items/game_item.h"
#include "match3/items/item.h"
#include "match3/rules/match_logic.h"
#include "match3/states/game_states.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "runtime/logging/debug.h"

namespace Core {

namespace {

std::mutex g_failMutex;
std::vector<std::string> g_failures;

std::string Flag() { return std::string(TestGameAssert::NeedSendLogFlag); }

std::string TypeText(const Item* item) { return item != nullptr ? std::to_string(ToInt(item->itemType)) : ""; }

bool IsOneByOne(const Item* item) { return item != nullptr && item->width == 1 && item->height == 1; }

// Cells of the board array, skipping the missing ones.
template <class F>
void ForEachCell(GameLogic* logic, F&& f) {
    for (auto& line : logic->gameCells)
        for (GameCell* cell : line)
            if (cell != nullptr) f(cell);
}

// LockAssertStep::matchItemTypes as a switch: the set is fixed, and a tree
// search per cell at every move cost more than the rest of the check.
bool IsMatchItemType(ItemType type) {
    switch (type) {
        case ItemType::Color:
        case ItemType::Butterfly:
        case ItemType::NewBalloon:
            return true;
        default:
            return false;
    }
}

// The first calls after a new level see a board still being dealt.
constexpr int32_t SkippedCalls = 3;

// The pieces the hash check counts, in board order: one-by-one pieces, less
// the kinds that stand in several cells under one code.
template <class F>
void ForEachCountedPiece(GameLogic* logic, F&& f) {
    // getCell's answers for the rectangle: the rows along, clipped to the board's columns.
    const int32_t firstCol = std::max(logic->matchMinCol, 0);
    const int32_t lastCol = std::min(logic->matchMaxCol, logic->cellColLimit() - 1);
    for (int32_t row = logic->matchMinRow; row <= logic->matchMaxRow; ++row) {
        GameCell* const* line = logic->cellRow(row);
        if (line == nullptr) continue;
        for (int32_t col = firstCol; col <= lastCol; ++col) {
            GameCell* cell = line[col];
            if (cell == nullptr) continue;
            GameItem* item = cell->item();
            if (!IsOneByOne(item)) continue;
            switch (item->itemType) {
                case ItemType::HardBlanket:
                case ItemType::Bookcase:
                case ItemType::MachineTool:
                case ItemType::RainbowTube:
                    continue;
                default:
                    break;
            }
            if (!f(row, col, item)) return;
        }
    }
}

}  // namespace

// ---- logic checks ------------------------------------------------------------

bool HashAssertStep::Assert(GameLogic* logic) {
    HashCache.clear();
    if (logic == nullptr) return true;
    // Codes are handed out in order, so a board's lie in a narrow range that
    // moves little from one move to the next: a bit per code over the window
    // kept from the last call tells in one walk that no code repeats. A code
    // outside it sends the board to the list, which places the window again.
    // Only a board with a repeat is walked again to name the first one.
    const uint64_t windowBits = seen_.size() * 64;
    bool repeat = false;
    bool outside = false;
    ForEachCountedPiece(logic, [&](int32_t, int32_t, GameItem* item) {
        const auto at = static_cast<uint64_t>(int64_t{item->GetHashCode()} - seenBase_);
        if (at >= windowBits) {
            outside = true;
            return false;
        }
        const uint64_t bit = uint64_t{1} << (at % 64);
        if ((seen_[at / 64] & bit) != 0) {
            repeat = true;
            return false;
        }
        seen_[at / 64] |= bit;
        return true;
    });
    std::fill(seen_.begin(), seen_.end(), 0);
    if (outside) {
        codes_.clear();
        ForEachCountedPiece(logic, [this](int32_t, int32_t, GameItem* item) {
            codes_.push_back(item->GetHashCode());
            return true;
        });
        repeat = HasRepeat();
    }
    if (!repeat) return true;
    bool ok = true;
    ForEachCountedPiece(logic, [&ok](int32_t row, int32_t col, GameItem* item) {
        if (!HashCache.insert(item->GetHashCode()).second) {
            TestGameAssert::Fail("\n" + Flag() + "[AssertHash]  Hash POS IS ERROR  row " + std::to_string(row) +
                                 " col " + std::to_string(col) + " itemType " + TypeText(item));
            ok = false;
        }
        return ok;
    });
    return ok;
}

bool HashAssertStep::HasRepeat() {
    if (codes_.empty()) return false;
    // A bit per code over a window with room above for codes made later,
    // left clear for the next call; spread codes are sorted.
    const auto [mn, mx] = std::minmax_element(codes_.begin(), codes_.end());
    const int64_t low = *mn;
    constexpr int64_t kMaxBits = int64_t{1} << 22;
    if (int64_t{*mx} - low >= kMaxBits) {
        seen_.clear();
        std::sort(codes_.begin(), codes_.end());
        return std::adjacent_find(codes_.begin(), codes_.end()) != codes_.end();
    }
    seenBase_ = low;
    seen_.assign(static_cast<size_t>((*mx - low) / 64 + 1) * 2, 0);
    bool repeat = false;
    for (int32_t code : codes_) {
        const auto at = static_cast<uint64_t>(code - low);
        const uint64_t bit = uint64_t{1} << (at % 64);
        if ((seen_[at / 64] & bit) != 0) {
            repeat = true;
            break;
        }
        seen_[at / 64] |= bit;
    }
    std::fill(seen_.begin(), seen_.end(), 0);
    return repeat;
}

bool ItemStateAssertStep::Assert(GameLogic* logic) {
    if (logic == nullptr) return true;
    BaseState* state = logic->getCurrentState();
    if (!Item::StateAsserted(state)) return true;
    bool ok = true;
    std::string message;
    ForEachCell(logic, [&](GameCell* cell) {
        if (!ok || !cell->isUsed()) return;
        // Read in place: a state check and a failure line leave the cell's list alone.
        bool cellOk = true;
        for (Item* item : cell->getAllItemList()) {
            if (item == nullptr || item->AssertState(logic, state, message)) continue;
            TestGameAssert::Fail("\n" + Flag() + "[AssertItemState] row " + std::to_string(item->row()) + " col " +
                                 std::to_string(item->col()) + message);
            cellOk = false;
        }
        ok = cellOk;
    });
    return ok;
}

bool LockAssertStep::Assert(GameLogic* logic) {
    if (logic == nullptr) return true;
    for (auto& line : logic->gameCells) {
        for (GameCell* cell : line) {
            if (cell == nullptr || !cell->isUsed()) continue;
            GameItem* item = cell->item();
            const bool itemLocked = item != nullptr && item->forbidMatch && IsMatchItemType(item->itemType);
            if (cell->forbidFall == 0 && cell->forbidMatch == 0 && !itemLocked) continue;
            if (cell->isHasCoverGameItem() || cell->isHidden()) continue;
            // These hold their cell on purpose.
            if (item != nullptr && (item->itemType == ItemType::Jam || item->itemType == ItemType::Jelly ||
                                    item->itemType == ItemType::Cage || item->itemType == ItemType::IronChain))
                continue;
            if (cell->containItemType(ItemType::Cage) || cell->containItemType(ItemType::IronChain)) continue;
            TestGameAssert::Fail("\n" + Flag() + "[AssertLock] row " + std::to_string(cell->row) + " col " +
                                 std::to_string(cell->col) + " itemType " + TypeText(item) + " forbidFall " +
                                 std::to_string(cell->forbidFall) + " " + "forbidMatch " +
                                 std::to_string(cell->forbidMatch));
            return false;
        }
    }
    return true;
}

MatchAssertStep::MatchAssertStep() = default;
MatchAssertStep::~MatchAssertStep() = default;

bool MatchAssertStep::Assert(GameLogic* logic) {
    if (isFirst < SkippedCalls) {
        ++isFirst;
        return true;
    }
    if (logic == nullptr) return true;
    if (!reader_ || readerLogic_ != logic) {
        reader_ = std::make_unique<MatchLogic>(logic);
        readerLogic_ = logic;
    }
    reader_->setMatchRect(logic->matchMinRow, logic->matchMaxRow, logic->matchMinCol, logic->matchMaxCol);
    // The centres the board's match pass tries, found by the same shape test
    // on a reader of our own; nothing is resolved or marked, since an
    // assertion that changed the board would change the play it checks.
    bool found = false;
    // getCell's answers for the rectangle: the rows along, clipped to the board's columns.
    const int32_t firstCol = std::max(logic->matchMinCol, 0);
    const int32_t lastCol = std::min(logic->matchMaxCol, logic->cellColLimit() - 1);
    for (int32_t row = logic->matchMinRow; row <= logic->matchMaxRow && !found; ++row) {
        GameCell* const* line = logic->cellRow(row);
        if (line == nullptr) continue;
        for (int32_t col = firstCol; col <= lastCol && !found; ++col) {
            GameCell* cell = line[col];
            if (cell == nullptr || cell->isHidden() || cell->forbidMatch > 0) continue;
            GameItem* item = cell->item();
            if (item == nullptr || !item->isStatus(GameItemStatus::HalfStable) || !item->hasColor() ||
                item->forbidMatch || !item->canHit(HitProperty(), static_cast<const HitInfo*>(nullptr), false))
                continue;
            found = reader_->checkPossibleMatch(row, col, item->color(), NoMatchDirection::None, nullptr).has_value();
        }
    }
    if (!found) return true;
    TestGameAssert::Fail("\n" + Flag() + "[AssertMatch]  Has Match In SwapState");
    return false;
}

// ---- view checks -------------------------------------------------------------

bool ItemPosAssertStep::Assert(GameLogic* logic) {
    if (isFirst < SkippedCalls) {
        ++isFirst;
        return true;
    }
    if (logic == nullptr || logic->refreshState == nullptr || logic->gameCells.empty()) return true;
    if (logic->refreshState->hasAction()) return true;
    for (auto& line : logic->gameCells) {
        for (GameCell* cell : line) {
            if (cell == nullptr || !cell->isUsed()) continue;
            GameItem* item = cell->item();
            if (!IsOneByOne(item)) continue;
            switch (item->itemType) {
                case ItemType::WaterMap:
                case ItemType::Jam:
                case ItemType::Cat:
                case ItemType::Toy:
                case ItemType::HardBlanket:
                case ItemType::RoseConveyor:
                case ItemType::FurnaceRocket:
                case ItemType::MachineTool:
                case ItemType::RainbowTube:
                    continue;
                default:
                    break;
            }
            // The cell's words, made only for a failure line.
            const auto where = [cell, item] {
                return "  row " + std::to_string(cell->row) + " col " + std::to_string(cell->col) + " itemType " +
                       TypeText(item);
            };
            View* view = NewViewManager::FindItemViewByHashCode(item->GetHashCode());
            if (view == nullptr) {
                TestGameAssert::Fail("\n" + Flag() + "[AssertItemPos]  VIEW IS NULL" + where());
                return false;
            }
            engine::GameObject* go = view->getSceneObject();
            if (go == nullptr) {
                TestGameAssert::Fail("\n" + Flag() + "[AssertItemPos]  VIEW GAME OBJECT IS NULL" + where());
                return false;
            }
            if (!go->activeSelf()) continue;
            const engine::Vector3 local = go->transform()->localPosition();
            const Point p = logic->getXY(cell->row, cell->col);
            if (std::fabs(local.x - p.x) >= 0.4f || std::fabs(local.y - p.y) >= 0.4f) {
                TestGameAssert::Fail("\n" + Flag() + "[AssertItemPos]  VIEW POS IS ERROR" + where() + " localPosition (" +
                                     std::to_string(local.x) + ", " + std::to_string(local.y) + ", " +
                                     std::to_string(local.z) + ")");
                return false;
            }
        }
    }
    return true;
}

void ViewAssetStep::placeWindow() {
    // The codes noted: the window's bits and the list beside it.
    int64_t low = alive_.empty() ? std::numeric_limits<int64_t>::max() : *std::min_element(alive_.begin(), alive_.end());
    int64_t high = alive_.empty() ? std::numeric_limits<int64_t>::min() : *std::max_element(alive_.begin(), alive_.end());
    size_t first = 0;
    while (first < aliveBits_.size() && aliveBits_[first] == 0) ++first;
    if (first < aliveBits_.size()) {
        size_t last = aliveBits_.size() - 1;
        while (aliveBits_[last] == 0) --last;
        low = std::min(low, windowBase_ + static_cast<int64_t>(first * 64 + std::countr_zero(aliveBits_[first])));
        high = std::max(high, windowBase_ + static_cast<int64_t>(last * 64 + 63 - std::countl_zero(aliveBits_[last])));
    }
    // Every code of the window, in order, to the callback.
    auto eachBit = [this](auto&& f) {
        for (size_t w = 0; w < aliveBits_.size(); ++w)
            for (uint64_t bits = aliveBits_[w]; bits != 0; bits &= bits - 1)
                f(windowBase_ + static_cast<int64_t>(w * 64 + std::countr_zero(bits)));
    };
    constexpr int64_t kMaxBits = int64_t{1} << 22;
    if (low > high || high - low >= kMaxBits) {
        // Spread codes all go to the list.
        eachBit([this](int64_t code) { alive_.push_back(static_cast<int32_t>(code)); });
        aliveBits_.clear();
        std::sort(alive_.begin(), alive_.end());
        return;
    }
    const auto words = static_cast<size_t>((high - low) / 64 + 1);
    movedBits_.assign(words * 2, 0);
    auto set = [this, low](int64_t code) {
        const auto at = static_cast<uint64_t>(code - low);
        movedBits_[at / 64] |= uint64_t{1} << (at % 64);
    };
    eachBit(set);
    for (int32_t code : alive_) set(code);
    alive_.clear();
    aliveBits_.swap(movedBits_);
    windowBase_ = low;
}

bool ViewAssetStep::Assert(GameLogic* logic) {
    if (isFirst < SkippedCalls) {
        ++isFirst;
        return true;
    }
    GameLogic* level = GameLogic::Instance != nullptr ? GameLogic::Instance : logic;
    // A few hundred codes, looked up once per view at every move. Item codes
    // are handed out in order, so from one move to the next they mostly lie in
    // the same narrow range: a code there is a bit in the window kept from the
    // last call, any other joins a list that is sorted.
    const uint64_t windowBits = aliveBits_.size() * 64;
    std::fill(aliveBits_.begin(), aliveBits_.end(), 0);
    alive_.clear();
    auto note = [&](int32_t hash) {
        const auto at = static_cast<uint64_t>(int64_t{hash} - windowBase_);
        if (at < windowBits)
            aliveBits_[at / 64] |= uint64_t{1} << (at % 64);
        else
            alive_.push_back(hash);
    };
    if (level != nullptr) {
        // getCell's answers for the rectangle: the rows along, clipped to the board's columns.
        const int32_t firstCol = std::max(level->matchMinCol, 0);
        const int32_t lastCol = std::min(level->matchMaxCol, level->cellColLimit() - 1);
        for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row) {
            GameCell* const* line = level->cellRow(row);
            if (line == nullptr) continue;
            for (int32_t col = firstCol; col <= lastCol; ++col) {
                const GameCell* cell = line[col];
                if (cell == nullptr) continue;
                for (const Item* item : cell->getAllItemList())
                    if (item != nullptr) note(item->GetHashCode());
            }
        }
        for (auto* borders : {&level->gameHorBorderCells, &level->gameVerBorderCells, &level->gameLinkBorderCells})
            for (auto& line : *borders)
                for (GameBorderCell* b : line)
                    if (b != nullptr && b->borderItem() != nullptr) note(b->borderItem()->GetHashCode());
    }
    // Codes outside the window move it over them all, so the look-ups below
    // read bits (or, for spread codes, the sorted list alone).
    if (!alive_.empty()) placeWindow();
    const uint64_t liveBits = aliveBits_.size() * 64;
    const bool listed = !alive_.empty();
    auto isAlive = [&](int32_t hash) {
        const auto at = static_cast<uint64_t>(int64_t{hash} - windowBase_);
        if (at < liveBits) return (aliveBits_[at / 64] >> (at % 64) & 1) != 0;
        return listed && std::binary_search(alive_.begin(), alive_.end(), hash);
    };
    std::string names;
    bool counted = false;
    // The view table is read in place: nothing below adds or drops a view.
    for (const auto& entry : NewViewManager::ItemViewDic) {
        const int32_t hash = entry.first;
        if (isAlive(hash) || TestGameAssert::ignoreAssertViewHash.count(hash) != 0) continue;
        // An orphan is tolerated the first time (a view may still be leaving).
        if (TestGameAssert::lastViewHash.insert(hash).second) continue;
        counted = true;
        View* view = NewViewManager::FindItemViewByHashCode(hash);
        engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
        names += "  " + (go != nullptr ? go->name() : std::to_string(hash));
    }
    if (!counted) return true;
    TestGameAssert::Fail("\n" + Flag() + "[AssertView]  GameItemToViewMap IS ERROR  Games Name " + names);
    return false;
}

// ---- butterflies -------------------------------------------------------------

bool ButterflyAssertStep::Assert(GameLogic*) {
    std::vector<engine::Vector3> jams, butterflies;
    for (AniFixedRateCom* com : engine::FindObjectsOfType<AniFixedRateCom>()) {
        if (!com->isActiveAndEnabled()) continue;
        const std::string& name = com->gameObject()->name();
        if (name.find("effect_jam_01") != std::string::npos) jams.push_back(com->transform()->position());
        else if (name.find("Butterfly") != std::string::npos) butterflies.push_back(com->transform()->position());
    }
    // Distances on the board's plane.
    auto near = [](const engine::Vector3& a, const engine::Vector3& b) {
        return std::hypot(a.x - b.x, a.y - b.y) <= Near;
    };
    auto anyNear = [&near](const std::vector<engine::Vector3>& list, const engine::Vector3& p) {
        for (const engine::Vector3& q : list)
            if (near(q, p)) return true;
        return false;
    };
    // A butterfly under a jam effect is not free to match.
    std::vector<engine::Vector3> free;
    for (const engine::Vector3& b : butterflies)
        if (!anyNear(jams, b)) free.push_back(b);
    for (const engine::Vector3& b : free) {
        const engine::Vector3 up{b.x, b.y + Spacing, b.z}, down{b.x, b.y - Spacing, b.z};
        const engine::Vector3 left{b.x - Spacing, b.y, b.z}, right{b.x + Spacing, b.y, b.z};
        if ((anyNear(free, up) && anyNear(free, down)) || (anyNear(free, left) && anyNear(free, right))) {
            TestGameAssert::Fail("\n" + Flag() + "[AssertButterfly]  Has Match In SwapState");
            return false;
        }
    }
    return true;
}

// ---- snails ------------------------------------------------------------------

bool SnailItemAssertStep::Assert(GameLogic* logic) {
    Data snapshot;
    if (logic != nullptr) {
        ForEachCell(logic, [&](GameCell* cell) {
            for (Item* item : cell->getAllItemList()) {
                auto* snail = dynamic_cast<SnailItem*>(item);
                if (snail == nullptr) continue;
                snapshot[snail->GetHashCode()] =
                    SnailData{snail->level(), snail->OnHit, snail->GetHashCode(), snail->getRowCol()};
            }
        });
    }
    datasCached.push(std::move(snapshot));
    if (datasCached.size() < 2) return true;
    Data newer = std::move(datasCached.top());
    datasCached.pop();
    Data older = std::move(datasCached.top());
    datasCached.pop();
    bool ok = true;
    for (const auto& [hash, now] : newer) {
        auto it = older.find(hash);
        if (now.isHit || it == older.end()) continue;
        // A snail not hit climbs back toward its top level after each move.
        if (it->second.level < SnailItem::MaxLevel && now.level == it->second.level) {
            TestGameAssert::Fail(Flag() + " The snail is not hit, but the level is the same as the previous level. pos : " +
                                 std::to_string(now.pos.row) + "," + std::to_string(now.pos.col) + " level " +
                                 std::to_string(now.level));
            ok = false;
        }
    }
    return ok;
}

// ---- the lists and the hooks ---------------------------------------------------

void TestGameAssert::NewLevel() {
    std::vector<std::unique_ptr<IAssertStep>> logicList;
    logicList.push_back(std::make_unique<HashAssertStep>());
    logicList.push_back(std::make_unique<ItemStateAssertStep>());
    logicList.push_back(std::make_unique<LockAssertStep>());
    logicList.push_back(std::make_unique<MatchAssertStep>());
    std::vector<std::unique_ptr<IAssertStep>> viewList;
    viewList.push_back(std::make_unique<ItemPosAssertStep>());
    viewList.push_back(std::make_unique<ViewAssetStep>());
    assertStepListLogic = std::move(logicList);
    assertStepListView = std::move(viewList);
}

bool TestGameAssert::RunList(std::optional<std::vector<std::unique_ptr<IAssertStep>>>& list, GameLogic* logic) {
    if (!list) return true;
    for (auto& step : *list)
        if (!step->Assert(logic)) return false;
    return true;
}

bool TestGameAssert::AssertStepLogic(GameLogic* logic) { return RunList(assertStepListLogic, logic); }

bool TestGameAssert::AssertStepView(GameLogic* logic) { return RunList(assertStepListView, logic); }

bool TestGameAssert::ExpireTimeLimits(GameLogic*) {
    _deleteKey.clear();
    // Every logic frame: the clock is read only while a limit is armed.
    if (_assertTimeData.empty()) return true;
    const auto current = now();
    for (const auto& [key, data] : _assertTimeData)
        if (data.time + std::chrono::duration_cast<std::chrono::system_clock::duration>(data.interval) < current)
            _deleteKey.push_back(key);
    for (const std::string& key : _deleteKey) {
        Fail("\n" + Flag() + "[AssertTime] Key " + key);
        _assertTimeData.erase(key);
    }
    return true;
}

void TestGameAssert::AssertTimeInterval(const std::string& key, std::chrono::nanoseconds interval) {
    _assertTimeData[key] = AssertTimeData{interval, now()};
}

void TestGameAssert::AssertRemoveTimeInterval(const std::string& key, std::chrono::nanoseconds) {
    _assertTimeData.erase(key);
}

void TestGameAssert::AddIgnoreAssertViewHash(int32_t hash) {
    if (isAvailable && isAvailable()) ignoreAssertViewHash.insert(hash);
}

void TestGameAssert::RemoveIgnoreAssertViewHash(int32_t hash) {
    if (isAvailable && isAvailable()) ignoreAssertViewHash.erase(hash);
}

TestGameAssertBridge::Callbacks TestGameAssert::BridgeCallbacks(std::function<bool()> available) {
    isAvailable = available;
    TestGameAssertBridge::Callbacks cb;
    cb.addIgnoreAssertViewHash = [](int32_t hash) { AddIgnoreAssertViewHash(hash); };
    cb.removeIgnoreAssertViewHash = [](int32_t hash) { RemoveIgnoreAssertViewHash(hash); };
    cb.assertStep = [](GameLogic* logic) { return AssertStepLogic(logic); };
    cb.assertStepView = [](GameLogic* logic) { return AssertStepView(logic); };
    cb.assertUpdate = [](GameLogic* logic) { return AssertUpdate(logic); };
    cb.assertTimeInterval = [](const std::string& key, std::chrono::nanoseconds interval) {
        AssertTimeInterval(key, interval);
    };
    cb.assertRemoveTimeInterval = [](const std::string& key, std::chrono::nanoseconds interval) {
        AssertRemoveTimeInterval(key, interval);
    };
    cb.assertNewLevel = [] { NewLevel(); };
    cb.isTestGameAssertAvailable = [available] { return available && available(); };
    return cb;
}

void TestGameAssert::Install(std::function<bool()> available) {
    TestGameAssertBridge::Install(BridgeCallbacks(std::move(available)));
}

void TestGameAssert::Fail(const std::string& line) {
    Debug::LogError(line);
    std::lock_guard<std::mutex> lock(g_failMutex);
    g_failures.push_back(line);
    TestGameAssert::anyFailure_.store(true, std::memory_order_release);
}

std::vector<std::string> TestGameAssert::Failures() {
    std::lock_guard<std::mutex> lock(g_failMutex);
    return g_failures;
}

void TestGameAssert::MoveFailures(std::vector<std::string>& into) {
    std::lock_guard<std::mutex> lock(g_failMutex);
    for (std::string& line : g_failures) into.push_back(std::move(line));
    g_failures.clear();
    TestGameAssert::anyFailure_.store(false, std::memory_order_release);
}

void TestGameAssert::ClearFailures() {
    std::lock_guard<std::mutex> lock(g_failMutex);
    g_failures.clear();
    TestGameAssert::anyFailure_.store(false, std::memory_order_release);
}

void TestGameAssert::ResetForTests() {
    assertStepListLogic.reset();
    assertStepListView.reset();
    ignoreAssertViewHash.clear();
    lastViewHash.clear();
    _assertTimeData.clear();
    _deleteKey.clear();
    HashAssertStep::HashCache.clear();
    SnailItemAssertStep::datasCached = {};
    isAvailable = nullptr;
    now = [] { return std::chrono::system_clock::now(); };
    ClearFailures();
}

}  // namespace Core
