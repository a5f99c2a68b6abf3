-- The scene that the player sees once logged in: a small lit courtyard and a label over it.

local E = Native.Engine
local OstResource = Native.OstResource

local TEMPLATE = "Assets/ResourcesAssets/Courtyard/Courtyard.prefab"

local Courtyard = {}

local label

-- Shows `text` on the label's second line, once the label is there.
function Courtyard.Say(text)
  Courtyard.status = text
  if label then label:GetChild("status").Text = text end
end

-- Builds the scene and greets `user_id` on the label.
function Courtyard.Show(user_id)
  OstResource.LoadSceneObjectAutoRefAsset(TEMPLATE, function(success, _, courtyard)
    if not success then return warn("The courtyard could not be loaded.") end
    E.RenderSettings.SetAmbientLight(E.Color(0.26, 0.3, 0.38, 1))
    local camera = Native.SceneCameraManager.CameraMain
    camera.backgroundColor = E.Color(0.52, 0.66, 0.82, 1)
    camera.Transform.Position = E.Vector3(0.4, 4.6, -8.2)
    camera.Transform.EulerAngles = E.Vector3(22, 0, 0)
  end, true)

  Native.UIManager.LoadUIList({"Courtyard"}, function()
    label = E.UIRoot.Instance:AddChild(E.UIPackage.CreateObject("Courtyard", "Hud"))
    label.Position = E.Vector2(48, 48)
    label:GetChild("title").Text = "Welcome, " .. user_id
    label:GetChild("status").Text = Courtyard.status or "Looking for the game server…"
  end)
end

return Courtyard
