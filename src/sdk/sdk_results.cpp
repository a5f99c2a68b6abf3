/*
 * Parses the SDK's result texts into records and delivers them to subscribers. The constructors
 * check a result as they read it, so a record that exists is complete, and errors leave as
 * exceptions for the caller. Delivery is the opposite: the Handle methods pass through Notify,
 * which logs a subscriber's exception and lets the caller carry on. SDKEvent holds one event for
 * each kind of result.
 */
#include "sdk/sdk_results.h"

#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/core/verbose_log.h"
#include "platform/io/crypto.h"

namespace tarvex::sdk {
namespace {

// A 64-bit code keeps its low 32 bits.
int CodeOf(const Json& result) {
  if (!result["code"].IsInteger()) throw FormatError("The result's code is not an integer.");
  // For example, 4294967297 is 2^32 + 1 and becomes 1.
  return static_cast<int>(result["code"].AsInt64());
}

// Catches what derives from std::exception; anything else thrown by a subscriber still reaches the
// caller.
template <class Hub, class... Args>
void Notify(const Hub& event, const Args&... args) {
  try {
    event(args...);
  } catch (const std::exception& error) {
    EngineLog::Error(error.what());
  }
}

}  // namespace

// `msg` reads from `resultData`, so `resultData` must stay declared before it in the class:
// members are initialized in declaration order.
CommonRet::CommonRet(std::string_view result) : resultData(Json::Parse(result)), msg(resultData["msg"].AsText()) {
  code = CodeOf(resultData);
}

// Starts from an empty record and fills it by hand, because the parsing constructor accepts
// integer codes only. A code of "12" becomes 12, while "abc" throws.
CommonRet CommonRet::WithTextCode(std::string_view result) {
  CommonRet ret;
  ret.resultData = Json::Parse(result);
  const std::optional<int> number = ParseNumber<int>(ret.resultData["code"].AsText());
  if (!number) throw FormatError("The result's code is not a decimal integer.");
  ret.code = *number;
  ret.msg = ret.resultData["msg"].AsText();
  return ret;
}

// Fills the code and the login fields only; Msg and ResultData keep their empty defaults, and
// JsonData carries the "data" part as text. The ticket and user id are required whatever the code
// says.
LoginRet::LoginRet(std::string_view result) {
  const Json json = Json::Parse(result);
  const Json& data = json["data"];
  SetCode(CodeOf(json));
  ticket = TextOf(data["osdk_ticket"]);
  userId = TextOf(data["userinfo"]["user_id"]);
  osdk_userId = UserIdOfTicket(ticket);
  jsonData = data.Dump();
}

PayOrderIdRet::PayOrderIdRet(std::string_view result) {
  const Json json = Json::Parse(result);
  SetCode(CodeOf(json));
  orderId = TextOf(json["data"]);
}

// Null goes to AsText so that it throws, where Dump would yield the text "null". The number 42
// gives "42", and the string "42" gives the same without quotes.
std::string TextOf(const Json& value) { return value.IsText() || value.IsNull() ? value.AsText() : value.Dump(); }

std::string DecodeTicket(std::string_view ticket) {
  const std::optional<Bytes> bytes = FromBase64(ticket);
  if (!bytes) throw FormatError("The ticket is not Base64.");
  return std::string(AsText(*bytes));
}

std::string UserIdOfTicket(std::string_view ticket) {
  return TextOf(Json::Parse(DecodeTicket(ticket))["osdk_user_id"]);
}

SDKEvent& SDKEvent::Instance() {
  static SDKEvent instance;
  static bool started = false;
  // Shutdown assigns a new hub over the old one, which drops the subscribers but keeps the
  // address, so references to the instance stay valid. OncePerStart keeps repeated calls from
  // registering the reset again.
  detail::OncePerStart(started,
                       [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { instance = SDKEvent(); }); });
  return instance;
}

void SDKEvent::HandleCheckPAStatusNotify(const CommonRet& ret) const { Notify(checkPAEvent, ret); }
void SDKEvent::HandleInitNotify(const CommonRet& ret) const { Notify(InitEvent, ret); }
void SDKEvent::HandleExitNotify(const CommonRet& ret) const { Notify(ExitEvent, ret); }
void SDKEvent::HandleLogoutNotify(const CommonRet& ret) const { Notify(LogoutEvent, ret); }
void SDKEvent::HandleServerListNotify(const CommonRet& ret) const { Notify(ServerListEvent, ret); }
void SDKEvent::HandleLastRoleNotify(const CommonRet& ret) const { Notify(LastRoleEvent, ret); }
void SDKEvent::HandleRolesListNotify(const CommonRet& ret) const { Notify(RolesListEvent, ret); }
void SDKEvent::HandlePayOrderIdNotify(const PayOrderIdRet& ret) const { Notify(PayOrderIdEvent, ret); }
void SDKEvent::HandlePayNotify(const CommonRet& ret, bool is_test) const { Notify(PayEvent, ret, is_test); }
void SDKEvent::HandlePushNotify(const CommonRet& ret, const std::string& type) const { Notify(PushEvent, ret, type); }

void SDKEvent::HandleLoginNotify(const LoginRet& ret) const {
  Verbose("HandleLoginNotify++++++++++++++++++{}", LoginEvent ? "LoginDelegate" : "");
  Notify(LoginEvent, ret);
}

void SDKEvent::HandleDefaultNotify(const std::string& result, const std::string& module,
                                   const std::string& method) const {
  Notify(DefaultEvent, result, module, method);
}

}  // namespace tarvex::sdk
