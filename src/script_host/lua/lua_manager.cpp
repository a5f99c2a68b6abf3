/*
 * Owns the main Lua state and supplies it with module code. Initialize builds the state and
 * installs LoadModule, so it has to run before Start, which requires the main module. From then on
 * a module name that reaches the loader becomes a path and then bytes, taken from the bundle
 * folder or from the first search folder that has the file. The static entry points go through
 * mainState, which is null again once CloseState has run.
 */
#include "script_host/lua/lua_manager.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/core/verbose_log.h"
#include "platform/io/file.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/ost_resource.h"
#include "script_host/debug_log.h"

namespace tarvex::host {
namespace {

constexpr std::string_view kBundleFolder = "Assets/Lua/";

std::string ProjectScriptFolder() { return (Application::Settings().dataPath / "../Lua").string(); }

// Passes its argument through, so a caller can log and return in one expression. A file that
// exists but is empty counts as found.
std::optional<Bytes> LogWhenMissing(std::optional<Bytes> bytes, std::string_view name) {
  if (!bytes) EngineLog::Error(fmt::format("dont has this bytes file:{}", name));
  return bytes;
}

// ExistingInstance is tested first because mainState would create a manager just to answer a
// collection request.
void CollectScriptGarbage() {
  if (LuaManager::ExistingInstance() && LuaManager::mainState()) LuaManager::mainState()->CollectGarbage();
}

// Editors also save UTF-16, which they mark. The compiler skips the mark of UTF-8 by itself.
Bytes AsUtf8(Bytes file) {
  const bool little_endian = AsText(file).starts_with("\xFF\xFE");
  if (!little_endian && !AsText(file).starts_with("\xFE\xFF")) return file;
  std::u32string text;
  // Starts behind the two-byte mark and ignores an odd last byte. The two index offsets pick the
  // high byte first: the little-endian pair 41 00 reads file[i + 1] as 00 and file[i] as 41, which
  // gives 0x41.
  for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
    const char32_t unit = file[i + little_endian] << 8 | file[i + !little_endian];
    // A low surrogate joins the high one stored just before it: D83D then DE00 gives 0x10000 +
    // (0x3D << 10 | 0x200) = 0x1F600. A joined character is at least 0x10000, so it cannot pass
    // for a high surrogate again.
    if ((unit & 0xFC00) == 0xDC00 && !text.empty() && (text.back() & ~0x3FFu) == 0xD800) {
      text.back() = 0x10000 + ((text.back() & 0x3FF) << 10 | (unit & 0x3FF));
    } else {
      text += unit;
    }
  }
  return ToBytes(EncodeUtf8(text));
}

}  // namespace

LuaManager::~LuaManager() { CloseState(); }

void LuaManager::Initialize(const Options& options) {
  CloseState();
  m_State = std::make_shared<LuaState>();
  m_State->SetOutput({.log = &Log::Info, .warning = &Log::Warning, .error = &Error});
  for (const char* module : {"rapidjson", "lpeg", "pb", "ffi"}) m_State->AddBuiltInModule(module);
  if (luaPath.empty()) luaPath = ProjectScriptFolder();
  m_State->AddLoader(&LoadModule);
  Event<>& collection = runtime::ResourceComponent::GarbageCollectionRequested();
  // Initialize can run more than once while the event lives on, so the handler is taken off before
  // it is added; otherwise each run would add another collection.
  collection.Remove(&CollectScriptGarbage);
  collection.Add(&CollectScriptGarbage);
  Singleton::Initialize(options);
}

Event<LuaState&>& LuaManager::Starting() {
  static Event<LuaState&> event;
  return event;
}

void LuaManager::Start(std::string_view main, const Action& act) {
  Starting()(Require(m_State, "the Lua state"));
  // Backslashes are doubled before quotes are escaped. In the other order the backslash put before
  // a quote would itself be doubled, and the quote would end the Lua string early.
  const std::string quoted = ReplaceAll(ReplaceAll(main, "\\", "\\\\"), "'", "\\'");
  Require(m_State, "the Lua state").DoString(fmt::format("require '{}'", quoted), "chunk", kValueType<void>);
  // Set only after the main module has returned, so it stays false while that module loads or when
  // it throws, and `act` already sees it as true.
  m_IsLuaStarted = true;
  if (act) act();
}

void LuaManager::Update() {
  if (m_State) m_State->Tick();
}

void LuaManager::Dispose() {
  CloseState();
  Singleton::Dispose();
}

