/*
 * Describes the network code's enums, packets, helpers, components and static functions to a
 * TypeRegistry, giving each the name by which scripts and data know it. RegisterTypes is the way
 * in: it includes the script host's types, runs the Describe functions one after another, and then
 * connects the session's server key to EncryptAES. Where a C++ signature does not suit a script, a
 * lambda adapts it, above all for overloads and absent texts.
 */
#include "network/encrypt_aes.h"
#include "network/heart_beat.h"
#include "network/http_dns.h"
#include "network/lan.h"
#include "network/net_example.h"
#include "network/network_entry.h"
#include "network/protocol/deserialize_diverter.h"
#include "network/protocol/main_channel_helpers.h"
#include "network/protocol/protocal.h"
#include "network/register_types.h"
#include "platform/io/crypto.h"
#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"
#include "script_host/register_types.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::network {
namespace {

// Completes a name, so "Core.NetChannel" becomes "Tarvex.Managers.NetworkV2.Core.NetChannel". The
// strings are independent of the C++ names, so renaming a class does not change them.
std::string InNetwork(const char* name) { return std::string("Tarvex.Managers.NetworkV2.") + name; }
// The same for the helpers of the main channel and the VKServer framing, which have another
// prefix.
std::string InGameHelpers(const char* name) { return std::string("Tarvex.Framework.Network.Helpers.") + name; }

void DescribeEnums(TypeRegistry& types) {
  types.Enum<AddressFamilyType>(
      InNetwork("Core.AddressFamilyType"),
      {{"Unknown", AddressFamilyType::Unknown}, {"IPv4", AddressFamilyType::IPv4}, {"IPv6", AddressFamilyType::IPv6}});
  types.Enum<ClientTypeEnum>(InNetwork("Core.ClientTypeEnum"), {{"TCP", ClientTypeEnum::TCP},
                                                                {"UDP", ClientTypeEnum::UDP},
                                                                {"KCP", ClientTypeEnum::KCP},
                                                                {"WebSocket", ClientTypeEnum::WebSocket}});
  using enum NetworkErrorCode;
  // The pairs are written out by hand, so an enumerator added to NetworkErrorCode does not appear
  // here by itself. The using declaration above lets the enumerators stand unqualified.
  types.Enum<NetworkErrorCode>(InNetwork("Core.NetworkErrorCode"),
                               {{"Unknown", Unknown},
                                {"AddressFamilyError", AddressFamilyError},
                                {"SocketError", SocketError},
                                {"ConnectError", ConnectError},
                                {"SendError", SendError},
                                {"ReceiveError", ReceiveError},
                                {"SerializeError", SerializeError},
                                {"DeserializePacketHeaderError", DeserializePacketHeaderError},
                                {"DeserializePacketError", DeserializePacketError}});
}

// Describes each base before the classes that name it as theirs, as in IPacket before BasicPacket;
// keep that order when adding one.
void DescribePackets(TypeRegistry& types) {
  // Both lengths have a getter and a setter, which are virtual, so one description on the
  // interface serves BasicPacketHeader too.
  types.Class<IPacketHeader>(InNetwork("DataStruct.IPacketHeader"))
      .Property("HeaderByteLength", &IPacketHeader::HeaderByteLength, &IPacketHeader::SetHeaderByteLength)
      .Property("PacketLength", &IPacketHeader::PacketLength, &IPacketHeader::SetPacketLength);
  types.Class<BasicPacketHeader, IPacketHeader>(InNetwork("DataStruct.BasicPacketHeader"));
  // Holds names the function that reports a packet's memory. It counts the capacity of the body
  // rather than its size: a body with room for 1000 bytes adds 1032, with 32 for the block's
  // bookkeeping.
  types.Class<IPacket>(InNetwork("DataStruct.IPacket"))
      .Property("header", &IPacket::header)
      .Property("Id", &IPacket::Id)
      .Property("message", &IPacket::message)
      .Property("rawData", &IPacket::rawData)
      .Holds<&IPacket::HeldBytes>();
  // The main channel's serializer reads customData to decide on encryption: none and false leave
  // the packet plain.
  types.Class<BasicPacket, IPacket>(InNetwork("DataStruct.BasicPacket"))
      .Property("customData", &BasicPacket::customData);

  // The protocol messages lie outside both prefixes, so their names are given in full.
  types.Class<ProtoMessage>("Com.Dunro.Rix.Protocol.ProtoMessage");
  types.Class<PingRequest, ProtoMessage>("Com.Dunro.Rix.Protocol.PingRequest")
      .Property("ClientTimestamp", &PingRequest::clientTimestamp);
  types.Class<PingResponse, ProtoMessage>("Com.Dunro.Rix.Protocol.PingResponse")
      .Property("ClientTimestamp", &PingResponse::clientTimestamp)
      .Property("ServerTimestamp", &PingResponse::serverTimestamp);
}

// The interfaces come first and expose no members, then the default helpers, then the game's own.
// A class with several bases lists them all after itself.
void DescribeHelpers(TypeRegistry& types) {
  types.Class<IPacketHeaderHelper>(InNetwork("Helpers.IPacketHeaderHelper"));
  types.Class<IPacketBodyHelper>(InNetwork("Helpers.IPacketBodyHelper"));
  types.Class<IPacketSerializedHelper>(InNetwork("Helpers.IPacketSerializedHelper"));
  types.Class<IHeartBeatHelper>(InNetwork("Helpers.IHeartBeatHelper"));
  types.Class<IReconnectHelper>(InNetwork("Helpers.IReconnectHelper"));

  types.Class<DefaultPacketHeaderHelper, IPacketHeaderHelper>(InNetwork("Helpers.DefaultPacketHeaderHelper"));
  types.Class<DefaultPacketBodyHelper, IPacketBodyHelper>(InNetwork("Helpers.DefaultPacketBodyHelper"));
  types.Class<DefaultPacketSerializerHelper, IPacketSerializedHelper>(
      InNetwork("Helpers.DefaultPacketSerializerHelper"));
  types.Class<DefaultChannelHeartBeatHelper, IHeartBeatHelper>(InNetwork("Helpers.DefaultChannelHeartBeatHelper"));

  // Header and body helper in one class, because the two steps share a convention:
  // DeserializeHeader adds the 8 bytes of the inner head to the packet length, and
  // DeserializePacketCore takes them off again.
  types.Class<XPacketDeserializerHelper, IPacketHeaderHelper, IPacketBodyHelper>(
      InGameHelpers("XPacketDeserializerHelper"));
  types.Class<XPacketSerializerHelper, IPacketSerializedHelper>(InGameHelpers("XPacketSerializerHelper"));
  // Gets IHeartBeatHelper through its base, so the interface is not listed again.
  types.Class<XMainChannelHeartBeatHelper, DefaultChannelHeartBeatHelper>(InGameHelpers("XMainChannelHeartBeatHelper"));
  // Here too the steps belong together: the packet length that the header step gives includes the
  // 4 bytes of the id, which the body step reads first.
  types.Class<VKServerPackDeserializerHelper, IPacketHeaderHelper, IPacketBodyHelper>(
      InGameHelpers("VKServerPackDeserializerHelper"));
  types.Class<VKServerSerializerHelper, IPacketSerializedHelper>(InGameHelpers("VKServerSerializerHelper"));

  using ById = DeserializeDiverterMessageId;
  // This call builds a new filter each time and so follows the present ranges, while a running
  // channel keeps the filter that it took at set-up.
  types.Class<DeserializeDiverterBase, Component>(InNetwork("Helpers.DeserializeDiverterBase"))
      .Method("IsDeserializeContentByHelper", &DeserializeDiverterBase::IsDeserializeContentByHelper);
  // The bounds are floats and the id is converted to float for the comparison. That is exact up to
  // 16777216, far above the main channel's 16-bit ids.
  types.Class<ById::Range>("Packages.network.Runtime.V2.Runtime.Helpers.Range")
      .Field("min", &ById::Range::min)
      .Field("max", &ById::Range::max);
  // With no ranges, no id matches, and no packet has its content decoded natively.
  types.Class<ById, DeserializeDiverterBase>("Packages.network.Runtime.V2.Runtime.Helpers.DeserializeDiverterMessageId")
      .Field("deserializeMsgIds", &ById::deserializeMsgIds);
}

void DescribeRegistry(TypeRegistry& types) {
  types.Class<NetworkEntry>(InNetwork("NetworkEntry"))
      .StaticMethod("RegisterChannel", &NetworkEntry::RegisterChannel)
      .StaticMethod("GetChannel", &NetworkEntry::GetChannel)
      .StaticMethod("HasNetworkChannel", &NetworkEntry::HasNetworkChannel);
  // A pointer to a function carries no default arguments, so those in the header must be repeated
  // here and kept equal to them.
  types.Class<OstNetwork, NetworkEntry>(InNetwork("OstNetwork"))
      .StaticMethod("SendBytes", &OstNetwork::SendBytes, Default(""))
      .StaticMethod("Send", &OstNetwork::Send)
      .StaticMethod("StartUp", &OstNetwork::StartUp, Default(Any{}))
      .StaticMethod("ShutDown", &OstNetwork::ShutDown);
}

// Scripts have one type for bytes and texts, so the data itself must say which form of AESDecrypt is meant.
std::optional<Bytes> DecryptForScript(std::string_view data, std::string_view key) {
  // Decoded only to find out which form the data has. AES works in blocks of 16 bytes, so
  // encrypted text is Base64 of a multiple of 16: 24 characters ending in "==" hold 16 bytes and
  // count as text, while 20 characters hold at most 15 and are taken as raw bytes.
  const std::optional<Bytes> decoded = FromBase64(data);
  if (!decoded || decoded->size() % 16 != 0) return EncryptAES::AESDecrypt(AsBytes(data), key);
  // This form gets the data still in Base64, not the decoded bytes from above.
  const std::optional<std::string> text = EncryptAES::AESDecrypt(data, key);
  // Turned into bytes so that both forms return the same type; a failed decryption stays nullopt.
  return text ? std::optional(ToBytes(*text)) : std::nullopt;
}

// The lambdas choose between overloads, which a bare function pointer could not do, and turn an
// absent text into an empty one. AESEncrypt is described twice: bytes alone, or a text with its
// own key.
void DescribeCipher(TypeRegistry& types) {
  using Text = std::optional<std::string_view>;
  types.Class<EncryptAES>("Tarvex.Client.Security.EncryptAES")
      .StaticMethod("GetDiffieHellmanKey", &EncryptAES::GetDiffieHellmanKey)
      .StaticMethod("SetKey", [](Text key) { EncryptAES::SetKey(key.value_or("")); })
      .StaticMethod("AESEncrypt", [](ByteView data) { return EncryptAES::AESEncrypt(data); })
      .StaticMethod("AESEncrypt",
                    [](Text data, Text key) { return EncryptAES::AESEncrypt(data.value_or(""), key.value_or("")); })
      .StaticMethod("AESDecrypt",
                    [](Text data, Text key) { return DecryptForScript(data.value_or(""), key.value_or("")); });
}

// Fields and events keep the spelling of their members here, even an odd one such as
// onReceiveBoardCastMessage.
void DescribeComponents(TypeRegistry& types) {
  types.Class<NetExample, Component>(InNetwork("Examples.NetExample"))
      .Field("testChannel", &NetExample::testChannel)
      .Property("mainChannel", &NetExample::mainChannel);
  // The lambda takes the bytes by value and moves them on, so BroadCast can have them without a
  // second copy.
  types.Class<LANBroadcaster, Component>(InNetwork("Core.LANBroadcaster"))
      .Field("port", &LANBroadcaster::port)
      .Method("BroadCast", [](LANBroadcaster& self, Bytes data) { self.BroadCast(std::move(data)); })
      .Event("onReceiveBoardCastMessage", &LANBroadcaster::onReceiveBoardCastMessage);
  // NotScriptable qualifies the field just before it in the chain, here dnsKey, so it must stay
  // directly behind that field.
  types.Class<HttpDnsResolver, Component>("HttpDnsResolver")
      .Field("dnsId", &HttpDnsResolver::dnsId)
      .Field("dnsKey", &HttpDnsResolver::dnsKey)
      .NotScriptable()
      .Field("domain", &HttpDnsResolver::domain)
      .Method("GetDomainIP", &HttpDnsResolver::GetDomainIP)
      .Method("ResolveUrlDns", &HttpDnsResolver::ResolveUrlDns)
      .Method("GetUrlDomainIP", &HttpDnsResolver::GetUrlDomainIP)
      .Method("DomainResolveWithCallBack", &HttpDnsResolver::DomainResolveWithCallBack)
      .Method("onDnsNotify", &HttpDnsResolver::onDnsNotify);
}

}  // namespace

