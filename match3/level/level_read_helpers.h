#pragma once
// Internal helpers of the level file readers: 16-bit vector copies, array
// reading with the element's position in errors, and the read budget.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "match3/level/level_data.h"
#include "match3/level/level_data_error.h"

namespace level_read {

// A verified buffer can still point many tables at one large vector; the
// budget caps the elements copied out of one buffer so such a file fails
// instead of exhausting memory. No budget is active outside LevelData::Load.
class ReadBudget {
public:
    explicit ReadBudget(int64_t elements);
    ~ReadBudget();
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    static void Spend(size_t elements);

private:
    int64_t left_;
    ReadBudget* previous_;
};

// Runs `read` and adds `field` to the place of any error it raises.
template <class F>
auto InField(const char* field, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (LevelDataError& e) {
        e.AddContext(field);
        throw;
    }
}

// Whole-vector copy of 16-bit values, sign-extended; none when absent.
inline std::optional<ArenaVector<int32_t>> IntArray(const flatbuffers::Vector<int16_t>* v) {
    if (v == nullptr) return std::nullopt;
    ReadBudget::Spend(v->size());
    ArenaVector<int32_t> out(v->size());
    for (flatbuffers::uoffset_t i = 0; i < v->size(); ++i) out[i] = v->Get(i);
    return out;
}

// A whole-vector copy the format requires: an absent vector fails the read.
inline ArenaVector<int32_t> RequiredIntArray(const flatbuffers::Vector<int16_t>* v, const char* field) {
    std::optional<ArenaVector<int32_t>> out = InField(field, [&] { return IntArray(v); });
    if (!out) throw LevelDataError(field, "is missing (the format requires the vector, possibly empty)");
    return std::move(*out);
}

inline std::optional<ArenaVector<bool>> BoolArray(const flatbuffers::Vector<uint8_t>* v) {
    if (v == nullptr) return std::nullopt;
    ReadBudget::Spend(v->size());
    ArenaVector<bool> out;
    out.reserve(v->size());
    for (uint8_t x : *v) out.push_back(x != 0);
    return out;
}

// Adds "[i]" to the place of an error raised by element i; out of line, so
// the readers that inline everything keep their error text code apart.
[[gnu::noinline]] inline void AddIndexContext(LevelDataError& e, int32_t i) {
    e.AddContext("[" + std::to_string(i) + "]");
}

// Element i of the result is read(get(i)), in index order. A view the getter
// cannot give leaves a default record in its slot (FlatBuffers vectors never
// hold empty elements).
template <class Record, class Table, class Read>
ArenaVector<Record> ReadArray(const LevelData::ElementGetter<Table>& get, int32_t count, Read&& read) {
    ArenaVector<Record> out;
    if (count <= 0) return out;
    ReadBudget::Spend(static_cast<size_t>(count));
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        try {
            std::optional<Record> record = read(get(i));
            if (record)
                out.push_back(std::move(*record));
            else
                out.emplace_back();
        } catch (LevelDataError& e) {
            AddIndexContext(e, i);
            throw;
        }
    }
    return out;
}

}  // namespace level_read
