-- The arrows back to the worlds.
require('NavigationArrowManager')

-- The scripts' flow as a story world is entered, before its first switch:
-- the world's sections load eight at a time, each slice waiting for the one
-- before it, when a pass has enough of them (the render grid lifts the
-- split once the first view it is bound to is in).
CS.SceneManager.IsometricWorldSplitLoad(8, false)

-- From the new home the player stands in, the camera goes to the story
-- world's task; the switcher, seeing the world under the view, loads it.
function EnterStoryWorld(worldId)
  local switcher = CS.VirtualWorld.Root
  switcher:SetCurrentWorld(CS.VirtualWorld.SceneWorldId)
  CS.EventManager.Instance:DispatchEvent(CS.GameEventDef.InitWorldOffset)
  switcher:SetCameraWorld(worldId, 0, false, -1, nil)
end

-- The HUD is built once the switched world's interface shows.
_G.VirtualWorldSceneLoader = { hudBuilt = 0 }
function _G.VirtualWorldSceneLoader:InitUIAfterSwitchWorld()
  self.hudBuilt = self.hudBuilt + 1
end
