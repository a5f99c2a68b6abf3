#pragma once

#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/json.h"

namespace tarvex::sdk {

// The records of the SDK's results. Built from a result's JSON text; one that lacks a member, or has one of the wrong
// type, throws FormatError.
class CommonRet {
 public:
  CommonRet() = default;
  explicit CommonRet(std::string_view result);
  // For the PA check, whose "code" is a decimal text.
  static CommonRet WithTextCode(std::string_view result);

  int Code() const { return code; }
  void SetCode(int value) { code = value; }
  const std::string& Msg() const { return msg; }
  void SetMsg(std::string value) { msg = std::move(value); }
  const Json& ResultData() const { return resultData; }

 private:
  int code = 0;
  Json resultData;
  std::string msg;
};

class LoginRet : public CommonRet {
 public:
  explicit LoginRet(std::string_view result);

  const std::string& Ticket() const { return ticket; }
  const std::string& UserId() const { return userId; }
  const std::string& OSDK_UserId() const { return osdk_userId; }
  const std::string& JsonData() const { return jsonData; }

 private:
  std::string ticket, userId, osdk_userId, jsonData;
};

class PayOrderIdRet : public CommonRet {
 public:
  explicit PayOrderIdRet(std::string_view result);

  const std::string& OrderId() const { return orderId; }
  void SetOrderId(std::string value) { orderId = std::move(value); }

 private:
  std::string orderId;
};

// A string's content, or any other value as JSON. Throws FormatError for null.
std::string TextOf(const Json& value);
// The JSON text inside a login ticket, and its "osdk_user_id". Both throw FormatError.
std::string DecodeTicket(std::string_view ticket);
std::string UserIdOfTicket(std::string_view ticket);

// The callback types of the event hub.
namespace PublicDefine {
using CheckPADelegate = Callback<void(const CommonRet&)>;
using InitDelegate = Callback<void(const CommonRet&)>;
using LoginDelegate = Callback<void(const LoginRet&)>;
using ExitDelegate = Callback<void(const CommonRet&)>;
using LogoutDelegate = Callback<void(const CommonRet&)>;
using ServerListDelegate = Callback<void(const CommonRet&)>;
using LastRoleDelegate = Callback<void(const CommonRet&)>;
using RolesListDelegate = Callback<void(const CommonRet&)>;
using PayOrderIDDelegate = Callback<void(const PayOrderIdRet&)>;
using Pay = Callback<void(const CommonRet&, bool is_test)>;
using Push = Callback<void(const CommonRet&, const std::string& type)>;
using Default = Callback<void(const std::string& result, const std::string& module, const std::string& method)>;
}  // namespace PublicDefine

// The hub between the callback bridge and those who listen to the SDK. A subscriber that throws ends that notification
// and is logged. Main thread only.
class SDKEvent {
 public:
  static SDKEvent& Instance();

  void HandleCheckPAStatusNotify(const CommonRet& ret) const;
  void HandleInitNotify(const CommonRet& ret) const;
  void HandleLoginNotify(const LoginRet& ret) const;
  void HandleExitNotify(const CommonRet& ret) const;
  void HandleLogoutNotify(const CommonRet& ret) const;
  void HandleServerListNotify(const CommonRet& ret) const;
  void HandleLastRoleNotify(const CommonRet& ret) const;
  void HandleRolesListNotify(const CommonRet& ret) const;
  void HandlePayOrderIdNotify(const PayOrderIdRet& ret) const;
  void HandlePayNotify(const CommonRet& ret, bool is_test) const;
  void HandlePushNotify(const CommonRet& ret, const std::string& type) const;
  void HandleDefaultNotify(const std::string& result, const std::string& module, const std::string& method) const;

  template <class Handler>
  struct EventOf;
  template <class... Args>
  struct EventOf<Callback<void(Args...)>> : Event<Args...> {};

  EventOf<PublicDefine::CheckPADelegate> checkPAEvent;
  EventOf<PublicDefine::InitDelegate> InitEvent;
  EventOf<PublicDefine::LoginDelegate> LoginEvent;
  EventOf<PublicDefine::ExitDelegate> ExitEvent;
  EventOf<PublicDefine::LogoutDelegate> LogoutEvent;
  EventOf<PublicDefine::ServerListDelegate> ServerListEvent;
  EventOf<PublicDefine::LastRoleDelegate> LastRoleEvent;
  EventOf<PublicDefine::RolesListDelegate> RolesListEvent;
  EventOf<PublicDefine::PayOrderIDDelegate> PayOrderIdEvent;
  EventOf<PublicDefine::Pay> PayEvent;
  EventOf<PublicDefine::Push> PushEvent;
  EventOf<PublicDefine::Default> DefaultEvent;
};

}  // namespace tarvex::sdk
