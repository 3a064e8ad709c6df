#pragma once
// The fuzz targets' entry: the log kept quiet, the first byte picks the
// reader, the rest of the input is its file.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/log_console.h"

namespace storyworld::testing {

using FuzzReader = void (*)(const std::vector<uint8_t>& bytes);

inline int DispatchFirstByte(const uint8_t* data, size_t size, std::initializer_list<FuzzReader> readers) {
    static const bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1 || readers.size() == 0) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    readers.begin()[data[0] % readers.size()](bytes);
    return 0;
}

}  // namespace storyworld::testing
