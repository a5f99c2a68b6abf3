#include "network/protocol/packet_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tarvex::network {
namespace {

// Of those that have come back and wait to be taken; as many may wait with the taker. A larger body is freed when it
// comes back. Together no more than the receive queue may hold.
constexpr std::size_t kKeptItems = 4096;
constexpr std::size_t kKeptBodyBytes = 8 << 20;
constexpr std::size_t kLargestKeptBody = 256 << 10;
// How many headers the taker's list has room for, without allocating, when they come back on its own thread.
constexpr std::size_t kKeptHere = 1024;
// How much of the next body to be handed out is asked for ahead.
constexpr std::size_t kPrefetchedBody = 16 << 10;
// What a thread other than the taker's lets go of is held back and given back under one lock for this many, or for
// bodies of this many bytes, or sooner (see PacketPool::GiveBackHeldHere).
constexpr std::size_t kHeldBack = 32;
constexpr std::size_t kHeldBackBytes = 256 << 10;
// Enough for the counts, the deleter and the allocator of a shared pointer.
constexpr std::size_t kControlRoom = 32;
// A slot begins a cache line, so that a header's slot fills one and a packet's few.
constexpr std::size_t kCacheLine = 64;

ByteView Body(const BasicPacket& packet) { return packet.rawData ? ByteView(*packet.rawData) : ByteView(); }
ByteView Body(const BasicPacketHeader&) { return {}; }
const void* HeaderOf(const BasicPacket& packet) { return packet.header.get(); }
const void* HeaderOf(const BasicPacketHeader&) { return nullptr; }
std::size_t KeptBytes(const BasicPacket& packet) { return packet.rawData ? packet.rawData->capacity() : 0; }
std::size_t KeptBytes(const BasicPacketHeader&) { return 0; }
void DropBody(BasicPacket& packet) { packet.rawData.reset(); }
void DropBody(BasicPacketHeader&) {}

// What a packet let go of no longer holds, which may be anything that its holders gave it. What is empty already is
// left unwritten, so that the thread that lets go writes none of the lines the connection's thread wrote but the
// shared pointer's counts.
void Clear(BasicPacket& packet) {
  if (!packet.message.IsNone()) packet.message = {};
  if (!packet.customData.IsNone()) packet.customData = {};
}
void Clear(BasicPacketHeader&) {}
// What the taker's thread clears when it takes a packet again: its id. Its header is the pool's to let go of (see
// PacketPool::Packet), on this thread, so that the thread that let go of the packet neither changes the header's count
// nor gives the header back. The body stays for the next use.
void Renew(BasicPacket& packet) { packet.Id = 0; }
void Renew(BasicPacketHeader&) {}

}  // namespace

// Each item lives in a slot that also holds the control block of the shared pointer that hands it out, so that taking
// one allocates nothing. While an item is out, the control block owns its slot, and gives it back once it is done
// with, which is after the last holder. Each slot keeps the state it goes back to, so that it may outlive the pool.
template <class T>
class PacketPool::Recycler {
 public:
  // The list that comes back has room for all that may wait, so that giving back never allocates.
  Recycler() : m_State(std::make_shared<State>()) {
    m_Incoming.reserve(kKeptItems);
    if constexpr (!kHasBody) m_ByClass[0].reserve(kKeptHere);
  }
  Recycler(const Recycler&) = delete;
  // What is out is freed when it comes back.
  ~Recycler() {
    std::vector<Kept> doomed;
    const std::lock_guard lock(m_State->mutex);
    m_State->closed = true;
    doomed.swap(m_State->returned);
  }

  // While one lives on a thread, what that thread lets go of from the recycler goes straight to the taker's list,
  // without the lock. The pool makes one on the taker's thread while it takes a packet, which lets go of the header
  // that the packet held.
  class TakingHere {
   public:
    explicit TakingHere(Recycler& recycler) : m_Previous(std::exchange(t_Here, &recycler)) {}
    TakingHere(const TakingHere&) = delete;
    ~TakingHere() { t_Here = m_Previous; }

