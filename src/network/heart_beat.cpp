/*
 * Adds up frame time and asks for a heartbeat whenever an interval is full. The default helper
 * counts attempts that fail in a row, while the main channel's helper counts pings without an
 * answer: sending raises its count, a ping response lowers it and a new connection clears it.
 */
#include "network/heart_beat.h"

#include "network/net_channel.h"
#include "network/protocol/protocal.h"
#include "platform/core/engine_log.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/util.h"

namespace tarvex::network {
namespace {

constexpr int kToleratedMisses = 2;

int PingId() {
  static const int id = Protocal::GetCSMap(typeid(PingRequest));
  return id;
}

}  // namespace

void DefaultChannelHeartBeatHelper::Update(NetChannel& channel, INetClient* client, float delta_seconds) {
  if (!client || channel.IsDestroyed() || !client->IsAvailable() || !(HeartBeatInterval > 0)) return;
  m_HeartBeatState.elapseSeconds += delta_seconds;
  if (m_HeartBeatState.elapseSeconds < HeartBeatInterval) return;

  // The surplus is dropped: with an interval of 5, a step of 12 seconds asks for one heartbeat,
  // not two.
  m_HeartBeatState.elapseSeconds = 0;
  // The miss is counted before the attempt and wiped by a success. Four failures in a row give 0,
  // 1, 2 and 3 here: the first passes in silence, and only 3 exceeds kToleratedMisses.
  const int earlier_misses = m_HeartBeatState.missCount++;
  if (SendHeartBeat(channel, *client)) {
    m_HeartBeatState = {};
  } else if (earlier_misses > 0) {
    OnBeforeMissHeartBeatTrig(channel, *client, earlier_misses);
    onMissHeartBeat(earlier_misses);
  }
}

bool DefaultChannelHeartBeatHelper::SendHeartBeat(NetChannel&, INetClient&) {
  EngineLog::Info("模拟发送了一个心跳包（实际没法）");
  return true;
}

void DefaultChannelHeartBeatHelper::ResetHeartBeat(bool is_by_receive_any_packet) {
  if (!is_by_receive_any_packet || ResetByAnyReceive()) m_HeartBeatState = {};
}

void DefaultChannelHeartBeatHelper::OnBeforeMissHeartBeatTrig(NetChannel& channel, INetClient&, int miss_count) {
  if (miss_count <= kToleratedMisses) return;
  EngineLog::Info("miss Heart beat too much, auto shutdown the channel");
  channel.ShutDownInternal(false);
}

void DefaultChannelHeartBeatHelper::SetHeartBeatArgs(int heart_interval, int lose_heart_beat_num) {
  HeartBeatInterval = static_cast<float>(heart_interval);
  MissHeartBeatCount = lose_heart_beat_num;
}

void XMainChannelHeartBeatHelper::Init(NetChannel& channel) {
  // Init runs at every set-up of the channel. Without the Remove, OnPacket would be bound twice
  // and take two off the count for one answer.
  const auto subscribe_once = [this](auto& event, auto method) {
    event.Remove(Bind(this, method));
    event.Add(Bind(this, method));
  };
  subscribe_once(channel.OnNetworkChannelReceivePacket, &XMainChannelHeartBeatHelper::OnPacket);
  subscribe_once(channel.OnNetworkChannelConnected, &XMainChannelHeartBeatHelper::OnConnected);
}

bool XMainChannelHeartBeatHelper::SendHeartBeat(NetChannel& channel, INetClient&) {
  // True keeps Update from counting a miss while there is no key yet.
  if (host::GlobalDataMgr::GetInstance()->ServerKey().empty()) return true;
  // With a limit of 5, six pings go unanswered before the seventh call raises the event.
  if (m_SendHeartBeatCount > LoseHeartBeatNum) host::Util::CallLuaEvent(ON_LOSE_HEARTBEAT);
  // Asked after the event, since a script may have shut the channel down in it.
  if (channel.IsDestroyed()) return true;
  ++m_SendHeartBeatCount;
  PingRequest ping;
  ping.clientTimestamp = host::GlobalDataMgr::ServerTimeStamp();
  channel.SendBytes(PingId(), ping.Encode(), true, PingRequest::kFullName);
  return true;
}

void XMainChannelHeartBeatHelper::OnPacket(NetChannel&, const PacketPtr& packet) {
  if (!packet || packet->Id != PingId() || !packet->message.Is<std::shared_ptr<PingResponse>>()) return;
  if (m_SendHeartBeatCount > 0) --m_SendHeartBeatCount;
  host::GlobalDataMgr::SetServerTimeStamp(packet->message.As<PingResponse>().serverTimestamp);
}

}  // namespace tarvex::network
