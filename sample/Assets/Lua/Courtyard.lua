-- The courtyard: a small lit scene with its own camera in the lower right corner, framed, and a label over the screen.

local E = Native.Engine
local OstResource = Native.OstResource

local TEMPLATE = "Assets/ResourcesAssets/Courtyard/Courtyard.prefab"
-- How far the frame reaches beyond the picture, in UI units.
local FRAME_MARGIN = 8

local Courtyard = {}

local shown = {}

-- Frames the camera's picture once both the scene and the UI package are there.
local function frame()
  if not (shown.rect and shown.ui) or shown.frame then return end
  -- The camera's rectangle is a share of the screen and counts from its bottom left; the UI counts from the top left,
  -- and on a screen taller than the root the root sits between two bands.
  local root, rect, width, height = E.UIRoot.Instance, shown.rect, E.Screen.Width, E.Screen.Height
  local top_left = root:GlobalToLocal(E.Vector2(rect.x * width, (1 - rect.y - rect.height) * height))
  local bottom_right = root:GlobalToLocal(E.Vector2((rect.x + rect.width) * width, (1 - rect.y) * height))
  shown.frame = root:AddChild(E.UIPackage.CreateObject("Courtyard", "Frame"))
  local edge = shown.frame:GetChild("edge")
  edge.Position = E.Vector2(top_left.x - FRAME_MARGIN, top_left.y - FRAME_MARGIN)
  edge.Size = E.Vector2(bottom_right.x - top_left.x + 2 * FRAME_MARGIN, bottom_right.y - top_left.y + 2 * FRAME_MARGIN)
end

-- Shows `text` on the label's second line, once the label is there.
function Courtyard.Say(text)
  shown.status = text
  if shown.label then shown.label:GetChild("status").Text = text end
end

-- Builds the scene and greets `user_id` on the label.
function Courtyard.Show(user_id)
  OstResource.LoadSceneObjectAutoRefAsset(TEMPLATE, function(success, _, courtyard)
    if not success then return warn("The courtyard could not be loaded.") end
    E.RenderSettings.SetAmbientLight(E.Color(0.26, 0.3, 0.38, 1))
    shown.rect = courtyard.Transform:Find("Camera").SceneObject:GetComponent(E.Camera).rect
    frame()
  end, true)

  Native.UIManager.LoadUIList({"Courtyard"}, function()
    shown.ui = true
    frame()
    shown.label = E.UIRoot.Instance:AddChild(E.UIPackage.CreateObject("Courtyard", "Hud"))
    shown.label.Position = E.Vector2(48, 48)
    shown.label:GetChild("title").Text = "Welcome, " .. user_id
    shown.label:GetChild("status").Text = shown.status or "Looking for the game server…"
  end)
end

return Courtyard
