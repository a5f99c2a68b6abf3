/*
 * Describes the SDK's classes to the type registry under the names that scripts use. RegisterTypes
 * is the entry point: it includes the host's types and the vocabulary, then describes the message
 * center, the manager and FlowInNoHot. The strings are the scripts' side of the contract, so a C++
 * member can be renamed freely while its string stays.
 */
#include "sdk/register_types.h"

#include <map>

#include "platform/reflection/describe.h"
#include "script_host/register_types.h"
#include "sdk/flow_in_no_hot.h"
#include "sdk/nexa_sdk_manager.h"
#include "sdk/sdk_message_center.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

// A script's table has no order, so its pairs go by key.
std::string QueryOfMap(const std::optional<std::map<std::string, Any>>& map) {
  // No table gives the same empty text as an empty table.
  if (!map) return "";
  HttpFields pairs;
  // std::map iterates in key order, so a table with b="2" and a="1" gives "a=1&b=2" on each call.
  for (const auto& [key, value] : *map) pairs.emplace_back(key, value.ToString());
  return QuerySigning::httpBuildQuery(pairs);
}

// Describes the manager and its nested PCManager. Scripts get httpBuildQuery through QueryOfMap,
// since they pass a table and not HttpFields. CallSDKMethod and SendSDKInvoke have an empty Any as
// the default of their last parameter, so scripts may leave that argument out.
void DescribeManager(TypeRegistry& types) {
  using Manager = NexaSDKManager;
  types.Class<Manager::PCManager>("NexaSDKManager.PCManager")
      .Method("InitPCSDKData", &Manager::PCManager::InitPCSDKData)
      .Method("SendModuleCmdData", &Manager::PCManager::SendModuleCmdData)
      .Method("GetInitData", &Manager::PCManager::GetInitData);
  types.Class<Manager>("NexaSDKManager")
      .StaticMethod("GetInstance", &Manager::GetInstance)
      .StaticMethod("GetTicketJson", &Manager::GetTicketJson)
      .StaticMethod("encryptString", &Manager::encryptString)
      .StaticMethod("GetQuestionnaireURL", &Manager::GetQuestionnaireURL)
      .StaticMethod("GetTranslatMD5", &Manager::GetTranslatMD5)
      .StaticMethod("GetMD5URLNEEDKEY", &Manager::GetMD5URLNEEDKEY)
      .StaticMethod("httpBuildQuery", &QueryOfMap)
      .Property("SDKIsOpen", &Manager::SDKIsOpen)
      .Property("SDKIsPC", &Manager::SDKIsPC)
      .Property("pcMgr", &Manager::pcMgr)
      .Method("OpenSDK", &Manager::OpenSDK)
      .Method("InitOver", &Manager::InitOver)
      .Method("SDKDestroy", &Manager::SDKDestroy)
      .Method("GetPAFlag", &Manager::GetPAFlag)
      .Method("SetLoginCallBack", &Manager::SetLoginCallBack)
      .Method("SetPACallBack", &Manager::SetPACallBack)
      .Method("CallSDKMethod", &Manager::CallSDKMethod, Default(Any()))
      .Method("SendSDKInvoke", &Manager::SendSDKInvoke, Default(Any()))
      .Method("GetSDKData", &Manager::GetSDKData)
      .Method("GetSDKDataBool", &Manager::GetSDKDataBool)
      .Method("FunnelDataReport", &Manager::FunnelDataReport)
      .Method("MarketDataReport", &Manager::MarketDataReport);
}

}  // namespace

// Being a member, this may also name members of FlowInNoHot that are not public, which a free
// function such as DescribeManager could not.
void FlowInNoHot::Describe(TypeRegistry& types) {
  types.Class<FlowInNoHot, Component>("FlowInNoHot")
      .Field("serverID", &FlowInNoHot::serverID)
      .Method("startLogin", &FlowInNoHot::startLogin)
      .Method("startGame", &FlowInNoHot::startGame)
      .Method("closeServer", &FlowInNoHot::closeServer)
      .Method("getServerList", &FlowInNoHot::getServerList);
}

void RegisterTypes(TypeRegistry& types) {
  // The host's types and the vocabulary go in ahead of the SDK classes described below.
  types.Include(&host::RegisterTypes);
  types.Include(&RegisterVocabularyTypes);
  types.Class<SDKMessageCenter, Component>("Tarvex.SDK.Base.SDKMessageCenter")
      .StaticProperty("Instance", &SDKMessageCenter::Instance)
      .Method("CallBack", &SDKMessageCenter::CallBack)
      .Method("ProcessMessage", &SDKMessageCenter::ProcessMessage);
  DescribeManager(types);
  FlowInNoHot::Describe(types);
}

}  // namespace tarvex::sdk
