/*
 * Resolves the type names that scripts write, one scope table at a time. Reading a key that a
 * scope table lacks runs FindInScope, which passes the scope's name and the key to
 * PushScopeMember. That scans the type registry through Meanings and pushes a class, an enum
 * table, a nested scope or nil, or throws when several types fit equally. The root is the scope
 * with the empty name, so a short name read there is matched against the whole registry.
 */
#include <fmt/core.h>

#include <algorithm>
#include <variant>

#include "platform/core/text.h"
#include "platform/lua/binding.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::lua {
namespace {

constexpr std::string_view kPlatformScope = "Engine.";

// What a name can mean below a scope.
struct Meanings {
  using Type = std::variant<const ClassInfo*, const EnumInfo*>;

  Meanings(std::string_view scope, std::string_view name) {
    const std::string prefix = scope.empty() ? "" : fmt::format("{}.", scope);
    fullName = prefix + std::string(name);
    const auto consider = [&](const auto& type) {
      const std::string& candidate = type.fullName;
      // With scope "Game" and name "Ui", "Game.Ui" is exact, "Game.Ui.Button" makes it a scope,
      // and "Game.Menu.Ui" can match by short name. "Game.UiPanel" is no scope, as no dot follows
      // the prefix.
      if (candidate == fullName) {
        exact = &type;
      } else if (candidate.starts_with(fullName) && candidate[fullName.size()] == '.') {
        isScope = true;
      } else if (type.ShortName() == name && candidate.starts_with(prefix)) {
        byShortName.emplace_back(candidate, &type);
      }
    };
    std::ranges::for_each(TypeRegistry::Instance().Classes(), consider);
    std::ranges::for_each(TypeRegistry::Instance().Enums(), consider);

    // The platform's types have their own place, so they give way to the game's.
    const auto is_platform = [](const auto& found) { return found.first.starts_with(kPlatformScope); };
    // When only platform types match, they all stay and can still be reached by short name.
    if (!std::ranges::all_of(byShortName, is_platform)) std::erase_if(byShortName, is_platform);
  }

  std::string fullName;
  std::optional<Type> exact;
  bool isScope = false;
  std::vector<std::pair<std::string, Type>> byShortName;
};

void PushEnum(lua_State* L, const EnumInfo& type) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &type) != LUA_TNIL) return;
  lua_pop(L, 1);
  lua_createtable(L, 0, static_cast<int>(type.values.size()));
  for (const auto& [name, value] : type.values) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name.c_str());
  }
  KeepTypeTable(L, &type);
}

void PushType(lua_State* L, const Meanings::Type& type) {
  if (const auto* info = std::get_if<const ClassInfo*>(&type)) return PushClass(L, **info);
  PushEnum(L, *std::get<const EnumInfo*>(type));
}

// The upvalue is the scope's name. What is found stays in the table.
int FindInScope(lua_State* L) {
  // A number key must not pass for a name, so the type is compared exactly; the script then reads
  // nil.
  if (!lua_istable(L, 1) || lua_type(L, 2) != LUA_TSTRING) return 0;
  PushScopeMember(L, TextAt(L, lua_upvalueindex(1)), TextAt(L, 2));
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  // A nil result leaves no entry, so that name is searched again at the next read.
  lua_rawset(L, 1);
  return 1;
}

void PushScope(lua_State* L, std::string_view name) {
  lua_newtable(L);
  lua_newtable(L);
  PushText(L, name);
  lua_pushcclosure(L, Guarded<FindInScope>, 1);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
}

template <OutputLevel kLevel>
int Write(lua_State* L) {
  // Read before luaL_tolstring pushes its text, which would land at index 2 when the script gave
  // one argument.
  const std::string_view tag = lua_isnoneornil(L, 2) ? kDefaultTag : CheckText(L, 2);
  luaL_checkany(L, 1);
  luaL_tolstring(L, 1, nullptr);
  WriteOutput(Runtime::Of(L), kLevel, TextAt(L, -1), tag);
  return 0;
}

}  // namespace

void KeepTypeTable(lua_State* L, const void* type) {
  // A finaliser run while the new table was filled may have kept one already; that one replaces
  // the new table on the stack.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, type) != LUA_TNIL) return lua_remove(L, -2);
  lua_pop(L, 1);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, type);
}

void PushScopeMember(lua_State* L, std::string_view scope, std::string_view name) {
  const Meanings meanings(scope, name);
  // A type that is also the prefix of others wins over the scope.
  if (meanings.exact) return PushType(L, *meanings.exact);
  if (meanings.isScope) return PushScope(L, meanings.fullName);
  if (meanings.byShortName.empty()) return lua_pushnil(L);
  if (meanings.byShortName.size() == 1) return PushType(L, meanings.byShortName.front().second);
  std::vector<std::string> names;
  for (const auto& [full_name, type] : meanings.byShortName) names.push_back(full_name);
  throw Error(fmt::format("\"{}\" is ambiguous; write one of: {}.", name, Join(names, ", ")));
}

void PushNativeRoot(lua_State* L) {
  static constexpr luaL_Reg kFunctions[] = {{"LogInfo", Guarded<Write<OutputLevel::Log>>},
                                            {"LogWarning", Guarded<Write<OutputLevel::Warning>>},
                                            {"LogError", Guarded<Write<OutputLevel::Error>>},
                                            {}};
  PushScope(L, "");
  // These are plain entries, found without __index, so they hide types of the same name.
  luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace tarvex::lua
