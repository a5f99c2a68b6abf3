#include "network/encrypt_aes.h"
#include "network/http_dns.h"
#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "platform/io/http.h"
#include "platform/io/socket.h"
#include "platform/reflection/describe.h"
#include "script_host/session/global_data_mgr.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

using host::GlobalDataMgr;
using host::RoutineProvider;
using OnAnswer = NetworkServices::OnAnswer;
using OnError = NetworkServices::OnError;

constexpr double kProbeSeconds = 30;
constexpr std::size_t kDeviceIdLength = 6;

// A routine in a script's hands. It can be started once.
struct ScriptRoutine {
  void StartOn(Component& host) {
    if (!routine) throw Error("The routine has been started already.");
    host.StartRoutine(*std::exchange(routine, std::nullopt));
  }

  std::optional<Routine> routine;
};

template <auto kRoutine, class... Args>
std::shared_ptr<ScriptRoutine> ForScripts(Args... args) {
  return std::make_shared<ScriptRoutine>(ScriptRoutine{kRoutine(std::move(args)...)});
}

// The request ends with the routine.
Task<HttpResponse> Fetch(HttpRequest request) {
  const std::shared_ptr<WebRequest> running = WebRequest::Send(std::move(request));
  const ScopeExit release([&running] { running->Abort(); });
  co_await running;
  co_return std::move(running->Response());
}

// Forms and answers may carry login data, so the verbose lines leave them out.
Routine Post(HttpRequest request, const char* done_line, const char* error_text, OnAnswer on_answer, OnError on_error) {
  Task<HttpResponse> fetch = Fetch(std::move(request));
  const HttpResponse response = co_await fetch;
  if (response.IsNetworkError()) {
    EngineLog::Error(response.error);
    if (on_error) on_error(error_text ? error_text : response.error);
  } else {
    Verbose("{}", done_line);
    if (on_answer) on_answer(NetworkServices::ReceiveResponse(response.Text()));
  }
}

Routine PostForm(std::string url, const HttpFields& fields, OnAnswer on_answer, OnError on_error) {
  Verbose("MyformData = ");
  return Post(HttpRequest::PostForm(std::move(url), fields), "Form upload complete!", nullptr, std::move(on_answer),
              std::move(on_error));
}

HttpFields ParseForm(std::string_view form) {
  HttpFields fields;
  for (const std::string& piece : Split(form, '&')) {
    if (piece.empty()) continue;
    const std::size_t sign = piece.find('=');
    fields.emplace_back(piece.substr(0, sign), sign == piece.npos ? "" : piece.substr(sign + 1));
  }
  return fields;
}

}  // namespace

std::string NetworkServices::GetDiffieHellmanKey() { return network::EncryptAES::GetDiffieHellmanKey(); }
void NetworkServices::SetEncryptAESKey(const std::string& peer_key) {
  GlobalDataMgr::GetInstance()->SetServerKey(peer_key);
}
std::string NetworkServices::GetServerToken() { return GlobalDataMgr::GetInstance()->Token(); }
int NetworkServices::GetMsgIndex() { return GlobalDataMgr::MsgIndex; }
void NetworkServices::UpdateServerTimeStamp(std::int64_t milliseconds) {
  GlobalDataMgr::SetServerTimeStamp(milliseconds);
}
double NetworkServices::GetServerTimestamp() { return static_cast<double>(GlobalDataMgr::ServerTimeStamp()); }
double NetworkServices::GetClientTimestamp() { return static_cast<double>(GlobalDataMgr::GetNowTimeStamp()); }
std::string NetworkServices::GetLocalHost() { return GlobalDataMgr::GetInstance()->GetLocalHostIp(); }

std::string NetworkServices::GetDeviceUniqueID() {
  const std::string& id = Device::Profile().deviceUniqueIdentifier;
  return id.size() > kDeviceIdLength ? id.substr(id.size() - kDeviceIdLength) : "";
}

bool NetworkServices::IsVaildIP(std::string_view text) {
  const std::vector<std::string> groups = Split(text, '.');
  return groups.size() == 4 && std::ranges::all_of(groups, [](const std::string& group) {
           return !group.empty() && group.size() <= 3 && group.find_first_not_of("0123456789") == group.npos;
         });
}

std::string NetworkServices::GetRemoteIpByDomain(const std::string& domain) {
  if (IsVaildIP(domain)) return domain;
  try {
    const std::vector<IpAddress> addresses = ResolveHost(domain);
    return addresses.empty() ? "" : addresses.front().ToString();
  } catch (const SocketError&) {
    return "DNS_ERR";
  }
}

std::string NetworkServices::GetIpByDomain(const std::string& domain) {
  return network::HttpDnsHelper::GetInstance().GetIpByDomain(domain);
}

void NetworkServices::OnGetServerListData(std::string url, std::optional<std::string> user_data,
                                          Callback<void(host::WorldList)> callback, OnError on_error) {
  RoutineProvider::Instance()->CallRoutine(std::move(url), user_data.value_or(""), std::move(callback),
                                           std::move(on_error));
}

void NetworkServices::OnGetNoticeListData(std::string url, Callback<void(host::NoticeList)> callback) {
  RoutineProvider::Instance()->DownloadNoticeJson(std::move(url), std::move(callback));
}

