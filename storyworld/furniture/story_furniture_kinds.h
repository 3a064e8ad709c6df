#pragma once
// The component kinds the story world's feature furniture templates list:
// the easel's picture, the home sign's text, the wind object and a
// furniture's own tap object. Start-up, main thread; registering twice does
// nothing.

namespace storyworld {

void RegisterStoryFurnitureKinds();

}  // namespace storyworld
