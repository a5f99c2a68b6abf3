#include "network/protocol/packet_pool.h"

#include <cstddef>
#include <mutex>
#include <type_traits>
#include <vector>

namespace tarvex::network {
namespace {

// Of those that have come back and wait to be taken; as many may wait with the taker. A larger body is freed when it
// comes back. Together no more than the receive queue may hold.
constexpr std::size_t kKeptItems = 4096;
constexpr std::size_t kKeptBodyBytes = 8 << 20;
constexpr std::size_t kLargestKeptBody = 256 << 10;
// How many of the last packets that came back are looked at for a body of the right length.
constexpr std::size_t kSearched = 16;
// Enough for the counts, the deleter and the allocator of a shared pointer.
constexpr std::size_t kControlRoom = 32;
// A slot begins a cache line, so that a header's slot fills one and a packet's few.
constexpr std::size_t kCacheLine = 64;

std::size_t BodyLength(const BasicPacket& packet) { return packet.rawData ? packet.rawData->size() : 0; }
std::size_t BodyLength(const BasicPacketHeader&) { return 0; }
std::size_t KeptBytes(const BasicPacket& packet) { return packet.rawData ? packet.rawData->capacity() : 0; }
std::size_t KeptBytes(const BasicPacketHeader&) { return 0; }
void DropBody(BasicPacket& packet) { packet.rawData.reset(); }
void DropBody(BasicPacketHeader&) {}

// What a packet let go of no longer holds; its body stays for the next use. What is empty already is left unwritten,
// so that the cache lines stay as the connection's thread left them.
void Clear(BasicPacket& packet) {
  packet.header = nullptr;
  packet.Id = 0;
  if (!packet.message.IsNone()) packet.message = {};
  if (!packet.customData.IsNone()) packet.customData = {};
}
void Clear(BasicPacketHeader&) {}

}  // namespace

// Each item lives in a slot that also holds the control block of the shared pointer that hands it out, so that taking
// one allocates nothing. While an item is out, the control block owns its slot, and gives it back once it is done
// with, which is after the last holder. Each slot keeps the state it goes back to, so that it may outlive the pool.
template <class T>
class PacketPool::Recycler {
 public:
  // Both lists have room for all that may wait, so that giving back never allocates.
  Recycler() : m_State(std::make_shared<State>()) { m_Free.reserve(kKeptItems); }
  Recycler(const Recycler&) = delete;
  // What is out is freed when it comes back.
  ~Recycler() {
    std::vector<Kept> doomed;
    const std::lock_guard lock(m_State->mutex);
    m_State->closed = true;
    doomed.swap(m_State->returned);
  }

  std::shared_ptr<T> Take(std::size_t body_length) {
    if (m_Free.empty()) {
      const std::lock_guard lock(m_State->mutex);
      m_Free.swap(m_State->returned);
      m_State->returnedBytes = 0;
    }
    Slot* slot = (m_Free.empty() ? NewSlot() : kHasBody ? Choose(body_length) : TakeLast()).release();
    return std::shared_ptr<T>(&slot->value, Clearer{}, Allocator<T>(slot));
  }

 private:
  struct State;
  struct alignas(kCacheLine) Slot {
    alignas(std::max_align_t) std::byte control[kControlRoom];
    T value{};
    std::shared_ptr<State> state;
  };
  // With the length of its body, so that choosing among them reads none of the slots.
  struct Kept {
    std::unique_ptr<Slot> slot;
    std::size_t bodyLength = 0;
  };
  struct State {
    State() { returned.reserve(kKeptItems); }

    std::mutex mutex;
    std::vector<Kept> returned;
    std::size_t returnedBytes = 0;
    bool closed = false;
  };

  struct Clearer {
    void operator()(T* value) const noexcept { Clear(*value); }
  };

  // Answers the slot's own room for the control block, and gives the slot back when the block is done with.
  template <class U>
  struct Allocator {
    using value_type = U;

    explicit Allocator(Slot* own) : slot(own) {}
    template <class V>
    Allocator(const Allocator<V>& other) : slot(other.slot) {}

