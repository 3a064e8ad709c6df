#pragma once
// Share data by instance id. Ids are handed out one after another and most
// live briefly, so the live ones sit in a window: a ring indexed by the low
// bits of the id holds them, and an id whose cell is taken by another live id
// (a long-lived object a ring length back) goes to a small map instead. An id
// is in one of the two places at most.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match3/bus/i_share_data.h"

namespace Core {

class ShareDataIdTable {
public:
    size_t size() const { return _live + _outliers.size(); }

    bool contains(uint32_t id) const {
        if (!_cells.empty()) {
            const Cell& cell = _cells[id & _mask];
            if (cell.used && cell.id == id) return true;
        }
        return !_outliers.empty() && _outliers.count(id) != 0;
    }

    // The object stored under the id, or null when the id is not there.
    const std::shared_ptr<IShareData>* find(uint32_t id) const {
        if (!_cells.empty()) {
            const Cell& cell = _cells[id & _mask];
            if (cell.used && cell.id == id) return &cell.data;
        }
        if (_outliers.empty()) return nullptr;
        const auto it = _outliers.find(id);
        return it == _outliers.end() ? nullptr : &it->second;
    }

    // Stores the object under an id the table does not hold when the id's
    // cell is free and no id lives aside: the usual registration, one look.
    // False, with nothing stored, when the id needs the full checks.
    bool putFresh(uint32_t id, const std::shared_ptr<IShareData>& data) {
        if (_cells.empty() || !_outliers.empty()) return false;
        Cell& cell = _cells[id & _mask];
        if (cell.used) return false;
        cell.used = true;
        cell.id = id;
        // A free cell holds no object: nothing to let go of or to check.
        std::shared_ptr<IShareData> copy(data);
        cell.data.swap(copy);
        ++_live;
        return true;
    }

    // Stores the object under the id, over any object already there.
    void put(uint32_t id, std::shared_ptr<IShareData> data) {
        if (!_outliers.empty()) {
            const auto it = _outliers.find(id);
            if (it != _outliers.end()) {
                it->second = std::move(data);
                return;
            }
        }
        if (_cells.empty()) resize(kFirstCells);
        for (;;) {
            Cell& cell = _cells[id & _mask];
            if (!cell.used) {
                cell.used = true;
                cell.id = id;
                cell.data = std::move(data);
                ++_live;
                return;
            }
            if (cell.id == id) {
                cell.data = std::move(data);
                return;
            }
            // A crowded ring grows; a sparse one leaves the stray id aside.
            if (_live * 4 < _cells.size() || _cells.size() >= kMaxCells) break;
            resize(_cells.size() * 2);
        }
        _outliers.insert_or_assign(id, std::move(data));
    }

    // Takes the object out; false when the id is not there.
    bool take(uint32_t id, std::shared_ptr<IShareData>& out) {
        if (!_cells.empty()) {
            Cell& cell = _cells[id & _mask];
            if (cell.used && cell.id == id) {
                out = std::move(cell.data);
                cell.data.reset();
                cell.used = false;
                --_live;
                return true;
            }
        }
        if (_outliers.empty()) return false;
        const auto it = _outliers.find(id);
        if (it == _outliers.end()) return false;
        out = std::move(it->second);
        _outliers.erase(it);
        return true;
    }

    bool erase(uint32_t id) {
        std::shared_ptr<IShareData> gone;
        return take(id, gone);
    }

    template <class F>
    void forEach(F&& f) const {
        for (const Cell& cell : _cells)
            if (cell.used) f(cell.id, cell.data);
        for (const auto& [id, data] : _outliers) f(id, data);
    }

    // Empties the table; the ring keeps its storage.
    void clear() {
        if (_live != 0)
            for (Cell& cell : _cells) {
                cell.used = false;
                cell.data.reset();
            }
        _live = 0;
        _outliers.clear();
    }

private:
    static constexpr size_t kFirstCells = 64;
    static constexpr size_t kMaxCells = size_t{1} << 14;

    struct Cell {
        uint32_t id = 0;
        bool used = false;
        std::shared_ptr<IShareData> data;
    };

    void resize(size_t count) {
        std::vector<Cell> old = std::move(_cells);
        _cells.clear();
        _cells.resize(count);
        _mask = static_cast<uint32_t>(count - 1);
        _live = 0;
        for (Cell& cell : old) {
            if (!cell.used) continue;
            Cell& to = _cells[cell.id & _mask];
            if (to.used) {
                _outliers.insert_or_assign(cell.id, std::move(cell.data));
                continue;
            }
            to.used = true;
            to.id = cell.id;
            to.data = std::move(cell.data);
            ++_live;
        }
    }

    std::vector<Cell> _cells;
    uint32_t _mask = 0;
    size_t _live = 0;
    std::unordered_map<uint32_t, std::shared_ptr<IShareData>> _outliers;
};

}  // namespace Core
