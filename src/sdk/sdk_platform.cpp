/*
 * Translates each SDK operation into a module name, a function name and parameters for the
 * platform binding. Commands funnel through NexaSDKInvoke and return nothing; getters ask the
 * binding directly and return its answer at once. Results of commands come back separately, as
 * messages to SDKMessageCenter. Init has to run first, because it ties the binding to the callback
 * bridge, and SetRoot relies on that bridge as well.
 */
#include "sdk/sdk_platform.h"

#include "sdk/sdk_message_center.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

using Func = NexaSDKFuncName;

// The platform module takes login, pages, pay and one set of role reports; kRoles takes the other
// set and the queries.
constexpr std::string_view kPlatform = Func::MODULE_NAME;
// The module of role and server queries.
constexpr std::string_view kRoles = "xsdk";

}  // namespace

SDKPlatform& SDKPlatform::Instance() {
  static SDKPlatform instance;
  return instance;
}

// Replaces the binding made by the member initializer with a fresh one. Calling
// SDKMessageCenter::Instance creates the bridge if needed, and its name tells the SDK where to
// send callbacks.
void SDKPlatform::Init() {
  nexaSDKPlatform = std::make_unique<PlatformAndroid>();
  nexaSDKPlatform->Init(SDKMessageCenter::Instance()->Name());
}

void SDKPlatform::SetRoot(const Ref<SceneObject>& object) {
  const Ref<Transform> bridge = SDKMessageCenter::GetBridgeSceneObject();
  // Without a bridge the object is neither moved nor remembered, so Root keeps its earlier value.
  if (!bridge) return;
  object->GetTransform().SetParent(bridge);
  root = object;
}

// The three getters for configuration and tools differ in their module; the two configuration ones
// fix the function and pass parameters, while the tool getter takes the function name from its
// caller.
std::string SDKPlatform::NexaSDKGetConfigData(const Parameters& json) {
  return nexaSDKPlatform->InvokeString(NexaSDKConfig::MODULE_NAME, NexaSDKConfig::FUNC_GET_VALUE, json);
}

std::string SDKPlatform::NexaSDKGetQVConfigData(const Parameters& json) {
  return nexaSDKPlatform->InvokeString(NexaSDKForQV::MODULE_NAME, NexaSDKForQV::FUNC_GET_VALUE, json);
}

std::string SDKPlatform::NexaSDKGetToolData(std::string_view function) {
  return nexaSDKPlatform->InvokeString(NexaSDKTools::MODULE_NAME, function, {});
}

std::string SDKPlatform::NexaSDKGetPlatformData(std::string_view function) {
  return nexaSDKPlatform->InvokeString(kPlatform, function, {});
}

std::string SDKPlatform::NexaSDKGetStatsData(std::string_view function) {
  return nexaSDKPlatform->InvokeString(NexaSDKStats::MODULE_NAME, function, {});
}

bool SDKPlatform::NexaSDKGetBoolData(std::string_view module, std::string_view function) {
  return nexaSDKPlatform->InvokeBool(module, function, {});
}

void SDKPlatform::NexaSDKInvoke(std::string_view module, std::string_view function, const Parameters& json) {
  nexaSDKPlatform->Invoke(module, function, json);
}

void SDKPlatform::NexaSDKOpenLoginPage() { NexaSDKInvoke(kPlatform, Func::FUNC_OPEN_LOGIN_PAGE); }
void SDKPlatform::NexaSDKLogin() { NexaSDKInvoke(kPlatform, Func::FUNC_LOGIN); }
void SDKPlatform::NexaSDKCheckPAStatus() { NexaSDKInvoke(kPlatform, "checkPAStatus"); }
void SDKPlatform::NexaSDKOpenHomePage() { NexaSDKInvoke(kPlatform, Func::FUNC_OPEN_HOME_PAGE); }
void SDKPlatform::NexaSDKLogout() { NexaSDKInvoke(kPlatform, Func::FUNC_LOGOUT); }
void SDKPlatform::NexaSDKExit() { NexaSDKInvoke(kPlatform, Func::FUNC_EXIT); }

// Asks the SDK a yes-or-no question and invokes the function only on yes. For the forum, a false
// answer to FUNC_HAS_FORUM means that FUNC_OPEN_FORUM is never sent, and the caller is not told.
void SDKPlatform::OpenIfPresent(std::string_view question, std::string_view function) {
  if (NexaSDKGetBoolData(kPlatform, question)) NexaSDKInvoke(kPlatform, function);
}

void SDKPlatform::NexaSDKOpenForum() { OpenIfPresent(Func::FUNC_HAS_FORUM, Func::FUNC_OPEN_FORUM); }
void SDKPlatform::NexaSDKOpenUserCenter() { OpenIfPresent(Func::FUNC_HAS_USER_CENTER, Func::FUNC_OPEN_USER_CENTER); }
void SDKPlatform::NexaSDKOpenService() {
  OpenIfPresent(Func::FUNC_HAS_CUSOMER_SERVICE, Func::FUNC_OPEN_CUSOMER_SERVICE);
}

void SDKPlatform::NexaSDKCreateRole(const Parameters& json) { NexaSDKInvoke(kPlatform, Func::FUNC_CREATE_ROLE, json); }
void SDKPlatform::NexaSDKEnter(const Parameters& json) { NexaSDKInvoke(kPlatform, Func::FUNC_ENTER_GAME, json); }
void SDKPlatform::NexaSDKLevelUp(const Parameters& json) { NexaSDKInvoke(kPlatform, Func::FUNC_LEVEL_UP, json); }
// The _Server variants report the same role steps to the kRoles module, under its own function
// names: a level-up there is "updateRole".
void SDKPlatform::NexaSDKCreateRole_Server(const Parameters& json) { NexaSDKInvoke(kRoles, "createRole", json); }
void SDKPlatform::NexaSDKEnter_Server(const Parameters& json) { NexaSDKInvoke(kRoles, "enterGame", json); }
void SDKPlatform::NexaSDKLevelUp_Server(const Parameters& json) { NexaSDKInvoke(kRoles, "updateRole", json); }
// The three query names are also the method names in the routes of SDKMessageCenter, which is how
// their answers reach the matching events.
void SDKPlatform::NexaSDKGetServerList(const Parameters& json) { NexaSDKInvoke(kRoles, "queryServers", json); }
void SDKPlatform::NexaSDKGetLastRole(const Parameters& json) { NexaSDKInvoke(kRoles, "queryLastRole", json); }
void SDKPlatform::NexaSDKGetRolesList(const Parameters& json) { NexaSDKInvoke(kRoles, "queryRoles", json); }
void SDKPlatform::NexaSDKOpenH5(const Parameters& json) { NexaSDKInvoke("h5sdk", "openH5View", json); }

void SDKPlatform::NexaSDKReport(const Parameters& json) {
  NexaSDKInvoke(NexaSDKStats::MODULE_NAME, "reportDataFunnel", json);
}

void SDKPlatform::NexaSDKSetAdvert(const Parameters& json) {
  NexaSDKInvoke(NexaSDKAdVert::MODULE_NAME, NexaSDKAdVert::FUNC_TRACK, json);
}

// A test payment is a different function, not a flag in the parameters.
// SDKMessageCenter::otherFunction looks for the same "payTest" name to mark the result as a test.
void SDKPlatform::NexaSDKPay(const Parameters& json, bool is_test) {
  NexaSDKInvoke(kPlatform, is_test ? "payTest" : Func::FUNC_PAY, json);
}

}  // namespace tarvex::sdk
