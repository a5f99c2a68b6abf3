#pragma once

#include <string_view>

#include "network/net_channel.h"

// Main thread only.
namespace tarvex::network {

// The channels, by the names of their scene objects.
class NetworkEntry {
 public:
  // Another live channel of that name is shut down and destroyed.
  static void RegisterChannel(NetChannel& channel);
  // A destroyed channel stays here, testing false, until another takes its name.
  static Ref<NetChannel> GetChannel(std::string_view name);
  static bool HasNetworkChannel(std::string_view name) { return static_cast<bool>(GetChannel(name)); }
};

// Lets scripts address a channel by name. An unknown name does nothing. It never encrypts: that takes the channel's own
// SendBytes.
class OstNetwork : public NetworkEntry {
 public:
  static void SendBytes(std::string_view channel_name, int id, std::optional<Bytes> bytes,
                        std::string_view msg_name = {});
  static void Send(std::string_view channel_name, int id, Any data);
  static void StartUp(std::string_view channel_name, const Any& custom_data = {});
  static void ShutDown(std::string_view channel_name);
};

}  // namespace tarvex::network
