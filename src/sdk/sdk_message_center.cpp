/*
 * Receives the SDK's answers and turns them into events. CallBack logs a message and hands it to
 * ProcessMessage, which parses the envelope, looks up its method name and passes the result text
 * to a route; the route builds a record and gives it to the SDKEvent hub. Names without a route
 * reach the default event with their module and method. One process-wide Bridge holds the
 * component and its scene object, both made on the first call of Instance.
 */
#include "sdk/sdk_message_center.h"

#include <map>

#include "platform/core/verbose_log.h"
#include "sdk/masked.h"
#include "sdk/sdk_platform.h"
#include "sdk/sdk_results.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

// Shared state behind the static functions. It keeps references to both objects, so later calls of
// Instance find them again.
struct Bridge {
  static Bridge& Get() {
    static Bridge bridge;
    return bridge;
  }

  Ref<SDKMessageCenter> instance;
  Ref<SceneObject> bridgeSceneObject;
};

using Route = void (*)(const std::string& result);

// Maps a message's method name to its handler, or gives nullptr for an unknown name. The map may
// hold string views because its keys are literals, which live as long as the program. The four
// notification names share push and differ only in the type text they add.
Route FindRoute(std::string_view method) {
  using Center = SDKMessageCenter;
  static const std::map<std::string_view, Route> kRoutes{
      {"init", &Center::init},
      {"login", &Center::login},
      {"logout", &Center::logout},
      {"pay", &Center::pay},
      {"otherFunction", &Center::otherFunction},
      {"payOrderId", &Center::payOrderId},
      {"exit", &Center::exit},
      {"queryServers", &Center::serverList},
      {"queryLastRole", &Center::lastRole},
      {"queryRoles", &Center::rolesList},
      {"checkPAStatus", &Center::checkPAStatus},
      {"receiveLocalNotification", [](const std::string& result) { Center::push(result, "notify"); }},
      {"fetchLocalNotification", [](const std::string& result) { Center::push(result, "find"); }},
      {"receiveRemoteNotification", [](const std::string& result) { Center::push(result, "server"); }},
      {"addLocalNotification", [](const std::string& result) { Center::push(result, "add"); }},
  };
  const auto found = kRoutes.find(method);
  return found == kRoutes.end() ? nullptr : found->second;
}

const SDKEvent& Hub() { return SDKEvent::Instance(); }

}  // namespace

Ref<SDKMessageCenter> SDKMessageCenter::Instance() {
  Bridge& bridge = Bridge::Get();
  // The two parts are tested separately: the scene object must exist before the component can be
  // added to it, and a present object is reused if only the component is missing.
  if (!bridge.bridgeSceneObject) {
    bridge.bridgeSceneObject = SceneObject::Create(std::string(BridgeSceneObjectName));
    bridge.bridgeSceneObject->KeepAcrossScenes();
  }
  if (!bridge.instance) bridge.instance = bridge.bridgeSceneObject->AddComponent<SDKMessageCenter>();
  return bridge.instance;
}

// Unlike Instance, this creates nothing, so callers can test whether the bridge is there.
Ref<Transform> SDKMessageCenter::GetBridgeSceneObject() {
  const Ref<SceneObject>& object = Bridge::Get().bridgeSceneObject;
  return object ? &object->GetTransform() : nullptr;
}

void SDKMessageCenter::CallBack(const std::string& message) {
  Verbose("SDKMessageCenter callback android platform: {}", Masked(message));
  ProcessMessage(message);
}

void SDKMessageCenter::ProcessMessage(const std::string& message) {
  Verbose("ProcessMessage {}", Masked(message));
  // The block covers the routes too, so a malformed result text inside a well-formed envelope is
  // also dropped here.
  try {
    const Json json = Json::Parse(message);
    const std::string module = TextOf(json["modulename"]);
    const std::string method = TextOf(json["methodname"]);
    if (module.empty() || method.empty()) {
      if (kIsOpenLog) EngineLog::Warning("Process message error! modulename or methodname is null!");
      return;
    }
    Verbose("NexaSDK回调消息处理 -------------------------{}", method);
    // A route needs "result" to be a string that itself contains JSON, as in "{\"code\":1}". The
    // default path below uses TextOf and so also accepts a bare object or number.
    if (const Route route = FindRoute(method)) return route(json["result"].AsText());
    defaultFun(TextOf(json["result"]), module, method);
  } catch (const std::exception& error) {
    Verbose("NexaSDK json parse exception");
    Verbose("{}", error.what());
  }
}

void SDKMessageCenter::init(const std::string& result) {
  const CommonRet ret(result);
  // Receiving is switched on before the event is raised, so InitEvent subscribers run with it in
  // place. A failed init skips this step but still raises the event.
  if (ret.Code() == SDKConstants::SUCCESS) SDKPlatform::Instance().SetReceiveCallBack();
  Hub().HandleInitNotify(ret);
}

// Unpacks a generic answer whose data names the function it belongs to. The message becomes the
// "parameters" text, and only "payTest" goes on, as a pay event with is_test true; pay passes
// false for the same event.
void SDKMessageCenter::otherFunction(const std::string& result) {
  CommonRet ret(result);
  const Json& data = ret.ResultData()["data"];
  ret.SetMsg(TextOf(data["parameters"]));
  if (TextOf(data[NexaSDKFuncName::KEY_OTHER_NAME]) == "payTest") Hub().HandlePayNotify(ret, true);
}

void SDKMessageCenter::login(const std::string& result) { Hub().HandleLoginNotify(LoginRet(result)); }
void SDKMessageCenter::logout(const std::string& result) { Hub().HandleLogoutNotify(CommonRet(result)); }
void SDKMessageCenter::payOrderId(const std::string& result) { Hub().HandlePayOrderIdNotify(PayOrderIdRet(result)); }
void SDKMessageCenter::pay(const std::string& result) { Hub().HandlePayNotify(CommonRet(result), false); }
void SDKMessageCenter::exit(const std::string& result) { Hub().HandleExitNotify(CommonRet(result)); }
void SDKMessageCenter::serverList(const std::string& result) { Hub().HandleServerListNotify(CommonRet(result)); }
void SDKMessageCenter::lastRole(const std::string& result) { Hub().HandleLastRoleNotify(CommonRet(result)); }
void SDKMessageCenter::rolesList(const std::string& result) { Hub().HandleRolesListNotify(CommonRet(result)); }

// The code in this answer is text, such as "1", which the plain CommonRet constructor would
// reject.
void SDKMessageCenter::checkPAStatus(const std::string& result) {
  Hub().HandleCheckPAStatusNotify(CommonRet::WithTextCode(result));
}

void SDKMessageCenter::push(const std::string& result, const std::string& type) {
  Hub().HandlePushNotify(CommonRet(result), type);
}

void SDKMessageCenter::defaultFun(const std::string& result, const std::string& module, const std::string& method) {
  Hub().HandleDefaultNotify(result, module, method);
}

}  // namespace tarvex::sdk
