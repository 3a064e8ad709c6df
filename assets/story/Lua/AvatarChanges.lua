-- The scripts' side of a cut-scene's avatar change: the character the avatar
-- belongs to takes the avatar's look (the player's character data holds it,
-- so the character's next load shows it) and, when it stands in the world,
-- loads again with it. A change that is not to stay goes back to the look
-- the character had before when the cut-scene tells it to.
-- install() registers both listeners once and returns the module.

local M = {}
local Events = CS.TimelinePageEvents
local Characters = CS.CharacterDataManager
-- Character id to the avatar id it goes back to.
local before = {}
local listeners = nil

local function owner(avatar)
    local npcs = CS.NpcControllerManager.Current
    local table = npcs and npcs.NpcTable
    if table == nil then return nil, nil end
    local npc = table:GetNpcIdByAvatarId(avatar)
    if npc < 1 then return nil, nil end
    return npc, npcs
end

local function reload(npcs, npc)
    local info = npcs:GetNpcInfo(npc)
    if info == nil or info.NpcController == nil then return end
    npcs:RemoveNpc(npc, true)
    npcs:EnsureNpcAsync(npc, 0, function() end)
end

function M.change(avatar, isRecordChange)
    local npc, npcs = owner(avatar)
    if npc == nil then return end
    local data = Characters.Instance
    if isRecordChange then
        before[npc] = nil
    elseif before[npc] == nil then
        before[npc] = data:GetAvatarId(npc)
    end
    if data:GetAvatarId(npc) == avatar then return end
    data:SetAvatarId(npc, avatar)
    reload(npcs, npc)
end

function M.back(avatar)
    local npc, npcs = owner(avatar)
    if npc == nil or before[npc] == nil then return end
    local data = Characters.Instance
    local look = before[npc]
    before[npc] = nil
    if data:GetAvatarId(npc) == look then return end
    data:SetAvatarId(npc, look)
    reload(npcs, npc)
end

function M.install()
    if listeners == nil then
        listeners = {
            Events.OnAvatarChange(function(avatar, isRecordChange) M.change(avatar, isRecordChange) end),
            Events.OnAvatarChangeReturn(function(avatar) M.back(avatar) end),
        }
    end
    return M
end

function M.uninstall()
    if listeners == nil then return end
    for _, id in ipairs(listeners) do Events.RemoveListener(id) end
    listeners = nil
    before = {}
end

return M
