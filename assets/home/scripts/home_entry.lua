-- The new home's entry: what the script side does once the world switcher
-- hands it world 100. It loads the home scene, places the main world's
-- first view and starts the home.
HomeEntry = {}

-- Where the main world's view starts (the world setting's default when nil).
HomeEntry.mainWorldBeginPoint = { 24, 24 }

function HomeEntry.Enter(userId, friendUserId, roomId)
  if not CS.HomeScene.Load("scene/home_scene.json") then
    error("the home scene did not load")
  end
  local manager = CS.SceneWorldManager.Instance
  manager.MainWorldBeginPoint = HomeEntry.mainWorldBeginPoint
  manager:SetupWorld(userId, friendUserId, roomId)
end

-- The switcher's entry object.
VirtualWorld = {}
function VirtualWorld:EnterIsometricScene(friendUserId, roomId, done)
  HomeEntry.Enter(HomeEntry.userId or 0, friendUserId, roomId)
  if done then done() end
end
