#pragma once
// Headless compute shaders: a shader's kernels are C++ functions registered
// by name, run for every thread of the dispatched groups (8 × 8 × 1 threads
// each) over the RGBA8 textures bound to the kernel. The built-in kernel
// "CSMain" writes, for each pixel, the largest channel difference of its
// textures "Main" and "Check" into the red channel of "Out" (alpha full).
// Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class ComputeShader {
public:
    static constexpr int kGroupSize = 8;
    // One thread of a dispatch: the pixel (x, y) of the bound textures.
    using Kernel = std::function<void(const ComputeShader& shader, int x, int y)>;

    explicit ComputeShader(std::string name) : name(std::move(name)) {}
    std::string name;

    // Makes a kernel known to every shader ("CSMain" is built in).
    static void RegisterKernel(const std::string& kernelName, Kernel kernel);
    // The kernel's index in this shader, or -1 when no kernel has that name.
    int FindKernel(const std::string& kernelName);
    bool HasKernel(const std::string& kernelName) const;
    // Binds a texture under a name for a kernel (null unbinds).
    void SetTexture(int kernel, const std::string& textureName, Texture* texture);
    // The texture bound under the name for the running kernel; null when none.
    Texture* GetTexture(const std::string& textureName) const;
    // Runs the kernel over groupsX × 8 by groupsY × 8 threads; threads
    // outside a texture read clear pixels and write nothing.
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

private:
    struct Bound {
        std::string kernel;
        std::map<std::string, Texture*> textures;
    };
    std::vector<Bound> kernels_;
    const Bound* running_ = nullptr;
};

}  // namespace engine
