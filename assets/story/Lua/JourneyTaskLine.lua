-- The journey's side of the story task line. open() loads the player's task
-- archive and its open area, as the scripts do when a story world is shown;
-- play() takes the current task, starts it, plays its cut-scene to its real
-- end (its dialogs through the dialog screen), then submits and confirms it,
-- moving into the next area when the story leaves the open one. After every
-- step that changed the progress the archive goes to the save database.

local TM = CS.TaskManager
local Out = CS.JourneyTasks
local Cutscenes = CS.StoryCutscenes
local Steps = require("TaskSteps")
-- Frames a shown dialog page waits for its tap.
local PageFrames = 6

local Line = {}

local function store() return Steps.store(Out) end

function Line.open()
    if TM.IsInitialized() then return true end
    local loaded = false
    TM.LoadMainLineAsync(function() loaded = true end)
    Out.WaitUntil(function() return loaded end)
    if not TM.IsInitialized() then return false end
    TM.ConfirmTask(true)
    return store()
end

-- Tells Out.Played the task played, its cut-scene's name, whether all of it
-- went through and the task now current (task 0: the line has none left).
function Line.play()
    local task = TM.GetCurrentTaskId()
    if task == 0 then return Out.Played(0, "", true, 0) end
    TM.DoTask(task, false)
    if not store() then return Out.Played(task, "", false, task) end
    local row = TM.GetTaskData(task)
    local name = row and row.Animation or ""
    if not Steps.playCutscene(task, Cutscenes, PageFrames) then return Out.Played(task, name, false, task) end
    TM.SubmitTask(task)
    TM.ConfirmTask(true)
    local need = TM.NeedReloadTask()
    if need[1] == 1 then
        local reloaded = false
        TM.ReloadTaskIfNeedAsync(function() reloaded = true end, false)
        Out.WaitUntil(function() return reloaded end)
        TM.ConfirmTask(true)
    end
    local stored = store()
    return Out.Played(task, name, stored, TM.GetCurrentTaskId())
end

return Line
