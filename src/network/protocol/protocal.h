#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/core/bytes.h"

namespace google::protobuf {
class FileDescriptor;
}

// The messages of protocal.proto, without the generated header's weight.
namespace tarvex::network {

struct ProtoMessage {
  virtual ~ProtoMessage() = default;

  virtual Bytes Encode() const = 0;
  // Throws FormatError.
  virtual void Decode(ByteView bytes) = 0;
};

struct PingRequest final : ProtoMessage {
  static constexpr std::string_view kFullName = "com.dunro.rix.protocol.PingRequest";
  static constexpr int ClientTimestampFieldNumber = 1;

  Bytes Encode() const override;
  void Decode(ByteView bytes) override;

  std::int64_t clientTimestamp = 0;
};

struct PingResponse final : ProtoMessage {
  static constexpr int ClientTimestampFieldNumber = 1;
  static constexpr int ServerTimestampFieldNumber = 2;

  Bytes Encode() const override;
  void Decode(ByteView bytes) override;

  std::int64_t clientTimestamp = 0;
  std::int64_t serverTimestamp = 0;
};

struct ProtocalReflection {
  static const google::protobuf::FileDescriptor& Descriptor();
};

// The ids of the messages that are encoded and decoded natively. Any thread may ask.
class Protocal {
 public:
  using MessageFactory = std::shared_ptr<ProtoMessage> (*)();

  // Server to client; null for an unknown id.
  static MessageFactory GetSCMap(int id);
  // Client to server; -1 for an unknown type.
  static int GetCSMap(const std::type_info& type);
};

}  // namespace tarvex::network
