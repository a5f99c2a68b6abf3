/*
 * Writes and reads versioned data by looking up a callback under a one-byte version. Writing puts
 * the version first and then hands the stream to the callback of that version; reading takes the
 * byte back and leaves the stream just behind it for the callback. Registration fills three
 * independent maps, so a version may be readable without being writable. The maps have no lock,
 * which is why registration must be over before threads share the object.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "framework/core/framework_exception.h"
#include "platform/core/callback.h"
#include "platform/core/format.h"
#include "platform/io/stream.h"

namespace tarvex::framework {

// Files that begin with a version byte, which picks the callback for the rest. Once the callbacks are registered, any
// number of threads may read and write, each with its own stream.
template <class T>
class FrameworkSerializer {
 public:
  using SerializeCallback = Callback<bool(Stream&, const T&)>;
  using DeserializeCallback = Callback<std::shared_ptr<T>(Stream&)>;
  using TryGetHeaderCallback = Callback<bool(Stream&, std::shared_ptr<T>& headers)>;

  void RegisterSerializeCallback(std::uint8_t version, SerializeCallback callback) {
    // An empty callback is refused here, so whatever a lookup finds later can be called without
    // another test.
    Ensure(static_cast<bool>(callback), "Serialize callback is invalid.");
    m_SerializeCallbacks[version] = std::move(callback);
    // The order of registration does not matter: version 2 followed by version 1 leaves 2 as the
    // latest.
    m_LatestSerializeCallbackVersion = std::max(m_LatestSerializeCallbackVersion, version);
  }
  void RegisterDeserializeCallback(std::uint8_t version, DeserializeCallback callback) {
    Ensure(static_cast<bool>(callback), "Deserialize callback is invalid.");
    m_DeserializeCallbacks[version] = std::move(callback);
  }
  void RegisterTryGetHeaderCallback(std::uint8_t version, TryGetHeaderCallback callback) {
    Ensure(static_cast<bool>(callback), "Try get header callback is invalid.");
    m_TryGetHeaderCallbacks[version] = std::move(callback);
  }

  // Writes the highest version that has a callback.
  bool Serialize(Stream& stream, const T& data) const {
    // The latest version starts at 0, which is also a valid version, so only the map can tell that
    // nothing is registered.
    Ensure(!m_SerializeCallbacks.empty(), "No serialize callback registered.");
    return Serialize(stream, data, m_LatestSerializeCallbackVersion);
  }
  bool Serialize(Stream& stream, const T& data, std::uint8_t version) const {
    // The byte goes out before the lookup, so an unregistered version throws with that byte
    // already in the stream.
    stream.WriteValue(version);
    return CallbackOf(m_SerializeCallbacks, version, "Serialize callback '{0}' is not exist.")(stream, data);
  }
  std::shared_ptr<T> Deserialize(Stream& stream) const {
    return CallbackOf(m_DeserializeCallbacks, ReadVersion(stream), "Deserialize callback '{0}' is not exist.")(stream);
  }
  // False for an unknown version.
  bool TryGetHeader(Stream& stream, std::shared_ptr<T>& headers) const {
    // Cleared first, so the caller holds no stale header when the version is unknown.
    headers = nullptr;
    const auto found = m_TryGetHeaderCallbacks.find(ReadVersion(stream));
    return found != m_TryGetHeaderCallbacks.end() && found->second(stream, headers);
  }

 protected:
  FrameworkSerializer() = default;

 private:
  // A stream at its end reads as 255.
  static std::uint8_t ReadVersion(Stream& stream) {
    std::uint8_t version = 0;
    // 255 is also an ordinary key: a callback registered under it would receive streams that have
    // already ended.
    return stream.Read({&version, 1}) == 1 ? version : 255;
  }
  static const auto& CallbackOf(const auto& callbacks, std::uint8_t version, std::string_view missing) {
    const auto found = callbacks.find(version);
    if (found == callbacks.end()) throw FrameworkException(Format(missing, int{version}));
    return found->second;
  }

  std::map<std::uint8_t, SerializeCallback> m_SerializeCallbacks;
  std::map<std::uint8_t, DeserializeCallback> m_DeserializeCallbacks;
  std::map<std::uint8_t, TryGetHeaderCallback> m_TryGetHeaderCallbacks;
  std::uint8_t m_LatestSerializeCallbackVersion = 0;
};

}  // namespace tarvex::framework
