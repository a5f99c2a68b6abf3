#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "script_host/singleton.h"

namespace tarvex::host {

// What the parts of a game session share. Main thread only, except for MsgIndex.
class GlobalDataMgr : public Singleton<GlobalDataMgr> {
 public:
  // The index of the main channel's last received frame; written on its receive thread.
  static inline std::atomic<int> MsgIndex = 0;

  static inline bool IsNeedUpdateRes = false;
  static inline bool IsNexaSDK = false;
  static inline bool IsCE = false;
  static inline bool IsOpenGuide = false;
  static inline bool IsMainStory = false;
  static inline bool IsNeedFire = false;
  static inline bool IsOpenDialogue = false;
  static inline bool IsNeedShowFace = false;
  static inline bool IsJoystickCanMove = true;
  static inline int QualityLevel = 0;
  static inline int PlayerSex = -1;
  static inline Vector3 PlayerPos;

  // The last reported server time as local standard time.
  static inline std::optional<DateTime> ServerTime;
  // The local clock's ticks at that report.
  static std::int64_t ClientTicks();
  static void SetClientTicks(std::int64_t ticks);
  // Milliseconds since 1970. It runs on for 5 s after a report, and then falls back to the reported value.
  static std::int64_t ServerTimeStamp();
  static void SetServerTimeStamp(std::int64_t milliseconds);
  static std::string ServerTimeStr();

  // Drops the milliseconds. Throws for a stamp outside the years 1 to 9999.
  static DateTime ToLocalDateTime(std::int64_t time_stamp);
  // Seconds since 1970.
  static std::int64_t GetNowTimeStamp();
  static std::int64_t GetZoneOffTimeSeconds();

  // The login token.
  const std::string& Token() const { return m_Token; }
  void SetToken(std::string token) { m_Token = std::move(token); }

  // The server's public key as Base64. Setting it first hands it to the ServerKeyReceiver.
  const std::string& ServerKey() const { return m_ServerKey; }
  void SetServerKey(std::string key);
  // The network layer puts its packet cipher here.
  static Callback<void(const std::string&)>& ServerKeyReceiver();

  // The first IPv4 address of this machine's name; empty on any failure.
  std::string GetLocalHostIp() const;

 private:
  std::string m_Token;
  std::string m_ServerKey;
};

}  // namespace tarvex::host
