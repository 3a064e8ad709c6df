#pragma once
// The furniture highlights the gift previews start and stop; the UI's twinkle
// control installs itself here, and nothing blinks without it.

#include <cstdint>
#include <span>

namespace storyworld {

class IFurnitureHighlights {
public:
    virtual ~IFurnitureHighlights() = default;
    virtual void OpenFurnitureGroupTwinkle(std::span<const int64_t> fids) = 0;
    virtual void CloseFurnitureGroupTwinkle() = 0;
    // Stops the single highlighted furniture and forgets it.
    virtual void CloseFurnitureTwinkle() = 0;
    // Highlights one furniture (the style choice's blink).
    virtual void OpenFurnitureTwinkle(int64_t fnId) { (void)fnId; }

    static inline IFurnitureHighlights* Installed = nullptr;
};

}  // namespace storyworld
