#pragma once
// The story script checks' fuzz targets: arbitrary text either fails its
// check with a reason naming the script, or passes it, and then everything
// the run reads of the script reads without a throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/tessily_story/story_script_reader.h"

namespace tools {

template <typename Read, typename Accepted>
int FuzzStoryScript(const uint8_t* data, size_t size, const std::string& name,
                    bool (*check)(const nlohmann::json&, std::string&), Read readAsTheRunDoes, Accepted accepted) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = ReadStoryScript(text, name, check, error);
    if (!script) {
        if (error.rfind(name + ": ", 0) != 0) std::abort();
        return 0;
    }
    try {
        readAsTheRunDoes(*script);
    } catch (const nlohmann::json::exception&) {
        std::abort();
    }
    accepted(*script);
    return 0;
}

}  // namespace tools
