#pragma once

#include <string_view>

#include "network/client/net_delegates.h"

// Helpers that watch over a channel's connection. Each belongs to one channel, and to the main thread.
namespace tarvex::network {

class IHeartBeatHelper {
 public:
  virtual ~IHeartBeatHelper() = default;

  // At every set-up of the channel.
  virtual void Init(NetChannel& channel) = 0;
  virtual void Update(NetChannel& channel, INetClient* client, float delta_seconds) = 0;
  // False when no heartbeat could be sent.
  virtual bool SendHeartBeat(NetChannel& channel, INetClient& client) = 0;
  // For a received packet, or else for a new connection.
  virtual void ResetHeartBeat(bool is_by_receive_any_packet) = 0;
  virtual void OnBeforeMissHeartBeatTrig(NetChannel& channel, INetClient& client, int miss_count) = 0;
  virtual void SetHeartBeatArgs(int heart_interval, int lose_heart_beat_num) = 0;

  NetDelegates::HelperDelegates::MissHeartBeatHandler onMissHeartBeat;
  // In seconds; 0 or less is off.
  float HeartBeatInterval = 5;
  int MissHeartBeatCount = 3;
};

// Asks for a heartbeat after every interval of silence, and shuts the channel down at the fourth that fails in a row.
// It sends nothing itself.
class DefaultChannelHeartBeatHelper : public IHeartBeatHelper {
 public:
  void Init(NetChannel&) override {}
  void Update(NetChannel& channel, INetClient* client, float delta_seconds) override;
  bool SendHeartBeat(NetChannel& channel, INetClient& client) override;
  void ResetHeartBeat(bool is_by_receive_any_packet) override;
  void OnBeforeMissHeartBeatTrig(NetChannel& channel, INetClient& client, int miss_count) override;
  void SetHeartBeatArgs(int heart_interval, int lose_heart_beat_num) override;

  virtual bool ResetByAnyReceive() const { return true; }

 private:
  struct HeartBeatState {
    float elapseSeconds = 0;
    int missCount = 0;
  };

  HeartBeatState m_HeartBeatState;
};

// Once the session has a key, sends an encrypted ping every interval and takes the server's time from the answers.
// While too many are unanswered, each ping raises a script event first; what happens then is up to the scripts.
class XMainChannelHeartBeatHelper final : public DefaultChannelHeartBeatHelper {
 public:
  static constexpr std::string_view ON_LOSE_HEARTBEAT = "ON_LOSE_HEARTBEAT";

  void Init(NetChannel& channel) override;
  bool SendHeartBeat(NetChannel& channel, INetClient& client) override;
  // The interval stays as it is.
  void SetHeartBeatArgs(int, int lose_heart_beat_num) override { LoseHeartBeatNum = lose_heart_beat_num; }
  bool ResetByAnyReceive() const override { return false; }

  int LoseHeartBeatNum = 5;

 private:
  void OnPacket(NetChannel& channel, const PacketPtr& packet);
  void OnConnected(NetChannel&, const Any&) { m_SendHeartBeatCount = 0; }

  int m_SendHeartBeatCount = 0;
};

// The shape of a helper that reconnects. Channels create none: reconnecting is up to the scripts.
class IReconnectHelper {
 public:
  virtual ~IReconnectHelper() = default;

  virtual void OnLoseHeartBeat(NetChannel& channel, INetClient& client, int lose_count) = 0;
  virtual void OnLoseConnections(NetChannel& channel, INetClient& client) = 0;
  virtual void OnConnectionSuccess(NetChannel& channel, INetClient& client, const Any& custom_data) = 0;
  virtual void Update(NetChannel& channel, INetClient& client) = 0;
  virtual void Reset(NetChannel& channel, INetClient& client) = 0;

  NetDelegates::HelperDelegates::ReconnectedHandler OnReconnected;
};

}  // namespace tarvex::network
