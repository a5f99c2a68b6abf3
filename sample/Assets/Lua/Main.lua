-- The sample game's main module. The hot-update module requires it once the content is current.

local Connection = require "Connection"
local Courtyard = require "Courtyard"
local Login = require "ui.main.Login"
local WorldMap = require "WorldMap"

WorldMap.Open()

Login.Start(function(user_id)
  print("Logged in as " .. user_id)
  Native.LuaHelper.PlaySoundEffect("Chime")
  Courtyard.Show(user_id)
  Connection.Greet(user_id, function(greeting)
    print("The game server answered: " .. greeting.text)
    Courtyard.Say("The game server says: " .. greeting.text)
  end, function()
    Courtyard.Say("No game server: playing offline")
  end)
end)
