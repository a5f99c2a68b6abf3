-- The client raises every script event through GameEvent.OnEvent; this hands them on by name.

local listeners = {}

GameEvent = {}

function GameEvent.On(name, listener)
  listeners[name] = listeners[name] or {}
  table.insert(listeners[name], listener)
end

function GameEvent.OnEvent(name, ...)
  local named = listeners[name]
  if not named then return end
  for i = 1, #named do named[i](...) end
end

return GameEvent
