#include "harness.h"
#include "platform/io/file.h"
#include "script_services/devtools/remote_controller.h"
#include "script_services/devtools/remote_lua_helper.h"

using namespace tarvex;
using namespace tarvex::services::devtools;

// Each input is read as the development server's "pathList.txt" and as its list of remote scripts; every name that a
// list lets through must stay inside the script folders, as the device would fetch and load it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    const std::string_view text = AsText(input);
    for (const std::vector<std::string>& names :
         {RemoteController::ListedPaths(text), RemoteLuaHelper::ListedFiles(text)}) {
      for (const std::string& name : names) {
        if (name.empty() || !IsContainedPath(name)) throw std::logic_error("A list let through \"" + name + "\".");
      }
    }
  });
}