// A member of NetChannel, so it can name the class's fields whatever their access. The local
// `type` collects fields, properties, methods and events in turn.
void NetChannel::Describe(TypeRegistry& types) {
  auto type = types.Class<NetChannel, Component>(InNetwork("Core.NetChannel"));
  // Scripts go through IP and Port, which refuse while the channel is started.
  type.Field("m_IPAddress", &NetChannel::m_IPAddress).NotScriptable();
  type.Field("m_Port", &NetChannel::m_Port).NotScriptable();
  // Several outward names differ from the member: clientTypeEnum stands for m_ClientType and
  // maxFrameLength for m_MaxFrameLength. Only the string matters to users of the description.
  type.Field("m_addressFamily", &NetChannel::m_addressFamily)
      .Field("clientTypeEnum", &NetChannel::m_ClientType)
      .Field("autoSetup", &NetChannel::m_AutoSetup)
      .Field("autoResendFailedPacket", &NetChannel::m_AutoResendFailedPacket)
      .Field("maxFrameLength", &NetChannel::m_MaxFrameLength)
      .Field("maxExpandedLength", &NetChannel::m_MaxExpandedLength)
      .Field("m_PacketHeaderHelperTypeKey", &NetChannel::m_PacketHeaderHelperTypeKey)
      .Field("m_PacketBodyHelperTypeKey", &NetChannel::m_PacketBodyHelperTypeKey)
      .Field("m_PacketSerializerHelperTypeKey", &NetChannel::m_PacketSerializerHelperTypeKey)
      .Field("m_HeartBeatHelperTypeKey", &NetChannel::m_HeartBeatHelperTypeKey)
      .Field("m_ReconnectHelperTypeKey", &NetChannel::m_ReconnectHelperTypeKey);
  // Only IP and Port come with a setter; the others pass a getter alone.
  type.Property("Name", &NetChannel::Name)
      .Property("IP", &NetChannel::IP, &NetChannel::SetIP)
      .Property("Port", &NetChannel::Port, &NetChannel::SetPort)
      .Property("Target", &NetChannel::Target)
      .Property("IsStartUp", &NetChannel::IsStartUp)
      .Property("IsConnected", &NetChannel::IsConnected)
      .Property("IsKick", &NetChannel::IsKick)
      .Property("CurNetReachable", &NetChannel::CurNetReachable)
      .Property("isAppPause", &NetChannel::isAppPause)
      .Property("isAppOnFocus", &NetChannel::isAppOnFocus);
  // The two forms of ShutDown differ in their number of arguments. A single argument means
  // destroy_self, not by_user, so ShutDown(true) destroys the channel, and ShutDown() is
  // ShutDown(false). OnNetClientReconnectStateChange ignores what a script passes first and hands
  // on null.
  type.Method("Setup", &NetChannel::Setup)
      .Method("StartUp", &NetChannel::StartUp, Default(Any{}))
      .Method("ConnectServer", &NetChannel::ConnectServer, Default(Any{}))
      .Method("ShutDown",
              [](NetChannel& self, bool by_user, bool destroy_self) { self.ShutDown(by_user, destroy_self); })
      .Method(
          "ShutDown", [](NetChannel& self, bool destroy_self) { self.ShutDown(destroy_self); }, Default(false))
      .Method("ShutDownInternal", &NetChannel::ShutDownInternal, Default(false))
      .Method("TestCloseSocket", &NetChannel::TestCloseSocket)
      .Method("CloseSocket", &NetChannel::CloseSocket)
      .Method("SendBytes", &NetChannel::SendBytes, Default(Any{}), Default(""))
      .Method("Send", &NetChannel::Send, Default(Any{}))
      .Method("SetHeartBeatArgs", &NetChannel::SetHeartBeatArgs)
      .Method("GetSocketStatue", &NetChannel::GetSocketStatue)
      .Method("ResetClientConnectState", &NetChannel::ResetClientConnectState)
      .Method("DelayAndDo", &NetChannel::DelayAndDo)
      .Method("OnNetClientReconnectStateChange",
              [](NetChannel& self, const Any&, bool state) { self.OnNetClientReconnectStateChange(nullptr, state); })
      .Method("OnSuccessCallBack", &NetChannel::OnSuccessCallBack);
  // Handlers are added to these events from outside, as NetExample::Watch does for four of them.
  type.Event("OnNetworkChannelConnected", &NetChannel::OnNetworkChannelConnected)
      .Event("OnNetworkChannelReconnected", &NetChannel::OnNetworkChannelReconnected)
      .Event("OnNetworkChannelClosed", &NetChannel::OnNetworkChannelClosed)
      .Event("OnNetworkChannelError", &NetChannel::OnNetworkChannelError)
      .Event("OnNetworkChannelReceivePacket", &NetChannel::OnNetworkChannelReceivePacket)
      .Event("OnNetReachableStateChanged", &NetChannel::OnNetReachableStateChanged)
      .Event("OnNetworkChannelReconnectStateChanged", &NetChannel::OnNetworkChannelReconnectStateChanged)
      .Event("OnApplicationBack2FrontChanged", &NetChannel::OnApplicationBack2FrontChanged)
      .Event("OnNetworkChannelStartUp", &NetChannel::OnNetworkChannelStartUp)
      .Event("OnNetworkChannelShutDown", &NetChannel::OnNetworkChannelShutDown);
}

void RegisterTypes(TypeRegistry& types) {
  // First, because the types described below build on types from outside this namespace, such as
  // Component.
  types.Include(&host::RegisterTypes);
  DescribeEnums(types);
  DescribePackets(types);
  DescribeHelpers(types);
  NetChannel::Describe(types);
  DescribeRegistry(types);
  DescribeCipher(types);
  DescribeComponents(types);
  // The session code delivers the server's key through this receiver. Until EncryptAES has a key,
  // the main channel's serializer refuses packets that ask for encryption.
  host::GlobalDataMgr::ServerKeyReceiver() = &EncryptAES::SetKey;
}

}  // namespace tarvex::network
