-- The task line's steps the scripts share: storing the archive and playing a
-- task's cut-scene.
--
--   local Steps = require("TaskSteps")
--   Steps.store(out)        -- out.Store(path, bytes) stores the archive
--   Steps.playCutscene(task, cutscenes, pageFrames)

local TM = CS.TaskManager
local TTM = CS.TaskTimelineModule
local Choice = CS.ThreeInOneManager
local DialogScreen = require("DialogScreen")

local Steps = {}

-- The archive to the save database when it changed; false when it could not be stored.
function Steps.store(out)
    if TM.ChangeCount > 0 then
        local bytes = TM.GetBytes()
        if bytes == nil or not out.Store(TM.GetPath(), bytes) then return false end
        TM.ChangeCount = 0
    end
    return true
end

-- The style choice's screen: once the choice has shown for `frames` frames
-- the player taps its first style and confirms it.
local function choiceScreen(frames)
    local shown = 0
    return function()
        if not Choice.IsViewOpened then
            shown = 0
            return
        end
        shown = shown + 1
        if shown < frames then return end
        shown = 0
        Choice.OnChange(0)
        Choice.CheckPreView(0)
    end
end

-- Plays the task's cut-scene to its real end, its dialogs through the dialog
-- screen of `cutscenes` (a shown page waits pageFrames frames for its tap, as
-- does a style choice the cut-scene opens); false when it did not end. A task
-- without a cut-scene has nothing to play.
function Steps.playCutscene(task, cutscenes, pageFrames)
    local row = TM.GetTaskData(task)
    if row == nil or row.Animation == "" then return true end
    local over = false
    local complete = TTM.AddOnTimelineComplete(function(realFinish) if realFinish then over = true end end)
    local screen = DialogScreen.start({next = pageFrames}, cutscenes.DialogScreen)
    local choice = choiceScreen(pageFrames)
    TTM.PlayTimeline(task)
    local ended = cutscenes.PlayFrames(function()
        screen:frame()
        choice()
        return over
    end)
    screen:stop()
    TTM.RemoveOnTimelineComplete(complete)
    -- The styles chosen while the cut-scene played are applied now it is over.
    if ended then Choice.OnConfirm() end
    return ended
end

return Steps
