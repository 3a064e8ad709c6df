#pragma once
// The stored repair request: bits of UpdateRepairCode under the preference
// "RepairCode", read by the next start's content repair.

#include <cstdint>

enum class UpdateRepairCode : int32_t {
    None = 0,
    FirstPackBasic = 1,
    Whole = 2,
    AssetInit = 4,
    LoginManual = 8,
    GameManual = 16,
};

class RepairController {
public:
    static constexpr const char* RepairCodeKey = "RepairCode";
    static void SetRepairCode(int32_t code, bool on);
    static int32_t GetRepairCode();
};
