-- The feature screens' script side: the farming screen's seed cell, the
-- board's cat piece and fund bubble, the progress widget over a building and
-- the fishing screen's tip. The screen hands its objects to Open; what the
-- widgets report goes to FeatureScreens.lines, which the screen's owner takes.
FeatureScreens = { lines = {} }

local function Say(line)
  FeatureScreens.lines[#FeatureScreens.lines + 1] = line
end

-- Takes the lines said since the last call.
function FeatureScreens.TakeLines()
  local lines = FeatureScreens.lines
  FeatureScreens.lines = {}
  return lines
end

-- objects: seedCell, cat, fund, progress, fishingTip (game objects) and
-- accelerateBtn (the progress widget's button rectangle).
function FeatureScreens.Open(objects)
  local s = FeatureScreens
  s.seed = CS.FarmSeedItem.Get(objects.seedCell)
  s.seed.onConfirmDragDirection = function(scroll)
    Say(scroll and "FarmSeedItem scroll" or "FarmSeedItem plant")
  end
  s.cat = CS.MonopolyPieceCatCom.Get(objects.cat)
  s.fund = CS.MonopolyFundCom.Get(objects.fund)
  s.progress = CS.ExtendProgressItem.Get(objects.progress)
  s.progress:SetAccelerateBtnRectTransform(objects.accelerateBtn)
  s.tip = CS.FishingProbBubble.Get(objects.fishingTip)
end

-- A list cell bound to a seed.
function FeatureScreens.BindSeed(plantId, sprite, list)
  FeatureScreens.seed:Init(plantId, sprite, list)
end

-- The cat jumps to a point of the board; the next step waits the jump's time.
function FeatureScreens.JumpPiece(x, y, dir)
  local cat = FeatureScreens.cat
  cat:PlayJump({ x = x, y = y, z = 0 }, dir)
  Say(string.format("MonopolyPieceCatCom jump %f", cat:GetPieceJumpTime()))
end

function FeatureScreens.OpenFund(from, to)
  FeatureScreens.fund:ShowBubbleOpenAni(from, to, false)
  Say("MonopolyFundCom from " .. from)
end

-- The progress widget over a field's building, found where the field stands
-- on the shown world (a cell of its footprint); false when the world shows no
-- building there or the field is not shown.
function FeatureScreens.ShowFieldProgress(funcId, x, y)
  local op = CS.SceneWorldOperator.Current
  local standing = op ~= nil and op:QueryPoint(2, x, y) or nil
  local field = CS.FarmingUtils.GetFieldByFuncId(funcId)
  if standing == nil or #standing == 0 or field == nil or field.instanceObject == nil then
    return false
  end
  FeatureScreens.progress.TargetObj = field.instanceObject
  return true
end

-- Before the world goes: the widget keeps no building of it.
function FeatureScreens.HideProgress()
  FeatureScreens.progress.TargetObj = nil
end

-- The fishing screen's tip; it hides itself at the next touch not on it.
function FeatureScreens.ShowFishingTip()
  FeatureScreens.tip.gameObject:SetActive(true)
end
