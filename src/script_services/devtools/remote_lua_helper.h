#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"
#include "platform/io/http.h"

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::services::devtools {

// Lua files of the build's branch that the game's web server serves in place of the shipped ones. Init asks the
// server which files those are and hands the list to the Lua host; GetLuaBytes fetches a file's bytes when they are
// first asked for and keeps them.
class RemoteLuaHelper {
 public:
  // A GET that can be sent once, and reports its end on the main thread.
  class WebRequestRetry {
   public:
    WebRequestRetry(HttpRequest request, Callback<void(WebRequest&)> on_completed)
        : m_Request(std::move(request)), m_OnCompleted(std::move(on_completed)) {}

    void SendWebRequest();
    // Ends the request if it is under way; no completion follows.
    void Dispose();

   private:
    HttpRequest m_Request;
    Callback<void(WebRequest&)> m_OnCompleted;
    std::shared_ptr<WebRequest> m_Sent;
  };

  static void Describe(TypeRegistry& types);

  // Once per process: fetches the list, with up to three retries one after the other. Does nothing unless the app
  // configuration sets isRemoteScript. Main thread only; it reads the web server's address from the version
  // information and the branch from the app configuration. HTTPS certificates are verified.
  static void Init();
  static bool Inited();

  // The bytes of a listed file; ".lua" is added to a name without it. None for a file that is not listed, and for one
  // whose fetch failed, which the next call tries again. The fetch blocks for up to 5 s. Any thread may call.
  static std::optional<Bytes> GetLuaBytes(std::string luaFileName);
  // The file names of the server's list, which has commas between them, in its order. Empty names are passed over; a
  // name that would lead outside the script folders is logged and left out.
  static std::vector<std::string> ListedFiles(std::string_view body);
  // A copy of the table, by file name; a file not fetched yet is none.
  static std::map<std::string, std::optional<Bytes>> RemoteLuaFile();
};

}  // namespace tarvex::services::devtools
