/*
 * Converts the plain message structs to and from protobuf bytes through the generated classes, and
 * maps ids to factories and types to ids. GetSCMap's factory makes a message with zeroed fields,
 * which Decode then fills; GetCSMap gives the id that goes with the bytes from Encode.
 */
#include "network/protocol/protocal.h"

#include <map>
#include <typeindex>

#include "platform/core/error.h"
#include "protocal.pb.h"

namespace tarvex::network {
namespace {

namespace wire = com::dunro::rix::protocol;

// Shared by the request and its response, which cannot clash because each direction has its own
// map.
constexpr int kPingId = 9999;

// Throws before Decode assigns anything, so a failed parse leaves the struct's fields as they
// were.
template <class Wire>
Wire Parse(ByteView bytes) {
  Wire message;
  if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    throw FormatError("The bytes are not a valid " + message.GetTypeName() + ".");
  }
  return message;
}

template <class Message>
std::shared_ptr<ProtoMessage> Create() {
  return std::make_shared<Message>();
}

}  // namespace

Bytes PingRequest::Encode() const {
  wire::PingRequest message;
  message.set_clienttimestamp(clientTimestamp);
  return ToBytes(message.SerializeAsString());
}

void PingRequest::Decode(ByteView bytes) { clientTimestamp = Parse<wire::PingRequest>(bytes).clienttimestamp(); }

Bytes PingResponse::Encode() const {
  wire::PingResponse message;
  message.set_clienttimestamp(clientTimestamp);
  message.set_servertimestamp(serverTimestamp);
  return ToBytes(message.SerializeAsString());
}

void PingResponse::Decode(ByteView bytes) {
  const auto message = Parse<wire::PingResponse>(bytes);
  clientTimestamp = message.clienttimestamp();
  serverTimestamp = message.servertimestamp();
}

const google::protobuf::FileDescriptor& ProtocalReflection::Descriptor() {
  return *wire::PingRequest::descriptor()->file();
}

Protocal::MessageFactory Protocal::GetSCMap(int id) {
  // Built once, on the first call, under the language's own guard, and only read afterwards, so
  // lookups take no lock.
  static const std::map<int, MessageFactory> SCProtocalMap{{kPingId, &Create<PingResponse>}};
  const auto found = SCProtocalMap.find(id);
  return found == SCProtocalMap.end() ? nullptr : found->second;
}

// Matches the exact type: PingRequest gives 9999, but PingResponse or the base ProtoMessage gives
// -1.
int Protocal::GetCSMap(const std::type_info& type) {
  static const std::map<std::type_index, int> CSProtocalMap{{typeid(PingRequest), kPingId}};
  const auto found = CSProtocalMap.find(type);
  return found == CSProtocalMap.end() ? -1 : found->second;
}

}  // namespace tarvex::network