// Scripts and routines may still hold the state, so dropping it would not close it.
void LuaManager::CloseState() {
  // Moving the pointer out makes mainState null before Close runs, while the local copy keeps the
  // state alive until Close returns. A repeated call stops at the null test, so Initialize,
  // Dispose and the destructor can all call this.
  const std::shared_ptr<LuaState> state = std::move(m_State);
  if (!state) return;
  m_IsLuaStarted = false;
  state->Close();
}

bool LuaManager::AddSearchPath(std::string_view path, bool front) {
  // Bringing paths to one form lets the duplicate test work on plain text: `a\b` and `a/b/` both
  // become `a/b/`. A folder already listed keeps its place, even when `front` is set.
  std::string folder = ReplaceAll(path, "\\", "/");
  if (!folder.ends_with('/')) folder += '/';
  if (std::ranges::count(m_SearchPaths, folder) > 0) return false;
  m_SearchPaths.insert(front ? m_SearchPaths.begin() : m_SearchPaths.end(), std::move(folder));
  return true;
}

void LuaManager::SetRemoteLuaFiles(ScriptFiles files) {
  Verbose("SetRemoteLuaFiles++++++++++++++++++++++++++");
  m_RemoteLuaFiles = std::move(files);
  m_IsSetRemoteFiles = true;
}

void LuaManager::Error(std::string_view value, std::string_view type) {
  EngineLog::Error(Format("Error [{0}] [{2}] {1}", type, value, Clock::LocalNow().ToString("hh:mm:fff")));
}

bool LuaManager::IsLuaStarted() { return ExistingInstance() && ExistingInstance()->m_IsLuaStarted; }

void LuaManager::DoString(std::string_view code) {
  Require(mainState(), "the Lua state").DoString(code, "chunk", kValueType<void>);
}

void LuaManager::DoTableFunction(const std::string& table_name, const std::string& function_name,
                                 std::string_view lua_folder, const std::vector<std::string>& modifys,
                                 std::string_view lua_version) {
  // The call takes the addresses of these locals, so they must live until it returns.
  const LuaArgument folder = lua_folder, list = modifys, version = lua_version;
  if (const auto& state = mainState()) {
    state->CallTableFunction(table_name.c_str(), function_name.c_str(), {&folder, &list, &version});
  }
}

LuaTable LuaManager::GetTable(std::string_view full_path) {
  return Require(mainState(), "the Lua state").Globals().GetTable(full_path);
}

std::optional<Bytes> LuaManager::ReadByteFiles(std::string& file_path) {
  const bool in_bundle = isLuaBundle();
  // The search folders play no part here, and the argument is overwritten: in bundle mode
  // `ui/a.lua.bytes` becomes `Assets/Lua/ui/a.lua.bytes`. Passing the same string in again would
  // add the prefix twice.
  file_path = in_bundle ? std::string(kBundleFolder) + file_path : ProjectScriptFolder() + "/" + file_path;
  return LogWhenMissing(
      in_bundle ? runtime::OstResource::LoadBinaryFromFileSystem(file_path) : TryReadAllBytes(file_path), file_path);
}

std::optional<Bytes> LuaManager::LoadModule(std::string& name) {
  if (name == kDebuggerModule) return std::nullopt;
  // `ui.main` becomes `ui/main`, then `Assets/Lua/ui/main.lua.bytes` in bundle mode, or a search
  // folder plus `ui/main.lua` otherwise. If no folder has it, the slashed name is what gets
  // logged.
  std::ranges::replace(name, '.', '/');
  std::optional<Bytes> code;
  if (isLuaBundle()) {
    name = fmt::format("{}{}.lua.bytes", kBundleFolder, name);
    code = runtime::OstResource::LoadBinaryFromFileSystem(name);
  } else if (const std::optional<std::string> file = GetInstance()->FindFile(name)) {
    name = *file;
    code = TryReadAllBytes(name);
    if (code) code = AsUtf8(std::move(*code));
  }
  return LogWhenMissing(std::move(code), name);
}

std::optional<std::string> LuaManager::FindFile(std::string name) const {
  if (name.empty()) return std::nullopt;
  name += ".lua";
  // An absolute name skips the search folders and is not checked for existence, so a missing file
  // shows up only when LoadModule reads it.
  if (name.starts_with('/')) return name;
  for (const std::string& folder : m_SearchPaths) {
    if (FileExists(folder + name)) return folder + name;
  }
  return std::nullopt;
}

}  // namespace tarvex::host
