-- Plays the scripts' side of the story task line: loads the player's archive,
-- then takes the current task, starts it, submits it and confirms, moving into
-- the next area when the story leaves the open one. After every step that
-- changed the progress the archive goes to the save database.
-- A task whose row names a cut-scene plays it before the submit; its dialogs
-- go through the dialog screen (DialogScreen.lua).
-- The characters stand as the current task places them; the behaviour side
-- plays a short chat among them before the line goes on, and every task's
-- cut-scene re-places them for its outcome before the submit. The camera
-- brings each task's furniture into view before its cut-scene.
-- StoryTaskBudget: how many tasks this run submits (nil: all).

local TM = CS.TaskManager
local Out = CS.StoryTasks
local New, Current = 1, 2
local Cutscenes = CS.StoryCutscenes
-- A cut-scene's avatar change reaches the character it belongs to.
require("AvatarChanges").install()
-- Frames a shown dialog page waits for its tap.
local PageFrames = 6

local Steps = require("TaskSteps")

-- False when the archive could not be stored: nothing after it is told.
local function store() return Steps.store(Out) end

local loaded = false
TM.LoadMainLineAsync(function() loaded = true end)
Out.WaitUntil(function() return loaded end)
if not TM.IsInitialized() then
    Out.Step("failed", TM.TaskWorldAreaId, {})
    return
end
Out.Step("load", TM.TaskWorldAreaId, TM.GetList(New))

-- The open chapter's first and last task, from the chapter table's own rows.
local Tables = CS.FlatbufferObjManager.Instance
local chapters = CS.ChapterDataTable.GetRootAsChapterDataTable(Tables:GetObjectForLua("TaskData/ChapterData.bin"))
local chapterId = TM.GetCurrentChapterId()
for i = 0, (chapters and chapters.DataLength or 0) - 1 do
    local c = chapters:Data(i)
    if c.ChapterId == chapterId then Out.Step("chapter", chapterId, {c.FirstTask, c.LastTask}) end
end

-- World 1's areas in story order: the chain starts at the link from area 0.
local chain = CS.TaskConfigInWorldTable.GetRootAsTaskConfigInWorldTable(Tables:GetObjectForLua("TaskData/Task_W1.bin"))
if chain then
    local next = {}
    for i = 0, chain.DataLength - 1 do
        local link = chain:Data(i)
        next[link.TaskAreaId] = link.PostTaskAreaId
    end
    local areas, area = {}, next[0]
    while area and area ~= 0 and #areas < chain.DataLength do
        areas[#areas + 1] = area
        area = next[area]
    end
    Out.Step("areas", TM.TaskWorldAreaId, areas)
end

-- The furniture area older progress of the current task converts to.
local current = TM.GetCurrentTaskId()
TM.LoadArchiveConvertDataAsync(function(mapping)
    if mapping == nil then return end
    for i = 0, mapping.DataLength - 1 do
        local row = mapping:Data(i)
        if row.TaskID == current then Out.Step("convert", current, {row.TaskFurnitureArea}) end
    end
end)
TM.ConfirmTask(true)
store()

-- Plays the task's cut-scene to its real end; false when it did not end.
local function playCutscene(task) return Steps.playCutscene(task, Cutscenes, PageFrames) end

-- The characters' behaviour side: taps, the pause and task callbacks, then
-- the world's characters and a behaviour cut-scene among them. A task's
-- cut-scene pauses the behaviour (a chat still playing stops) until the task
-- has placed its characters again; a tapped character starts the chat.
local Npcs = CS.StoryTaskNpcs
local Furniture = CS.StoryTaskFurniture
local NB = CS.NPCBehaviorManager
local SettleFrames = 300
local aiPaused, chat, chatOver = false, nil, true
local function playChat()
    if aiPaused or not chatOver then return end
    chatOver = false
    chat = NB.PlayTimeline("behaviour_chat", function(playing)
        if not playing then chatOver = true end
    end, function()
        chatOver = true
        chat = nil
    end)
end
NB.initialize()
NB._pauseAI = function(pause, ids) if ids == nil then aiPaused = pause end end
NB._onTaskBegin = function(task)
    if chat ~= nil then NB.StopTimeline(chat) end
    aiPaused = true
    Npcs.Line("behaviour_pause", task)
end
NB._onTaskOver = function(task, skipped)
    aiPaused = false
    Npcs.Line("behaviour_resume", task)
end
NB.onNPCBeClicked = function(id) playChat() end
NB.OnEnterHomeScene()
if not Npcs.Place(TM.GetCurrentTaskId()) then Out.Step("failed", TM.GetCurrentTaskId(), {}) end
playChat()
Npcs.PlayFrames(function() return chatOver end, SettleFrames)

local budget = StoryTaskBudget or 1000
local submitted = 0
while submitted < budget do
    local task = TM.GetCurrentTaskId()
    if task == 0 then
        Out.Step("done", TM.TaskWorldAreaId, {})
        break
    end
    TM.DoTask(task, false)
    if not store() then break end
    Out.Step("start", task, {})
    -- The camera brings the task's furniture into view before its cut-scene plays.
    Furniture.Begin(task)
    if not playCutscene(task) then
        Out.Step("failed", task, {})
        break
    end
    Npcs.PlayFrames(function() return not Npcs.Placing end, SettleFrames)
    -- What the cut-scene (and a choice in it) changed of the furniture.
    Furniture.End(task)
    TM.SubmitTask(task)
    submitted = submitted + 1
    local fresh = TM.GetList(New)
    TM.ConfirmTask(true)
    local need = TM.NeedReloadTask()
    local reload = nil
    if need[1] == 1 then
        local reloaded = false
        TM.ReloadTaskIfNeedAsync(function() reloaded = true end, false)
        Out.WaitUntil(function() return reloaded end)
        reload = {TM.TaskWorldAreaId, TM.GetList(New)}
        TM.ConfirmTask(true)
    end
    -- A step is told once the archive holds it: a run killed after its line
    -- resumes past that step.
    if not store() then break end
    Out.Step("submit", task, fresh)
    if reload ~= nil then Out.Step("reload", reload[1], reload[2]) end
end
NB.OnExitHomeScene()
store()
