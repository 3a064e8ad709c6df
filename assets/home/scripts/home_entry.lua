-- The new home's entry: what the script side does once the world switcher
-- hands it world 100. It loads the home scene, places the main world's
-- first view and starts the home.
HomeEntry = {}

-- Where the main world's view starts, a whole cell (the world setting's
-- default when nil).
HomeEntry.mainWorldBeginPoint = { 15, 15 }

function HomeEntry.Enter(userId, friendUserId, roomId)
  if not CS.HomeScene.Load("scene/home_scene.json") then
    error("the home scene did not load")
  end
  local manager = CS.SceneWorldManager.Instance
  manager.MainWorldBeginPoint = HomeEntry.mainWorldBeginPoint
  manager:SetupWorld(userId, friendUserId, roomId)
  -- The scene streams around the begin point; the camera is put over it, or
  -- the first frame's view would aim the streaming wherever the camera was.
  if HomeEntry.mainWorldBeginPoint ~= nil and (roomId == nil or roomId < 0) then
    local x, y = HomeEntry.mainWorldBeginPoint[1], HomeEntry.mainWorldBeginPoint[2]
    local p = CS.SubsystemUtils.GetAABBCenterWorldPos(x, y, x, y)
    CS.SubsystemUtils.MainWorldCameraDoMoveByDuration(p[1], p[2], p[3], 0, nil)
  end
  -- Buildings the old guide placed are matched to the owned list once per
  -- entry of the own home: extra copies go, missing ones go to the warehouse.
  if friendUserId == 0 then
    manager:FixOldGuideBuildingDataAsync(function(result, err)
      if result then
        HomeEntry.guideFix = string.format("removed %d stored %d added %d", #result.delInsIDs,
          #result.removeToWarehouseInsIDs, #result.addDetails)
      else
        HomeEntry.guideFix = "failed: " .. tostring(err)
      end
    end)
  end
end

-- The edit screen's confirm button: the confirmed move or placement is one
-- modify batch. Returns the batch id and the edit error.
function HomeEntry.ConfirmEdit()
  return NewHomeSystemDataManager:ModifyBatch(function()
    return CS.IsoEditController.ConfirmSelectedObjects()
  end)
end

-- How a batch finished: success and the number of saved records (nil while
-- it has not finished).
function HomeEntry.BatchResult(id)
  local b = NewHomeSystemDataManager.batches[id]
  if b == nil then return nil end
  return b.success, b.count
end

-- The switcher's entry object.
VirtualWorld = {}
function VirtualWorld:EnterIsometricScene(friendUserId, roomId, done)
  HomeEntry.Enter(HomeEntry.userId or 0, friendUserId, roomId)
  if done then done() end
end
