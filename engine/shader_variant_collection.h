#pragma once
// A collection of shader variants a scene warms up before it draws, headless:
// a built-in text asset (Resources) naming one variant a line. There is no
// GPU to compile for, so warming up only records that it was done.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ShaderVariantCollection {
public:
    // The collection of that built-in resource name; none when it is absent.
    static std::shared_ptr<ShaderVariantCollection> Load(std::string_view name);

    const std::string& name() const { return name_; }
    // The variants, one per non-empty line of the asset, in its order.
    const std::vector<std::string>& variants() const { return variants_; }
    int variantCount() const { return static_cast<int>(variants_.size()); }
    bool isWarmedUp() const { return warmedUp_; }
    void WarmUp() { warmedUp_ = true; }

private:
    std::string name_;
    std::vector<std::string> variants_;
    bool warmedUp_ = false;
};

}  // namespace engine
