-- Logs in through the platform SDK.

local GameEvent = require "GameEvent"
local LuaHelper = Native.LuaHelper

local Login = {}

-- Calls `done` with the player's id.
function Login.Start(done)
  if LuaHelper.SDKIsPC() then
    GameEvent.On("PC_SDK_CALLBACK", function(_, command)
      if command == "login" then done("desktop") end
    end)
    LuaHelper.PCSDKSendCmdMsg("login", "{}")
  else
    GameEvent.On("SDK_LOGIN", function(_, _, user_id) done(user_id) end)
    LuaHelper.SDKCallMethod("Login", nil)
  end
end

return Login
