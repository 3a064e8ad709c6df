-- Plays the scripts' side of the story task line: loads the player's archive,
-- then takes the current task, starts it, submits it and confirms, moving into
-- the next area when the story leaves the open one. After every step that
-- changed the progress the archive goes to the save database.
-- A task whose row names a cut-scene plays it before the submit; its dialogs
-- go through the dialog screen (DialogScreen.lua).
-- StoryTaskBudget: how many tasks this run submits (nil: all).

local TM = CS.TaskManager
local Out = CS.StoryTasks
local New, Current = 1, 2
local DialogScreen = require("DialogScreen")
local Cutscenes = CS.StoryCutscenes
local TTM = CS.TaskTimelineModule
-- Frames a shown dialog page waits for its tap.
local PageFrames = 6

local function store()
    if TM.ChangeCount > 0 then
        local bytes = TM.GetBytes()
        if bytes ~= nil then
            Out.Store(TM.GetPath(), bytes)
            TM.ChangeCount = 0
        end
    end
end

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
local function playCutscene(task)
    local row = TM.GetTaskData(task)
    if row == nil or row.Animation == "" then return true end
    local over = false
    local complete = TTM.AddOnTimelineComplete(function(realFinish) if realFinish then over = true end end)
    local screen = DialogScreen.start({next = PageFrames}, Cutscenes.DialogScreen)
    TTM.PlayTimeline(task)
    local ended = Cutscenes.PlayFrames(function()
        screen:frame()
        return over
    end)
    screen:stop()
    TTM.RemoveOnTimelineComplete(complete)
    return ended
end

local budget = StoryTaskBudget or 1000
local submitted = 0
while submitted < budget do
    local task = TM.GetCurrentTaskId()
    if task == 0 then
        Out.Step("done", TM.TaskWorldAreaId, {})
        break
    end
    TM.DoTask(task, false)
    Out.Step("start", task, {})
    if not playCutscene(task) then
        Out.Step("failed", task, {})
        break
    end
    TM.SubmitTask(task)
    submitted = submitted + 1
    Out.Step("submit", task, TM.GetList(New))
    TM.ConfirmTask(true)
    local need = TM.NeedReloadTask()
    if need[1] == 1 then
        local reloaded = false
        TM.ReloadTaskIfNeedAsync(function() reloaded = true end, false)
        Out.WaitUntil(function() return reloaded end)
        Out.Step("reload", TM.TaskWorldAreaId, TM.GetList(New))
        TM.ConfirmTask(true)
    end
    store()
end
store()
