/*
 * Turns operation names and direct calls into SDKPlatform requests, which go out only while the
 * SDK is open. CallSDKMethod and GetSDKData choose a method by name; apart from SDKPay, those
 * methods hand a log label and an SDKPlatform member to Request, SendRole or Read. Requests return
 * nothing, and the manager's delegates handle the outcomes that the event hub reports, while reads
 * give their text at once. The two data reports build their JSON here and then leave through
 * SDKReport and SDKSetAdvert.
 */
#include <map>

#include "platform/core/format.h"
#include "platform/core/verbose_log.h"
#include "resource_runtime/config/app_config.h"
#include "sdk/masked.h"
#include "sdk/nexa_sdk_manager.h"
#include "sdk/sdk_platform.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

using Manager = NexaSDKManager;
using JsonRequest = void (SDKPlatform::*)(const Parameters&);

// What the verbose line of a call begins with.
constexpr std::string_view kMark = "------============================-----------";

// Nothing is logged while the SDK is closed, so the verbose line shows that the call was about to
// go to the platform.
void Request(const Manager& manager, std::string_view name, void (SDKPlatform::*request)()) {
  if (!manager.SDKIsOpen()) return;
  Verbose("{}{}", kMark, name);
  (SDKPlatform::Instance().*request)();
}

void Request(const Manager& manager, std::string_view name, JsonRequest request, const Parameters& json) {
  if (!manager.SDKIsOpen()) return;
  Verbose("{}{}    {}", kMark, name, Masked(json));
  (SDKPlatform::Instance().*request)(json);
}

// Splits one object into two calls, the "login" part first. {"login":{"id":1},"server":{"id":2}}
// gives to_platform the text of the first inner object and to_server that of the second; a missing
// member skips its call. Bad JSON throws only while the SDK is open, as the open check comes
// first.
void SendRole(const Manager& manager, std::string_view line, JsonRequest to_platform, JsonRequest to_server,
              const Parameters& json) {
  if (!manager.SDKIsOpen()) return;
  Verbose("{}{}", line, Masked(json));
  // Absent parameters become the empty text, which is no JSON object, so they end in an exception
  // and not in a silent skip.
  const Json role = Json::Parse(json.value_or(""));
  if (!role.IsObject()) throw FormatError("The parameters of a role operation are not a JSON object.");
  if (const Json* login = role.Find("login")) (SDKPlatform::Instance().*to_platform)(login->Dump());
  if (const Json* server = role.Find("server")) (SDKPlatform::Instance().*to_server)(server->Dump());
}

template <class Argument>
std::string Read(const Manager& manager, std::string_view name, std::string (SDKPlatform::*read)(Argument),
                 const std::string& request) {
  // The empty text can mean a closed SDK as well as an empty answer; callers cannot tell them
  // apart.
  if (!manager.SDKIsOpen()) return "";
  std::string result = (SDKPlatform::Instance().*read)(request);
  Verbose("{}{}     请求：{}    返回：{}", kMark, name, request, result);
  return result;
}

// A version that cannot be read cuts the object short; the milestone is still worth reporting.
Json FunnelExtra(int depth) {
  Json extra = Json::Object({{"depth", depth}});
  // If the first read throws, the object holds only depth; if the second does, game_version as
  // well. In both cases the empty members below are missing.
  try {
    extra.Set("game_version", runtime::S_VersionInfo::GetCurResVer());
    extra.Set("package_version", runtime::S_AppConfig::Instance()->localAppVer);
  } catch (const std::exception&) {
    return extra;
  }
  for (const char* name : {"account", "server_id", "role_id", "cdn_link", "spare_one"}) extra.Set(name, "");
  return extra;
}

}  // namespace

