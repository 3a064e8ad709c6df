#include "qa/income_calc.h"

#include <algorithm>
#include <array>

#include "match3/board/collection_income_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/effects/five_logic.h"
#include "match3/items/game_item.h"
#include "match3/items/special_items.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "qa/robot_op.h"

namespace Core::QA {

namespace {

using OpType = IncomeCalc::OpType;
using OpDate = IncomeCalc::OpDate;

constexpr int32_t kSpecialMask = 62;
constexpr Income kQuarter = 4;  // one whole income unit in quarters

int32_t bits(OpType t) { return static_cast<int32_t>(t); }

OpDate base_;
// Scratch lists of one evaluation, kept from hint to hint instead of made for each.
std::vector<RowCol> range_;
std::vector<RowCol> seen_;

// What ItemToOp made of each board cell's item in this choice (the board
// stands still while the moves are scored), by row * cols + col.
struct CellOp {
    bool known = false;
    bool has = false;
    RowCol pos;
    OpType type = OpType::None;
    ColorType color = ColorType::None;
    ItemType itemType = ItemType::None;
    // The operation the cell offers.
    OpDate Op() const {
        OpDate op;
        op.oriPos = pos;
        op.oriType = type;
        op.colorType = color;
        op.itemType = itemType;
        return op;
    }
};
std::vector<CellOp> cellOps_;
// A chain entry of a special (a four, bomb or line) hangs on its type, cell
// and colour alone while the board stands still: its range, the operations
// its range offers the chain (in order, before the chain's own test against
// what it holds) and its income. Hints of one choice set off the same
// specials again and again; each is worked out once per choice.
struct ChainMemo {
    OpType type = OpType::None;
    RowCol pos;
    ColorType color = ColorType::None;
    Income income = 0;
    std::vector<RowCol> range;
    std::vector<CellOp> offers;
};
std::vector<ChainMemo> chainMemos_;
size_t chainMemoCount_ = 0;
// Where buildRange writes the operations it offers the chain, while a memo is made.
std::vector<CellOp>* offers_ = nullptr;
// Per board cell in this choice: its top item with hit data and what it
// answered to the hits asked of it (by source and colour).
struct CellHits {
    bool topKnown = false;
    // What waterIncome and hasWater answered (-1 not asked yet).
    int8_t water = -1;
    bool waterIncomeKnown = false;
    Item* top = nullptr;
    // The top item's answers by ask (askBit): a bit of `asked` is set once its
    // ask is answered, and the same bit of `can` holds the answer.
    std::array<uint64_t, 2> asked{};
    std::array<uint64_t, 2> can{};
    Income waterIncome = 0;
    // Equal to seenStamp_ once OpDateIncomeHandler met the cell in the range it sums.
    uint32_t seen = 0;
};
std::vector<CellHits> cellHits_;
uint32_t seenStamp_ = 0;
// The cell incomes of this choice by row * cols + col, all read once at its start:
// every hint asks for most of them, a few times over.
std::vector<Income> incomes_;

// Set while CalcSwap scores its moves: outside it the board may change between asks.
bool choosing_ = false;
// The grid of the choice's per-cell lists; empty outside a choice.
uint32_t gridRows_ = 0;
uint32_t gridCols_ = 0;

// The cell's index in the choice's lists; -1 outside a choice or off the grid.
[[gnu::always_inline]] inline ptrdiff_t gridIndex(RowCol c) {
    if (static_cast<uint32_t>(c.row) >= gridRows_ || static_cast<uint32_t>(c.col) >= gridCols_) return -1;
    return static_cast<ptrdiff_t>(static_cast<size_t>(c.row) * gridCols_ + static_cast<size_t>(c.col));
}

// The cell's answers of this choice; null outside a choice or off the grid.
[[gnu::always_inline]] inline CellHits* knownCell(RowCol c) {
    const ptrdiff_t i = gridIndex(c);
    return i < 0 ? nullptr : &cellHits_[static_cast<size_t>(i)];
}

// The hit ranges of chain entries gone, emptied, for the entries to come: the
// chain is made afresh for every hint scored.
std::vector<std::vector<RowCol>> spareRanges_;

void clearImpact() {
    for (OpDate& op : IncomeCalc::impact) {
        if (op.hitRange.capacity() == 0) continue;
        op.hitRange.clear();
        spareRanges_.push_back(std::move(op.hitRange));
    }
    IncomeCalc::impact.clear();
}

// Scores of the hints of one choice.
std::vector<Income> score_;

bool contains(const std::vector<RowCol>& v, RowCol p) { return std::find(v.begin(), v.end(), p) != v.end(); }

void square(std::vector<RowCol>& r, RowCol pos, int32_t n) {
    for (int32_t dr = -n; dr <= n; ++dr) {
        for (int32_t dc = -n; dc <= n; ++dc) {
            if ((dr == -n || dr == n) && (dc == -n || dc == n)) continue;
            r.emplace_back(pos.row + dr, pos.col + dc);
        }
    }
}

// The cells from pos (not included) to the board's edge. The rays of one range
// start from an empty list and never cross, so no cell is met twice.
void dirLine(std::vector<RowCol>& r, RowCol pos, int32_t dr, int32_t dc) {
    for (RowCol p(pos.row + dr, pos.col + dc); IncomeCalc::IsInBoard(p); p = RowCol(p.row + dr, p.col + dc))
        r.push_back(p);
}

void line(std::vector<RowCol>& r, RowCol pos, bool isRow) {
    r.push_back(pos);
    if (isRow) {
        dirLine(r, pos, 0, 1);
        dirLine(r, pos, 0, -1);
    } else {
        dirLine(r, pos, -1, 0);
        dirLine(r, pos, 1, 0);
    }
}

void lineLine(std::vector<RowCol>& r, RowCol pos) {
    r.push_back(pos);
    dirLine(r, pos, 0, 1);
    dirLine(r, pos, 0, -1);
    dirLine(r, pos, -1, 0);
    dirLine(r, pos, 1, 0);
}

void treeLine(std::vector<RowCol>& r, RowCol pos) {
    GameLogic* logic = IncomeCalc::_logic;
    auto add = [&r](RowCol p) {
        if (IncomeCalc::IsInBoard(p) && !contains(r, p)) r.push_back(p);
    };
    for (int32_t row = pos.row - 1; row <= pos.row + 1; ++row)
        for (int32_t c = 0; c <= logic->matchMaxCol; ++c) add(RowCol(row, c));
    for (int32_t col = pos.col - 1; col <= pos.col + 1; ++col)
        for (int32_t rr = 0; rr <= logic->matchMaxRow; ++rr) add(RowCol(rr, col));
}

// Per grid cell, equal to matchStamp_ (or to it plus one) while the cell is
// matched (or already in the range) for the match range being built.
std::vector<uint32_t> matchMarks_;
uint32_t matchStamp_ = 0;

void matchRange(std::vector<RowCol>& r, const std::vector<RowCol>& matched) {
    GameLogic* logic = IncomeCalc::_logic;
    const int32_t rows = std::max(logic->rows, 0), cols = std::max(logic->cols, 0);
    if (r.empty() && rows > 0 && cols > 0) {
        // Grid cells are told apart by a mark; positions off the grid are searched for as before.
        const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
        if (matchMarks_.size() != cells) {
            matchMarks_.assign(cells, 0);
            matchStamp_ = 0;
        }
        if (matchStamp_ >= UINT32_MAX - 2) {
            std::fill(matchMarks_.begin(), matchMarks_.end(), 0);
            matchStamp_ = 0;
        }
        matchStamp_ += 2;
        const uint32_t isMatched = matchStamp_, inRange = matchStamp_ + 1;
        auto mark = [&](RowCol p) -> uint32_t* {
            if (p.row < 0 || p.col < 0 || p.row >= rows || p.col >= cols) return nullptr;
            return &matchMarks_[static_cast<size_t>(p.row) * static_cast<size_t>(cols) + static_cast<size_t>(p.col)];
        };
        for (RowCol m : matched)
            if (uint32_t* at = mark(m)) *at = isMatched;
        for (RowCol m : matched) {
            for (RowCol n : {RowCol(m.row - 1, m.col), RowCol(m.row, m.col - 1), RowCol(m.row, m.col + 1),
                             RowCol(m.row + 1, m.col)}) {
                if (uint32_t* at = mark(n)) {
                    if (*at == isMatched || *at == inRange) continue;
                    *at = inRange;
                    r.push_back(n);
                } else if (!contains(matched, n) && !contains(r, n)) {
                    r.push_back(n);
                }
            }
        }
        return;
    }
    for (RowCol m : matched) {
        for (RowCol n : {RowCol(m.row - 1, m.col), RowCol(m.row, m.col - 1), RowCol(m.row, m.col + 1),
                         RowCol(m.row + 1, m.col)}) {
            if (!contains(matched, n) && !contains(r, n)) r.push_back(n);
        }
    }
}

// What five() added for each colour asked in this choice.
std::vector<std::pair<ColorType, std::vector<RowCol>>> fiveCells_;

void fiveUncached(std::vector<RowCol>& r, ColorType color) {
    if (color == ColorType::None) {
        const std::vector<GameCell*> max = FiveLogic::getMaxCells();
        if (max.empty() || max.front()->item() == nullptr) return;
        color = max.front()->item()->color();
        if (color == ColorType::None) return;
    }
    const std::vector<GameCell*> cells = color == ColorType::ColorButterFly
                                             ? FiveLogic::getCellsByType(ItemType::Butterfly)
                                             : FiveLogic::getCellsByColor(color, true);
    for (GameCell* c : cells) r.emplace_back(c->row, c->col);
}

void five(std::vector<RowCol>& r, ColorType color) {
    if (!choosing_) {
        fiveUncached(r, color);
        return;
    }
    for (const auto& [asked, cells] : fiveCells_)
        if (asked == color) {
            r.insert(r.end(), cells.begin(), cells.end());
            return;
        }
    const size_t from = r.size();
    fiveUncached(r, color);
    fiveCells_.emplace_back(color, std::vector<RowCol>(r.begin() + static_cast<std::ptrdiff_t>(from), r.end()));
}

// The hit infos the scoring asks with: a match's, and every other source's.
constexpr int32_t kMatchHitInfo = 1006;
constexpr int32_t kOtherHitInfo = 2003;

int32_t hitInfoOf(const HitProperty& hp) { return hp.hitSource == HitSource::Match ? kMatchHitInfo : kOtherHitInfo; }

// The two hit infos of a choice, looked up at its start: the tables stand still while it scores.
const HitInfo* matchInfo_ = nullptr;
const HitInfo* otherInfo_ = nullptr;

const HitInfo* choiceHitInfoOf(const HitProperty& hp) {
    return hp.hitSource == HitSource::Match ? matchInfo_ : otherInfo_;
}

// The bit a hit's answer is kept at (by source and colour, all the scoring
// asks), or -1 for one beyond them.
int32_t askBit(const HitProperty& hp) {
    const auto source = static_cast<uint32_t>(hp.hitSource), color = static_cast<uint32_t>(hp.colorType);
    return source < 16 && color < 8 ? static_cast<int32_t>(source * 8 + color) : -1;
}

// topCanHit for a grid cell of the choice, whose answers are kept in `known`.
[[gnu::noinline]] bool knownCanHit(CellHits& known, GameCell* cell, const HitProperty& hp) {
    if (!known.topKnown) {
        known.top = cell->getTopItemHasHitData();
        known.topKnown = true;
    }
    if (known.top == nullptr) return false;
    const int32_t at = askBit(hp);
    if (at < 0) return known.top->canHit(hp, choiceHitInfoOf(hp), false);
    const size_t word = static_cast<size_t>(at >> 6);
    const uint64_t bit = uint64_t{1} << (at & 63);
    if ((known.asked[word] & bit) != 0) return (known.can[word] & bit) != 0;
    const bool can = known.top->canHit(hp, choiceHitInfoOf(hp), false);
    known.asked[word] |= bit;
    if (can) known.can[word] |= bit;
    return can;
}

// knownCanHit with the answer kept at bit `at` read in place.
[[gnu::always_inline]] inline bool knownCanHitAt(CellHits& known, GameCell* cell, const HitProperty& hp, int32_t at) {
    if (known.topKnown && at >= 0) {
        if (known.top == nullptr) return false;
        const size_t word = static_cast<size_t>(at >> 6);
        const uint64_t bit = uint64_t{1} << (at & 63);
        if ((known.asked[word] & bit) != 0) return (known.can[word] & bit) != 0;
    }
    return knownCanHit(known, cell, hp);
}

bool topCanHit(GameCell* cell, RowCol c, const HitProperty& hp) {
    const int32_t info = hitInfoOf(hp);
    GameLogic* logic = IncomeCalc::_logic;
    const size_t i = static_cast<size_t>(c.row) * static_cast<size_t>(logic->cols) + static_cast<size_t>(c.col);
    if (!choosing_ || c.row < 0 || c.col < 0 || c.col >= logic->cols || i >= cellHits_.size()) {
        Item* top = cell->getTopItemHasHitData();
        return top != nullptr && top->canHit(hp, info, false);
    }
    return knownCanHit(cellHits_[i], cell, hp);
}

OpDate special(OpType type, RowCol pos) {
    OpDate op;
    op.oriType = type;
    op.oriPos = pos;
    return op;
}

}  // namespace

bool IncomeCalc::IsInBoard(RowCol pos) {
    return pos.row >= 0 && pos.col >= 0 && pos.row <= _logic->matchMaxRow && pos.col <= _logic->matchMaxCol;
}

IncomeCalc::OpType IncomeCalc::GetOpTypeByItem(const Item* item) {
    if (item == nullptr) return OpType::None;
    switch (item->itemType) {
        case ItemType::Four: return OpType::Four;
        case ItemType::Line: {
            const auto* l = dynamic_cast<const LineItem*>(item);
            return l != nullptr && l->lineType() == LineType::Column ? OpType::ColLine : OpType::RowLine;
        }
        case ItemType::Bomb: return OpType::Bomb;
        case ItemType::Five: return OpType::Five;
        case ItemType::Butterfly: return OpType::ButterFly;
        default: return OpType::Match;
    }
}

IncomeCalc::OpType IncomeCalc::GetOpType(const SwapTip& h) {
    GameCell* a = _logic->getCell(h.cell);
    const RowCol pos = SwapTipLogic::GetCellBySwapTipDirection(h.cell, h.direction);
    GameCell* b = pos == h.cell ? nullptr : _logic->getCell(pos);
    const int32_t p = bits(GetOpTypeByItem(a != nullptr ? a->item() : nullptr));
    const int32_t q = bits(GetOpTypeByItem(b != nullptr ? b->item() : nullptr));
    if ((p & kSpecialMask) != 0 || (q & kSpecialMask) != 0) {
        if (p == q) return static_cast<OpType>(p | bits(OpType::Double));
        return static_cast<OpType>((p | q) & ~(bits(OpType::Match) | bits(OpType::ButterFly)));
    }
    if (p == bits(OpType::Match) || q == bits(OpType::Match) || p == bits(OpType::ButterFly) ||
        q == bits(OpType::ButterFly))
        return OpType::Match;
    return OpType::None;
}

std::optional<IncomeCalc::OpDate> IncomeCalc::ItemToOp(const Item* item) {
    const GameItem* g = item != nullptr ? item->asGameItem() : nullptr;
    if (g == nullptr || !g->isEffect() || g->itemType == ItemType::Five) return std::nullopt;
    OpDate op;
    op.oriPos = RowCol(g->row(), g->col());
    op.oriType = GetOpTypeByItem(g);
    op.colorType = g->color();
    op.itemType = g->itemType;
    return op;
}

void IncomeCalc::AddOpDate(const OpDate& self, std::optional<OpDate> op) {
    if (!op || op->oriPos == self.oriPos) return;
    for (const OpDate& o : impact)
        if (o.oriPos == op->oriPos) return;
    if (op->hitRange.empty() && !spareRanges_.empty()) {
        op->hitRange = std::move(spareRanges_.back());
        spareRanges_.pop_back();
    }
    impact.push_back(std::move(*op));
}

IncomeCalc::OpDate IncomeCalc::SwapToBaseOp(const SwapTip& h) {
    OpDate base;
    fillBaseOp(h, base);
    return base;
}

void IncomeCalc::fillBaseOp(const SwapTip& h, OpDate& base) {
    clearImpact();
    GameCell* cell = _logic->getCell(h.cell);
    const Item* p = cell != nullptr ? cell->item() : nullptr;
    base.oriType = GetOpType(h);
    base.oriPos = SwapTipLogic::GetCellBySwapTipDirection(h.cell, h.direction);
    base.colorType = p != nullptr ? p->color() : ColorType::None;
    base.itemType = p != nullptr ? p->itemType : ItemType::None;
    base.isCalc = false;
    base.income = 0;
    base.matchCell.clear();
    base.hitRange.clear();
    if (base.oriType == OpType::Match) {
        base.matchCell.assign(h.cells.begin(), h.cells.end());
        base.matchCell.push_back(base.oriPos);
    }
}

void IncomeCalc::buildRange(OpDate& op, std::vector<RowCol>& r, bool& collect) {
    // The chain may grow (and move) while the range is built: what is read of
    // op is taken first. The match cells are read before anything is added.
    OpDate self;
    self.oriType = op.oriType;
    self.oriPos = op.oriPos;
    self.colorType = op.colorType;
    collect = true;
    switch (self.oriType) {
        case OpType::Match:
        case OpType::FiveMatch: matchRange(r, op.matchCell); collect = false; break;
        case OpType::Four: square(r, self.oriPos, 1); break;
        case OpType::Bomb:
        case OpType::FourDouble: square(r, self.oriPos, 2); break;
        case OpType::BombDouble: square(r, self.oriPos, 3); break;
        case OpType::RowLine: line(r, self.oriPos, true); break;
        case OpType::ColLine: line(r, self.oriPos, false); break;
        case OpType::FourRowLine:
        case OpType::FourColLine:
        case OpType::RowLineDouble:
        case OpType::ColLineDouble: lineLine(r, self.oriPos); break;
        case OpType::FourBomb:
        case OpType::LineRowBomb:
        case OpType::LineColBomb: treeLine(r, self.oriPos); break;
        case OpType::Five:
        case OpType::FiveButterFly: five(r, self.colorType); collect = false; break;
        case OpType::FiveFour:
        case OpType::FiveBomb:
        case OpType::FiveRowLine:
        case OpType::FiveColLine: {
            five(r, ColorType::None);
            collect = false;
            for (RowCol c : r) {
                OpType made = OpType::Four;
                if (self.oriType == OpType::FiveBomb) made = OpType::Bomb;
                if (self.oriType == OpType::FiveRowLine || self.oriType == OpType::FiveColLine)
                    made = _logic->systemRandomizer.rand(0, 1) == 1 ? OpType::RowLine : OpType::ColLine;
                if (IsInBoard(c)) AddOpDate(self, special(made, c));
            }
            break;
        }
        case OpType::FiveDouble:
            for (int32_t row = 0; row <= _logic->matchMaxRow; ++row)
                for (int32_t col = 0; col <= _logic->matchMaxCol; ++col) r.emplace_back(row, col);
            break;
        default: break;
    }
    if (!collect) return;
    for (RowCol c : r) {
        const size_t i = static_cast<size_t>(c.row) * static_cast<size_t>(_logic->cols) + static_cast<size_t>(c.col);
        const bool grid = choosing_ && c.row >= 0 && c.col >= 0 && c.col < _logic->cols && i < cellOps_.size();
        // A grid cell met before in this choice holds the same item: the board stands still.
        if (!grid || !cellOps_[i].known) {
            GameCell* cell = _logic->getCell(c);
            if (cell == nullptr) continue;
            const Item* item = cell->item();
            if (!grid) {
                std::optional<OpDate> op = ItemToOp(item);
                if (op && offers_ != nullptr)
                    offers_->push_back(CellOp{true, true, op->oriPos, op->oriType, op->colorType, op->itemType});
                AddOpDate(self, std::move(op));
                continue;
            }
            const std::optional<OpDate> op = ItemToOp(item);
            cellOps_[i] = CellOp{true, op.has_value(), op ? op->oriPos : RowCol(),
                                 op ? op->oriType : OpType::None, op ? op->colorType : ColorType::None,
                                 op ? op->itemType : ItemType::None};
        }
        const CellOp& known = cellOps_[i];
        if (!known.has) continue;
        if (offers_ != nullptr) offers_->push_back(known);
        AddOpDate(self, known.Op());
    }
}

namespace {

bool memoKind(OpType t) {
    return t == OpType::Four || t == OpType::Bomb || t == OpType::RowLine || t == OpType::ColLine;
}

ChainMemo* findChainMemo(const OpDate& op) {
    for (size_t k = 0; k < chainMemoCount_; ++k) {
        ChainMemo& m = chainMemos_[k];
        if (m.type == op.oriType && m.pos == op.oriPos && m.color == op.colorType) return &m;
    }
    return nullptr;
}

ChainMemo& newChainMemo(const OpDate& op) {
    if (chainMemoCount_ == chainMemos_.size()) chainMemos_.emplace_back();
    ChainMemo& m = chainMemos_[chainMemoCount_++];
    m.type = op.oriType;
    m.pos = op.oriPos;
    m.color = op.colorType;
    m.income = 0;
    m.range.clear();
    m.offers.clear();
    return m;
}

}  // namespace

void IncomeCalc::OpDateCalcHandler(size_t index) {
    // index 0 is the base, i >= 1 the chain's entry i - 1.
    auto at = [](size_t i) -> OpDate& { return i == 0 ? base_ : impact[i - 1]; };
    size_t i = index;
    for (;;) {
        bool collect = false;
        OpDate& op = at(i);
        if (i == 0 && op.hitRange.empty()) {
            // The base is no entry of the chain, so nothing added moves it: its range is built in place.
            buildRange(op, op.hitRange, collect);
            OpDateIncomeHandler(op);
        } else if (ChainMemo* memo = i > 0 && choosing_ && memoKind(op.oriType) ? findChainMemo(op) : nullptr) {
            // Offered in the same order, the chain takes the same operations as a fresh build would.
            OpDate self;
            self.oriPos = op.oriPos;
            for (const CellOp& offer : memo->offers) AddOpDate(self, offer.Op());
            OpDate& built = at(i);
            built.hitRange.insert(built.hitRange.end(), memo->range.begin(), memo->range.end());
            built.income = memo->income;
        } else {
            ChainMemo* made = i > 0 && choosing_ && memoKind(op.oriType) ? &newChainMemo(op) : nullptr;
            std::vector<RowCol>& r = range_;
            r.clear();
            offers_ = made != nullptr ? &made->offers : nullptr;
            buildRange(op, r, collect);
            offers_ = nullptr;
            OpDate& built = at(i);
            built.hitRange.insert(built.hitRange.end(), r.begin(), r.end());
            OpDateIncomeHandler(built);
            if (made != nullptr) {
                made->range.assign(r.begin(), r.end());
                made->income = built.income;
            }
        }
        size_t next = 0;
        for (size_t k = 0; k < impact.size(); ++k) {
            if (!impact[k].isCalc) {
                impact[k].isCalc = true;
                next = k + 1;
                break;
            }
        }
        if (next == 0) return;
        i = next;
    }
}

HitProperty IncomeCalc::GetHitPropertyByOpType(const OpDate& op) {
    HitSource source = HitSource::None;
    ColorType color = ColorType::None;
    switch (op.oriType) {
        case OpType::Match: source = HitSource::Match; color = op.colorType; break;
        case OpType::Four: source = HitSource::Four; break;
        case OpType::Bomb:
        case OpType::FourBomb:
        case OpType::LineRowBomb:
        case OpType::LineColBomb:
        case OpType::FourDouble:
        case OpType::BombDouble: source = HitSource::Bomb; break;
        case OpType::RowLine:
        case OpType::FourRowLine:
        case OpType::ColLine:
        case OpType::FourColLine:
        case OpType::RowLineDouble:
        case OpType::ColLineDouble: source = HitSource::Line; break;
        case OpType::Five:
        case OpType::FiveFour:
        case OpType::FiveBomb:
        case OpType::FiveRowLine:
        case OpType::FiveColLine:
        case OpType::FiveButterFly: source = HitSource::Five; color = op.colorType; break;
        case OpType::ButterFly: source = HitSource::Butterfly; break;
        case OpType::FiveDouble: source = HitSource::FiveFive; break;
        default: break;
    }
    return HitProperty(source, color, HitSource::None, -1);
}

namespace {

Income incomeOf(GameLogic& logic, RowCol pos) {
    GameCell* cell = logic.getCell(pos);
    return cell != nullptr && logic.collectionIncomeLogic ? logic.collectionIncomeLogic->GetCellIncome(cell) * kQuarter
                                                          : 0;
}

// The choice's income of a grid cell; asked afresh off the grid or outside a choice.
[[gnu::always_inline]] inline Income incomeAt(RowCol c) {
    const ptrdiff_t i = gridIndex(c);
    return i >= 0 ? incomes_[static_cast<size_t>(i)] : incomeOf(*IncomeCalc::_logic, c);
}

}  // namespace

// The incomes stand still while a choice scores its moves (computed once
// before), and so do the cells: each cell's answers are kept for the choice.
Income IncomeCalc::cellIncome(RowCol pos) { return incomeAt(pos); }

namespace {

// The water part of a cell's income; `known` keeps it for the choice when given.
Income waterIncomeOf(CellHits* known, GameCell* cell) {
    if (known != nullptr && known->waterIncomeKnown) return known->waterIncome;
    GameLogic* logic = IncomeCalc::_logic;
    Income v = 0;
    if (cell != nullptr && logic->collectionIncomeLogic) {
        CellIncome* record = logic->collectionIncomeLogic->GetCellIncomeByCell(cell);
        if (record != nullptr)
            v = (record->GetIncomeByItemType(ItemType::WaterMap).income +
                 record->GetIncomeByItemType(ItemType::Nymphaea).income) *
                kQuarter;
    }
    if (known != nullptr) {
        known->waterIncome = v;
        known->waterIncomeKnown = true;
    }
    return v;
}

}  // namespace

Income IncomeCalc::waterIncome(RowCol pos) { return waterIncomeOf(knownCell(pos), _logic->getCell(pos)); }

bool IncomeCalc::hasWater(RowCol pos) {
    CellHits* known = knownCell(pos);
    if (known != nullptr && known->water >= 0) return known->water != 0;
    GameCell* cell = _logic->getCell(pos);
    const bool has = cell != nullptr && cell->getItemByType(ItemType::WaterMap) != nullptr;
    if (known != nullptr) known->water = has ? 1 : 0;
    return has;
}

void IncomeCalc::OpDateIncomeHandler(OpDate& op) {
    const HitProperty hp = GetHitPropertyByOpType(op);
    if (hp.hitSource == HitSource::None) return;
    const bool mustHit = op.oriType == OpType::FiveMatch;
    const int32_t askAt = askBit(hp);
    // Cells of the grid are marked as met; only positions off it go to the list.
    std::vector<RowCol>& seen = seen_;
    seen.clear();
    if (choosing_ && ++seenStamp_ == 0) {
        for (CellHits& k : cellHits_) k.seen = 0;
        seenStamp_ = 1;
    }
    // One walk: whether any cell of the range holds water is known only at its
    // end, so the water part of the cells hit is summed apart while none is met.
    // A cell met again, or without a cell, adds no water.
    bool water = false;
    Income sum = 0;
    Income waterPart = 0;
    for (RowCol c : op.hitRange) {
        CellHits* known = knownCell(c);
        if (known == nullptr) {
            if (contains(seen, c)) continue;
            seen.push_back(c);
            GameCell* cell = _logic->getCell(c);
            if (cell == nullptr) continue;
            water = water || hasWater(c);
            const bool canHit = mustHit || topCanHit(cell, c, hp);
            if (canHit) {
                sum += incomeAt(c);
                if (!water) waterPart += waterIncome(c);
            }
            continue;
        }
        if (known->seen == seenStamp_) continue;
        known->seen = seenStamp_;
        // A grid cell whose top item is known has a cell: it is looked up only while still needed.
        GameCell* cell = nullptr;
        if (!known->topKnown) {
            cell = _logic->getCell(c);
            if (cell == nullptr) continue;
        }
        if (!water) {
            if (known->water < 0) {
                if (cell == nullptr) cell = _logic->getCell(c);
                known->water = cell->getItemByType(ItemType::WaterMap) != nullptr ? 1 : 0;
            }
            water = known->water != 0;
        }
        // A grid cell of the choice: its answers and its income lie at the same index.
        const bool canHit = mustHit || knownCanHitAt(*known, cell, hp, askAt);
        if (canHit) {
            sum += incomes_[static_cast<size_t>(known - cellHits_.data())];
            if (!water) {
                if (cell == nullptr && !known->waterIncomeKnown) cell = _logic->getCell(c);
                waterPart += waterIncomeOf(known, cell);
            }
        }
    }
    if (!water) sum -= waterPart;
    if (op.oriType == OpType::ButterFly) sum += 100000 * kQuarter * static_cast<Income>(op.matchCell.size());
    if (op.oriType == OpType::FiveButterFly) sum += 100000 * kQuarter * static_cast<Income>(op.hitRange.size());
    op.income = sum;
}

Income IncomeCalc::SwapItemIncome(const SwapTip& h) {
    // The base is refilled in place: its lists keep their room from hint to hint.
    fillBaseOp(h, base_);
    bool water = hasWater(h.cell) || (h.genCell && hasWater(*h.genCell));
    for (RowCol c : h.cells) water = water || hasWater(c);
    OpDateCalcHandler(0);
    Income a = 0;
    if (base_.oriType == OpType::Match) {
        a = incomeAt(h.cell) - (water ? 0 : waterIncome(h.cell));
        for (RowCol c : h.cells) a += incomeAt(c) - (water ? 0 : waterIncome(c));
    }
    Income total = a + base_.income;
    const bool special = h.matchType == MatchType::EffectFour || h.matchType == MatchType::EffectLine ||
                         h.matchType == MatchType::EffectBomb || h.matchType == MatchType::EffectFive;
    for (const OpDate& op : impact) total += special && op.oriType != OpType::Match ? op.income / 4 : op.income;
    if (h.matchType == MatchType::EffectFive) total += 10000000 * kQuarter;
    return total;
}

const IncomeCalc::OpDate& IncomeCalc::LastBaseOp() { return base_; }

Income IncomeCalc::SwapItemDistanceIncome(const SwapTip& h) {
    Income sum = 0;
    if (choosing_) {
        // Off the grid a cell adds nothing: the part of the square on it is summed, row by row.
        const int32_t cols = _logic->cols;
        const int32_t r0 = std::max(h.cell.row - 2, 0), r1 = std::min(h.cell.row + 2, _logic->rows - 1);
        const int32_t c0 = std::max(h.cell.col - 2, 0), c1 = std::min(h.cell.col + 2, cols - 1);
        for (int32_t r = r0; r <= r1; ++r) {
            const Income* row = incomes_.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
            for (int32_t c = c0; c <= c1; ++c) sum += row[c];
        }
        return sum;
    }
    for (int32_t r = h.cell.row - 2; r <= h.cell.row + 2; ++r)
        for (int32_t c = h.cell.col - 2; c <= h.cell.col + 2; ++c) sum += incomeAt(RowCol(r, c));
    return sum;
}

std::optional<RobotPlayerCmd> IncomeCalc::CalcSwap(GameLogic& logic) {
    _logic = &logic;
    if (!logic.swapTipLogic) return std::nullopt;
    std::vector<SwapTip> fresh;
    const std::vector<SwapTip>& tips = RobotOp::TipsOfThisMove(logic, fresh);
    if (tips.empty()) return std::nullopt;
    if (logic.collectionIncomeLogic) logic.collectionIncomeLogic->Tick();
    cellOps_.assign(static_cast<size_t>(std::max(logic.rows, 0)) * static_cast<size_t>(std::max(logic.cols, 0)), CellOp{});
    cellHits_.assign(cellOps_.size(), CellHits{});
    fiveCells_.clear();
    chainMemoCount_ = 0;
    // Read from the records, each at its cell's index: a cell without one earns nothing.
    incomes_.assign(cellHits_.size(), 0);
    if (logic.collectionIncomeLogic) {
        for (const CellIncome& rec : logic.collectionIncomeLogic->cellsData.records()) {
            const RowCol p = rec.cell->getRowCol();
            if (logic.getCell(p) != rec.cell || p.col >= logic.cols) continue;
            incomes_[static_cast<size_t>(p.row) * static_cast<size_t>(logic.cols) + static_cast<size_t>(p.col)] =
                rec.incomeData.income * kQuarter;
        }
    }
    matchInfo_ = HitManager::getHitInfo(kMatchHitInfo);
    otherInfo_ = HitManager::getHitInfo(kOtherHitInfo);
    choosing_ = true;
    gridRows_ = static_cast<uint32_t>(std::max(logic.rows, 0));
    gridCols_ = static_cast<uint32_t>(std::max(logic.cols, 0));
    struct Done {
        ~Done() {
            choosing_ = false;
            gridRows_ = gridCols_ = 0;
        }
    } done;
    std::vector<Income>& score = score_;
    score.clear();
    for (const SwapTip& t : tips) score.push_back(SwapItemIncome(t));
    auto bestOf = [&](auto accept) {
        std::optional<size_t> best;
        for (size_t i = 0; i < tips.size(); ++i)
            if (accept(i) && (!best || score[i] > score[*best])) best = i;
        return best;
    };
    size_t best = *bestOf([](size_t) { return true; });
    if (score[best] < 10000 * kQuarter) {
        for (size_t i = 0; i < tips.size(); ++i) score[i] = SwapItemDistanceIncome(tips[i]);
        best = *bestOf([](size_t) { return true; });
        auto plain = bestOf([&](size_t i) {
            GameCell* cell = logic.getCell(tips[i].cell);
            const auto* g = cell != nullptr ? cell->item() : nullptr;
            return score[i] > 10000 * kQuarter || g == nullptr || !g->isEffect();
        });
        if (plain) best = *plain;
    }
    clearImpact();
    GameMode* mode = logic.gameMode.get();
    return RobotOp::SwapTipToRobotPlayerCmd(mode != nullptr ? mode->stepMode.useStepNum : 0, logic.randomizer.seed(),
                                            logic.frames, tips[best], 0);
}

}  // namespace Core::QA
