/*
 * Estimates the server's time from its last report and the local clock, and turns time stamps into
 * local calendar times. The report pairs the server's stamp with the local ticks at its arrival,
 * and both live in one static object that the static functions share. The server key and the host
 * address are handled per instance.
 */
#include "script_host/session/global_data_mgr.h"

#include <fmt/core.h>

#include "platform/io/socket.h"

namespace tarvex::host {
namespace {

constexpr std::int64_t kTicksPerMillisecond = DateTime::kTicksPerSecond / 1000;
constexpr std::int64_t kExtrapolationTicks = 5 * DateTime::kTicksPerSecond;

// Seconds since 1970 at the start of the year 1 and at the end of the year 9999.
constexpr std::int64_t kFirstSecond = -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;
constexpr std::int64_t kLastSecond = 253'402'300'799;

struct ServerReport {
  std::int64_t timeStamp = 0;
  // Read anew for each report built without ticks, so `{milliseconds}` in SetServerTimeStamp also
  // records the moment of arrival.
  std::int64_t clientTicks = Clock::LocalNow().ticks;
};

ServerReport& LastReport() {
  static ServerReport report;
  return report;
}

}  // namespace

std::int64_t GlobalDataMgr::ClientTicks() { return LastReport().clientTicks; }

void GlobalDataMgr::SetClientTicks(std::int64_t ticks) { LastReport().clientTicks = ticks; }

std::int64_t GlobalDataMgr::ServerTimeStamp() {
  const ServerReport& report = LastReport();
  const std::int64_t elapsed = Clock::LocalNow().ticks - report.clientTicks;
  // With a report of 10,000, a call 3.2 s later gives 13,200, and one after 5 s or more gives
  // 10,000 again.
  return report.timeStamp + (elapsed < kExtrapolationTicks ? elapsed / kTicksPerMillisecond : 0);
}

void GlobalDataMgr::SetServerTimeStamp(std::int64_t milliseconds) {
  // The conversion comes first because it can throw; a stamp outside the calendar then leaves both
  // ServerTime and the last report as they were.
  ServerTime = ToLocalDateTime(milliseconds);
  LastReport() = {milliseconds};
}

std::string GlobalDataMgr::ServerTimeStr() { return ServerTime.value_or(DateTime()).ToString("yyyy-MM-dd HH:mm:ss"); }

DateTime GlobalDataMgr::ToLocalDateTime(std::int64_t time_stamp) {
  const std::int64_t seconds = GetZoneOffTimeSeconds() + time_stamp / 1000;
  // The limits apply after the zone offset is added, so a stamp close to either end can pass in
  // one zone and throw in another.
  if (seconds < kFirstSecond || seconds > kLastSecond) {
    throw CastError(fmt::format("The time stamp {} is outside the calendar.", time_stamp));
  }
  return {seconds * DateTime::kTicksPerSecond + DateTime::kUnixEpochTicks};
}

std::int64_t GlobalDataMgr::GetNowTimeStamp() { return Clock::UtcNow().UnixMilliseconds() / 1000; }

std::int64_t GlobalDataMgr::GetZoneOffTimeSeconds() { return Clock::BaseZoneOffsetSeconds(); }

void GlobalDataMgr::SetServerKey(std::string key) {
  // The receiver has to run before the move, which may leave `key` empty. If it throws, the old
  // key stays stored.
  if (ServerKeyReceiver()) ServerKeyReceiver()(key);
  m_ServerKey = std::move(key);
}

Callback<void(const std::string&)>& GlobalDataMgr::ServerKeyReceiver() {
  static Callback<void(const std::string&)> receiver;
  return receiver;
}

std::string GlobalDataMgr::GetLocalHostIp() const {
  try {
    for (const IpAddress& address : ResolveHost(HostName())) {
      if (address.family == IpFamily::V4) return address.ToString();
    }
    return {};
  } catch (const SocketError&) {
    return {};
  }
}

}  // namespace tarvex::host
