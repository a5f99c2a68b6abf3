#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "network/client/net_client.h"
#include "network/client/stream_states.h"

namespace tarvex::network {

// Reads and parses on the connection's own thread, which only fills queues; Update raises what they hold and writes
// all waiting packets as one batch. One read and at most one write are outstanding.
//
// Failures are reported through OnNetClientError in the next Update, or thrown when it has no subscriber. A close by
// the server is the error "Recv0Byte". After a failure on the receiving side only a new Connect helps.
class TCPSocketClient : public INetClient {
 public:
  static constexpr std::size_t kCacheLine = 64;

  ~TCPSocketClient() override { TCPSocketClient::Close(); }

  void Connect(const IpAddress& address, int port, const Any& user_data) override;
  // Joins the connection's thread, so nothing of an old connection reaches a new one.
  void Close() override;
  void Send(PacketPtr packet) override;
  void Update() override;
  void ClearCachedNetStreamData() override;
  bool IsAvailable() const override { return m_Active; }

  bool IsSocketConnected() const { return m_Socket && m_Socket->IsConnected(); }
  // Batches written and packets parsed on this connection.
  int SentPacketCount() const { return m_SentPacketCount; }
  int ReceivedPacketCount() const { return m_ReceivedPacketCount; }
  // Packets that wait in the queues.
  int SendPacketCount() const;
  int ReceivePacketCount() const;
  // With AutoResendFailedPacket, has the next Update write the last batch again.
  void NeedToResend(bool resend) { m_SendState.NeedToResend(resend); }

 protected:
  // True when a write began.
  virtual bool ProcessSend();
  virtual void ProcessReceive() {}
  // On the connection's thread, reading from Collected(); false stops receiving.
  virtual bool ProcessPacket();
  // The bytes of the header or packet being read, from its position on: the receive state's, or the part of the inbox
  // that holds them whole. Only while ProcessPacket runs.
  MemoryStream& Collected() const { return *m_Collected; }

 private:
  enum class CMD_TYPE { connected, close, error };
  struct ErrorParams {
    NetworkErrorCode errorType = NetworkErrorCode::Unknown;
    int errorCode = 0;
    std::string errorMsg;
  };
  struct CMD {
    CMD_TYPE type;
    ErrorParams error;
  };

  void OnConnected(TcpSocket& socket, std::error_code error);
  TcpSocket::Receiver Receiver();
  std::span<std::uint8_t> OnReceived(std::error_code error, std::size_t count);
  std::span<std::uint8_t> ParseAndMakeRoom();
  MemoryStream& InboxPart(std::size_t at, std::size_t count);
  // Gives the inbox its whole length again, for the next read.
  void WholeInbox();
  // Reads the header or packet that `source` holds from its position on, and counts a packet.
  bool ProcessCollected(MemoryStream& source);
  bool ProcessPacketHeader();
  // Moves the packets of this read to the queue. With `may_pause`, reading stops while the waiting packets pass
  // MaxReceiveQueueBytes, which the answer tells, and Update starts it again once they are gone.
  bool QueueParsed(bool may_pause);
  void ResumeIfQueueIsDrained();
  void DeliverReceived(std::size_t packets, bool was_active, int generation);
  void OnSent(std::error_code error);

  void Raise(const CMD& command);
  void TakeBatch();
  void Serialize(PacketPtr packet);
  template <class Item>
  std::optional<Item> Pop(std::deque<Item>& queue);

  void NetError(ErrorParams error);
  // Both go inactive and report; the second takes the exception that is being handled.
  void Fail(NetworkErrorCode type, std::error_code error);
  void Fail(NetworkErrorCode type, const std::exception& error);

  // The main thread's.
  std::deque<PacketPtr> m_SendCurPacketPool;
  std::deque<PacketPtr> m_SendPacketTemp;
  Any m_UserData;
  // Rises when the queues are emptied, which tells Update that a handler has done so.
  int m_Generation = 0;
  // The packets of the frame being handed out, and how many of them wait still.
  std::vector<PacketPtr> m_Delivering;
  std::atomic<std::size_t> m_Undelivered = 0;

  SendState m_SendState;
  // The connection's thread's, on cache lines of their own so that the main thread's reads do not wait for its
  // writes: the header or packet being collected, what the last read brought before it is parsed, and what has been
  // parsed from it and not yet queued.
  alignas(kCacheLine) ReceiveState m_ReceiveState;
  MemoryStream m_Inbox = MemoryStream(Bytes(DefaultBufferLength));
  std::size_t m_InboxLength = 0;
  MemoryStream* m_Collected = nullptr;
  std::vector<PacketPtr> m_Parsed;
  // What the parsed packets will cost in the queue.
  std::int64_t m_ParsedCost = 0;
  std::atomic<int> m_ReceivedPacketCount = 0;
  alignas(kCacheLine) std::atomic<bool> m_Active = false;
  std::atomic<int> m_SentPacketCount = 0;

  // Guards what follows, and is never held while a helper or a handler runs. The main thread alone sets m_Socket.
  mutable std::mutex m_Mutex;
  std::deque<PacketPtr> m_SendPacketPool;
  // A vector, whose room is reused, so that neither thread allocates for the queue in a steady stream.
  std::vector<PacketPtr> m_ReceivePacketPool;
  // What the waiting packets hold, with something for each packet itself.
  std::int64_t m_ReceiveQueueBytes = 0;
  bool m_ReadingPaused = false;
  std::deque<CMD> m_CommandLine;
  std::unique_ptr<TcpSocket> m_Socket;
};

}  // namespace tarvex::network
