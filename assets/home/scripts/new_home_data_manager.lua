-- The home data manager of the sample home: the fifteen slots the native
-- world reaches, over plain tables. It holds the server's block versions per
-- home-data type, keeps the records every finished batch hands it, takes
-- their versions as the server's and acknowledges each upload.
--
-- The native side is CS.NewHomeSystemDataManager.Instance; hosts that have
-- no game server behind the saves use this script as the server side.

local native = CS.NewHomeSystemDataManager.Instance

-- defaultVersion: what a sub-block without a version of its own reports
-- (0: the server holds none).
local function versionStore()
    local store = { byTp = {}, defaultVersion = 0 }
    function store:GetVersionByTpId(tp, id)
        local t = self.byTp[tp]
        return t and t[id] or self.defaultVersion
    end
    function store:GetBlockIdVersionMapByTp(tp)
        return self.byTp[tp] or {}
    end
    function store:SetVersion(tp, id, version)
        self.byTp[tp] = self.byTp[tp] or {}
        self.byTp[tp][id] = version
    end
    return store
end

-- The owned buildings: details by data instance id (CS.BuildObjectDetailStruct),
-- a placed one under its room, a stored one in the warehouse; prosperity per
-- config id. The native world reads a room's details when it enters the
-- room and reports every finished batch's changes between
-- BeginCollectModifyData and EndCollectModifyData.
local function ownedStore()
    local store = { details = {}, prosperity = {}, nextId = 1, collecting = 0, failing = nil }
    local function ids(self)
        local out = {}
        for id in pairs(self.details) do out[#out + 1] = id end
        table.sort(out)
        return out
    end
    function store:Put(detail)
        local id = self.nextId
        self.nextId = id + 1
        self.details[id] = detail
        return id
    end
    function store:GetBuildAllDataByRoomId(roomId)
        if self.failing == "GetBuildAllDataByRoomId" then error("room " .. tostring(roomId) .. " unreadable") end
        local out = {}
        for id, d in pairs(self.details) do
            if not d.warehouse and d.roomId == roomId then out[id] = d end
        end
        return out
    end
    function store:GetBuildAllDataByRooms(roomIds, warehouse)
        local wanted, out = {}, {}
        for _, r in ipairs(roomIds or {}) do wanted[r] = true end
        for id, d in pairs(self.details) do
            if (warehouse and d.warehouse) or (not d.warehouse and wanted[d.roomId]) then out[id] = d end
        end
        return out
    end
    function store:GetBuildAllDataByWarehouse(warehouse)
        local out = {}
        for id, d in pairs(self.details) do
            if d.warehouse == warehouse then out[id] = d end
        end
        return out
    end
    function store:AddBuildObject(detail)
        if self.failing == "AddBuildObject" then return 0 end
        return self:Put(detail:Clone())
    end
    function store:GetBuildObjectCount(configId)
        local n = 0
        for _, d in pairs(self.details) do
            if d.objectConfigId == configId then n = n + 1 end
        end
        return n
    end
    function store:RemoveBuildObject(id)
        if self.failing == "RemoveBuildObject" or not self.details[id] then return false end
        self.details[id] = nil
        return true
    end
    function store:SetBuildObjectByDataInsId(id, detail)
        if self.failing == "SetBuildObjectByDataInsId" or not self.details[id] then return false end
        self.details[id] = detail:Clone()
        return true
    end
    -- The stored one of the config id with the smallest id takes the place.
    function store:SetBuildObjectByWarehouse(detail)
        if self.failing == "SetBuildObjectByWarehouse" then return 0 end
        for _, id in ipairs(ids(self)) do
            local d = self.details[id]
            if d.warehouse and d.objectConfigId == detail.objectConfigId then
                self.details[id] = detail:Clone()
                return id
            end
        end
        return 0
    end
    function store:BeginCollectModifyData(forceLock) self.collecting = self.collecting + 1 end
    function store:EndCollectModifyData(forceLock) self.collecting = self.collecting - 1 end
    function store:AddProsperity(configId) self.prosperity[configId] = (self.prosperity[configId] or 0) + 1 end
    function store:SubProsperity(configId) self.prosperity[configId] = (self.prosperity[configId] or 0) - 1 end
    function store:HasFurnitureInHouse(configId)
        for _, d in pairs(self.details) do
            if d.warehouse and d.objectConfigId == configId then return true end
        end
        return false
    end
    -- For hosts and tests: one owned building, placed or stored.
    function store:Place(configId, roomId, minX, minY, maxX, maxY, functionId, flipType)
        local d = CS.BuildObjectDetailStruct.New()
        d.objectConfigId, d.roomId = configId, roomId
        d.minX, d.minY, d.maxX, d.maxY = minX, minY, maxX, maxY
        d.functionId, d.flipType = functionId or 0, flipType or 0
        return self:Put(d)
    end
    function store:Store(configId)
        local d = CS.BuildObjectDetailStruct.New()
        d.objectConfigId = configId
        d:ResetDataInWarehouse()
        return self:Put(d)
    end
    return store
end

local empty = {}

-- The feature rules of the sample home: plain tables, times in server
-- seconds from clock(), fixed costs.

-- Function-building states by function instance id (Lock 0 .. Unlock 3);
-- an unlock takes unlockSeconds from StartUnlock.
local function funcBuildStore(clock)
    local store = { states = {}, unlockEnds = {}, unlockSeconds = 30, unlockCost = 100 }
    function store:GetFuncBuildState(id) return self.states[id] or 0 end
    function store:SetFuncBuildState(id, state) self.states[id] = state end
    -- Where the buildings stand (instance id, 0 once gone), by function id.
    store.placed = {}
    function store:SetInstanceObject(configObjectId, funcId, instanceId) self.placed[funcId] = instanceId end
    function store:StartUnlock(id)
        if self:GetFuncBuildState(id) ~= 0 then return false end
        self.states[id] = 1
        self.unlockEnds[id] = clock() + self.unlockSeconds
        return true
    end
    -- Moves every finished unlock to UnlockConfirm; true when one moved.
    function store:Tick()
        local moved = false
        for id, t in pairs(self.unlockEnds) do
            if self.states[id] == 1 and clock() >= t then
                self.states[id] = 2
                moved = true
            end
        end
        return moved
    end
    return store
end

-- Crops per field function id; a crop is ripe plantingSeconds after planting.
local function farmingConfig()
    local config = { plants = { [11] = { seconds = 100, name = "wheat" }, [12] = { seconds = 40, name = "carrot" } } }
    function config:GetPlantPlantingTimeByPlantId(plantId)
        local p = self.plants[plantId]
        return p and p.seconds or 0
    end
    -- A crop grows from half size as a seed to full size when ripe.
    local sizes = { [1] = 0.5, [2] = 0.75, [3] = 1 }
    function config:GetPlantSizeByPlantIdAndState(plantId, state)
        local s = self.plants[plantId] and sizes[state]
        if not s then return nil end
        return { s, s, 1 }
    end
    function config:GetPlantSpriteAssetPathByPlantIdAndState(plantId, state)
        local p = self.plants[plantId]
        if not p then return "" end
        return "Assets/Home/Sprites/Plants/" .. p.name .. "_" .. tostring(state) .. ".png"
    end
    function config:GetFarmCropIconPath(cropId)
        local p = self.plants[cropId]
        if not p then return "" end
        return "Assets/Home/Sprites/Plants/" .. p.name .. "_icon.png"
    end
    function config:GetFarmCropYield(cropId) return self.plants[cropId] and 1 or 0 end
    return config
end

-- The crops harvested so far against a fixed room.
local function warehouseStore()
    local store = setmetatable({ count = 0, max = 50 }, { __index = function() return function() return nil end end })
    function store:GetCurCapacity() return self.count end
    function store:GetCurMaxCapacity() return self.max end
    return store
end

local function fieldStore(clock, config, warehouse)
    local store = { units = {}, selected = 0, stay = 0 }
    local function unit(id)
        local u = store.units[id]
        if not u then
            u = { plantType = 0, startTime = 0, endTime = 0 }
            function u:GetPlantType() return self.plantType end
            function u:GetPlantStartTimestamp() return self.startTime end
            function u:GetPlantEndTimestamp() return self.endTime end
            store.units[id] = u
        end
        return u
    end
    function store:GetDataById(id) return unit(id) end
    function store:GetCurSelectFieldId() return self.selected end
    function store:SetCurSelectFieldId(id) self.selected = id end
    -- False when the field holds a crop or the plant is unknown.
    function store:Plant(id, plantId)
        local u, seconds = unit(id), config:GetPlantPlantingTimeByPlantId(plantId)
        if u.plantType ~= 0 or seconds <= 0 then return false end
        u.plantType, u.startTime, u.endTime = plantId, clock(), clock() + seconds
        return true
    end
    -- The harvested plant id; -1 for an empty field, -2 for an unripe crop.
    function store:Harvest(id)
        local u = unit(id)
        if u.plantType == 0 then return -1 end
        if clock() < u.endTime then return -2 end
        local plantId = u.plantType
        u.plantType, u.startTime, u.endTime = 0, 0, 0
        return plantId
    end
    -- The farming screen's drags.
    function store:TryPlantingSeeds(id, plantId) return self:Plant(id, plantId) end
    -- The crop id, -1 (refused: a full warehouse) or -2 (nothing to do).
    function store:TryPlantingHarvest(id)
        local u = unit(id)
        if u.plantType == 0 or clock() < u.endTime then return -2 end
        local yield = config:GetFarmCropYield(u.plantType)
        if warehouse and warehouse.count + yield > warehouse.max then return -1 end
        local plantId = self:Harvest(id)
        if warehouse then warehouse.count = warehouse.count + yield end
        return plantId
    end
    function store:SetStayHarvestFieldId(id) self.stay = id end
    return store
end

-- Land extensions by function id: their end times, the newest and the
-- selected one; the results the native plot reports.
local function extendStore(clock)
    local store = { ends = {}, newest = -1, selected = -1, ended = {}, claimed = {}, tasks = {} }
    function store:Start(id, seconds)
        self.ends[id] = clock() + seconds
        self.newest = id
    end
    function store:GetRemainingSecond(id)
        local e = self.ends[id]
        if not e then return 0 end
        return math.max(0, e - clock())
    end
    function store:GetCurNewExtendId() return self.newest end
    function store:SetCurNewExtendId(id) self.newest = id end
    function store:GetSelectedExtendId() return self.selected end
    function store:SetSelectedExtendId(id) self.selected = id end
    function store:EndExtend(id) self.ended[#self.ended + 1] = id end
    function store:TryUpdateExpansionTask(id) self.tasks[#self.tasks + 1] = id end
    function store:SendTidyClaim(id) self.claimed[#self.claimed + 1] = id end
    return store
end

-- The port's rods: two, the first in hand; the port opens the fishing view.
local function fishingStore()
    local store = {
        rods = { "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1200/1120000001.prefab", "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1200/1120000002.prefab" },
        current = 1,
        opened = 0,
    }
    function store:GetCurRodPrefabPath() return self.rods[self.current] or "" end
    -- False for a rod the player does not own.
    function store:SetCurRod(index)
        if not self.rods[index] then return false end
        self.current = index
        return true
    end
    function store:OpenFishing() self.opened = self.opened + 1 end
    return store
end

-- The cottage: visits counted, nothing else to keep.
local function cottageStore()
    local store = { visits = 0 }
    function store:Visit() self.visits = self.visits + 1 end
    return store
end

-- The board game: 40 squares, a fixed roll sequence, coins per lap.
local function monopolyStore()
    local store = { squares = 40, position = 0, laps = 0, coins = 0, lapCoins = 200, rolls = { 3, 5, 2, 6, 4, 1 },
                    nextRoll = 1, clicked = {} }
    -- The squares moved; the position wraps at the board's end.
    function store:Roll()
        local steps = self.rolls[self.nextRoll]
        self.nextRoll = self.nextRoll % #self.rolls + 1
        local to = self.position + steps
        if to >= self.squares then
            to = to - self.squares
            self.laps = self.laps + 1
            self.coins = self.coins + self.lapCoins
        end
        self.position = to
        return steps
    end
    return store
end

-- The server time the rules read; hosts replace it.
local clockState = { now = 0 }
local function clock() return clockState.now end
local farming = farmingConfig()
local warehouse = warehouseStore()

-- The saved bytes of the blocks the server holds, per home-data type.
local function blockStore()
    local store = { byTp = {} }
    function store:GetBlockBytes(tp, id)
        local t = self.byTp[tp]
        return t and t[id] or nil
    end
    function store:SetBlockBytes(tp, id, bytes)
        self.byTp[tp] = self.byTp[tp] or {}
        self.byTp[tp][id] = bytes
    end
    return store
end

-- The server's bytes of one world's blocks (world 1), or of every other
-- world's, over the saved bytes.
local function worldBlockBytes(blocks, isWorld1)
    local view = {}
    function view:GetBlockBytesById(id)
        for tp, byId in pairs(blocks.byTp) do
            if (tp == 10001) == isWorld1 and byId[id] ~= nil then return byId[id] end
        end
        return nil
    end
    return view
end

local savedBlocks = blockStore()

local M = {
    clock = clockState,
    worldBlockVersionDataManager = versionStore(),
    sceneBlockDataManager = savedBlocks,
    configManagerEntry = {
        commonConfigManager = { version = "1.0.0" },
        farmingConfigManager = farming,
    },
    otherUserDataManager = {
        worldBlockVersionDataManager = versionStore(),
        buildObjectDetailManager = ownedStore(),
        funcBuildDataManager = funcBuildStore(clock),
        fieldDataManager = fieldStore(clock, farming),
        extendDataManager = extendStore(clock),
        friendUserId = 0,
    },
    fieldDataManager = fieldStore(clock, farming, warehouse),
    extendDataManager = extendStore(clock),
    warehouseDataManager = warehouse,
    fishingDataManager = fishingStore(),
    cottageDataManager = cottageStore(),
    monopolyDataManager = monopolyStore(),
    world1SceneBlockDataManager = worldBlockBytes(savedBlocks, true),
    world2SceneBlockDataManager = worldBlockBytes(savedBlocks, false),
    funcBuildDataManager = funcBuildStore(clock),
    buildObjectDetailManager = ownedStore(),
    -- What the native side handed over, for hosts and tests to read.
    saved = {},        -- every record, in arrival order
    batches = {},      -- batch id -> { success, count }
    traces = {},
    operations = {},
    acknowledge = true,
    nextOperation = 0,
}

function M.configManagerEntry.commonConfigManager:GetVersion()
    return self.version
end

function M.otherUserDataManager:GetCurFriendUserId()
    return self.friendUserId
end

-- Slot 11: the records of a finished batch (batch 0: records of no batch).
function M:ModifySceneDataCallback(batchId, success, records)
    local count = 0
    for _, r in ipairs(records or empty) do
        count = count + 1
        self.saved[#self.saved + 1] = { tp = r.tp, id = r.id, version = r.version, data = r.data, taken = success }
        if success then
            -- The save lands: its version is the server's now.
            self.worldBlockVersionDataManager:SetVersion(r.tp, r.id, r.version)
            self.sceneBlockDataManager:SetBlockBytes(r.tp, r.id, r.data)
            if self.acknowledge then native:SetBlockSyncFinishState(r.id, r.version, true) end
        end
    end
    self.batches[batchId] = { success = success, count = count }
end

-- Runs edit() inside a modify batch of its own: what it submits is applied
-- and saved together, and ModifySceneDataCallback gets the batch's records
-- under the returned id (0 when the world took no batch: the records then
-- arrive as records of no batch). Ids are the script's own, counted up.
function M:ModifyBatch(edit)
    self.nextBatch = (self.nextBatch or 0) + 1
    local id = self.nextBatch
    if not native:BeginModifyDataBatch(id) then return 0, edit() end
    local ok, result = pcall(edit)
    -- Closed also when the edit fails, so later batches are not held back.
    native:EndModifyDataBatch()
    if not ok then error(result, 0) end
    return id, result
end

-- Slots 12 and 13: compound operations, numbered.
function M:OperationBegin(action, modifySceneData)
    self.nextOperation = self.nextOperation + 1
    self.operations[#self.operations + 1] = "begin " .. tostring(action) .. " " .. tostring(modifySceneData)
    return self.nextOperation
end

function M:OperationEnd(action)
    self.operations[#self.operations + 1] = "end " .. tostring(action)
end

-- Slot 14.
function M:AddTraceMsg(text)
    self.traces[#self.traces + 1] = text
end

-- The board-game room's bridge: the native room reports taps on single things.
MonopolyBridge = {}
function MonopolyBridge:SingleThingClicked(id)
    local clicked = M.monopolyDataManager.clicked
    clicked[#clicked + 1] = id
end

-- The new home's gate: the sample's archive is always there and current, so
-- the new home may always be entered.
native._isArchiveLoaded = function() return true end
native._isVersionLow = function() return false end
native._CheckNewHomeValid = function() return 0 end
native._NeedShowNewHomeTip = function() return true end

NewHomeSystemDataManager = M
return M
