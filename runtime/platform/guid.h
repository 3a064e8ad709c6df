#pragma once
// Random (version 4) GUIDs from the operating system's random source.

#include <array>
#include <cstddef>
#include <string>

namespace Core {

std::array<std::byte, 16> NewGuidBytes();
// 32 lowercase hexadecimal digits, no separators.
std::string NewGuidHex();

}  // namespace Core
