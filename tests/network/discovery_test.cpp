/*
 * Checks LAN broadcasting, the search for addresses and free ports, and host look-up over HTTP
 * DNS, using loopback sockets and settings written into the package. Broadcasts are queued and
 * leave while frames run, so the LAN test steps the main loop and gathers what its callback
 * receives. The DNS tests go through one shared helper: a test with its own service installs it
 * first, and adding an HttpDnsResolver then opens it. Before that a look-up throws; afterwards a
 * host without an address gives an empty string or an unchanged URL.
 */
#include <chrono>
#include <functional>

#include "network/http_dns.h"
#include "network/lan.h"
#include "network/register_types.h"
#include "platform/core/application.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using namespace network;
using ::testing::Contains;
using ::testing::ElementsAre;

// Two loopback addresses stand for two networks, so each message is received twice whatever
// interfaces the machine has.
class LoopbackBroadcaster : public LANBroadcaster {
  std::vector<std::string> LocalAddresses() const override { return {"127.0.0.1", "127.0.1.1"}; }
};

TEST(Lan, BroadcastsToEveryNetworkOnceIn200Milliseconds) {
  const auto broadcaster = SceneObject::Create("LAN")->AddComponent<LoopbackBroadcaster>();
  // The temporary socket gets a port that the system picks and closes at the end of this
  // statement, so the broadcaster can bind that number in a later frame.
  broadcaster->port = UdpSocket(0).Port();
  std::vector<std::string> messages;
  broadcaster->onReceiveBoardCastMessage.Add([&](const std::string& ip, int, const std::string& message) {
    EXPECT_TRUE(MainThread::IsCurrent());
    EXPECT_THAT(ip, ::testing::StartsWith("127."));
    messages.push_back(message);
  });
  // The last message is not valid UTF-8 and has to arrive as the replacement character U+FFFD.
  for (const char* message : {"一", "two", "\xff"}) broadcaster->BroadCast(message);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return messages.size() == 6; }));
  // Three messages 200 ms apart leave at about 0, 200 and 400 ms. Each goes to both addresses
  // before the next one leaves, hence six receipts in pairs.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_THAT(messages, ElementsAre("一", "一", "two", "two", "\uFFFD", "\uFFFD"));

  const LogCapture log;
  // The first broadcaster still holds the port, so this one cannot bind it, which is logged once
  // and does not break the frame loop.
  SceneObject::Create("Rival")->AddComponent<LoopbackBroadcaster>()->port = broadcaster->port;
  StepFrames();
  EXPECT_EQ(log.Count("Could not bind UDP port"), 1);
}

TEST(Lan, ListsAddressesAndSkipsPortsInUse) {
  EXPECT_THAT(LANUtility::GetIP(AddressFamilyType::IPv4).value(), Contains("127.0.0.1"));
  EXPECT_THAT(LANUtility::GetIP(AddressFamilyType::Unknown).value(), ElementsAre());

  // Both sockets stay open until the test ends, so a search that starts at their ports has to go
  // past them.
  const TcpListener tcp({*IpAddress::Parse("127.0.0.1"), 0}, 1, [](std::unique_ptr<TcpSocket>) {});
  const UdpSocket udp(0);
  EXPECT_GT(LANUtility::FindNextAvailableTCPPort(tcp.Port()), tcp.Port());
  EXPECT_GT(LANUtility::FindNextAvailableUDPPort(udp.Port()), udp.Port());
  // Ports end at 65535, so a search from 65536 has no candidate left.
  EXPECT_THAT([] { LANUtility::FindNextAvailableUDPPort(65536); },
              ::testing::ThrowsMessage<Error>("Not able to find a free UDP port."));
}

class HttpDns : public ::testing::Test {
 protected:
  struct Service : IHttpDnsService {
    void Init(const std::string& id, const std::string& key) override { account = id + ":" + key; }
    std::optional<std::string> GetAddrByName(const std::string& domain) override {
      asked.push_back(domain);
      return answer;
    }
    std::string account;
    std::optional<std::string> answer;
    std::vector<std::string> asked;
  };

  // Settings and service must be in place before a test adds a resolver, which uses both. The JSON
  // number 7 reaches Init as text.
  HttpDns() {
    TypeRegistry::Instance().Include(&RegisterTypes);
    WriteTestFile(Application::Settings().packagePath / "Resources/httpDns.json", R"({"dnsId": 7, "dnsKey": "hush"})");
    helper.InstallService(service);
  }

  std::shared_ptr<Service> service = std::make_shared<Service>();
  HttpDnsHelper& helper = HttpDnsHelper::GetInstance();
  LogCapture log;
};

