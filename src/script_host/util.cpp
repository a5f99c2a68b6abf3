#include "script_host/util.h"

#include <fmt/core.h>

#include <cmath>
#include <ctime>

#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "platform/scene/scene_object.h"
#include "script_host/lua/lua_manager.h"

namespace tarvex::host {
namespace {

template <class Work>
std::string NamingFailures(std::string_view function, Work work) {
  try {
    return work();
  } catch (const std::exception& error) {
    throw Error(fmt::format("{}() fail, error:{}", function, error.what()));
  }
}

// With the zone's offset as it is on that date.
std::int64_t LocalToUnixSeconds(std::time_t local) {
  std::tm fields{};
  gmtime_r(&local, &fields);
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

std::string SignatureSource(const Util::Parameters& parameters) {
  std::vector<std::pair<std::string, std::string>> entries(parameters.begin(), parameters.end());
  // Between keys of the same letters the lower-case one comes first, which is the one with the greater bytes.
  std::ranges::sort(entries, [](const auto& a, const auto& b) {
    const auto order = ToLower(a.first) <=> ToLower(b.first);
    return order != 0 ? order < 0 : a.first > b.first;
  });
  std::vector<std::string> pairs;
  for (const auto& [key, value] : entries) pairs.push_back(key + "=" + value);
  return Join(pairs, "&");
}

}  // namespace

void Util::CallMethod(const std::string& table_name, const std::string& method_name, const LuaArgument& arg1,
                      const LuaArgument& arg2, const LuaArgument& arg3, const LuaArgument& arg4,
                      const LuaArgument& arg5) {
  if (const auto& state = LuaManager::mainState()) {
    state->CallTableFunction(table_name.c_str(), method_name.c_str(), {&arg1, &arg2, &arg3, &arg4, &arg5});
  }
}

int Util::Random(int min, int max) { return tarvex::Random::Range(min, max); }

float Util::Random(float min, float max) { return tarvex::Random::Range(min, max); }

std::int64_t Util::GetTime() { return Clock::UtcNow().UnixMilliseconds(); }

std::string Util::GetTimestamp(DateTime date) {
  constexpr std::int64_t kSecond = DateTime::kTicksPerSecond;
  const std::int64_t seconds = LocalToUnixSeconds(date.ticks / kSecond - DateTime::kUnixEpochTicks / kSecond);
  const std::int64_t rest = date.ticks % kSecond;
  return std::to_string(seconds + (2 * rest > kSecond || (2 * rest == kSecond && seconds % 2 != 0)));
}

std::optional<std::vector<std::string>> Util::GetSplitArray(std::string_view text, char split) {
  if (text.empty()) return std::nullopt;
  return Split(text, split);
}

std::string Util::md5String(std::string_view source) {
  return NamingFailures("md5String", [&] { return Md5Hex(AsBytes(source)); });
}

std::string Util::md5Byte(ByteView data) {
  return NamingFailures("md5Byte", [&] { return Md5Hex(data); });
}

std::string Util::md5File(const std::string& file) {
  return NamingFailures("md5File", [&] { return Md5HexOfFile(file); });
}

std::string Util::fileSize(const std::string& file) {
  return NamingFailures("sizefile", [&] { return std::to_string(File(file, FileMode::Read).Length()); });
}

std::string Util::byteToMB(double bytes) { return Format("{0:0.00}MB", bytes / 1024 / 1024); }

std::string Util::FormatBytes(double bytes) {
  return bytes / 1024 > 1024 ? byteToMB(bytes) : Format("{0:0.00}KB", bytes / 1024);
}

std::optional<std::string> Util::UrlSignature(std::string_view url, const Parameters& parameters) {
  if (parameters.empty()) return std::nullopt;
  const std::string source = SignatureSource(parameters);
  return Format("{0}?{1}&sign={2}", url, source, md5String(source));
}

std::optional<Util::Parameters> Util::PostBodySignature(Parameters parameters) {
  if (parameters.empty()) return std::nullopt;
  parameters.insert_or_assign("sign", md5String(SignatureSource(parameters)));
  return parameters;
}

Ref<Transform> Util::FindNameRecursively(const Ref<Transform>& transform, std::string_view name, int depth) {
  if (!transform) return {};
  if (transform->Name() == name) return transform;
  for (const Ref<Transform>& child : transform->Children()) {
    if (child->Name() == name) return child;
  }
  if (depth <= 0) return {};
  for (const Ref<Transform>& child : transform->Children()) {
    if (Ref<Transform> found = FindNameRecursively(child, name, depth - 1)) return found;
  }
  return {};
}

void Util::SetLayerRecursively(SceneObject& object, int layer) {
  if (layer < 0 || layer > 31) return;
  object.SetLayer(layer);
  for (const Ref<Transform>& child : object.GetTransform().Children()) {
    SetLayerRecursively(child->GetSceneObject(), layer);
  }
}

void Util::SetHideFlagsRecursively(Object& object, int flags) {
  auto* scene_object = dynamic_cast<SceneObject*>(&object);
  if (!scene_object) return;
  scene_object->SetHideFlags(flags);
  for (const Ref<Transform>& child : scene_object->GetTransform().Children()) {
    SetHideFlagsRecursively(child->GetSceneObject(), flags);
  }
}

}  // namespace tarvex::host