    U* allocate(std::size_t count) {
      static_assert(sizeof(U) <= kControlRoom && alignof(U) <= alignof(std::max_align_t));
      if (count != 1) throw std::bad_alloc();
      return reinterpret_cast<U*>(slot->control);
    }
    void deallocate(U*, std::size_t) noexcept { GiveBack(std::unique_ptr<Slot>(slot)); }
    template <class V>
    bool operator==(const Allocator<V>& other) const {
      return slot == other.slot;
    }

    Slot* slot;
  };

  std::unique_ptr<Slot> NewSlot() const {
    auto slot = std::make_unique<Slot>();
    slot->state = m_State;
    return slot;
  }

  static constexpr bool kHasBody = std::is_same_v<T, BasicPacket>;

  // The last that came back, whose lines are the likeliest to be in the cache still.
  std::unique_ptr<Slot> TakeLast() {
    std::unique_ptr<Slot> slot = std::move(m_Free.back().slot);
    m_Free.pop_back();
    // The next to be taken was last written on the thread that let it go.
    if (!m_Free.empty()) {
      const auto* next = reinterpret_cast<const std::byte*>(m_Free.back().slot.get());
      for (std::size_t at = 0; at < sizeof(Slot); at += kCacheLine) __builtin_prefetch(next + at, 1);
    }
    return slot;
  }

  // The shortest body that is long enough, else the longest.
  std::unique_ptr<Slot> Choose(std::size_t body_length) {
    const std::size_t first = m_Free.size() > kSearched ? m_Free.size() - kSearched : 0;
    std::size_t chosen = m_Free.size() - 1;
    for (std::size_t i = first; i + 1 < m_Free.size(); ++i) {
      const std::size_t length = m_Free[i].bodyLength, best = m_Free[chosen].bodyLength;
      const bool fits = length >= body_length, best_fits = best >= body_length;
      if (fits != best_fits ? fits : fits ? length < best : length > best) chosen = i;
    }
    std::swap(m_Free[chosen], m_Free.back());
    return TakeLast();
  }

  // A slot that is not kept is freed after the lock, since it may hold the last reference to the state.
  static void GiveBack(std::unique_ptr<Slot> slot) noexcept {
    State& state = *slot->state;
    const std::size_t bytes = KeptBytes(slot->value);
    std::unique_lock lock(state.mutex);
    if (state.closed || state.returned.size() >= kKeptItems) {
      lock.unlock();
      return slot.reset();
    }
    if (bytes > kLargestKeptBody || state.returnedBytes + bytes > kKeptBodyBytes) {
      DropBody(slot->value);
    } else {
      state.returnedBytes += bytes;
    }
    const std::size_t length = BodyLength(slot->value);
    state.returned.push_back({std::move(slot), length});
  }

  std::shared_ptr<State> m_State;
  // The taker's: slots to take without a lock, swapped for those that came back when it runs out.
  std::vector<Kept> m_Free;
};

PacketPool::PacketPool()
    : m_Packets(std::make_unique<Recycler<BasicPacket>>()),
      m_Headers(std::make_unique<Recycler<BasicPacketHeader>>()) {}

PacketPool::~PacketPool() = default;

std::shared_ptr<BasicPacket> PacketPool::Packet(std::size_t body_length) { return m_Packets->Take(body_length); }

HeaderPtr PacketPool::Header(int header_length, int packet_length) {
  std::shared_ptr<BasicPacketHeader> header = m_Headers->Take(0);
  header->SetHeaderByteLength(header_length);
  header->SetPacketLength(packet_length);
  return header;
}

std::shared_ptr<BasicPacket> NewPacket(PacketPool* pool, int id, std::size_t body_length) {
  std::shared_ptr<BasicPacket> packet = pool ? pool->Packet(body_length) : std::make_shared<BasicPacket>();
  packet->Id = id;
  return packet;
}

HeaderPtr NewHeader(PacketPool* pool, int header_length, int packet_length) {
  if (pool) return pool->Header(header_length, packet_length);
  return std::make_shared<BasicPacketHeader>(header_length, packet_length);
}

void CopyBody(IPacket& packet, ByteView bytes) {
  Bytes& body = packet.rawData ? *packet.rawData : packet.rawData.emplace();
  body.assign(bytes.begin(), bytes.end());
}

std::span<std::uint8_t> SizeBody(IPacket& packet, std::size_t length) {
  Bytes& body = packet.rawData ? *packet.rawData : packet.rawData.emplace();
  body.resize(length);
  return body;
}

}  // namespace tarvex::network