   private:
    Recycler* m_Previous;
  };

  std::shared_ptr<T> Take(std::size_t body_length) {
    // What this very thread let go of and held back is taken again first, as it would have been without holding back.
    if (t_HeldBack.Holds(*m_State)) t_HeldBack.Hand();
    const int wanted = kHasBody ? ClassOf(body_length) : 0;
    if (m_NonEmpty >> wanted == 0 && m_State->anyReturned.load(std::memory_order_relaxed)) Refill();
    Slot* slot = m_NonEmpty == 0 ? NewSlot().release() : Pop(Pick(wanted), body_length);
    Renew(slot->value);
    return std::shared_ptr<T>(&slot->value, Clearer{}, Allocator<T>(slot));
  }

 private:
  struct State;
  struct alignas(kCacheLine) Slot {
    alignas(std::max_align_t) std::byte control[kControlRoom];
    T value{};
    std::shared_ptr<State> state;
  };
  // With the length and place of its body, so that sorting and choosing them, and asking for the next one's lines,
  // read none of the slots.
  struct Kept {
    std::unique_ptr<Slot> slot;
    std::size_t bodyLength = 0;
    const std::uint8_t* body = nullptr;
    // The room of its body, which counts against what may wait.
    std::size_t keptBytes = 0;
    // A packet's header from its last use, which the taker lets go of.
    const void* header = nullptr;
  };
  struct State {
    State() { returned.reserve(kKeptItems); }

    std::mutex mutex;
    std::vector<Kept> returned;
    std::size_t returnedBytes = 0;
    // Whether `returned` has any, for the taker to read without the lock.
    std::atomic<bool> anyReturned = false;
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

  static constexpr bool kHasBody = std::is_same_v<T, BasicPacket>;
  // A body of n bytes is of the class whose power of two is the least that holds n; all above the largest kept body
  // share the last class.
  static constexpr int kClasses = std::bit_width(kLargestKeptBody) + 1;
  static int ClassOf(std::size_t length) {
    return std::min(static_cast<int>(std::bit_width(length > 0 ? length - 1 : 0)) + (length > 0), kClasses - 1);
  }

  std::unique_ptr<Slot> NewSlot() const {
    auto slot = std::make_unique<Slot>();
    slot->state = m_State;
    return slot;
  }

  // Sorts what came back by the class of its body. Beyond the number that may wait with the taker, the rest is freed,
  // and beyond the bytes that may wait with it, the bodies.
  void Refill() {
    {
      const std::lock_guard lock(m_State->mutex);
      m_Incoming.swap(m_State->returned);
      m_State->returnedBytes = 0;
      m_State->anyReturned.store(false, std::memory_order_relaxed);
    }
    for (Kept& kept : m_Incoming) {
      if (m_Waiting == kKeptItems) break;
      if (m_WaitingBytes + kept.keptBytes > kKeptBodyBytes) {
        DropBody(kept.slot->value);
        kept.bodyLength = kept.keptBytes = 0;
        kept.body = nullptr;
      }
      m_WaitingBytes += kept.keptBytes;
      const int size_class = ClassOf(kept.bodyLength);
      m_ByClass[static_cast<std::size_t>(size_class)].push_back(std::move(kept));
      m_NonEmpty |= 1u << size_class;
      ++m_Waiting;
    }
    m_Incoming.clear();
  }

  // The wanted class, else the least larger one, so that setting the body to its length has little or nothing to
  // clear; else the largest smaller one, whose body then grows.
  int Pick(int wanted) const {
    if (const std::uint32_t larger = m_NonEmpty >> wanted) return wanted + std::countr_zero(larger);
    return static_cast<int>(std::bit_width(m_NonEmpty)) - 1;
  }