void NetworkServices::GetNetState(std::string url, Callback<void(bool)> callback) {
  RoutineProvider::Instance()->StartRoutine(GetRequest(std::move(url), std::move(callback)));
}

void NetworkServices::SendPostRequest(std::string url, std::optional<std::string> json, OnAnswer on_answer,
                                      OnError on_error) {
  RoutineProvider::Instance()->StartRoutine(PostRequest(std::move(url), std::move(json), on_answer, on_error));
}

void NetworkServices::SendHttpRequest(std::string url, std::string form, OnAnswer on_answer, OnError on_error) {
  RoutineProvider::Instance()->StartRoutine(queryBindStatus(std::move(url), std::move(form), on_answer, on_error));
}

void NetworkServices::SendHttpRequestByKeyValue(std::string url, Texts keys, Texts values, OnAnswer on_answer,
                                                OnError on_error) {
  RoutineProvider::Instance()->StartRoutine(
      queryBindStatusByKeyValue(std::move(url), std::move(keys), std::move(values), on_answer, on_error));
}

Routine NetworkServices::GetRequest(std::string url, Callback<void(bool)> callback) {
  Task<HttpResponse> fetch =
      Fetch(HttpRequest::Get(fmt::format("{}?={:.0f}", url, GetClientTimestamp()), kProbeSeconds));
  const HttpResponse response = co_await fetch;
  if (callback) callback(response.Succeeded());
}

Routine NetworkServices::PostRequest(std::string url, std::optional<std::string> json, OnAnswer on_answer,
                                     OnError on_error) {
  return Post(HttpRequest::Post(std::move(url), AsBytes(json.value_or("")), "application/json"),
              "PostRequest complete, ", "PostRequest NetworkError", std::move(on_answer), std::move(on_error));
}

Routine NetworkServices::queryBindStatus(std::string url, std::string form, OnAnswer on_answer, OnError on_error) {
  Verbose("MyURL = {}", url);
  Verbose("MyData = ");
  return PostForm(std::move(url), ParseForm(form), std::move(on_answer), std::move(on_error));
}

Routine NetworkServices::queryBindStatusByKeyValue(std::string url, Texts keys, Texts values, OnAnswer on_answer,
                                                   OnError on_error) {
  HttpFields fields;
  if (keys.size() == values.size()) {
    for (std::size_t i = 0; i < keys.size(); ++i) fields.emplace_back(std::move(keys[i]), std::move(values[i]));
  } else {
    Verbose("key size != value size");
  }
  Verbose("MyURL = {}", url);
  return PostForm(std::move(url), fields, std::move(on_answer), std::move(on_error));
}

std::optional<std::string> NetworkServices::ReceiveResponse(std::optional<std::string> text) {
  return text && !text->empty() ? std::move(text) : std::nullopt;
}

void NetworkServices::Describe(TypeRegistry& types, FacadeBuilder& facade) {
  types.Class<ScriptRoutine>("Engine.Routine");
  types.Class<Component>("Engine.Component")
      .Method("StartRoutine", [](Component& host, const std::shared_ptr<ScriptRoutine>& routine) {
        Require(routine, "a routine").StartOn(host);
      });

  using Text = std::string;
  const Default none{Any()};
  facade.StaticMethod("GetDiffieHellmanKey", &GetDiffieHellmanKey)
      .StaticMethod("SetEncryptAESKey", &SetEncryptAESKey)
      .StaticMethod("GetServerToken", &GetServerToken)
      .StaticMethod("GetMsgIndex", &GetMsgIndex)
      .StaticMethod("UpdateServerTimeStamp", &UpdateServerTimeStamp)
      .StaticMethod("GetServerTimestamp", &GetServerTimestamp)
      .StaticMethod("GetClientTimestamp", &GetClientTimestamp)
      .StaticMethod("GetDeviceUniqueID", &GetDeviceUniqueID)
      .StaticMethod("GetLocalHost", &GetLocalHost)
      .StaticMethod("GetRemoteIpByDomain", &GetRemoteIpByDomain)
      .StaticMethod("GetIpByDomain", &GetIpByDomain)
      .StaticMethod("OnGetNoticeListData", &OnGetNoticeListData)
      .StaticMethod("GetNetState", &GetNetState)
      .StaticMethod("ReceiveResponse", &ReceiveResponse)
      .StaticMethod("OnGetServerListData", &OnGetServerListData, none)
      .StaticMethod("SendPostRequest", &SendPostRequest, none, none)
      .StaticMethod("SendHttpRequest", &SendHttpRequest, none, none)
      .StaticMethod("SendHttpRequestByKeyValue", &SendHttpRequestByKeyValue, none, none)
      .StaticMethod("PostRequest", &ForScripts<&PostRequest, Text, std::optional<Text>, OnAnswer, OnError>, none, none)
      .StaticMethod("queryBindStatus", &ForScripts<&queryBindStatus, Text, Text, OnAnswer, OnError>, none, none)
      .StaticMethod("queryBindStatusByKeyValue",
                    &ForScripts<&queryBindStatusByKeyValue, Text, Texts, Texts, OnAnswer, OnError>, none, none);
}

}  // namespace tarvex::services
