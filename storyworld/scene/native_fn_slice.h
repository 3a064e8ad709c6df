/*
 * The constructor checks the requested range once and keeps just a raw pointer to the first record
 * and a count. The field getters go through At, which checks the index against that count, so
 * indices run from the start of the slice and not of the source array. ToArray and CopyTo copy the
 * records out, and the debug view builds on ToArray.
 */
#pragma once
// A checked read-only window onto a run of node records, read by node index
// without copying; valid while the array it points into is neither freed nor
// reallocated.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "storyworld/scene/fn_state.h"

namespace storyworld {

class NativeFnSlice {
public:
    NativeFnSlice() = default;
    // For an array of 10, start 4 with length 6 is accepted because the sum is exactly 10, while
    // length 7 throws. Start 10 with length 0 is valid and gives an empty slice.
    NativeFnSlice(std::span<const FnState> array, int32_t start, int32_t length) {
        if (start < 0) throw std::out_of_range("start: Slice start " + std::to_string(start) + " < 0.");
        if (length < 0) throw std::out_of_range("length: Slice length " + std::to_string(length) + " < 0.");
        // The sum is widened to 64 bits before adding: start 2147483647 plus length 1 would
        // overflow int32_t and could slip past this comparison.
        if (int64_t{start} + length > static_cast<int64_t>(array.size()))
            throw std::invalid_argument("Slice start + length (" + std::to_string(int64_t{start} + length) +
                                        ") range must be <= array.Length (" + std::to_string(array.size()) + ")");
        _buffer = array.data() + start;
        Length = length;
    }

    int64_t State(int32_t index) const { return At(index, "State").State; }
    int64_t Style(int32_t index) const { return At(index, "Style").Style; }
    int64_t Animation(int32_t index) const { return At(index, "Animation").Animation; }
    int64_t Obstacle(int32_t index) const { return At(index, "Obstacle").Obstacle; }
    int64_t Click(int32_t index) const { return At(index, "Click").Click; }

    std::vector<FnState> ToArray() const {
        std::vector<FnState> out(static_cast<size_t>(Length));
        // The vector is sized to Length beforehand because CopyTo refuses a destination of any
        // other size, larger ones included.
        CopyTo(out);
        return out;
    }
    void CopyTo(std::span<FnState> array) const {
        if (array.size() != static_cast<size_t>(Length))
            throw std::invalid_argument("array: array.Length (" + std::to_string(array.size()) +
                                        ") does not match the Length of this instance (" + std::to_string(Length) + ").");
        for (int32_t i = 0; i < Length; ++i) array[static_cast<size_t>(i)] = _buffer[i];
    }

    // Zero for a default slice, so At refuses each index and the null buffer is never read.
    int32_t Length = 0;

private:
    // The field name serves only the error text. With Length 3, indices 0 to 2 pass and 3 throws.
    const FnState& At(int32_t index, const char* field) const {
        if (index < 0 || index >= Length)
            throw std::out_of_range(std::string("index: ") + field + " index " + std::to_string(index) + " < 0. or >" +
                                    std::to_string(Length));
        return _buffer[index];
    }

    const FnState* _buffer = nullptr;
};

// What a debugger shows of a slice.
struct NativeFnSliceDebugView {
    explicit NativeFnSliceDebugView(const NativeFnSlice& slice) : Items(slice.ToArray()) {}
    std::vector<FnState> Items;
};

}  // namespace storyworld