  // The last of the class that came back, whose lines are the likeliest to be in a cache still. The next one of the
  // class was last written or read on the thread that let it go: its lines are asked for now, while this one is
  // filled. This one's body, which the caller is about to write `body_length` bytes of, was asked for so when it was
  // the next; when it was not (it came back since, or its class is another than the one wanted), it is asked for now,
  // all at once, rather than line by line as the writes reach it.
  Slot* Pop(int size_class, std::size_t body_length) {
    const auto index = static_cast<std::size_t>(size_class);
    std::vector<Kept>& list = m_ByClass[index];
    const Kept& taken = list.back();
    if (kHasBody && m_AskedAhead[index] != taken.slot.get()) {
      PrefetchForWrite(taken.body, std::min({body_length, taken.keptBytes, kPrefetchedBody}));
    }
    Slot* const slot = list.back().slot.release();
    m_WaitingBytes -= list.back().keptBytes;
    list.pop_back();
    --m_Waiting;
    if (list.empty()) {
      m_NonEmpty &= ~(1u << size_class);
      m_AskedAhead[index] = nullptr;
    } else {
      const Kept& next = list.back();
      PrefetchForWrite(next.slot.get(), sizeof(Slot));
      if (next.header) PrefetchForWrite(next.header, kCacheLine);
      PrefetchForWrite(next.body, std::min(next.bodyLength, kPrefetchedBody));
      m_AskedAhead[index] = next.slot.get();
    }
    return slot;
  }

  // What one thread let go of, held back to be given back to its state under one lock for many, instead of one lock
  // each, whose line the taker's thread takes in turn. It holds what came from one state at a time, no more than
  // kHeldBack slots and, about, kHeldBackBytes of bodies, and nothing larger than the pool keeps. It has no destructor,
  // so that it serves while the thread's other objects are destroyed as it ends; EndsWithThread gives back what it
  // holds then, and from then on each slot goes back as it comes.
  class HeldBack {
   public:
    bool Holds(const State& state) const { return m_Count > 0 && m_State == &state; }
    void Add(State& state, Kept kept) noexcept {
      if (!m_Armed) {
        m_Armed = true;
        t_EndsWithThread.armed = true;
      }
      if (m_Count > 0 && m_State != &state) Hand();
      // The slots held keep their state alive.
      m_State = &state;
      m_Bytes += kept.keptBytes;
      m_Items[m_Count++] = {kept.slot.release(), kept.bodyLength, kept.body, kept.keptBytes, kept.header};
      if (m_Count == kHeldBack || m_Bytes >= kHeldBackBytes || m_Ended) Hand();
    }
    // Beyond what may wait, what comes back is freed, after the lock, since it may hold the last reference to the
    // state; beyond the bytes that may wait, its body.
    void Hand() noexcept {
      if (m_Count == 0) return;
      std::array<std::unique_ptr<Slot>, kHeldBack> doomed;
      std::size_t doomed_count = 0;
      {
        State& state = *m_State;
        const std::lock_guard lock(state.mutex);
        for (std::size_t i = 0; i < m_Count; ++i) {
          Kept kept{std::unique_ptr<Slot>(m_Items[i].slot), m_Items[i].bodyLength, m_Items[i].body,
                    m_Items[i].keptBytes, m_Items[i].header};
          if (state.closed || state.returned.size() >= kKeptItems) {
            doomed[doomed_count++] = std::move(kept.slot);
            continue;
          }
          if (state.returnedBytes + kept.keptBytes > kKeptBodyBytes) {
            DropBody(kept.slot->value);
            kept.bodyLength = kept.keptBytes = 0;
            kept.body = nullptr;
          }
          state.returnedBytes += kept.keptBytes;
          state.returned.push_back(std::move(kept));
        }
        if (!state.returned.empty()) state.anyReturned.store(true, std::memory_order_relaxed);
        m_Count = 0;
        m_Bytes = 0;
      }
    }
    void End() noexcept {
      Hand();
      m_Ended = true;
    }

