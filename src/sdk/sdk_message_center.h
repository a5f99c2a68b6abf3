#pragma once

#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace tarvex::sdk {

// The callback bridge: the SDK sends each result to it as one JSON text, and it raises the matching event of SDKEvent.
class SDKMessageCenter : public Component {
 public:
  static constexpr std::string_view BridgeSceneObjectName = "[NexaSDKCallbackBridge]";

  // Makes the component and its scene object, which survives scene loads, where they do not exist.
  static Ref<SDKMessageCenter> Instance();
  // Empty while there is no bridge.
  static Ref<Transform> GetBridgeSceneObject();

  void Init() {}
  // What the SDK calls by name.
  void CallBack(const std::string& message);
  // A malformed message is dropped, with verbose lines only.
  void ProcessMessage(const std::string& message);

  // The routes. Each builds its record from a result text, which throws FormatError for a malformed one.
  static void init(const std::string& result);
  static void login(const std::string& result);
  static void logout(const std::string& result);
  static void payOrderId(const std::string& result);
  static void pay(const std::string& result);
  static void otherFunction(const std::string& result);
  static void exit(const std::string& result);
  static void serverList(const std::string& result);
  static void lastRole(const std::string& result);
  static void rolesList(const std::string& result);
  static void checkPAStatus(const std::string& result);
  static void push(const std::string& result, const std::string& type);
  static void defaultFun(const std::string& result, const std::string& module, const std::string& method);
};

}  // namespace tarvex::sdk
