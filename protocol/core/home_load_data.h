#pragma once
// The home block loader's view of its answer: the blocks of the home-data
// types it knows, and a clear error for each record it cannot take. The
// blocks are outside bytes; their reader checks them again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Com::Orvane::Tessily::Protocol {

// The home-data types of the worlds' scene data. A C++ enum: the schema's
// own would need a zero member that no peer names.
enum class HomeSystemType : int32_t {
    HST_World1SceneData = 10001,
    HST_World2SceneData = 10002,
};

bool IsKnownHomeSystemType(int32_t tp);

struct HomeBlock {
    HomeSystemType tp;
    int64_t id = 0;
    std::string data;
};

struct HomeLoadResult {
    int32_t statusCode = 0;
    std::vector<HomeBlock> blocks;    // in the order received
    std::vector<std::string> errors;  // one per record refused
};

// A HomeLoadDataResponse payload under the frame limit of the process-wide
// parse limits; none, with the reason, when it does not parse.
std::optional<HomeLoadResult> DecodeHomeLoadDataResponse(std::string_view payload, std::string* error = nullptr);

}  // namespace Com::Orvane::Tessily::Protocol
