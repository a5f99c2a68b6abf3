/*
 * Logs what happens on one network channel. Watch waits a frame, asks NetworkEntry for the channel
 * registered under the name of testChannel, keeps it in mainChannel and adds a logging handler to
 * its closed, connected, error and received-packet events.
 */
#include "network/net_example.h"

#include <fmt/core.h>

#include "network/network_entry.h"
#include "platform/core/engine_log.h"
#include "platform/scene/scene_object.h"

namespace tarvex::network {

Routine NetExample::Watch() {
  // By then every channel of the scene has registered.
  co_await NextFrame();
  // Needs a registered channel, as GetChannel gives null for a name it does not know.
  mainChannel = NetworkEntry::GetChannel(testChannel->Name());
  mainChannel->OnNetworkChannelClosed.Add(
      WhileAlive(this, [](NetChannel& channel) { EngineLog::Info("[DisConnected]" + channel.Target()); }));
  mainChannel->OnNetworkChannelConnected.Add(
      WhileAlive(this, [](NetChannel& channel, const Any&) { EngineLog::Info("[Connected]" + channel.Target()); }));
  mainChannel->OnNetworkChannelError.Add(
      WhileAlive(this, [](NetChannel&, NetworkErrorCode, int, const std::string& text) { EngineLog::Info(text); }));
  mainChannel->OnNetworkChannelReceivePacket.Add(WhileAlive(this, [](NetChannel& channel, const PacketPtr& packet) {
    EngineLog::Info(fmt::format("[Receive]{}/{}", channel.Target(), Require(packet, "an empty packet").Id));
  }));
}

}  // namespace tarvex::network
