-- Loads a story world of the home scene. The load completes on a later frame
-- (HomeFinishLoads): the world becomes the loaded one and the switcher hears
-- that the switch ended.
local HomeSceneLoader = {}
HomeSceneLoader.__index = HomeSceneLoader

function HomeSceneLoader.new(params)
  return setmetatable({ worldId = params.worldId }, HomeSceneLoader)
end

function HomeSceneLoader:switchWorld()
  HomeLog[#HomeLog + 1] = 'load world ' .. self.worldId
  HomePendingWorld = self.worldId
end

return HomeSceneLoader
