#pragma once
// The sample home's blocks as a game server holds them: every sub-block of
// world 1's server-backed area files as its persistent block, at the version
// the headless home's script side reports by default, keyed as the server
// keys home data (type, id).

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SampleHomeBlock {
    int32_t tp = 0;
    int64_t id = 0;
    std::string data;
};

class SampleHomeBlocks {
public:
    static constexpr int32_t kWorld = 1;
    static constexpr uint32_t kVersion = 1;

    // The blocks of the home content folder; none, with the reason, when
    // its world setting or an area file cannot be read.
    static bool Read(const std::string& homeFolder, std::vector<SampleHomeBlock>& blocks, std::string& error);
};

}  // namespace tools
