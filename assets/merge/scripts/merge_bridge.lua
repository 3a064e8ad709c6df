-- The sample event's side of the merge board: its energy, its saved game and
-- the guide hooks, as the board calls them through the global MergeBridge.
-- The host offers MergeBoard (the board's records, read by cell, and the
-- player's data folder); the game is kept in a player archive there.

local START_ENERGY = 20
local SAVE_NAME = "merge_board.bin"
local SAVE_TEXT = 0

local function savePath() return MergeBoard.DataFolder .. "/" .. SAVE_NAME end

local function ints(s)
    local out = {}
    for v in string.gmatch(s or "", "-?%d+") do out[#out + 1] = math.tointeger(tonumber(v)) end
    return out
end

local function sortedPairs(map)
    local keys = {}
    for k in pairs(map) do keys[#keys + 1] = k end
    table.sort(keys)
    local out = {}
    for _, k in ipairs(keys) do out[#out + 1] = k .. "=" .. map[k] end
    return table.concat(out, ",")
end

-- One line per record; kinds and counts are integers only.
local function encode(energy)
    local lines = { "level " .. MergeBoard.Level(), "num " .. MergeBoard.ItemNum(), "energy " .. energy }
    for r = 0, 6 do
        for c = 0, 8 do
            local item = MergeBoard.Item(r, c)
            if item then
                lines[#lines + 1] = string.format("item %d %d %d %d", r, c, item.id, item.itemId)
                local p = MergeBoard.Produce(r, c)
                if p then
                    lines[#lines + 1] = string.format("produce %d %d %d %d %d %d [%s] [%s]", item.id,
                        p.cdStartTimestamp, p.cdEndTimestamp, p.autoRecoveryStartTimestamp, p.residueNum, p.times,
                        table.concat(p.hasRequires, ","), sortedPairs(p.hasProduces))
                end
                local cv = MergeBoard.Cover(r, c)
                if cv then
                    lines[#lines + 1] = string.format("cover %d %d %d %d", item.id, cv.coverId,
                        cv.cdStartTimestamp, cv.cdEndTimestamp)
                end
                local st = MergeBoard.Stack(r, c)
                if st then lines[#lines + 1] = string.format("stack %d [%s]", item.id, table.concat(st.itemStack, ",")) end
            end
        end
    end
    return table.concat(lines, "\n") .. "\n"
end

-- The records the board reads back, each answering its getters.
local ItemRecord = {}
ItemRecord.__index = ItemRecord
function ItemRecord:GetId() return self.id end
function ItemRecord:GetItemId() return self.itemId end

local ProduceRecord = {}
ProduceRecord.__index = ProduceRecord
function ProduceRecord:GetResidueNum() return self.residueNum end
function ProduceRecord:GetTimes() return self.times end
function ProduceRecord:GetCdStartTimestamp() return self.cdStartTimestamp end
function ProduceRecord:GetCdEndTimestamp() return self.cdEndTimestamp end
function ProduceRecord:GetAutoRecoveryStartTimestamp() return self.autoRecoveryStartTimestamp end
function ProduceRecord:GetHasRequires() return self.hasRequires end
function ProduceRecord:GetHasProduces() return self.hasProduces end

local CoverRecord = {}
CoverRecord.__index = CoverRecord
function CoverRecord:GetCoverId() return self.coverId end
function CoverRecord:GetCdStartTimestamp() return self.cdStartTimestamp end
function CoverRecord:GetCdEndTimestamp() return self.cdEndTimestamp end

local StackRecord = {}
StackRecord.__index = StackRecord
function StackRecord:GetItems() return self.items end

local Game = {}
Game.__index = Game
function Game:GetLevel() return self.level end
function Game:GetMergeItemNum() return self.num end
function Game:GetItem(i, j) return self.cells[i * 9 + j] end
function Game:GetProduce(id) return self.produce[id] end
function Game:GetCover(id) return self.cover[id] end
function Game:GetStack(id) return self.stack[id] end

local function decode(text)
    local game = setmetatable({ level = "test", num = 0, energy = START_ENERGY, cells = {}, produce = {}, cover = {},
        stack = {} }, Game)
    for line in string.gmatch(text, "[^\n]+") do
        local kind, rest = string.match(line, "^(%a+) ?(.*)$")
        if kind == "level" then
            game.level = rest
        elseif kind == "num" then
            game.num = ints(rest)[1] or 0
        elseif kind == "energy" then
            game.energy = ints(rest)[1] or START_ENERGY
        elseif kind == "item" then
            local v = ints(rest)
            game.cells[v[1] * 9 + v[2]] = setmetatable({ id = v[3], itemId = v[4] }, ItemRecord)
        elseif kind == "produce" then
            local head, req, prod = string.match(rest, "^([-%d ]+)%[(.-)%] %[(.-)%]$")
            local v = ints(head)
            local produces = {}
            for k, n in string.gmatch(prod or "", "(-?%d+)=(-?%d+)") do
                produces[math.tointeger(tonumber(k))] = math.tointeger(tonumber(n))
            end
            game.produce[v[1]] = setmetatable({ cdStartTimestamp = v[2], cdEndTimestamp = v[3],
                autoRecoveryStartTimestamp = v[4], residueNum = v[5], times = v[6], hasRequires = ints(req),
                hasProduces = produces }, ProduceRecord)
        elseif kind == "cover" then
            local v = ints(rest)
            game.cover[v[1]] = setmetatable({ coverId = v[2], cdStartTimestamp = v[3], cdEndTimestamp = v[4] }, CoverRecord)
        elseif kind == "stack" then
            local id, items = string.match(rest, "^(-?%d+) %[(.-)%]$")
            game.stack[math.tointeger(tonumber(id))] = setmetatable({ items = ints(items) }, StackRecord)
        end
    end
    return game
end

MergeBridge = { energy = START_ENERGY }

-- The saved game, or nil for a first visit (the board then starts from its layout).
-- A save that cannot be read stops the board: the archive keeps it as it is
-- rather than starting over and writing a fresh board on top of it.
function MergeBridge:LoadGame()
    local path = savePath()
    if not CS.PlayerArchive.Exists(path) then return nil end
    local archive = CS.PlayerArchive.Open(path, 0, false)
    if CS.ArchiveManager.Instance:IsHaveFailRecord() or not archive:Contains(SAVE_TEXT) then
        error("the saved board " .. path .. " cannot be read (it is kept as it is): move it away to start the board from its layout")
    end
    local game = decode(archive:GetString(SAVE_TEXT))
    self.energy = game.energy
    return game
end

function MergeBridge:GetEnergyValue() return self.energy end
function MergeBridge:SubEnergyValue(value) self.energy = self.energy - value end
function MergeBridge:SetMergeGameData()
    local path = savePath()
    CS.PlayerArchive.Open(path, 0, false):SetString(SAVE_TEXT, encode(self.energy))
    CS.PlayerArchive.ApplyChange(path)
end
function MergeBridge:IsMergeGuideOver() return true end
function MergeBridge:IsShopGuideTriggered() return true end

-- Hooks the sample event does not act on.
for _, name in ipairs({ "ShowEnergyView", "ShowItemDetails", "GenOneMergeItem", "RemoveOneMergeItem",
    "GuideStepOver", "GuideShopBoxClick", "GuideMergeItemFromOrder", "GuideMergeItemFromShop", "GuideMergeGenBubble",
    "GuideMergeGenRequire", "GuideMergeProduceNoEnergy", "GuideMergeGenTool", "NoEmptyGrid", "OnMerge" }) do
    MergeBridge[name] = function() end
end