TEST_F(HttpDns, ReplacesOnlyTheHostAndOnlyWithAnIpv4Address) {
  service->answer = "1.2.3.4;0";
  // Before the resolver has opened the service, a look-up is an error to its caller, not a host without an address.
  EXPECT_EQ(helper.GetIpByDomain(""), "");
  for (const auto& look_up : std::vector<std::function<void()>>{[&] { helper.GetIpByDomain("a.io"); },
                                                                [&] { helper.GetIpByDomainUrl("http://a.io/"); },
                                                                [&] { helper.ResolveUrlDns("http://a.io/"); }}) {
    EXPECT_THAT(look_up, ::testing::ThrowsMessage<Error>(::testing::HasSubstr("cannot look up 'a.io'")));
  }
  EXPECT_THAT(service->asked, ElementsAre());
  SceneObject::Create("DNS")->AddComponent<HttpDnsResolver>();
  EXPECT_EQ(service->account, "7:hush");
  EXPECT_EQ(log.Count("hush"), 0);

  // Only the host after the scheme changes; the same name in the path and the query stays.
  EXPECT_EQ(helper.ResolveUrlDns("https://a.io/a.io?back=a.io"), "https://1.2.3.4/a.io?back=a.io");
  EXPECT_EQ(helper.GetIpByDomainUrl("http://a.io/"), "1.2.3.4");
  EXPECT_EQ(helper.ResolveUrlDns("https://a.io"), "https://a.io");
  // The host is replaced only for two parts with an IPv4 address first. These have no address,
  // only IPv6, three parts, one part, and no answer.
  for (const auto& answer : std::vector<std::optional<std::string>>{"0;0", "0;::1", "1.2.3.4;0;0", "1.2.3.4", {}}) {
    service->answer = answer;
    EXPECT_EQ(helper.ResolveUrlDns("http://a.io/"), "http://a.io/");
  }
}

TEST_F(HttpDns, ANotificationCallsBackAndAnEmptyOneAsksAgain) {
  const auto object = SceneObject::Create("DNS");
  const auto resolver = object->AddComponent<HttpDnsResolver>();
  EXPECT_TRUE(object->SendMessage("onDnsNotify", "1.2.3.4;0"));

  std::vector<std::string> addresses;
  // The text without a separator does not overwrite the parts that "0;0" delivered, and the two
  // notifications together cause one more look-up of the same host.
  resolver->DomainResolveWithCallBack("a.io", [&](const std::vector<std::string>& parts) { addresses = parts; });
  resolver->onDnsNotify("0;0");
  resolver->onDnsNotify("incomplete");
  EXPECT_THAT(addresses, ElementsAre("0", "0"));
  EXPECT_THAT(service->asked, ElementsAre("a.io", "a.io"));
  EXPECT_THAT(log.Errors(), ElementsAre());
}

// Without a service of a port's own, the stand-in answers what the package's settings list, and is read at each start.
TEST(HttpDnsStandIn, AnswersTheHostsThatThePackageListsAndRefusesAMalformedList) {
  TypeRegistry::Instance().Include(&RegisterTypes);
  const LogCapture log;
  const std::filesystem::path settings = Application::Settings().packagePath / "Resources/SDK/HttpDns.json";
  HttpDnsHelper& helper = HttpDnsHelper::GetInstance();
  WriteTestFile(settings, R"({"answers": {"game.example": "127.0.0.2"}})");
  EXPECT_THROW(helper.GetIpByDomain("game.example"), Error);
  SceneObject::Create("DNS")->AddComponent<HttpDnsResolver>();
  EXPECT_EQ(helper.GetIpByDomain("game.example"), "127.0.0.2");
  EXPECT_EQ(helper.ResolveUrlDns("http://game.example/list"), "http://127.0.0.2/list");
  EXPECT_EQ(helper.GetIpByDomain("other.example"), "");

  // An IPv6 address, an array in place of an object, and cut-off JSON. Each new resolver reads the
  // file again, and a bad list also removes the address that the earlier good one gave.
  for (const char* malformed : {R"({"answers": {"game.example": "::1"}})", R"({"answers": ["game.example"]})", "{"}) {
    WriteTestFile(settings, malformed);
    SceneObject::Create("DNS")->AddComponent<HttpDnsResolver>();
    EXPECT_EQ(helper.GetIpByDomain("game.example"), "") << malformed;
  }
  EXPECT_EQ(std::ssize(log.Errors()), 3);
  EXPECT_EQ(log.Count("HttpDns.json"), 3);
}

}  // namespace
}  // namespace tarvex::testing
