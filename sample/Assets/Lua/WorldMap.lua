-- The world map, the game's main screen: drag to look around, tap a city, and the hero walks there along the roads.
-- A locked city lifts its clouds when tapped, and its road is drawn.

local GameEvent = require "GameEvent"
local LuaHelper = Native.LuaHelper
local Vector3 = Native.Engine.Vector3

local PREFAB = "Assets/ResourcesAssets/Prefabs/BigMap/WorldMap.prefab"
local HERO = "hero"
local HERO_NAME = "MainRole"
local FRONT_WALK = Native.Tarvex.FrameAnimation.FrameAniState.FrontWalk
-- With more cities than this on the way the hero flashes there instead of walking.
local FLASH_DISTANCE = 4
local LABEL_OFFSET = Vector3(0, -0.75, 0)

local CITIES = {
  {id = 1, name = "Ashford"},
  {id = 2, name = "Brookvale"},
  {id = 3, name = "Cinderport"},
  {id = 4, name = "Dunmere", locked = true},
  {id = 5, name = "Eastwatch"},
  {id = 6, name = "Fenwick", locked = true},
}

local WorldMap = {}

local map = {at = 1, busy = false}

local function city_of(object)
  local id = object and tonumber(string.match(object.Name, "^(%d+)_city$"))
  for _, city in ipairs(CITIES) do
    if city.id == id then return city end
  end
end

local function label(city)
  local at = LuaHelper.GetCityStayPosition(city.id) + LABEL_OFFSET
  if city.locked then
    map.helper:BigMapAddLockTips(at, city.name .. " (locked)", city.id)
  else
    LuaHelper.BigMapAddCityName(at, city.name, city.id)
  end
end

local function settle()
  map.busy = false
  LuaHelper.BigMapTouchable(true)
end

-- A locked city wears the grey icon until it is unlocked; then it takes the icon of the open cities.
local function show_open(city)
  local cities = map.helper.worldSceneObject.Transform:Find("Cities")
  local icon = function(id) return cities:Find(id .. "_city").SceneObject:GetComponent(Native.Engine.SpriteRenderer) end
  icon(city.id).sprite = icon(CITIES[1].id).sprite
end

local function unlock(city)
  local at = LuaHelper.GetCityStayPosition(city.id)
  -- The unlock takes the camera position's height for its zoom limit; on this flat map that is the city's y.
  local touch_camera = map.helper.m_TouchCamera
  local zoom_max = touch_camera.zoomMax
  map.busy = true
  LuaHelper.ShowLandUnlockAnimator(city.id, Vector3(at.x, at.y, -10), function()
    touch_camera.zoomMax = zoom_max
    city.locked = false
    show_open(city)
    LuaHelper.DrawUnlockCityPath(city.id)
    label(city)
    map.busy = false
  end)
end

local function travel(city, object)
  map.busy = true
  local moving = LuaHelper.MainRolePureMoveWithFlash(map.at, city.id, 0, FLASH_DISTANCE, object, function()
    map.at = city.id
    settle()
  end)
  if not moving then settle() end
end

local function on_click(object)
  local city = city_of(object)
  if map.busy or not city or city.id == map.at or LuaHelper.IsTouchOnUI() then return end
  if city.locked then unlock(city) else travel(city, object) end
end

local function on_loaded()
  local helper = map.helper
  helper:DrawPath()
  for _, city in ipairs(CITIES) do label(city) end

  local start = LuaHelper.GetCityStayPosition(map.at)
  LuaHelper.CreatMainRoleSprits(HERO, HERO_NAME, FRONT_WALK, 3, 6, start, 3)
  local hero = helper.anictrMainRole.MFrameAnimator.SceneObject
  hero.Transform.LocalEulerAngles = Vector3(0, 0, 0)  -- the map lies flat before its camera
  helper:CreateMainRole(hero)
  LuaHelper.BigMapLookAtMainRole()
  LuaHelper.AddRayCast(helper.m_mainCamera)
  -- Drawn in the main camera's stack, under the UI, which would otherwise be painted over.
  Native.SceneCameraManager.SetMainCamera(helper.m_mainCamera.Transform)
end

-- Loads the map and shows it.
function WorldMap.Open()
  map.helper = LuaHelper.GetWorldHelperInstance()
  if not map.listening then
    GameEvent.On("BIG_MAP_RES_LOADED", on_loaded)
    GameEvent.On("SCENE_OBJ_CLICK", on_click)
    map.listening = true
  end
  map.loader = Native.ResLoader.Alloc()
  map.loader:Add2Load(PREFAB, function(ok, _, prefab)
    if not ok then error("The world map did not load") end
    local unlocked = {}
    for _, city in ipairs(CITIES) do
      if not city.locked then unlocked[#unlocked + 1] = city.id end
    end
    LuaHelper.EnterWorldScene(Native.Engine.Object.Instantiate(prefab), unlocked)
  end)
  map.loader:Load()
end

-- Takes the map down, also in the middle of a walk; the hero stays at the city it last reached.
function WorldMap.Close()
  local camera = map.helper and map.helper.m_mainCamera
  if camera then Native.SceneCameraManager.RemoveMainCamera(camera.Transform) end
  LuaHelper.RemoveRayCast()
  LuaHelper.LeaveWorldScene()
  LuaHelper.DeleteAnFrameAni(HERO, HERO_NAME)
  if map.loader then map.loader:Recycle2Cache() end
  map.loader = nil
  map.busy = false
end

return WorldMap
