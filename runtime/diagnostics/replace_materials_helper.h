#pragma once
// Gives a renderer its own copies of its shared materials, so changing them
// leaves other renderers alone. A material this helper made is never copied
// again. Main thread.

#include <unordered_set>

namespace engine {
class Renderer;
}

namespace Global {

class ReplaceMaterialsHelper {
public:
    static void ReplaceMaterial(engine::Renderer* r);
    static inline std::unordered_set<int> _replacedInstanceIDs;
};

}  // namespace Global
