-- The pick-one-of-three screen of the story runs: when the view opens inside a
-- cut-scene, it answers with the style the player taps.
--
--   local ThreeInOneScreen = require("ThreeInOneScreen")
--   local index = ThreeInOneScreen.open(fids)
--
-- fids: the offered styles' fids in the view's order. The answer is the view
-- index to confirm (counted from 0, as the view counts), or nil to leave the
-- view open when it offers nothing.

local ThreeInOneScreen = {}

-- The sample player always taps the middle style.
ThreeInOneScreen.pick = 1

function ThreeInOneScreen.open(fids)
    if #fids == 0 then return nil end
    return math.min(ThreeInOneScreen.pick, #fids - 1)
end

return ThreeInOneScreen
