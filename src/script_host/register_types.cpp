/*
 * Describes the host's classes to a type registry, which ties a text name to each class and to the
 * members it exposes. RegisterTypes is the way in: it includes the runtime's types, runs the two
 * larger descriptions, adds the small components and finally installs a log function in the
 * runtime. The registered texts stand apart from the C++ names, so renaming a C++ member does not
 * rename what callers of the registry look up.
 */
#include "script_host/register_types.h"

#include "platform/reflection/describe.h"
#include "resource_runtime/game_scene/procedure_steps.h"
#include "resource_runtime/register_types.h"
#include "script_host/boot_components.h"
#include "script_host/debug_log.h"
#include "script_host/loom.h"
#include "script_host/lua/lua_manager.h"
#include "script_host/session/routine_provider.h"

namespace tarvex::host {
namespace {

// Initialize goes through a lambda that takes any value as its options and drops it, so callers
// through the registry get the default Options. A pointer to a member function carries no default
// arguments, which is why `front` of AddSearchPath gets its false again here. Starting, Error and
// RemoteLuaFiles are not exposed.
void DescribeLuaManager(TypeRegistry& types) {
  types.Class<LuaManager>("Tarvex.Framework.Managers.LuaManager")
      .Property("abMode", &LuaManager::abMode)
      .Property("luaPath", &LuaManager::luaPath)
      .Property("luaDebuggerAutoLaunch", &LuaManager::luaDebuggerAutoLaunch)
      .Property("luaDebuggerPort", &LuaManager::luaDebuggerPort)
      .Method("Initialize", [](LuaManager& manager, const Any& /*options*/) { manager.Initialize(); })
      .Method("Start", &LuaManager::Start)
      .Method("SetRemoteLuaFiles", &LuaManager::SetRemoteLuaFiles)
      .Method("Update", &LuaManager::Update)
      .Method("Dispose", &LuaManager::Dispose)
      .Method("AddSearchPath", &LuaManager::AddSearchPath, Default(false))
      .StaticProperty("mainState", &LuaManager::mainState)
      .StaticProperty("isLuaBundle", &LuaManager::isLuaBundle)
      .StaticProperty("IsInRemote", &LuaManager::IsInRemote)
      .StaticProperty("IsSetRemoteFiles", &LuaManager::IsSetRemoteFiles)
      .StaticMethod("GetInstance", &LuaManager::GetInstance)
      .StaticMethod("DoString", &LuaManager::DoString)
      .StaticMethod("IsLuaStarted", &LuaManager::IsLuaStarted)
      .StaticMethod("DoTableFunction", &LuaManager::DoTableFunction)
      .StaticMethod("GetTable", &LuaManager::GetTable)
      .StaticMethod("ReadByteFiles", &LuaManager::ReadByteFiles)
      .StaticMethod("AttachProfiler", &LuaManager::AttachProfiler)
      .StaticMethod("DetachProfiler", &LuaManager::DetachProfiler);
}

void DescribeSession(TypeRegistry& types) {
  // Covers all the struct's fields, including isSpecialReturn, which ReadWorld does not fill.
  types.Class<WorldInfo>("Tarvex.Gameplay.Data.WorldInfo")
      .Field("worldId", &WorldInfo::worldId)
      .Field("worldName", &WorldInfo::worldName)
      .Field("worldStatus", &WorldInfo::worldStatus)
      .Field("host", &WorldInfo::host)
      .Field("port", &WorldInfo::port)
      .Field("isNew", &WorldInfo::isNew)
      .Field("isRecommend", &WorldInfo::isRecommend)
      .Field("isSpecialReturn", &WorldInfo::isSpecialReturn);
  types.Class<NoticeInfo>("NoticeInfo")
      .Field("noticeId", &NoticeInfo::noticeId)
      .Field("title", &NoticeInfo::title)
      .Field("littleTitle", &NoticeInfo::littleTitle)
      .Field("content", &NoticeInfo::content)
      .Field("tag", &NoticeInfo::tag)
      .Field("isTop", &NoticeInfo::isTop)
      .Field("sort", &NoticeInfo::sort)
      .Field("startTime", &NoticeInfo::startTime)
      .Field("endTime", &NoticeInfo::endTime)
      .Field("opList", &NoticeInfo::opList)
      .Field("opgameList", &NoticeInfo::opgameList);
  // Instance is described as a property although it is a function, so it can still be empty when
  // read before the first component is created. The Receive functions and ChangeToList stay native
  // only.
  types.Class<RoutineProvider, Component>("RoutineProvider")
      .StaticProperty("Instance", &RoutineProvider::Instance)
      .Method("DelayAndDo", &RoutineProvider::DelayAndDo)
      .Method("CallRoutine", &RoutineProvider::CallRoutine)
      .Method("DownloadNoticeJson", &RoutineProvider::DownloadNoticeJson);
}

}  // namespace

void RegisterTypes(TypeRegistry& types) {
  types.Include(&runtime::RegisterTypes);
  DescribeLuaManager(types);
  DescribeSession(types);
  // Loom, GamePlayEx and AutoReload are registered with their base class but no members, so the
  // queue functions of Loom cannot be reached through this entry.
  types.Class<Loom, Component>("Loom");
  types.Class<GamePlayEx, Component>("GamePlayEx");
  types.Class<LuaReload::AutoReload, Component>("LuaReload.AutoReload");
  types.Class<UpdateComponent, Component>("UpdateComponent")
      .Method("OnUpdateComplete", &UpdateComponent::OnUpdateComplete);
  types.Class<GmCommand>("Tarvex.Gameplay.Managers.GmCommand")
      .StaticMethod("gm", &GmCommand::gm, Variadic())
      .StaticMethod("gmt", &GmCommand::gmt, Variadic());
  // TaggedLog returns a reference, and this assignment fills it, so the runtime can log through
  // the host without including its headers. LuaManager gives its Lua state the same function for
  // plain output.
  runtime::ScriptProcedure::TaggedLog() = &Log::Info;
}

}  // namespace tarvex::host
