-- The sample screens of cut-scene choices, pages, illustrations and the name
-- editor. Each opens when its event comes and answers after a set number of
-- frames: the choice picks the first (left) answer, a page closes after 30
-- frames, an illustration after 20, the name editor after 10. The host calls
-- PageScreens.Frame() once per frame and may set PageScreens.Line(step, what)
-- to hear what the screens did.

local Events = CS.TimelinePageEvents

PageScreens = PageScreens or {}
PageScreens.ChoiceFrames = 10
PageScreens.PageFrames = 30
PageScreens.IllustrationFrames = 20
PageScreens.NameEditorFrames = 10

local waits = {}

local function line(step, what)
    if PageScreens.Line then PageScreens.Line(step, what) end
end

-- Runs fn once `frames` frames have passed.
local function after(frames, fn)
    waits[#waits + 1] = {left = frames, run = fn}
end

function PageScreens.Frame()
    local due = {}
    local keep = {}
    for _, w in ipairs(waits) do
        w.left = w.left - 1
        if w.left <= 0 then due[#due + 1] = w else keep[#keep + 1] = w end
    end
    waits = keep
    for _, w in ipairs(due) do w.run() end
end

local listeners = {}

function PageScreens.Open()
    listeners[#listeners + 1] = Events.OnShowDialogSelect(function(info, left, right)
        line("choice shown", info.QuestionLanguageText)
        after(PageScreens.ChoiceFrames, function()
            line("choice answered", info.AnswerLeftLanguageText)
            left()
            info.IsPlaying = false
        end)
    end)
    local function page(info, what)
        line("page shown", what)
        after(PageScreens.PageFrames, function()
            line("page closed", what)
            info.isPlaying = false
        end)
    end
    listeners[#listeners + 1] = Events.OnShowOpenUI(function(info, captured)
        page(info, "page " .. info.type .. (captured and " (captured)" or " (" .. (info.sprite and info.sprite.name or "no picture") .. ")"))
    end)
    listeners[#listeners + 1] = Events.OnShowOtherUI(function(info)
        page(info, "other page " .. info.type)
    end)
    listeners[#listeners + 1] = Events.OnShowIllustration(function(info)
        local m = CS.IllustrationModule
        local what = m.illustrationPrefab and m.illustrationPrefab.name or "?"
        if m.isLetter then what = what .. ", letter " .. m.letterInfo.paperTitle end
        if m.isPhone then what = what .. ", phone of " .. m.phoneInfo.phoneNpcName end
        line("illustration shown", what)
        after(PageScreens.IllustrationFrames, function()
            line("illustration closed", what)
            info.isPlaying = false
        end)
    end)
    listeners[#listeners + 1] = Events.OnOpenNameEditor(function(close, viewType, _, languageId)
        line("name editor shown", viewType .. " " .. languageId)
        after(PageScreens.NameEditorFrames, function()
            line("name editor closed", viewType .. " " .. languageId)
            close()
        end)
    end)
end

function PageScreens.Close()
    for _, id in ipairs(listeners) do Events.RemoveListener(id) end
    listeners = {}
    waits = {}
end

return PageScreens