void Manager::CallSDKMethod(std::string_view name, const Parameters& json) {
  // The operations in this table ignore json. The keys are literals, so the views in the map stay
  // valid for the whole run.
  static const std::map<std::string_view, void (Manager::*)()> kPlain{
      {"Login", &Manager::SDKLogin},
      {"Logout", &Manager::SDKLogout},
      {"OpenLogin", &Manager::SDKOpenLoginPage},
      {"OpenHome", &Manager::SDKOpenHomePage},
      {"CheckPAStatus", &Manager::SDKCheckPAStatus},
      {"Exit", &Manager::SDKExit},
      {"OpenForum", &Manager::SDKOpenForum},
      {"OpenCenter", &Manager::SDKOpenUserCenter},
      {"OpenService", &Manager::SDKOpenService},
  };
  static const std::map<std::string_view, void (Manager::*)(const Parameters&)> kWithJson{
      {"CreateRole", &Manager::SDKCreateRole}, {"Enter", &Manager::SDKEnterGame},
      {"LevelUp", &Manager::SDKLevelUp},       {"ServerList", &Manager::SDKGetServerList},
      {"LastRole", &Manager::SDKGetLastRole},  {"RolesList", &Manager::SDKGetRolesList},
      {"Advert", &Manager::SDKSetAdvert},      {"OpenH5View", &Manager::SDKOpenH5},
      {"Report", &Manager::SDKReport},
  };
  if (const auto found = kPlain.find(name); found != kPlain.end()) return (this->*found->second)();
  if (const auto found = kWithJson.find(name); found != kWithJson.end()) return (this->*found->second)(json);
  // Outside the tables, as SDKPay takes a flag too: "Pay" passes false and "PayTest" true. Any
  // other name falls through with nothing done.
  if (name == "Pay" || name == "PayTest") SDKPay(json, name == "PayTest");
}

std::string Manager::GetSDKData(std::string_view name, std::string_view keys) {
  if (name == "Config") return SDKGetConfigData(keys);
  if (name == "QVConfig") return SDKQVConfigData(keys);
  if (name == "tools") return SDKToolData(keys);
  if (name == "platform") return SDKPlatformData(keys);
  if (name == "stats") return SDKStatsData(keys);
  return "";
}

bool Manager::GetSDKDataBool(std::string_view module, std::string_view function) {
  if (!isOpenNexaSDK) return false;
  const bool result = SDKPlatform::Instance().NexaSDKGetBoolData(module, function);
  Verbose("{}SDKBoolData    module:{}   key:{}    返回：{}", kMark, module, function, ToText(result));
  return result;
}

void Manager::SendSDKInvoke(std::string_view module, std::string_view function, const Parameters& json) {
  if (!isOpenNexaSDK) return;
  // Called before the log line, the other way round from Request: if the platform throws, no line
  // is written.
  SDKPlatform::Instance().NexaSDKInvoke(module, function, json);
  Verbose("{}SDKInvoke     moudle：{}  func:{}  params:{}", kMark, module, function, Masked(json));
}

// "extra" goes in as a nested object, not as text, so a depth of 3 is sent inside it as "depth":3.
// The report is built even while the SDK is closed; the open check comes later, in the Request
// that SDKReport makes.
void Manager::FunnelDataReport(std::string_view event_id, int depth) {
  SDKReport(Json::Object({{"event_id", event_id}, {"event_label", "game"}, {"desc", ""}, {"extra", FunnelExtra(depth)}})
                .Dump());
}

void Manager::MarketDataReport(std::string_view event_id, std::string_view value) {
  Json report = Json::Object({{"event_id", event_id}});
  // An empty value leaves the member out: ("start", "") sends event_id alone.
  if (!value.empty()) report.Set("event_value", value);
  SDKSetAdvert(report.Dump());
}

void Manager::SDKLogin() { Request(*this, "SDKLogin", &SDKPlatform::NexaSDKLogin); }
void Manager::SDKLogout() { Request(*this, "SDKLogout", &SDKPlatform::NexaSDKLogout); }
void Manager::SDKOpenLoginPage() { Request(*this, "SDKOpenLoginPage", &SDKPlatform::NexaSDKOpenLoginPage); }
void Manager::SDKOpenHomePage() { Request(*this, "SDKOpenHomePage", &SDKPlatform::NexaSDKOpenHomePage); }
void Manager::SDKCheckPAStatus() { Request(*this, "SDKCheckPAStatus", &SDKPlatform::NexaSDKCheckPAStatus); }
// Only asks for the exit. The application ends when exitDelegate gets a confirming result.
void Manager::SDKExit() { Request(*this, "SDKExit", &SDKPlatform::NexaSDKExit); }
void Manager::SDKOpenForum() { Request(*this, "SDKOpenForum", &SDKPlatform::NexaSDKOpenForum); }
void Manager::SDKOpenUserCenter() { Request(*this, "SDKOpenUserCenter", &SDKPlatform::NexaSDKOpenUserCenter); }
void Manager::SDKOpenService() { Request(*this, "SDKOpenService", &SDKPlatform::NexaSDKOpenService); }

