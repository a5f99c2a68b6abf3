/*
 * Registers the types that scripts can reach: first those of four lower modules, then the
 * LuaHelper facade, then the developer tools. It ends by linking the SDK manager back to the
 * script layer with a shutdown handler.
 */
#include "script_services/register_types.h"

#include "network/register_types.h"
#include "platform/reflection/describe.h"
#include "presentation/register_types.h"
#include "script_services/devtools/auto_test.h"
#include "script_services/devtools/import_utilities.h"
#include "script_services/devtools/remote_controller.h"
#include "script_services/devtools/remote_lua_helper.h"
#include "script_services/facade/lua_helper.h"
#include "sdk/nexa_sdk_manager.h"
#include "sdk/register_types.h"
#include "world/register_types.h"

namespace tarvex::services {

void RegisterTypes(TypeRegistry& types) {
  types.Include(&network::RegisterTypes);
  types.Include(&sdk::RegisterTypes);
  types.Include(&presentation::RegisterTypes);
  types.Include(&world::RegisterTypes);

  // One builder serves the whole LuaHelper class. DescribeTopics receives it by reference, so what
  // it adds lands in this same class.
  FacadeBuilder facade = types.Class<LuaHelper>("LuaHelper");
  LuaHelper::DescribeTopics(types, facade);

  devtools::RemoteController::Describe(types);
  devtools::RemoteLuaHelper::Describe(types);
  devtools::AutoTest::Describe(types);
  devtools::CharacterImportUtilities::Describe(types);
  devtools::ImporterTools::Describe(types);
  // Assigns through the returned reference, which replaces the handler set before.
  sdk::NexaSDKManager::ShutDownHandler() = &LuaHelper::ShutDown;
}

}  // namespace tarvex::services
