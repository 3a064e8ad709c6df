-- The level's goal panel: an icon for each goal of the level in a row above
-- the board and the move counter at its end. Goal items collected on the
-- board fly to these icons (the pocket watch to the move counter).
LevelGoalPanel = {}

function LevelGoalPanel.Build(goals)
    local root = CS.GameObject.Create("GoalPanel")
    local infos = {}
    for i, goal in ipairs(goals) do
        local icon = CS.GameObject.Create("goal" .. goal)
        icon.transform:SetParent(root.transform, false)
        icon.transform.localPosition = CS.Vector3.new(-3 + 1.5 * (i - 1), 6, 0)
        infos[i] = { targetGo = icon, id = goal }
    end
    local steps = CS.GameObject.Create("stepText")
    steps.transform:SetParent(root.transform, false)
    steps.transform.localPosition = CS.Vector3.new(4.5, 6, 0)
    LevelGoalPanel.root = root
    CS.CollectTargetManager.Instance:initData({ targetsGoInfo = infos, stepTextGo = steps })
end

function LevelGoalPanel.Destroy()
    CS.CollectTargetManager.Instance:destroy()
    if LevelGoalPanel.root ~= nil then
        CS.GameObject.Destroy(LevelGoalPanel.root)
        LevelGoalPanel.root = nil
    end
end
