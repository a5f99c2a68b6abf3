#include "network/protocol/packet_pool.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "support/support.h"

namespace tarvex::testing {
namespace {

using namespace network;

TEST(PacketPool, APacketOrHeaderThatIsHeldIsNeverHandedOutAgain) {
  PacketPool pool;
  std::shared_ptr<BasicPacket> kept = pool.Packet(4);
  CopyBody(*kept, AsBytes("kept"));
  kept->header = pool.Header(4, 12);
  const HeaderPtr kept_header = pool.Header(4, 99);

  std::set<const void*> handed_out;
  for (int i = 0; i < 100; ++i) {
    const std::shared_ptr<BasicPacket> packet = pool.Packet(1000);
    EXPECT_TRUE(packet->Id == 0 && !packet->header && packet->message.IsNone());
    const std::span<std::uint8_t> body = SizeBody(*packet, 1000 + i);
    std::fill(body.begin(), body.end(), std::uint8_t{0xEE});
    packet->Id = i;
    packet->message = i;
    packet->header = pool.Header(4, i);
    handed_out.insert(packet.get());
    handed_out.insert(packet->header.get());
  }
  EXPECT_FALSE(handed_out.contains(kept.get()) || handed_out.contains(kept->header.get()) ||
               handed_out.contains(kept_header.get()));
  // The one packet and one header that came back each time were used again, rather than new ones made.
  EXPECT_EQ(handed_out.size(), 2u);
  EXPECT_EQ(kept->rawData, ToBytes(AsBytes("kept")));
  EXPECT_EQ(kept->header->PacketLength(), 12);
  EXPECT_EQ(kept_header->PacketLength(), 99);

  // Once let go, it comes back cleared, its body left for the next writer.
  const void* address = kept.get();
  kept->message = 5;
  kept = nullptr;
  const std::shared_ptr<BasicPacket> again = pool.Packet(0);
  EXPECT_EQ(again.get(), address);
  EXPECT_TRUE(again->message.IsNone() && !again->header);
}

TEST(PacketPool, KeepsNoLargeBodyAndLetsPacketsOutliveIt) {
  auto pool = std::make_unique<PacketPool>();
  std::shared_ptr<BasicPacket> large = pool->Packet(0);
  SizeBody(*large, 8 << 20);
  large = nullptr;
  const std::shared_ptr<BasicPacket> reused = pool->Packet(0);
  EXPECT_TRUE(!reused->rawData || reused->rawData->capacity() < (1 << 20));

  const std::shared_ptr<BasicPacket> outliving = pool->Packet(0);
  outliving->header = pool->Header(4, 1);
  pool = nullptr;
  CopyBody(*outliving, AsBytes("still here"));
  EXPECT_EQ(outliving->rawData, ToBytes(AsBytes("still here")));
  EXPECT_EQ(outliving->header->PacketLength(), 1);
}

// Packets that come back in turns while the connection takes others: what waits to be taken again never holds more
// than the pool's share of bodies, however many turns it took in.
TEST(PacketPool, WhatWaitsKeepsNoMoreBodiesThanThePoolPromisesOverManyTurns) {
  constexpr std::size_t kBody = 256 << 10;
  PacketPool pool;
  std::vector<std::shared_ptr<BasicPacket>> out;
  for (int i = 0; i < 120; ++i) {
    out.push_back(pool.Packet(kBody));
    SizeBody(*out.back(), kBody);
    // Read short at its last use: a small body with all its room.
    SizeBody(*out.back(), 1);
  }
  std::vector<std::shared_ptr<BasicPacket>> taken;
  while (!out.empty()) {
    out.resize(out.size() - 30);
    taken.push_back(pool.Packet(kBody));
  }
  std::size_t kept_bytes = 0;
  for (int i = 0; i < 200; ++i) {
    taken.push_back(pool.Packet(1));
    if (taken.back()->rawData) kept_bytes += taken.back()->rawData->capacity();
  }
  EXPECT_LE(kept_bytes, std::size_t{16} << 20);
}

TEST(PacketPool, APacketComesWithABodyOfAboutItsLengthThatNeedsNoNewRoom) {
  PacketPool pool;
  std::map<std::size_t, const std::uint8_t*> bodies;
  {
    std::vector<std::shared_ptr<BasicPacket>> out;
    for (const std::size_t length : {64, 4096, 100'000}) {
      out.push_back(pool.Packet(length));
      bodies[length] = SizeBody(*out.back(), length).data();
    }
  }
  const struct {
    std::size_t length;
    std::size_t expected;
  } cases[] = {{4096, 4096}, {64, 64}, {1000, 100'000}};
  std::vector<std::shared_ptr<BasicPacket>> held;
  for (const auto& [length, expected] : cases) {
    held.push_back(pool.Packet(length));
    EXPECT_EQ(SizeBody(*held.back(), length).data(), bodies[expected]) << length;
  }
}

TEST(PacketPool, AHeaderComesBackOnceItsPacketIsTakenAgainUnlessSomebodyHoldsIt) {
  PacketPool pool;
  std::shared_ptr<BasicPacket> packet = pool.Packet(0);
  packet->header = pool.Header(4, 10);
  const void* address = packet->header.get();
  packet = nullptr;
  packet = pool.Packet(0);
  EXPECT_FALSE(packet->header);
  const HeaderPtr again = pool.Header(8, 11);
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->HeaderByteLength(), 8);
  EXPECT_EQ(again->PacketLength(), 11);

  packet->header = pool.Header(4, 12);
  const HeaderPtr kept = packet->header;
  packet = nullptr;
  for (int i = 0; i < 10; ++i) {
    packet = pool.Packet(0);
    packet->header = pool.Header(4, 100 + i);
    EXPECT_NE(packet->header, kept);
  }
  EXPECT_EQ(kept->PacketLength(), 12);
}

// A header of another kind, which a holder of the packet put there, is let go of when the packet is taken again, even
// when nobody else holds it, rather than handed out as one of the pool's.
TEST(PacketPool, AHeaderOfAnotherKindIsNeverHandedOutAgain) {
  struct OtherHeader final : IPacketHeader {
    int HeaderByteLength() const override { return 4; }
    void SetHeaderByteLength(int) override {}
    int PacketLength() const override { return 1; }
    void SetPacketLength(int) override {}
  };
  PacketPool pool;
  std::shared_ptr<BasicPacket> packet = pool.Packet(0);
  packet->header = std::make_shared<OtherHeader>();
  const std::weak_ptr<IPacketHeader> other = packet->header;
  packet = nullptr;
  packet = pool.Packet(0);
  EXPECT_FALSE(packet->header);
  EXPECT_TRUE(other.expired());
  const HeaderPtr made = pool.Header(4, 30);
  EXPECT_NE(dynamic_cast<BasicPacketHeader*>(made.get()), nullptr);
  EXPECT_EQ(made->PacketLength(), 30);
}

// The connection's thread takes packets and headers while the main thread lets them go, now and then keeping a header
// or letting it go first: each arrives as it was filled, and a kept header is never handed out again.
TEST(PacketPool, WhatAnotherThreadLetsGoOfComesBackWithoutTouchingWhatItKeeps) {
  constexpr int kPackets = 20'000;
  PacketPool pool;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::shared_ptr<BasicPacket>> queue;
  std::thread connection([&] {
    for (int i = 0; i < kPackets; ++i) {
      const std::size_t length = static_cast<std::size_t>(i % 300);
      HeaderPtr header = pool.Header(4, i);
      std::shared_ptr<BasicPacket> packet = pool.Packet(length);
      const std::span<std::uint8_t> body = SizeBody(*packet, length);
      std::fill(body.begin(), body.end(), static_cast<std::uint8_t>(i));
      packet->Id = i;
      packet->header = std::move(header);
      const std::lock_guard lock(mutex);
      queue.push_back(std::move(packet));
      ready.notify_one();
    }
  });
  std::vector<HeaderPtr> kept;
  int bad = 0;
  for (int i = 0; i < kPackets; ++i) {
    std::shared_ptr<BasicPacket> packet;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return !queue.empty(); });
      packet = std::move(queue.front());
      queue.pop_front();
    }
    const Bytes expected(static_cast<std::size_t>(i % 300), static_cast<std::uint8_t>(i));
    bad += packet->Id != i || !packet->header || packet->header->PacketLength() != i || packet->rawData != expected;
    // Some are kept, some let go of here before their packet.
    if (i % 7 == 0) kept.push_back(packet->header);
    if (i % 3 == 0) packet->header = nullptr;
    packet->customData = i;
  }
  connection.join();
  EXPECT_EQ(bad, 0);
  for (std::size_t k = 0; k < kept.size(); ++k) bad += kept[k]->PacketLength() != static_cast<int>(7 * k);
  EXPECT_EQ(bad, 0);
}

// What a thread other than the taker's lets go of comes back once that thread gives back what it held, or ends, with
// the bodies it had, whatever pool it came from.
TEST(PacketPool, WhatAnotherThreadLetsGoOfComesBackWhenItGivesItBackOrEnds) {
  PacketPool pool, other;
  std::vector<std::shared_ptr<BasicPacket>> out;
  std::vector<const void*> addresses;
  for (int i = 0; i < 3; ++i) {
    out.push_back(pool.Packet(64));
    SizeBody(*out.back(), 64);
    addresses.push_back(out.back().get());
  }
  std::shared_ptr<BasicPacket> from_other = other.Packet(64);
  const void* other_address = from_other.get();

  std::thread([&] {
    out.erase(out.begin(), out.begin() + 2);
    from_other = nullptr;
    PacketPool::GiveBackHeldHere();
  }).join();
  std::set<const void*> taken;
  std::vector<std::shared_ptr<BasicPacket>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(pool.Packet(64));
    taken.insert(held.back().get());
    EXPECT_EQ(held.back()->rawData->capacity(), 64u);
  }
  EXPECT_EQ(taken, (std::set<const void*>{addresses[0], addresses[1]}));
  EXPECT_EQ(other.Packet(64).get(), other_address);

