#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/lua/lua_state.h"
#include "script_host/lua/lua_manager.h"
#include "script_host/lua/lua_notification.h"

namespace tarvex {
class SceneObject;
class Transform;
}  // namespace tarvex

namespace tarvex::host {

// "Tarvex.Client.Tool.Util": the script event call and small helpers of the script side.
class Util {
 public:
  using Parameters = std::map<std::string, std::string>;

  // Calls GameEvent.OnEvent with the name and exactly four more arguments. Both do nothing while the Lua state, the
  // table or the function is missing; an error of the script reaches the caller as ScriptError. Main thread only.
  // Inline, so that the caller hands its arguments straight to the state.
  static void CallLuaEvent(const LuaArgument& event_name, const LuaArgument& arg1 = {}, const LuaArgument& arg2 = {},
                           const LuaArgument& arg3 = {}, const LuaArgument& arg4 = {}) {
    if (const auto& state = LuaManager::mainState()) {
      state->CallTableFunction(kDispatcher, {&event_name, &arg1, &arg2, &arg3, &arg4});
    }
  }
  static void CallMethod(const std::string& table_name, const std::string& method_name, const LuaArgument& arg1 = {},
                         const LuaArgument& arg2 = {}, const LuaArgument& arg3 = {}, const LuaArgument& arg4 = {},
                         const LuaArgument& arg5 = {});

  // The integer form excludes `max`; the real form includes it.
  static int Random(int min, int max);
  static float Random(float min, float max);

  // Milliseconds since 1970.
  static std::int64_t GetTime();
  // Seconds since 1970 of a local time; halves go to the even neighbour.
  static std::string GetTimestamp(DateTime date);

  // None for an empty text. Empty pieces are kept.
  static std::optional<std::vector<std::string>> GetSplitArray(std::string_view text, char split);

  // 32 lower-case hexadecimal digits. A failure is thrown with the function's name in front.
  static std::string md5String(std::string_view source);
  static std::string md5Byte(ByteView data);
  static std::string md5File(const std::string& file);
  static std::string fileSize(const std::string& file);

  static std::string byteToMB(double bytes);
  static std::string FormatBytes(double bytes);

  // The signature is the plain MD5 of "key=value&...", ordered by letter first and by case second. Nothing is escaped.
  // Both answer none for an empty map.
  static std::optional<std::string> UrlSignature(std::string_view url, const Parameters& parameters);
  // The parameters with the entry "sign" set.
  static std::optional<Parameters> PostBodySignature(Parameters parameters);

  // `depth` limits the search below the direct children.
  static Ref<Transform> FindNameRecursively(const Ref<Transform>& transform, std::string_view name, int depth);
  // Does nothing for a layer outside 0..31.
  static void SetLayerRecursively(SceneObject& object, int layer);
  static void SetHideFlagsRecursively(Object& object, int flags);

  template <class T>
  static void ArrayFill(std::span<T> destination, const T& value) {
    Fill<T>(destination, {&value, 1});
  }
  // Repeats `value` over the destination. Does nothing when `value` is empty or the longer one.
  template <class T>
  static void Fill(std::span<T> destination, std::span<const T> value) {
    if (value.empty() || value.size() > destination.size()) return;
    std::ranges::copy(value, destination.begin());
    for (std::size_t filled = value.size(); filled < destination.size(); filled *= 2) {
      std::copy_n(destination.begin(), std::min(filled, destination.size() - filled), destination.begin() + filled);
    }
  }

 private:
  static inline const LuaFunctionName kDispatcher{LuaNotification::luaEventTable, LuaNotification::luaEventDispatcher};
};

// Ordinal comparisons of texts.
struct StringEx {
  static bool CustomEquals(std::string_view a, std::string_view b) { return a == b; }
  static bool CustomEndsWith(std::string_view a, std::string_view b) { return a.ends_with(b); }
  static bool CustomStartsWith(std::string_view a, std::string_view b) { return a.starts_with(b); }
};

}  // namespace tarvex::host