   private:
    struct Held {
      Slot* slot = nullptr;
      std::size_t bodyLength = 0;
      const std::uint8_t* body = nullptr;
      std::size_t keptBytes = 0;
      const void* header = nullptr;
    };
    State* m_State = nullptr;
    std::array<Held, kHeldBack> m_Items{};
    std::size_t m_Count = 0;
    std::size_t m_Bytes = 0;
    bool m_Armed = false;
    bool m_Ended = false;
  };
  struct EndsWithThread {
    ~EndsWithThread() { t_HeldBack.End(); }
    bool armed = false;
  };

  static void GiveBack(std::unique_ptr<Slot> slot) noexcept {
    State& state = *slot->state;
    if (Recycler* const here = t_Here; here && here->m_State.get() == &state && here->KeepHere(slot)) return;
    if (KeptBytes(slot->value) > kLargestKeptBody) DropBody(slot->value);
    const ByteView body = Body(slot->value);
    const void* const header = HeaderOf(slot->value);
    const std::size_t kept_bytes = KeptBytes(slot->value);
    t_HeldBack.Add(state, {std::move(slot), body.size(), body.data(), kept_bytes, header});
  }

 public:
  // Gives back what this thread holds back.
  static void GiveBackHeldHere() noexcept { t_HeldBack.Hand(); }

 private:
  // On the taker's thread: keeps a slot without a body when there is room for it without allocating.
  bool KeepHere(std::unique_ptr<Slot>& slot) noexcept {
    std::vector<Kept>& list = m_ByClass[0];
    if (kHasBody || m_Waiting >= kKeptItems || list.size() == list.capacity()) return false;
    list.push_back({std::move(slot)});
    m_NonEmpty |= 1u;
    ++m_Waiting;
    return true;
  }

  static inline thread_local Recycler* t_Here = nullptr;
  static inline thread_local constinit HeldBack t_HeldBack{};
  static inline thread_local EndsWithThread t_EndsWithThread;
  std::shared_ptr<State> m_State;
  // The taker's: what came back, by class, to take without a lock, the classes that have some, and how many they are.
  std::array<std::vector<Kept>, kClasses> m_ByClass;
  std::uint32_t m_NonEmpty = 0;
  // By class, the slot whose lines Pop asked for last, which is the class's last unless more came back since.
  std::array<const Slot*, kClasses> m_AskedAhead{};
  std::size_t m_Waiting = 0;
  std::size_t m_WaitingBytes = 0;
  // Swapped for what came back, and left empty.
  std::vector<Kept> m_Incoming;
};

PacketPool::PacketPool()
    : m_Packets(std::make_unique<Recycler<BasicPacket>>()),
      m_Headers(std::make_unique<Recycler<BasicPacketHeader>>()) {}

PacketPool::~PacketPool() = default;

void PacketPool::GiveBackHeldHere() noexcept {
  Recycler<BasicPacket>::GiveBackHeldHere();
  Recycler<BasicPacketHeader>::GiveBackHeldHere();
}

// The header that a packet held from its last use is let go of here. When the packet was the only holder of such a
// header as Header makes, nobody else can reach it, so it is kept as it is, count and all, for the next Header, which
// is most often the very next call:
// the connection reads each packet's header just before the packet. Otherwise, and when one is kept already, it goes
// back to the headers' recycler, or to whoever holds it.
std::shared_ptr<BasicPacket> PacketPool::Packet(std::size_t body_length) {
  std::shared_ptr<BasicPacket> packet = m_Packets->Take(body_length);
  if (HeaderPtr& header = packet->header) {
    const IPacketHeader& held = *header;
    if (!m_NextHeader && header.use_count() == 1 && typeid(held) == typeid(BasicPacketHeader)) {
      // Whatever the last other holder did with it comes before what the next use writes.
      std::atomic_thread_fence(std::memory_order_acquire);
      m_NextHeader = std::move(header);
    } else {
      const Recycler<BasicPacketHeader>::TakingHere headers(*m_Headers);
      header = nullptr;
    }
  }
  return packet;
}

HeaderPtr PacketPool::Header(int header_length, int packet_length) {
  HeaderPtr header = m_NextHeader ? std::move(m_NextHeader) : HeaderPtr(m_Headers->Take(0));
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