  std::thread([&] { out.clear(); }).join();
  EXPECT_EQ(pool.Packet(64).get(), addresses[2]);
}

// A thread that goes on after letting go of a packet gives it back when it says so, not only when it ends; what it
// holds back of a pool destroyed meanwhile is freed when it ends.
TEST(PacketPool, AThreadThatGoesOnGivesBackWhatItHoldsWhenItSaysSo) {
  PacketPool pool;
  auto gone = std::make_unique<PacketPool>();
  std::shared_ptr<BasicPacket> packet = pool.Packet(64);
  std::shared_ptr<BasicPacket> of_gone = gone->Packet(64);
  SizeBody(*of_gone, 64);
  const void* address = packet.get();
  std::promise<void> given_back, taken, dropped, destroyed;
  std::thread holder([&] {
    packet = nullptr;
    PacketPool::GiveBackHeldHere();
    given_back.set_value();
    taken.get_future().wait();
    of_gone = nullptr;
    dropped.set_value();
    destroyed.get_future().wait();
  });
  given_back.get_future().wait();
  EXPECT_EQ(pool.Packet(64).get(), address);
  taken.set_value();
  dropped.get_future().wait();
  gone = nullptr;
  destroyed.set_value();
  holder.join();
}

}  // namespace
}  // namespace tarvex::testing
