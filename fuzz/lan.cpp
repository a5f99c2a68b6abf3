#include <memory>

#include "harness.h"
#include "network/lan.h"
#include "platform/io/socket.h"
#include "platform/scene/scene_object.h"

using namespace tarvex;
using namespace tarvex::network;

namespace {

// Frames to wait for a datagram on loopback before it counts as lost; a lost one is no finding.
constexpr int kFramesForADatagram = 2000;

struct Listener {
  Listener() {
    broadcaster->port = UdpSocket(0).Port();
    broadcaster->onReceiveBoardCastMessage.Add([this](const std::string&, int, const std::string&) { ++received; });
    fuzz::StepFrames();
  }

  Ref<LANBroadcaster> broadcaster = SceneObject::Create("LAN")->AddComponent<LANBroadcaster>();
  UdpSocket sender{0};
  int received = 0;
};

}  // namespace

// A datagram from the local network, as the broadcaster's port receives it and hands it to the game.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static Listener listener;
    const int before = listener.received;
    listener.sender.SendTo({*IpAddress::Parse("127.0.0.1"), listener.broadcaster->port}, input);
    for (int frame = 0; frame < kFramesForADatagram && listener.received == before; ++frame) fuzz::StepFrames();
  });
}
