-- Loads the story world the home's switcher moves to: the world behaviour
-- switches over the frames, and once the world stands the switcher hears
-- that the switch ended.
local HomeSceneLoader = {}
HomeSceneLoader.__index = HomeSceneLoader

function HomeSceneLoader.new(params)
  return setmetatable({ worldId = params.worldId }, HomeSceneLoader)
end

function HomeSceneLoader:switchWorld()
  local bus = CS.EventManager.Instance
  local ear
  ear = bus:RegisterObserver(CS.GameEventDef.SwitchWorldAsyncOK, function()
    bus:UnRegisterObserver(ear)
    bus:DispatchEvent(CS.GameEventDef.SwitchWorldEnd)
  end)
  CS.IsometricWorldBehavior.Root:SwitchWorld(self.worldId)
end

return HomeSceneLoader
