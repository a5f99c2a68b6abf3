/*
 * Looks up host names through a replaceable DNS service and can put the address found into a URL.
 * The helper is one instance for the process, whose mutex guards the choice of service but is not
 * held during a lookup. HttpDnsResolver supplies the settings and calls Init, which has to come
 * before the first lookup of a name.
 */
#include "network/http_dns.h"

#include <fmt/core.h>

#include "platform/assets/built_in_resources.h"
#include "platform/core/engine_log.h"
#include "platform/core/text.h"
#include "platform/io/regex.h"
#include "platform/middleware/http_dns_stand_in.h"
#include "platform/reflection/serializer.h"

namespace tarvex::network {
namespace {

constexpr std::string_view kNoAddress = "0";
constexpr const char* kSettingsResource = "httpDns";

// Takes the first of exactly two parts: "a;0" gives "a", while "0;b", a lone "a" and a missing
// answer all give an empty string.
std::string ParseIpString(const std::optional<std::string>& answer) {
  const std::vector<std::string> parts = Split(answer.value_or(""), ';');
  return parts.size() == 2 && parts[0] != kNoAddress ? parts[0] : "";
}

// Needs a slash after the host, so a URL that ends with its host gives none.
std::optional<Regex::Group> HostOf(std::string_view url) {
  static const Regex pattern("https?://([^/]+)/");
  const auto match = pattern.Search(url);
  if (!match) return std::nullopt;
  return match->at(1);
}

// Until a port installs the vendor's library, the stand-in answers from the package's settings.
class StandInService final : public IHttpDnsService {
 public:
  void Init(const std::string& dns_id, const std::string& dns_key) override { HttpDnsStandIn::Init(dns_id, dns_key); }
  std::optional<std::string> GetAddrByName(const std::string& domain) override {
    return HttpDnsStandIn::GetAddrByName(domain);
  }
};

}  // namespace

HttpDnsHelper::HttpDnsHelper() : m_Installed(std::make_shared<StandInService>()) {}

HttpDnsHelper& HttpDnsHelper::GetInstance() {
  static HttpDnsHelper instance;
  return instance;
}

void HttpDnsHelper::InstallService(std::shared_ptr<IHttpDnsService> service) {
  const std::lock_guard lock(m_Mutex);
  // Lookups stay with the service that is open until the next Init.
  m_Installed = std::move(service);
}

void HttpDnsHelper::Init(int dns_id, const std::string& dns_key, bool, int) {
  const std::lock_guard lock(m_Mutex);
  if (m_Installed) m_Installed->Init(std::to_string(dns_id), dns_key);
  // Set after the service's own Init has returned, so a newly installed service gets no lookups
  // before it is initialised. With none installed this closes the helper, and lookups throw again.
  m_Opened = m_Installed;
}

std::optional<std::string> HttpDnsHelper::GetIpStringByDomain(const std::string& domain) {
  std::unique_lock lock(m_Mutex);
  // The copy keeps the service alive if another thread replaces it during the lookup, and lets the
  // lock go before a call that may take long. Lookups can therefore run in the service on several
  // threads at once.
  const std::shared_ptr<IHttpDnsService> service = m_Opened;
  lock.unlock();
  // Stands before the service check, so an empty domain gives none even when no service is open.
  if (domain.empty()) return std::nullopt;
  if (!service) {
    throw Error(
        fmt::format("HTTP DNS cannot look up '{}': no service is open. HttpDnsResolver opens it when it is "
                    "created.",
                    domain));
  }
  if (MainThread::IsCurrent()) return service->GetAddrByName(domain);
  if (!service->AttachCurrentThread()) return std::nullopt;
  // Detaches also when the lookup throws. It is set up only after a successful attach, so the two
  // calls stay paired.
  const ScopeExit detach([&] { service->DetachCurrentThread(); });
  return service->GetAddrByName(domain);
}

std::string HttpDnsHelper::GetIpByDomain(const std::string& domain) {
  std::string address = ParseIpString(GetIpStringByDomain(domain));
  if (!address.empty()) EngineLog::Info(fmt::format("HttpDns GetIpByDomain:{}->{}", domain, address));
  return address;
}

std::string HttpDnsHelper::GetIpByDomainUrl(const std::string& url) {
  const auto host = HostOf(url);
  // A URL without a host never reaches the service, so it cannot throw for want of one.
  return host ? ParseIpString(GetIpStringByDomain(host->text)) : "";
}

void HttpDnsHelper::GetIpByDomainAsync(const std::string& domain) {
  EngineLog::Info("HttpDns GetAddrByNameAsync:" + domain);
  GetIpByDomain(domain);
}

std::string HttpDnsHelper::ResolveUrlDns(const std::string& url) {
  if (url.empty()) return url;
  const auto host = HostOf(url);
  if (!host) {
    EngineLog::Info(url + " 未检测到域名,直接返回");
    return url;
  }
  const std::string address = ParseIpString(GetIpStringByDomain(host->text));
  // Replaces by position, so the same name further on in the path or query stays. Without an
  // address the caller gets a URL that still works by name.
  return address.empty() ? url : std::string(url).replace(host->position, host->text.size(), address);
}

void HttpDnsResolver::OnCreate() {
  EngineLog::Info("添加DNS解析组件");
  // A key that is already set wins over the packaged settings. When the resource is missing the
  // fields stay as they are, and Init runs all the same.
  if (const auto settings = dnsKey.empty() ? BuiltInResources::LoadText(kSettingsResource) : std::nullopt) {
    LoadFields(Json::Parse(*settings), this, {.source = kSettingsResource});
  }
  HttpDnsHelper::GetInstance().Init(dnsId, dnsKey, false);
}

void HttpDnsResolver::GetDomainIP(const std::string& domain_name) {
  const std::string address = HttpDnsHelper::GetInstance().GetIpByDomain(domain_name);
  if (!address.empty()) EngineLog::Info(fmt::format("解析域名:{}->{}", domain_name, address));
}

void HttpDnsResolver::ResolveUrlDns(const std::string& request_url) {
  const std::string resolved = HttpDnsHelper::GetInstance().ResolveUrlDns(request_url);
  // A failed lookup returns the URL unchanged, so a difference means that an address was put in.
  if (resolved != request_url) EngineLog::Info(fmt::format("解析url:{}->{}", request_url, resolved));
}

void HttpDnsResolver::GetUrlDomainIP(const std::string& url) {
  const std::string address = HttpDnsHelper::GetInstance().GetIpByDomainUrl(url);
  if (!address.empty()) EngineLog::Info(fmt::format("解析url中的域名:{}->{}", url, address));
}

void HttpDnsResolver::DomainResolveWithCallBack(std::string domain_name, ResolveCallback callback) {
  // Both members are set before the lookup starts because onDnsNotify reads them.
  domain = std::move(domain_name);
  m_OnDnsResolveCallBack = std::move(callback);
  HttpDnsHelper::GetInstance().GetIpByDomainAsync(domain);
}

void HttpDnsResolver::onDnsNotify(const std::string& ip_string) {
  EngineLog::Info("iOS异步解析回调:onDnsNotify:" + ip_string);
  const std::vector<std::string> parts = Split(ip_string, ';');
  if (parts.size() < 2) return;
  // Gets the raw parts, "0" included, and runs before they are judged. The callback is kept, so a
  // later notification calls it again.
  if (m_OnDnsResolveCallBack) m_OnDnsResolveCallBack(parts);
  if (parts[1] != kNoAddress) {
    EngineLog::Info(fmt::format("ipv6 address exist:{}, suggest to use ipv6 address.", parts[1]));
  } else if (parts[0] != kNoAddress) {
    EngineLog::Info(fmt::format("ipv6 address not exist, use the ipv4 address:{} to connect.", parts[0]));
  } else {
    EngineLog::Warning("异常情况下,重试一次：" + domain);
    // Reached only for "0" in both of the first two parts; "a;0" stops at the IPv4 branch and
    // "0;b" at the IPv6 one.
    HttpDnsHelper::GetInstance().GetIpByDomainAsync(domain);
  }
}

}  // namespace tarvex::network
