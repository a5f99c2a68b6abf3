#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace tarvex::network {

// What a port puts in front of an HTTP DNS service's library, which knows its own server.
class IHttpDnsService {
 public:
  virtual ~IHttpDnsService() = default;

  virtual void Init(const std::string& dns_id, const std::string& dns_key) = 0;
  // "ipv4;ipv6", with "0" for a family that has no address. It is called on any thread.
  virtual std::optional<std::string> GetAddrByName(const std::string& domain) = 0;
  // Around a look-up off the main thread, for a library that must know its threads. False gives no answer.
  virtual bool AttachCurrentThread() { return true; }
  virtual void DetachCurrentThread() {}
};

// Resolves the game's hosts without the system's resolver, which can be hijacked. A look-up of a host before Init has
// opened a service throws Error; an answer without an IPv4 address is "", and callers keep the host name. Any thread
// may look up.
class HttpDnsHelper {
 public:
  static HttpDnsHelper& GetInstance();
  // Takes effect at the next Init. Until then, and unless a port installs another, the stand-in of
  // platform/middleware/http_dns_stand_in.h is the service.
  void InstallService(std::shared_ptr<IHttpDnsService> service);
  // The last two arguments are not used.
  void Init(int dns_id, const std::string& dns_key, bool debug = true, int timeout = 0);

  // The IPv4 address, or "". A URL's host counts only when a slash follows it.
  std::string GetIpByDomain(const std::string& domain);
  std::string GetIpByDomainUrl(const std::string& url);
  // Looks up at once and drops the answer; the platform may report one to HttpDnsResolver::onDnsNotify.
  void GetIpByDomainAsync(const std::string& domain);
  // The URL with the address in place of its host, or else unchanged.
  std::string ResolveUrlDns(const std::string& url);

 private:
  HttpDnsHelper();
  std::optional<std::string> GetIpStringByDomain(const std::string& domain);

  std::mutex m_Mutex;
  std::shared_ptr<IHttpDnsService> m_Installed;
  std::shared_ptr<IHttpDnsService> m_Opened;
};

// Opens the service when it is created, and offers look-ups that log their results.
class HttpDnsResolver final : public Component {
 public:
  using ResolveCallback = Callback<void(const std::vector<std::string>& addresses)>;

  void GetDomainIP(const std::string& domain_name);
  void ResolveUrlDns(const std::string& request_url);
  void GetUrlDomainIP(const std::string& url);
  // The callback is called only through onDnsNotify.
  void DomainResolveWithCallBack(std::string domain_name, ResolveCallback callback);
  // The platform sends its answer here, by name.
  void onDnsNotify(const std::string& ip_string);

  // The service account. When the scene gives no key, both come from the built-in resource "httpDns".
  int dnsId = 0;
  std::string dnsKey;
  // Of the last request with a callback.
  std::string domain = "versions.example.com";

 private:
  void OnCreate() override;

  ResolveCallback m_OnDnsResolveCallBack;
};

}  // namespace tarvex::network
