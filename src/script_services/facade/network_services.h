#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "script_host/session/routine_provider.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// The session's key, token and time; address look-ups; small HTTP requests.
struct NetworkServices {
  // Gets the answer's text, whatever its HTTP status; none for an empty one.
  using OnAnswer = Callback<void(const std::optional<std::string>&)>;
  // For network errors only.
  using OnError = Callback<void(const std::string&)>;
  using Texts = std::vector<std::string>;

  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // Makes the session's key pair, and answers the public key. Keys are Base64.
  static std::string GetDiffieHellmanKey();
  static void SetEncryptAESKey(const std::string& peer_key);
  static std::string GetServerToken();
  static int GetMsgIndex();
  // The server's time is in milliseconds, the client's in whole seconds.
  static void UpdateServerTimeStamp(std::int64_t milliseconds);
  static double GetServerTimestamp();
  static double GetClientTimestamp();

  // The last six characters of the device's identifier; empty unless it has more.
  static std::string GetDeviceUniqueID();
  // These two wait for the system's resolver, and never throw. A failure gives "" and "DNS_ERR".
  static std::string GetLocalHost();
  static std::string GetRemoteIpByDomain(const std::string& domain);
  // Through the HTTP DNS service.
  static std::string GetIpByDomain(const std::string& domain);

  // These run on the routine host, and end without a callback when it is destroyed.
  static void OnGetServerListData(std::string url, std::optional<std::string> user_data,
                                  Callback<void(host::WorldList)> callback, OnError on_error);
  static void OnGetNoticeListData(std::string url, Callback<void(host::NoticeList)> callback);
  // True when the address answers within 30 s, and not with an error status.
  static void GetNetState(std::string url, Callback<void(bool)> callback);
  static void SendPostRequest(std::string url, std::optional<std::string> json, OnAnswer on_answer, OnError on_error);
  static void SendHttpRequest(std::string url, std::string form, OnAnswer on_answer, OnError on_error);
  static void SendHttpRequestByKeyValue(std::string url, Texts keys, Texts values, OnAnswer on_answer,
                                        OnError on_error);

  // The routines behind the three POSTs, not started. A script starts one with `component:StartRoutine(routine)`.
  static Routine PostRequest(std::string url, std::optional<std::string> json, OnAnswer on_answer, OnError on_error);
  // `form` is "a=1&b=2", not yet encoded.
  static Routine queryBindStatus(std::string url, std::string form, OnAnswer on_answer, OnError on_error);
  // Lists of different lengths send no field.
  static Routine queryBindStatusByKeyValue(std::string url, Texts keys, Texts values, OnAnswer on_answer,
                                           OnError on_error);
  static std::optional<std::string> ReceiveResponse(std::optional<std::string> text);

 private:
  static bool IsVaildIP(std::string_view text);
  static Routine GetRequest(std::string url, Callback<void(bool)> callback);
};

}  // namespace tarvex::services
