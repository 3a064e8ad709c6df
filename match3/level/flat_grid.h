#pragma once
// A grid of ints in one heap block: the row starts, then every row's cells
// one after the other. Rows may differ in length (a file may give a short or
// empty row). grid[r][c] and the row loops read as they would over a vector
// of vectors, so a level record costs one block per grid, not one per row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

class FlatGrid {
public:
    // A view of one row; valid until the grid is assigned again.
    template <class T>
    class Row {
    public:
        Row(T* data, size_t size) : data_(data), size_(size) {}
        T& operator[](size_t col) const { return data_[col]; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        T* begin() const { return data_; }
        T* end() const { return data_ + size_; }
        operator std::span<const int32_t>() const { return {data_, size_}; }

    private:
        T* data_;
        size_t size_;
    };

    template <class Grid, class T>
    class RowIterator {
    public:
        using value_type = Row<T>;
        using difference_type = std::ptrdiff_t;
        RowIterator(Grid* grid, size_t row) : grid_(grid), row_(row) {}
        Row<T> operator*() const { return (*grid_)[row_]; }
        RowIterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator==(const RowIterator& o) const { return row_ == o.row_; }

    private:
        Grid* grid_;
        size_t row_;
    };

    using iterator = RowIterator<FlatGrid, int32_t>;
    using const_iterator = RowIterator<const FlatGrid, const int32_t>;

    FlatGrid() = default;
    // `rows` copies of `row`.
    FlatGrid(size_t rows, const std::vector<int32_t>& row) : rows_(rows) {
        block_.resize(rows + 1 + rows * row.size());
        for (size_t r = 0; r <= rows; ++r) block_[r] = static_cast<int32_t>(r * row.size());
        int32_t* out = cells();
        for (size_t r = 0; r < rows; ++r, out += row.size()) std::copy(row.begin(), row.end(), out);
    }

    // `rows` rows, row r of length(r) cells, every cell 0.
    template <class Length>
    static FlatGrid Shaped(size_t rows, Length&& length) {
        FlatGrid grid;
        grid.rows_ = rows;
        size_t total = 0;
        for (size_t r = 0; r < rows; ++r) total += length(r);
        grid.block_.assign(rows + 1 + total, 0);
        size_t at = 0;
        for (size_t r = 0; r < rows; ++r) {
            grid.block_[r] = static_cast<int32_t>(at);
            at += length(r);
        }
        grid.block_[rows] = static_cast<int32_t>(at);
        return grid;
    }

    size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    Row<int32_t> operator[](size_t row) {
        return {cells() + block_[row], static_cast<size_t>(block_[row + 1] - block_[row])};
    }
    Row<const int32_t> operator[](size_t row) const {
        return {cells() + block_[row], static_cast<size_t>(block_[row + 1] - block_[row])};
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, rows_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, rows_}; }

    bool operator==(const FlatGrid& o) const { return rows_ == o.rows_ && block_ == o.block_; }

    friend void PrintTo(const FlatGrid& grid, std::ostream* out) {
        for (auto row : grid) {
            *out << '[';
            for (size_t c = 0; c < row.size(); ++c) *out << (c ? " " : "") << row[c];
            *out << ']';
        }
    }

private:
    int32_t* cells() { return block_.data() + rows_ + 1; }
    const int32_t* cells() const { return block_.data() + rows_ + 1; }

    size_t rows_ = 0;
    // rows_ + 1 row starts (offsets into the cells), then the cells; empty
    // when there are no rows.
    std::vector<int32_t> block_;
};
