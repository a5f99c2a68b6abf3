#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace tarvex {
class Json;
}

namespace tarvex::host {

// One game server of the world list.
struct WorldInfo {
  std::uint64_t worldId = 0;
  std::string worldName;
  int worldStatus = 0;
  std::string host;
  int port = 0;
  bool isNew = false;
  bool isRecommend = false;
  // Left to the scripts.
  bool isSpecialReturn = false;
};

struct NoticeInfo {
  std::string noticeId;
  std::string title;
  std::string littleTitle;
  std::string content;
  int tag = 0;
  bool isTop = false;
  int sort = 0;
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
  std::vector<int> opList;
  std::vector<int> opgameList;
};

// Shared with the scripts, and refilled by the next answer. Null is "none", which differs from an empty list.
using WorldList = std::shared_ptr<std::vector<std::shared_ptr<WorldInfo>>>;
using NoticeList = std::shared_ptr<std::vector<std::shared_ptr<NoticeInfo>>>;

// The component on which static code starts its routines, and the client of the world list and the notices.
// Every callback is optional and runs on the main thread.
class RoutineProvider : public Component {
 public:
  // The first one created; empty before that.
  static Ref<RoutineProvider> Instance();

  // After so many seconds of game time.
  void DelayAndDo(float delay_time, Action callback);

  // Asks for the world list: a GET, or a form POST when there is `userdata`. An answer that is refused or unreadable
  // reaches `ok_callback` as none.
  void CallRoutine(std::string url, std::string userdata, Callback<void(WorldList)> ok_callback,
                   Callback<void(const std::string&)> error_callback);
  // A failed download gives an empty list, an unreadable one none.
  void DownloadNoticeJson(std::string uri, Callback<void(NoticeList)> ok_callback);

  // Also stores the answer's login token.
  WorldList ReceiveServerInfo(std::string_view json);
  NoticeList ReceiveNoticeInfo(std::string_view json);
  static std::vector<int> ChangeToList(const Json& values);

 private:
  void OnCreate() override;
  Routine RequestWorldList(std::string url, std::string userdata, Callback<void(WorldList)> ok_callback,
                           Callback<void(const std::string&)> error_callback);

  WorldList m_WorldInfos = std::make_shared<WorldList::element_type>();
  NoticeList m_NoticeInfos = std::make_shared<NoticeList::element_type>();
};

}  // namespace tarvex::host