void Manager::SDKCreateRole(const Parameters& json) {
  // The two SDKPlatform members have the same type, so the compiler would accept them swapped: the
  // one for "login" comes first, then the _Server one.
  SendRole(*this, "-------============================----------SDKCreateRole   ", &SDKPlatform::NexaSDKCreateRole,
           &SDKPlatform::NexaSDKCreateRole_Server, json);
}

void Manager::SDKEnterGame(const Parameters& json) {
  SendRole(*this, "-------============================----------SDKEnterGame   ", &SDKPlatform::NexaSDKEnter,
           &SDKPlatform::NexaSDKEnter_Server, json);
}

void Manager::SDKLevelUp(const Parameters& json) {
  SendRole(*this, "--------============================---------SDKLevelUp     ", &SDKPlatform::NexaSDKLevelUp,
           &SDKPlatform::NexaSDKLevelUp_Server, json);
}

void Manager::SDKGetServerList(const Parameters& json) {
  Request(*this, "SDKGetServerList", &SDKPlatform::NexaSDKGetServerList, json);
}

void Manager::SDKGetLastRole(const Parameters& json) {
  Request(*this, "SDKGetLastRole", &SDKPlatform::NexaSDKGetLastRole, json);
}

void Manager::SDKGetRolesList(const Parameters& json) {
  Request(*this, "SDKGetRolesList", &SDKPlatform::NexaSDKGetRolesList, json);
}

void Manager::SDKSetAdvert(const Parameters& json) {
  Request(*this, "SDKSetAdvert", &SDKPlatform::NexaSDKSetAdvert, json);
}

void Manager::SDKOpenH5(const Parameters& json) { Request(*this, "SDKOpenH5", &SDKPlatform::NexaSDKOpenH5, json); }

void Manager::SDKReport(const Parameters& json) { Request(*this, "SDKReport", &SDKPlatform::NexaSDKReport, json); }

void Manager::SDKPay(const Parameters& json, bool is_test) {
  if (!isOpenNexaSDK) return;
  Verbose("{}SDKPay{}", kMark, ToText(is_test));
  SDKPlatform::Instance().NexaSDKPay(json, is_test);
}

std::string Manager::KeyRequest(std::string_view key) {
  // Starting from a new object keeps the key of an earlier read out of the text, which has one
  // member. The callers evaluate this before Read checks that the SDK is open, so configDic
  // changes even while it is closed.
  configDic = Json::Object();
  configDic.Set(NexaSDKConfig::KEY, key);
  return configDic.Dump();
}

std::string Manager::SDKGetConfigData(std::string_view key) {
  return Read(*this, "SDKGetConfigData", &SDKPlatform::NexaSDKGetConfigData, KeyRequest(key));
}

std::string Manager::SDKQVConfigData(std::string_view key) {
  return Read(*this, "SDKQVConfigData", &SDKPlatform::NexaSDKGetQVConfigData, KeyRequest(key));
}

std::string Manager::SDKToolData(std::string_view function) {
  // Here the request is the bare function name, not a JSON object as in the two config reads.
  return Read(*this, "SDKToolData", &SDKPlatform::NexaSDKGetToolData, std::string(function));
}

std::string Manager::SDKPlatformData(std::string_view function) {
  return Read(*this, "SDKPlatformData", &SDKPlatform::NexaSDKGetPlatformData, std::string(function));
}

std::string Manager::SDKStatsData(std::string_view function) {
  return Read(*this, "SDKStatsData", &SDKPlatform::NexaSDKGetStatsData, std::string(function));
}

}  // namespace tarvex::sdk
