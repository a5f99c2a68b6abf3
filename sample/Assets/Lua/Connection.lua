-- Finds the game server in the world list, exchanges keys with it, and sends it one encrypted message.

local pb = require "pb"
local LuaHelper = Native.LuaHelper

local KEY_EXCHANGE = 10101
local GREETING = 10001

pb.load(Native.OstResource.LoadBinaryFromFileSystem("Assets/Lua/messages.pb.bytes"))

local function play_offline(reason, on_offline)
  warn("There is no game server (" .. reason .. "); playing offline.")
  on_offline(reason)
end

local function talk_to(world, user_id, on_answer, on_offline)
  local answered = false
  local channel = Native.OstNetwork.GetChannel("Main")
  channel.OnNetworkChannelConnected:Add(function()
    channel:SendBytes(KEY_EXCHANGE, LuaHelper.GetDiffieHellmanKey())
  end)
  channel.OnNetworkChannelReceivePacket:Add(function(_, packet)
    if packet.Id == KEY_EXCHANGE then
      LuaHelper.SetEncryptAESKey(packet.rawData)
      local greeting = {world_id = world.worldId, user_id = user_id, text = "Welcome to " .. world.worldName}
      channel:SendBytes(GREETING, pb.encode("sample.Greeting", greeting), true)
    elseif packet.Id == GREETING then
      answered = true
      on_answer(pb.decode("sample.Greeting", packet.rawData))
    end
  end)
  channel.OnNetworkChannelError:Add(function(_, _, _, text)
    if not answered then play_offline(text, on_offline) end
  end)
  -- The HTTP DNS service answers where the system's resolver could be hijacked; without an answer the name stands.
  local address = LuaHelper.GetIpByDomain(world.host)
  channel.IP = address ~= "" and address or world.host
  channel.Port = world.port
  channel:StartUp()
end

local Connection = {}

-- Calls `on_answer` with the server's greeting or, without a server, `on_offline` with the reason.
function Connection.Greet(user_id, on_answer, on_offline)
  LuaHelper.OnGetServerListData(LuaHelper.ServerListUrl, "", function(worlds)
    if worlds and #worlds > 0 then
      talk_to(worlds[1], user_id, on_answer, on_offline)
    else
      play_offline("the world list is empty", on_offline)
    end
  end, function(reason) play_offline(tostring(reason), on_offline) end)
end

return Connection
