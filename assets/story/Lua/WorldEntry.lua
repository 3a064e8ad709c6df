-- The scripts' flow as a story world is entered, before its first switch:
-- the world's sections load eight at a time, each slice waiting for the one
-- before it, when a pass has enough of them (the render grid lifts the
-- split once the first view it is bound to is in).
CS.SceneManager.IsometricWorldSplitLoad(8, false)
