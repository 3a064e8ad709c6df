#pragma once
// Test helpers: the level content (match3/scene/scene_content.h) over the
// sample item views and levels of the source tree (TESSILY_SOURCE_DIR, else
// the working folder).

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "match3/scene/scene_content.h"

namespace Core::scene_testing {

template <class B>
std::vector<uint8_t> finished(B& b) {
    return FinishedBytes(b);
}

inline std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

inline std::string ItemViewsPath() { return SourceDir() + "/assets/views/item_views.json"; }

inline std::string LevelPath(int id) { return SourceDir() + "/assets/levels/level_" + std::to_string(id) + ".json"; }

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample content: the source tree's item views and every sample level.
class SceneContent : public Core::SceneContent {
public:
    // `resetWorld`: the engine's world is reset too, at the start and the end.
    explicit SceneContent(bool resetWorld = true)
        : Core::SceneContent({ItemViewsPath(), SourceDir() + "/assets/levels", resetWorld}) {}
};

}  // namespace Core::scene_testing
