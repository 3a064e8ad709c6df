-- The story world's overlay screen: it answers each request for a full-screen
-- cover with a material of its own a few frames later, as a screen that
-- loads its view does, and counts the overlays it was told to let go.
-- StoryOverlayFrames: frames before a request is answered (default 3).
-- The host calls StoryOverlay.Tick() once a frame and StoryOverlay.Remove()
-- when it is done with the screen.

local Events = CS.FullScreenEvents
local Info = CS.FullScreenRendererInfo
local delay = StoryOverlayFrames or 3
local waiting = {}

StoryOverlay = { answered = 0, hidden = 0 }

StoryOverlay.show = Events.OnShow(function(info)
    waiting[#waiting + 1] = { info = info, frames = delay }
end)

StoryOverlay.hide = Events.OnHide(function(info)
    StoryOverlay.hidden = StoryOverlay.hidden + 1
end)

function StoryOverlay.Tick()
    local left = {}
    for _, w in ipairs(waiting) do
        w.frames = w.frames - 1
        if w.frames <= 0 then
            local iris = w.info.screenType == Info.CircleBlackScreen
            local m = CS.Material.Create(iris and "StoryIris" or "StoryCover")
            if iris then m:SetVector("_MaskArgs", 0, 0, 0, 0) end
            m:SetColor("_Color", 0, 0, 0, 0)
            w.info:Init(m)
            StoryOverlay.answered = StoryOverlay.answered + 1
        else
            left[#left + 1] = w
        end
    end
    waiting = left
end

function StoryOverlay.Remove()
    for _, id in ipairs({ StoryOverlay.show, StoryOverlay.hide }) do Events.Remove(id) end
    waiting = {}
end
