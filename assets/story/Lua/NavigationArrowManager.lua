-- The arrows back to the worlds are shown while the HUD is hidden; the
-- switcher reaches this manager through the handle it is given here.
NavigationArrowManager = { shown = 0, hidden = 0, visible = false }
function NavigationArrowManager:ShowNavigationArrow()
  self.shown = self.shown + 1
  self.visible = true
end
function NavigationArrowManager:HideNavigationArrow()
  self.hidden = self.hidden + 1
  self.visible = false
end
CS.NavigationArrowManagerHandle.Instance:Init()
