/*
 * Keeps one map from names to channels, which the other functions here reach through GetChannel or
 * RegisterChannel. The OstNetwork calls look a channel up by name and pass their arguments on to
 * it.
 */
#include "network/network_entry.h"

#include "platform/core/frame_loop.h"

namespace tarvex::network {
namespace {

TextMap<Ref<NetChannel>>& Channels() {
  static TextMap<Ref<NetChannel>> channels;
  return channels;
}

}  // namespace

void NetworkEntry::RegisterChannel(NetChannel& channel) {
  const std::string name = channel.Name();
  const Ref<NetChannel> registered = &channel;
  const Ref<NetChannel> old = GetChannel(name);
  // Registering the same channel twice must not shut it down, hence the comparison. A destroyed
  // one tests false and is just replaced.
  if (old && old != registered) old->ShutDown(false, true);
  // Nothing else empties the map, so this queues one clearing per filling, not one per channel.
  if (Channels().empty()) FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { Channels().clear(); });
  Channels()[name] = registered;
}

Ref<NetChannel> NetworkEntry::GetChannel(std::string_view name) {
  const auto found = Channels().find(name);
  return found == Channels().end() ? nullptr : found->second;
}

void OstNetwork::SendBytes(std::string_view channel_name, int id, std::optional<Bytes> bytes,
                           std::string_view msg_name) {
  if (const auto channel = GetChannel(channel_name)) channel->SendBytes(id, std::move(bytes), {}, msg_name);
}

void OstNetwork::Send(std::string_view channel_name, int id, Any data) {
  if (const auto channel = GetChannel(channel_name)) channel->Send(id, std::move(data));
}

void OstNetwork::StartUp(std::string_view channel_name, const Any& custom_data) {
  if (const auto channel = GetChannel(channel_name)) channel->StartUp(custom_data);
}

void OstNetwork::ShutDown(std::string_view channel_name) {
  if (const auto channel = GetChannel(channel_name)) channel->ShutDown(false, false);
}

}  // namespace tarvex::network
