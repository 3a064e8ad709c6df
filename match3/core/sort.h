#pragma once
// Two generic in-place sorts with a three-way comparer (negative: first goes first).

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Core {

class Sort {
public:
    template <class T>
    using Comparer = std::function<int(const T&, const T&)>;

    // Takes the left head only when it compares strictly first, so equal
    // items come right half first: not stable.
    template <class T>
    static void MergeSort(std::vector<T>& list, const Comparer<T>& comparer) {
        if (list.size() < 2 || !comparer) return;
        const size_t half = list.size() / 2;
        std::vector<T> left(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half));
        std::vector<T> right(list.begin() + static_cast<std::ptrdiff_t>(half), list.end());
        MergeSort(left, comparer);
        MergeSort(right, comparer);
        size_t i = 0, j = 0, k = 0;
        while (i < left.size() && j < right.size()) {
            if (comparer(left[i], right[j]) < 0) {
                list[k++] = std::move(left[i++]);
            } else {
                list[k++] = std::move(right[j++]);
            }
        }
        while (i < left.size()) list[k++] = std::move(left[i++]);
        while (j < right.size()) list[k++] = std::move(right[j++]);
    }

    template <class T>
    static void QuickSort(std::vector<T>& list, const Comparer<T>& comparer) {
        if (list.empty() || !comparer) return;
        QuickSort(list, 0, static_cast<int>(list.size()) - 1, comparer);
    }

    // Sorts the inclusive range [first, last]; the first element is the pivot.
    template <class T>
    static void QuickSort(std::vector<T>& list, int first, int last, const Comparer<T>& comparer) {
        if (!comparer) return;
        // Recurse on the smaller side, loop on the larger, so depth stays logarithmic.
        while (first < last) {
            int store = first;
            for (int i = first + 1; i <= last; ++i) {
                if (comparer(list[static_cast<size_t>(i)], list[static_cast<size_t>(first)]) < 0) {
                    ++store;
                    std::swap(list[static_cast<size_t>(store)], list[static_cast<size_t>(i)]);
                }
            }
            std::swap(list[static_cast<size_t>(first)], list[static_cast<size_t>(store)]);
            if (store - first < last - store) {
                QuickSort(list, first, store - 1, comparer);
                first = store + 1;
            } else {
                QuickSort(list, store + 1, last, comparer);
                last = store - 1;
            }
        }
    }
};

}  // namespace Core
