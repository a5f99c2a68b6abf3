#include "network/client/tcp_socket_client.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "network/protocol/packet_pool.h"
#include "platform/core/format.h"

namespace tarvex::network {
namespace {

// What a packet costs in the receive queue beyond its bytes, so that a flood of empty ones is bounded too.
constexpr std::int64_t kPacketOverheadBytes = 256;

std::int64_t QueueCost(const PacketPtr& packet) {
  return kPacketOverheadBytes + (packet && packet->rawData ? std::ssize(*packet->rawData) : 0);
}

// Asks for the lines of `packet` that its delivery reads first; reads nothing of it.
void AskAhead(const IPacket* packet) {
  if (!packet) return;
  PrefetchForWrite(packet, 1);
  __builtin_prefetch(&packet->rawData);
}

// Asks for the first lines of the body of `packet`, whose first lines were asked for before.
void AskForBody(const IPacket* packet) {
  constexpr std::size_t kLine = 64, kAsked = 4096;
  if (!packet || !packet->rawData) return;
  const auto* const body = reinterpret_cast<const char*>(packet->rawData->data());
  const std::size_t size = std::min(packet->rawData->size(), kAsked);
  for (std::size_t at = 0; at < size; at += kLine) __builtin_prefetch(body + at);
}

}  // namespace

void TCPSocketClient::Connect(const IpAddress& address, int port, const Any& user_data) {
  Close();
  if (address.family == IpFamily::Unspecified) {
    return NetError({NetworkErrorCode::AddressFamilyError, 0, "Not supported address family 'Unspecified'."});
  }
  addressFamily = address.family == IpFamily::V6 ? AddressFamilyType::IPv6 : AddressFamilyType::IPv4;
  m_SendState.Reset();
  m_ReceiveState.PrepareForPacketHeader(PacketHeaderLength);
  m_InboxLength = 0;
  m_ReadingPaused = false;

  try {
    auto socket = std::make_unique<TcpSocket>(address.family);
    const std::lock_guard lock(m_Mutex);
    m_Socket = std::move(socket);
  } catch (const std::exception&) {
    return NetError({NetworkErrorCode::SocketError, 0, "Initialize network channel failure."});
  }
  m_UserData = user_data;
  try {
    m_Socket->Connect({address, port},
                      [this, &socket = *m_Socket](std::error_code error) { OnConnected(socket, error); });
  } catch (const std::exception& error) {
    Fail(NetworkErrorCode::ConnectError, error);
  }
}

void TCPSocketClient::OnConnected(TcpSocket& socket, std::error_code error) {
  if (error) return Fail(NetworkErrorCode::ConnectError, error);
  {
    const std::lock_guard lock(m_Mutex);
    m_Active = true;
    m_CommandLine.push_back({CMD_TYPE::connected});
  }
  socket.Receive(ParseAndMakeRoom(), Receiver());
}

TcpSocket::Receiver TCPSocketClient::Receiver() {
  return [this](std::error_code failure, std::size_t count) { return OnReceived(failure, count); };
}

void TCPSocketClient::Close() {
  std::unique_lock lock(m_Mutex);
  std::unique_ptr<TcpSocket> socket = std::move(m_Socket);
  lock.unlock();
  if (!socket) return;
  socket = nullptr;
  m_SentPacketCount = 0;
  m_ReceivedPacketCount = 0;
  m_UserData = {};
  TCPSocketClient::ClearCachedNetStreamData();
}

void TCPSocketClient::ClearCachedNetStreamData() {
  ++m_Generation;
  m_SendCurPacketPool.clear();
  m_SendPacketTemp.clear();
  const std::lock_guard lock(m_Mutex);
  m_Active = false;
  m_SendPacketPool.clear();
  m_ReceivePacketPool.clear();
  m_ReceiveQueueBytes = 0;
  m_CommandLine.clear();
}

void TCPSocketClient::Send(PacketPtr packet) {
  Require(packet, "an empty packet");
  std::unique_lock lock(m_Mutex);
  if (m_Socket && m_Active) return m_SendPacketPool.push_back(std::move(packet));
  const char* reason = m_Socket ? "Socket is not active." : "You must connect first.";
  lock.unlock();
  NetError({NetworkErrorCode::SendError, 0, reason});
}

int TCPSocketClient::SendPacketCount() const {
  const std::lock_guard lock(m_Mutex);
  return static_cast<int>(m_SendPacketPool.size());
}

int TCPSocketClient::ReceivePacketCount() const {
  const std::lock_guard lock(m_Mutex);
  return static_cast<int>(m_ReceivePacketPool.size() + m_Undelivered);
}

template <class Item>
std::optional<Item> TCPSocketClient::Pop(std::deque<Item>& queue) {
  const std::lock_guard lock(m_Mutex);
  if (queue.empty()) return std::nullopt;
  std::optional<Item> item = std::move(queue.front());
  queue.pop_front();
  return item;
}

void TCPSocketClient::Update() {
  // Only what waits now belongs to this frame. Otherwise a flood, or an error handler that causes the next error,
  // would never let the frame end, and a packet could overtake the report of its connection.
  std::unique_lock lock(m_Mutex);
  std::size_t commands = m_CommandLine.size();
  std::size_t packets = m_ReceivePacketPool.size();
  const bool was_active = m_Active;
  lock.unlock();
  const int generation = m_Generation;

  for (; commands > 0 && generation == m_Generation; --commands) {
    if (const auto command = Pop(m_CommandLine)) Raise(*command);
  }
  const auto goes_on = [&] { return was_active && m_Active && generation == m_Generation; };
  if (!goes_on()) return;
  ProcessSend();
  ProcessReceive();
  DeliverReceived(packets, was_active, generation);
  // What this thread let go of in this frame goes back to the connection's thread now, not only with the next batch.
  PacketPool::GiveBackHeldHere();
  if (goes_on()) ResumeIfQueueIsDrained();
}

// The frame's packets leave the queue under one lock rather than one each. Their bytes stay counted until they have
// been handed out, so that a full queue keeps the reader paused as before; what a stopped frame did not hand out goes
// back to the front, unless the queue was emptied meanwhile, as it would have been with them in it. A handler that
// throws stops the frame too, and the packets after its own wait for the next frame.
void TCPSocketClient::DeliverReceived(std::size_t packets, bool was_active, int generation) {
  const auto goes_on = [&] { return was_active && m_Active && generation == m_Generation; };
  m_Delivering.clear();
  {
    const std::lock_guard lock(m_Mutex);
    packets = std::min(packets, m_ReceivePacketPool.size());
    const auto end = m_ReceivePacketPool.begin() + static_cast<std::ptrdiff_t>(packets);
    std::move(m_ReceivePacketPool.begin(), end, std::back_inserter(m_Delivering));
    m_ReceivePacketPool.erase(m_ReceivePacketPool.begin(), end);
  }
  std::size_t delivered = 0;
  std::int64_t delivered_cost = 0;
  const auto settle = [&] {
    m_Undelivered.store(0, std::memory_order_relaxed);
    const std::lock_guard lock(m_Mutex);
    if (generation != m_Generation) return m_Delivering.clear();
    m_ReceiveQueueBytes -= delivered_cost;
    m_ReceivePacketPool.insert(m_ReceivePacketPool.begin(),
                               std::make_move_iterator(m_Delivering.begin() + static_cast<std::ptrdiff_t>(delivered)),
                               std::make_move_iterator(m_Delivering.end()));
    m_Delivering.clear();
  };
  // A count for reports, which orders nothing else.
  m_Undelivered.store(m_Delivering.size(), std::memory_order_relaxed);
  try {
    // The connection's thread wrote each packet last, so that whoever reads it first on this thread waits for its
    // lines to come over. The first packet's are asked for here, and each next one's while its handlers run: the
    // first line, whose count of holders the handlers change, for writing, and the line of its body's length.
    for (std::size_t ahead = delivered; ahead < std::min(delivered + 2, m_Delivering.size()); ++ahead) {
      AskAhead(m_Delivering[ahead].get());
    }
    while (delivered < m_Delivering.size() && goes_on()) {
      const PacketPtr packet = std::move(m_Delivering[delivered]);
      if (delivered + 2 < m_Delivering.size()) AskAhead(m_Delivering[delivered + 2].get());
      if (delivered + 1 < m_Delivering.size()) AskForBody(m_Delivering[delivered + 1].get());
      delivered_cost += QueueCost(packet);
      m_Undelivered.store(m_Delivering.size() - ++delivered, std::memory_order_relaxed);
      OnNetClientReceivePacket(*this, packet);
    }
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

// An empty queue takes the parsed packets' vector whole and gives its own, whose room the next read fills; a queue
// that still holds packets takes them after its own.
bool TCPSocketClient::QueueParsed(bool may_pause) {
  const std::lock_guard lock(m_Mutex);
  if (m_ReceivePacketPool.empty()) {
    m_ReceivePacketPool.swap(m_Parsed);
  } else {
    m_ReceivePacketPool.insert(m_ReceivePacketPool.end(), std::make_move_iterator(m_Parsed.begin()),
                               std::make_move_iterator(m_Parsed.end()));
  }
  m_Parsed.clear();
  m_ReceiveQueueBytes += std::exchange(m_ParsedCost, 0);
  if (may_pause) m_ReadingPaused = m_ReceiveQueueBytes > MaxReceiveQueueBytes;
  return m_ReadingPaused;
}

void TCPSocketClient::ResumeIfQueueIsDrained() {
  {
    const std::lock_guard lock(m_Mutex);
    if (!m_ReadingPaused || m_ReceiveQueueBytes > MaxReceiveQueueBytes || !m_Socket) return;
    m_ReadingPaused = false;
  }
  // No read is outstanding while paused, so the inbox is free.
  m_Socket->Receive(m_Inbox.Data(), Receiver());
}

void TCPSocketClient::Raise(const CMD& command) {
  switch (command.type) {
    case CMD_TYPE::connected: return OnNetClientConnected(*this, std::exchange(m_UserData, {}));
    case CMD_TYPE::close: return OnNetClientClosed(*this);
    case CMD_TYPE::error:
      return OnNetClientError(*this, command.error.errorType, command.error.errorCode, command.error.errorMsg);
  }
}

bool TCPSocketClient::ProcessSend() {
  if (m_SendState.IsWriting() || SendPacketCount() == 0) return false;
  TakeBatch();
  MemoryStream& stream = m_SendState.Stream();
  stream.Clear();
  try {
    while (auto packet = Pop(m_SendPacketTemp)) Serialize(std::move(*packet));
  } catch (const std::exception& error) {
    Fail(NetworkErrorCode::SerializeError, error);
    return false;
  }
  if (stream.Length() == 0 || !m_Socket) return false;
  m_SendState.BeginWrite();
  m_Socket->Send(stream.Data(), [this](std::error_code error) { OnSent(error); });
  return true;
}

void TCPSocketClient::TakeBatch() {
  m_SendPacketTemp.clear();
  if (AutoResendFailedPacket && m_SendState.NeedResend()) {
    m_SendPacketTemp.swap(m_SendCurPacketPool);
    m_SendState.NeedToResend(false);
    return;
  }
  m_SendCurPacketPool.clear();
  const std::lock_guard lock(m_Mutex);
  m_SendPacketTemp.swap(m_SendPacketPool);
}

void TCPSocketClient::Serialize(PacketPtr packet) {
  MemoryStream& stream = m_SendState.Stream();
  const std::int64_t start = stream.Length();
  if ((packet->message.IsNone() || serializeContentHandler(*packet, stream)) &&
      serializePacketHandler(*packet, stream)) {
    return m_SendCurPacketPool.push_back(std::move(packet));
  }
  stream.SetLength(start);
  NetError({NetworkErrorCode::SerializeError, 0, "Serialized packet failure."});
}

void TCPSocketClient::OnSent(std::error_code error) {
  if (error) {
    m_SendState.NeedToResend(true);
    return Fail(NetworkErrorCode::SendError, error);
  }
  m_SendState.Reset();
  ++m_SentPacketCount;
}

std::span<std::uint8_t> TCPSocketClient::OnReceived(std::error_code error, std::size_t count) {
  if (count > 0) {
    m_InboxLength = count;
    return ParseAndMakeRoom();
  }
  if (error) {
    Fail(NetworkErrorCode::ReceiveError, error);
  } else {
    NetError({NetworkErrorCode::ReceiveError, 0, "Recv0Byte"});
  }
  return {};
}

// The socket reads as much as the inbox holds, so that one read brings many small frames rather than one read for each
// header and each body. A header or a packet that the read brought whole is read where it lies in the inbox; one
// that it brought in part is collected in the receive state, at the pace the bytes arrive. The packets of one read
// join the queue together, under one lock, and before any error that the read ends with.
std::span<std::uint8_t> TCPSocketClient::ParseAndMakeRoom() {
  // However the loop ends, the inbox is whole for the read that may follow, now or once reading resumes.
  struct Whole {
    ~Whole() { client.WholeInbox(); }
    TCPSocketClient& client;
  } const whole{*this};
  std::size_t taken = 0;
  for (;;) {
    while (m_ReceiveState.IsComplete()) {
      if (!ProcessCollected(m_ReceiveState.Rewound())) return {};
    }
    if (taken == m_InboxLength) break;
    if (const std::size_t wanted = m_ReceiveState.Wanted();
        m_ReceiveState.IsFresh() && m_InboxLength - taken >= wanted) {
      if (!ProcessCollected(InboxPart(taken, wanted))) return {};
      taken += wanted;
      continue;
    }
    std::span<std::uint8_t> room;
    try {
      room = m_ReceiveState.Room();
    } catch (const std::bad_alloc& error) {
      QueueParsed(false);
      Fail(NetworkErrorCode::ReceiveError, error);
      return {};
    }
    const std::size_t count = std::min(room.size(), m_InboxLength - taken);
    std::copy_n(m_Inbox.Data().data() + taken, count, room.begin());
    taken += count;
    m_ReceiveState.Advance(count);
  }
  m_InboxLength = 0;
  // Before the packets join the queue: once the queue is full, the main thread that drains it starts the next read
  // with the inbox as it then is.
  WholeInbox();
  if (QueueParsed(true)) return {};
  return m_Inbox.Data();
}

// The inbox seen as the `count` bytes at `at`: its length is cut to their end, which leaves the bytes beyond it as
// they are. The parts of one read follow each other, so the inbox most often ends where the next part begins, and then
// grows over it without clearing; ParseAndMakeRoom gives it back its whole length before the next read.
MemoryStream& TCPSocketClient::InboxPart(std::size_t at, std::size_t count) {
  if (m_Inbox.Data().size() == at) {
    m_Inbox.Extend(count);
  } else {
    WholeInbox();
    m_Inbox.SetLength(static_cast<std::int64_t>(at + count));
  }
  if (m_Inbox.Position() != static_cast<std::int64_t>(at)) m_Inbox.SetPosition(static_cast<std::int64_t>(at));
  return m_Inbox;
}

// Leaves a whole inbox untouched, so that the guard of a read that paused only reads it while the main thread may.
void TCPSocketClient::WholeInbox() {
  if (const std::size_t length = m_Inbox.Data().size(); length != DefaultBufferLength) {
    m_Inbox.Extend(DefaultBufferLength - length);
  }
}

bool TCPSocketClient::ProcessCollected(MemoryStream& source) {
  const bool is_packet = m_ReceiveState.PacketHeader() != nullptr;
  // Only this thread writes the count while it reads, so no locked increment is needed.
  if (is_packet) {
    m_ReceivedPacketCount.store(m_ReceivedPacketCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  m_Collected = &source;
  const bool goes_on = is_packet ? ProcessPacket() : ProcessPacketHeader();
  m_Collected = nullptr;
  return goes_on;
}

bool TCPSocketClient::ProcessPacketHeader() {
  try {
    Any custom_error_data;
    HeaderPtr header = deserializeHeaderHandler(Collected(), custom_error_data);
    if (header && header->PacketLength() > MaxPacketLength) {
      QueueParsed(false);
      NetError({NetworkErrorCode::DeserializePacketHeaderError, 0,
                Format("The packet of {0} bytes is longer than the limit of {1}.", header->PacketLength(),
                       MaxPacketLength)});
      return false;
    }
    if (!header || header->PacketLength() >= 1) {
      m_ReceiveState.PrepareForPacket(std::move(header));
      return true;
    }
  } catch (const std::exception& error) {
    QueueParsed(false);
    Fail(NetworkErrorCode::DeserializePacketHeaderError, error);
    return false;
  }
  QueueParsed(false);
  NetError({NetworkErrorCode::DeserializePacketHeaderError, 0, "Packet header is invalid."});
  return false;
}

bool TCPSocketClient::ProcessPacket() {
  try {
    Any custom_error_data;
    // Before the packet takes the header, because scripts may then change it.
    const int next_header_length = m_ReceiveState.PacketHeader()->HeaderByteLength();
    PacketPtr packet = deserializePacketHandler(m_ReceiveState.TakePacketHeader(), Collected(), custom_error_data);
    m_ReceiveState.PrepareForPacketHeader(next_header_length);
    const std::int64_t cost = QueueCost(packet);
    m_Parsed.push_back(std::move(packet));
    m_ParsedCost += cost;  // once the packet is in the list, so that a failed push counts nothing
    return true;
  } catch (const std::exception& error) {
    QueueParsed(false);
    Fail(NetworkErrorCode::DeserializePacketError, error);
    return false;
  }
}

void TCPSocketClient::NetError(ErrorParams error) {
  if (!OnNetClientError) throw SocketError(error.errorMsg, error.errorCode);
  const std::lock_guard lock(m_Mutex);
  m_CommandLine.push_back({CMD_TYPE::error, std::move(error)});
}

void TCPSocketClient::Fail(NetworkErrorCode type, std::error_code error) {
  m_Active = false;
  NetError({type, error.value(), error.message()});
}

void TCPSocketClient::Fail(NetworkErrorCode type, const std::exception& error) {
  m_Active = false;
  if (!OnNetClientError) throw;
  const auto* socket_error = dynamic_cast<const SocketError*>(&error);
  NetError({type, socket_error ? socket_error->Code() : 0, error.what()});
}

}  // namespace tarvex::network
