-- The switcher's Lua side: the first world stands (event 18), loads finish on
-- the next frame (event 17), the new home is entered through
-- EnterIsometricScene, reloaded and left through the switcher, and the HUD
-- is built after a switch.
HomeLog = {}
HomePendingWorld = nil

VirtualWorld = {}

function VirtualWorld:Start(worldId)
  HomeBridge.SetCurrentWorld(worldId)
  HomeBridge.RaiseEvent(18)
end

function VirtualWorld:EnterIsometricScene(friendUserId, roomId)
  HomeLog[#HomeLog + 1] = 'enter new home ' .. friendUserId .. ' ' .. roomId
  HomePendingWorld = 100
end

-- The new home handed back and loaded again from its entry, and left for
-- good, as the scripts do around a visit or a level.
function VirtualWorld:ReloadNewHome()
  CS.VirtualWorld.Root:ReloadIsoWorld()
end

function VirtualWorld:LeaveNewHome()
  CS.VirtualWorld.Root:ExitIsoWorld()
  HomeLog[#HomeLog + 1] = 'left new home, showing ' .. CS.VirtualWorld.Root.LoadedWorldId
end

-- The HUD shown again once the new home is left.
function VirtualWorld:ShowHud()
  CS.VirtualWorld.Root:ShowUIByLua()
end

function HomeFinishLoads()
  if HomePendingWorld == nil then return end
  local id = HomePendingWorld
  HomePendingWorld = nil
  HomeBridge.SetCurrentWorld(id)
  HomeBridge.RaiseEvent(17)
end

-- The HUD is built after a switch and fades in through its own fade
-- (HomeHud: the scene's HUD object, when the host gives it).
_G.VirtualWorldSceneLoader = {}
function _G.VirtualWorldSceneLoader:InitUIAfterSwitchWorld()
  HomeLog[#HomeLog + 1] = 'build hud'
  if HomeHud ~= nil then
    local fade = CS.CanvasGroupFade.Get(HomeHud)
    if fade ~= nil then
      fade:exec(function() HomeLog[#HomeLog + 1] = 'hud shown' end)
    end
  end
end
