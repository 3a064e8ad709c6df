-- The switcher's Lua side: the first world stands (event 18), loads finish on
-- the next frame (event 17), the new home is entered through
-- EnterIsometricScene, reloaded and left through the switcher, and the HUD
-- is built after a switch.
HomeLog = {}
HomePendingWorld = nil
HomePendingStoryWorld = false

-- No story world stands behind this scene: its engine's root takes the
-- content loader's switch and finishes it on the next frame (HomeFinishLoads),
-- telling the loader as the engine does.
CS.IsometricWorldBehavior = CS.IsometricWorldBehavior or {}
CS.IsometricWorldBehavior.Root = {
  SwitchWorld = function(_, worldId)
    HomeLog[#HomeLog + 1] = 'load world ' .. worldId
    HomePendingWorld = worldId
    HomePendingStoryWorld = true
  end,
}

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
  local id, story = HomePendingWorld, HomePendingStoryWorld
  HomePendingWorld, HomePendingStoryWorld = nil, false
  HomeBridge.SetCurrentWorld(id)
  if story then
    HomeBridge.RaiseEvent(CS.GameEventDef.SwitchWorldAsyncOK)
  else
    HomeBridge.RaiseEvent(17)
  end
end

-- The HUD is built after a switch and fades in through its own fade
-- (HomeHud: the scene's HUD object, when the host gives it), its title's
-- text with it and its banner, switched on, a little faster than its own.
_G.VirtualWorldSceneLoader = {}
function _G.VirtualWorldSceneLoader:InitUIAfterSwitchWorld()
  HomeLog[#HomeLog + 1] = 'build hud'
  if HomeHud ~= nil then
    local fade = CS.CanvasGroupFade.Get(HomeHud)
    if fade ~= nil then
      fade:exec(function() HomeLog[#HomeLog + 1] = 'hud shown' end)
    end
  end
  if HomeHudTitle ~= nil then
    local title = CS.TextFade.Get(HomeHudTitle)
    if title ~= nil then title:exec(function() HomeLog[#HomeLog + 1] = 'title shown' end) end
  end
  if HomeHudBanner ~= nil then
    local banner = CS.ImageFade.Get(HomeHudBanner)
    if banner ~= nil then
      banner.duration = 0.2
      HomeHudBanner:SetActive(true)
    end
  end
end

-- The HUD's area status buttons (HomeStatusButtons: their controller, when
-- the host gives it): set up once the HUD stands, handing the shown world's
-- buttons to the content modules' manager, whose area reports
-- (downloading, downloaded) then show on them.
function VirtualWorld:SetupStatusButtons()
  if HomeStatusButtons == nil then return end
  HomeStatusButtons:Init()
  HomeLog[#HomeLog + 1] = 'status buttons ' .. table.concat(HomeStatusButtons.ItemList, ' ')
  if HomeAreaListener == nil then
    local dlc = CS.AbDlcManager.Instance
    HomeAreaListener = dlc:OnDownloadByAreaIDs(function(downloading, downloaded)
      VirtualWorld:ShowAreaStatus(downloading, downloaded)
    end)
    dlc:UpdateState()
  end
end

function VirtualWorld:ShowAreaStatus(downloading, downloaded)
  for _, id in ipairs(downloading) do HomeStatusButtons:SetAreaStatus(id, 1) end
  for _, id in ipairs(downloaded) do HomeStatusButtons:SetAreaStatus(id, 2) end
end
