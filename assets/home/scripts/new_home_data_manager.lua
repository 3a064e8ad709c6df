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

local empty = {}
local function noData()
    return setmetatable({}, { __index = function() return function() return nil end end })
end

local M = {
    worldBlockVersionDataManager = versionStore(),
    configManagerEntry = {
        commonConfigManager = { version = "1.0.0" },
        farmingConfigManager = noData(),
    },
    otherUserDataManager = {
        worldBlockVersionDataManager = versionStore(),
        friendUserId = 0,
    },
    fieldDataManager = noData(),
    extendDataManager = noData(),
    warehouseDataManager = noData(),
    fishingDataManager = noData(),
    world1SceneBlockDataManager = noData(),
    world2SceneBlockDataManager = noData(),
    funcBuildDataManager = noData(),
    buildObjectDetailManager = noData(),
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
        self.saved[#self.saved + 1] = { tp = r.tp, id = r.id, version = r.version, data = r.data }
        if success then
            -- The save lands: its version is the server's now.
            self.worldBlockVersionDataManager:SetVersion(r.tp, r.id, r.version)
            if self.acknowledge then native:SetBlockSyncFinishState(r.id, r.version, true) end
        end
    end
    self.batches[batchId] = { success = success, count = count }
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

NewHomeSystemDataManager = M
return M
