/*
 * Runs C++ functions as shader kernels on the CPU. One process-wide table maps names to functions,
 * while each shader keeps its own list of kernels with their bound textures. FindKernel fills that
 * list and hands out the index that SetTexture and Dispatch take. Dispatch points running_ at the
 * chosen entry for the length of its loop, which is how GetTexture knows whose bindings to read.
 */
#include "engine/compute_shader.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

// The largest difference of the four channels of Main and Check, in red.
void CompareKernel(const ComputeShader& shader, int x, int y) {
    Texture* main = shader.GetTexture("Main");
    Texture* check = shader.GetTexture("Check");
    Texture* out = shader.GetTexture("Out");
    if (main == nullptr || check == nullptr || out == nullptr) return;
    const Color32 a = main->GetPixel(x, y), b = check->GetPixel(x, y);
    // Subtraction promotes the bytes to int, so negative differences survive until abs. For
    // example (10, 200, 0, 255) against (13, 190, 0, 255) gives 3, 10, 0, 0, and 10 is written.
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    out->SetPixel(x, y, Color32{static_cast<uint8_t>(d), 0, 0, 255});
}

// Built on first use, so a registration made during static initialisation still finds the table
// ready.
std::map<std::string, ComputeShader::Kernel>& Registry() {
    static std::map<std::string, ComputeShader::Kernel> registry{{"CSMain", CompareKernel}};
    return registry;
}

}  // namespace

void ComputeShader::RegisterKernel(const std::string& kernelName, Kernel kernel) {
    // A name already present gets the new function. Shaders keep names rather than functions, so
    // their next Dispatch picks it up.
    Registry()[kernelName] = std::move(kernel);
}

bool ComputeShader::HasKernel(const std::string& kernelName) const { return Registry().count(kernelName) != 0; }

int ComputeShader::FindKernel(const std::string& kernelName) {
    if (!HasKernel(kernelName)) return -1;
    for (size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].kernel == kernelName) return static_cast<int>(i);
    // The first lookup adds an entry without textures; later ones return the same index, since
    // entries are only appended.
    kernels_.push_back({kernelName, {}});
    return static_cast<int>(kernels_.size() - 1);
}

void ComputeShader::SetTexture(int kernel, const std::string& textureName, Texture* texture) {
    if (kernel < 0 || static_cast<size_t>(kernel) >= kernels_.size()) return;
    // Only the pointer is stored, so a texture must outlive its binding.
    if (texture == nullptr) kernels_[kernel].textures.erase(textureName);
    else kernels_[kernel].textures[textureName] = texture;
}

Texture* ComputeShader::GetTexture(const std::string& textureName) const {
    if (running_ == nullptr) return nullptr;
    auto it = running_->textures.find(textureName);
    return it == running_->textures.end() ? nullptr : it->second;
}

void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || static_cast<size_t>(kernel) >= kernels_.size() || groupsZ < 1) return;
    auto it = Registry().find(kernels_[kernel].kernel);
    if (it == Registry().end()) return;
    running_ = &kernels_[kernel];
    // Sizes are in pixels: 3 by 2 groups cover 24 by 16. Zero or negative counts run nothing.
    const int w = std::max(0, groupsX) * kGroupSize, h = std::max(0, groupsY) * kGroupSize;
    // Group by group, as the device would run them.
    for (int gy = 0; gy < h; gy += kGroupSize)
        for (int gx = 0; gx < w; gx += kGroupSize)
            for (int y = gy; y < gy + kGroupSize; ++y)
                for (int x = gx; x < gx + kGroupSize; ++x) it->second(*this, x, y);
    running_ = nullptr;
}

}  // namespace engine
