/*
 * Keeps two process-wide lists of start-up callbacks, one per load type, each with a flag that
 * lets it run once until the reset.
 */
#include "engine/runtime_initialize.h"

#include <vector>

namespace engine {
namespace {
struct Point {
    std::vector<std::function<void()>> methods;
    bool ran = false;
};
Point points[2];
Point& Of(RuntimeInitializeLoadType when) { return points[when == RuntimeInitializeLoadType::BeforeSceneLoad ? 1 : 0]; }
}  // namespace

void RuntimeInitialize::Add(RuntimeInitializeLoadType when, std::function<void()> method) {
    if (method) Of(when).methods.push_back(std::move(method));
}

void RuntimeInitialize::Run(RuntimeInitializeLoadType when) {
    Point& p = Of(when);
    if (p.ran) return;
    p.ran = true;
    // A method may add more; they run too, in order.
    for (size_t i = 0; i < p.methods.size(); ++i) {
        // Copied first, because a method that adds another can make the vector reallocate and
        // destroy the stored function while it runs.
        auto m = p.methods[i];
        m();
    }
}

bool RuntimeInitialize::HasRun(RuntimeInitializeLoadType when) { return Of(when).ran; }

void RuntimeInitialize::ResetForTests() {
    for (Point& p : points) p = Point{};
}

}  // namespace engine
