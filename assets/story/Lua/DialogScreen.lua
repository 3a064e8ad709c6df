-- The dialog screen's side of a cut-scene in the scripts: when a dialog
-- starts (the screen opens) it hands the screen to the dialog module and
-- routes the screen's next and skip buttons to it; it taps next once a page
-- has stood still for a set number of frames (and skip, when asked, that many
-- frames into a dialog); when the dialog is over (the screen closes) it plays
-- the closing and then finishes the dialog, so the cut-scene goes on.
--
--   local DialogScreen = require("DialogScreen")
--   local screen = DialogScreen.start({next = 8, skip = 30}, controller)
--   ... every frame: screen:frame() ... at the end: screen:stop()
--
-- frames.next: frames a shown page waits before next (default 1).
-- frames.skip: frames into each dialog before skip; nil never skips.
-- controller: the screen's CS.DialogController, or a function returning it
-- when the screen opens.

local DM = CS.DialogModule

local DialogScreen = {}
DialogScreen.__index = DialogScreen

local function frameCount(value, name)
    if value == nil then return nil end
    if math.type(value) ~= "integer" or value < 1 then
        error("DialogScreen: frames." .. name .. " must be a whole number of frames above 0", 3)
    end
    return value
end

function DialogScreen.start(frames, controller)
    frames = frames or {}
    if controller == nil then error("DialogScreen: no dialog screen to open", 2) end
    local self = setmetatable({
        nextFrames = frameCount(frames.next, "next") or 1,
        skipFrames = frameCount(frames.skip, "skip"),
        open = type(controller) == "function" and controller or function() return controller end,
        screen = nil,
        idle = 0,       -- frames the shown page has stood still
        into = 0,       -- frames into the open dialog
        closing = false,
        dialogs = 0,    -- dialogs finished
    }, DialogScreen)
    self.showListener = DM.AddShowListener(function() self:onShow() end)
    self.hideListener = DM.AddHideListener(function(blackBorder) self:onHide(blackBorder) end)
    return self
end

function DialogScreen:onShow()
    local c = self.open()
    if c == nil then error("DialogScreen: the dialog screen did not open") end
    c.onNextClickCallback = function() DM.OnNextClick() end
    c.onSkipClickCallback = function() DM.OnSkipClick() end
    DM.dialogController = c
    self.screen, self.idle, self.into, self.closing = c, 0, 0, false
end

-- blackBorder is -1 when a stop closes the screen: nothing to finish then.
function DialogScreen:onHide(blackBorder)
    if blackBorder < 0 or self.screen == nil then
        self.screen, self.closing = nil, false
        return
    end
    self.closing = true
    self.screen:PlayRemoveAnimAsync(blackBorder)
end

-- One frame: taps when a wait is over, finishes the dialog once the closing has played.
function DialogScreen:frame()
    local c = self.screen
    if c == nil then return end
    if self.closing then
        if not c.busy then
            self.screen, self.closing = nil, false
            self.dialogs = self.dialogs + 1
            DM.OnFinish()
        end
        return
    end
    self.into = self.into + 1
    if self.skipFrames ~= nil and self.into == self.skipFrames then c:onSkipClick() end
    if self.closing or c.busy then
        self.idle = 0
        return
    end
    self.idle = self.idle + 1
    if self.idle >= self.nextFrames then
        self.idle = 0
        c:onNextClick()
    end
end

-- Whether a dialog is on the screen now.
function DialogScreen:isOpen() return self.screen ~= nil end

function DialogScreen:stop()
    DM.RemoveListener(self.showListener)
    DM.RemoveListener(self.hideListener)
    self.showListener, self.hideListener, self.screen = 0, 0, nil
end

return DialogScreen
