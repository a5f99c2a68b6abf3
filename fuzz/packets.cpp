#include <algorithm>

#include "harness.h"
#include "network/client/stream_states.h"
#include "network/encrypt_aes.h"
#include "network/protocol/main_channel_helpers.h"
#include "network/protocol/packet_helpers.h"
#include "platform/io/crypto.h"

using namespace tarvex;
using namespace tarvex::network;

namespace {

struct Framing {
  IPacketHeaderHelper& header;
  IPacketBodyHelper& body;
};

// What a channel's connection does with the bytes it receives: each header and body collected in the receive state at
// the pace the bytes arrive, read by the channel's helpers, and the body's content decoded.
void Receive(const Framing& framing, ByteView bytes) {
  ReceiveState state;
  state.PrepareForPacketHeader(framing.header.PackageHeaderLength());
  for (;;) {
    while (state.IsComplete()) {
      Any error_data;
      if (const HeaderPtr header = state.PacketHeader()) {
        PacketPtr packet = framing.body.DeserializePacketCore(*header, state.Rewound(), error_data);
        Require(packet, "the body helper's packet").header = header;
        framing.body.DeserializePacketContent(std::move(packet), error_data);
        state.PrepareForPacketHeader(header->HeaderByteLength());
      } else {
        HeaderPtr read = framing.header.DeserializeHeader(state.Rewound(), error_data);
        if (read && read->PacketLength() < 1) return;
        state.PrepareForPacket(std::move(read));
      }
    }
    if (bytes.empty()) return;
    const std::span<std::uint8_t> room = state.Room();
    const std::size_t count = std::min(room.size(), bytes.size());
    std::copy_n(bytes.begin(), count, room.begin());
    state.Advance(count);
    bytes = bytes.subspan(count);
  }
}

}  // namespace

// The packet receive path, through the framing that the first byte picks: the default one, the second server's, or the
// main channel's with its session key in place.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static DefaultPacketHeaderHelper default_header;
    static DefaultPacketBodyHelper default_body;
    static VKServerPackDeserializerHelper second;
    static XPacketDeserializerHelper main;
    static const bool keyed = [] {
      EncryptAES::GetDiffieHellmanKey();
      EncryptAES::SetKey(ToBase64(X25519PublicKey(NewX25519PrivateKey())));
      return true;
    }();
    static_cast<void>(keyed);
    if (input.empty()) return;
    const Framing framings[] = {{default_header, default_body}, {second, second}, {main, main}};
    Receive(framings[input[0] % std::size(framings)], input.subspan(1));
  });
}
