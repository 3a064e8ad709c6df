#pragma once
// The iso components as content kinds: templates and scene trees name them
// ("IsoWorld", "IsoObject", "IsoObjectFlipper", "IsoObjectClickAssetExtend",
// "TerrainDemoSurfaceDepthAdjust") and set their authored fields (the world's
// tile settings, an object's size, position and picking flags). Start-up,
// main thread; a second call changes nothing.

namespace home {

void RegisterIsoComponentKinds();
// True while every kind it registers is known.
bool IsoComponentKindsRegistered();

}  // namespace home
