/*
 * Fetches the world list and the notices over HTTP and turns their JSON into structs that scripts
 * can hold. CallRoutine waits for its answer in a coroutine and DownloadNoticeJson in a completion
 * callback; both pass the body to a Receive function, which refills a list owned by the component.
 * ReadOrNone wraps that reading, so an Error thrown there becomes a null list. Reading a world
 * list also stores the login token in GlobalDataMgr.
 */
#include "script_host/session/routine_provider.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/text.h"
#include "platform/io/http.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::host {
namespace {

constexpr double kWorldListTimeoutSeconds = 10;

Ref<RoutineProvider>& FirstInstance() {
  static Ref<RoutineProvider> instance;
  return instance;
}

// Lets a value arrive as a string or as a number: "12" and 12 both give the text 12, whereas
// dumping the string would keep its quotes.
std::string TextOf(const Json& value) { return value.IsText() ? value.AsText() : value.Dump(); }

std::uint64_t ReadWorldId(const Json& value) {
  const std::string text = TextOf(value);
  // A minus sign anywhere in the text gives world 0, so -1 is accepted. Other text that is not an
  // unsigned number throws.
  if (Contains(text, "-")) return 0;
  if (const auto id = ParseNumber<std::uint64_t>(text)) return *id;
  throw FormatError(Format("\"{0}\" is not a world id.", text));
}

WorldInfo ReadWorld(const Json& world) {
  return {.worldId = ReadWorldId(world["worldId"]),
          .worldName = world["worldName"].AsText(),
          .worldStatus = world["worldStatus"].AsInt(),
          .host = world["host"].AsText(),
          .port = world["port"].AsInt(),
          .isNew = world["newStatus"].AsBool(),
          .isRecommend = world["suggestStatus"].AsBool()};
}

NoticeInfo ReadNotice(const Json& notice) {
  return {.noticeId = notice["noticeId"].AsText(),
          .title = notice["title"].AsText(),
          .littleTitle = notice["littleTitle"].AsText(),
          .content = notice["content"].AsText(),
          .tag = notice["tag"].AsInt(),
          .isTop = notice["isTop"].AsBool(),
          .sort = notice["sort"].AsInt(),
          .startTime = notice["startTime"].AsInt64(),
          .endTime = notice["endTime"].AsInt64(),
          .opList = RoutineProvider::ChangeToList(notice["opList"]),
          .opgameList = RoutineProvider::ChangeToList(notice["opgameList"])};
}

// What `read` answers; none for an empty text and, with a log line, for one that cannot be read.
template <class Read>
auto ReadOrNone(std::string_view json, Read read) -> decltype(read()) {
  // The try block spans the whole reading, so one entry that throws an Error costs the caller the
  // entire answer, not just that entry.
  try {
    return json.empty() ? nullptr : read();
  } catch (const Error& error) {
    EngineLog::Error(error.what());
    return nullptr;
  }
}

}  // namespace

Ref<RoutineProvider> RoutineProvider::Instance() { return FirstInstance(); }

void RoutineProvider::OnCreate() {
  if (!FirstInstance()) FirstInstance() = this;
}

void RoutineProvider::DelayAndDo(float delay_time, Action callback) {
  if (callback) CallAfter(delay_time, std::move(callback));
}

void RoutineProvider::CallRoutine(std::string url, std::string userdata, Callback<void(WorldList)> ok_callback,
                                  Callback<void(const std::string&)> error_callback) {
  StartRoutine(
      RequestWorldList(std::move(url), std::move(userdata), std::move(ok_callback), std::move(error_callback)));
}

// The strings and callbacks are taken by value because the coroutine goes on after CallRoutine has
// returned; references would dangle after the first wait.
Routine RoutineProvider::RequestWorldList(std::string url, std::string userdata, Callback<void(WorldList)> ok_callback,
                                          Callback<void(const std::string&)> error_callback) {
  const std::shared_ptr<WebRequest> request = WebRequest::Send(
      userdata.empty() ? HttpRequest::Get(url, kWorldListTimeoutSeconds)
                       : HttpRequest::Post(url, AsBytes(userdata), kFormContentType, kWorldListTimeoutSeconds));
  co_await request;

  const HttpResponse& response = request->Response();
  if (!response.Succeeded()) {
    if (error_callback) error_callback(response.error);
    EngineLog::Error(Format("error:{0}  {1}   {2}", url, response.error, static_cast<float>(Clock::Time())));
  } else if (ok_callback) {
    // The answer is read only when someone wants it: without `ok_callback` neither the stored
    // token nor the world list changes.
    ok_callback(ReceiveServerInfo(AsText(response.body)));
  }
}

void RoutineProvider::DownloadNoticeJson(std::string uri, Callback<void(NoticeList)> ok_callback) {
  const auto deliver = [this, ok_callback = std::move(ok_callback)](WebRequest& request) {
    const HttpResponse& response = request.Response();
    if (!ok_callback) return;
    // A failed download delivers a new empty list, so the notices handed out earlier keep their
    // contents.
    ok_callback(response.Succeeded() ? ReceiveNoticeInfo(AsText(response.body))
                                     : std::make_shared<NoticeList::element_type>());
  };
  // The lambda holds a plain `this`, so WhileAlive ties it to the component, which may be
  // destroyed before the answer comes.
  WebRequest::Send(HttpRequest::Get(std::move(uri)), WhileAlive(this, deliver));
}

WorldList RoutineProvider::ReceiveServerInfo(std::string_view json) {
  // The return type is spelled out because the lambda returns both nullptr and a list, from which
  // no single type can be deduced.
  return ReadOrNone(json, [&]() -> WorldList {
    const Json answer = Json::Parse(json);
    // A refusal returns before the list is cleared, so worlds delivered earlier stay in place.
    if (answer["status"].AsDouble() != 0) return nullptr;
    // Empties the very vector that earlier callers hold. A WorldInfo they took out of it lives on
    // through its own shared pointer.
    m_WorldInfos->clear();
    const Json& token = answer["authInfo"]["token"];
    // IsNull has to come first, since TextOf would turn a JSON null into the text null and that
    // would be stored as a token. Without a token the result is an empty list, not none.
    if (token.IsNull() || TextOf(token).empty()) return m_WorldInfos;
    GlobalDataMgr::GetInstance()->SetToken(TextOf(token));
    for (const Json& world : answer["worldList"].Items()) {
      m_WorldInfos->push_back(std::make_shared<WorldInfo>(ReadWorld(world)));
    }
    return m_WorldInfos;
  });
}

NoticeList RoutineProvider::ReceiveNoticeInfo(std::string_view json) {
  return ReadOrNone(json, [&] {
    // Clearing comes before parsing, so an unreadable answer also empties the list delivered
    // earlier. An empty text does not, because ReadOrNone then skips this function.
    m_NoticeInfos->clear();
    // Named so that the parsed document outlives the loop over its items.
    const Json notices = Json::Parse(json);
    for (const Json& notice : notices.Items())
      m_NoticeInfos->push_back(std::make_shared<NoticeInfo>(ReadNotice(notice)));
    return m_NoticeInfos;
  });
}

std::vector<int> RoutineProvider::ChangeToList(const Json& values) {
  std::vector<int> list;
  for (const Json& value : values.Items()) list.push_back(value.AsInt());
  return list;
}

}  // namespace tarvex::host
