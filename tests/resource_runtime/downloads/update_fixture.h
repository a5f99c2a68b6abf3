#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/resource/resource_manager.h"
#include "framework/update/resource_updater.h"
#include "platform/scene/scene_object.h"
#include "resource_runtime/config/app_config.h"
#include "serve/content_server.h"
#include "support/support.h"

namespace tarvex::testing {

// A content folder, its server, and a device on which the app can be started again and again.
class UpdateTest : public ::testing::Test {
 protected:
  struct Checked {
    int updateCount = -1;
    int totalCount = -1;
    std::int64_t updateZipLength = 0;
    std::optional<std::string> error;
  };

  UpdateTest();

  // "Assets/" goes before the name. Noise does not compress, so a raw file of it is served as it is.
  void Put(const std::string& name, const std::string& content);
  static std::string Noise(std::size_t length);
  // Packs by these rules, for the server. The first release is also the package that the device has installed.
  void Release(const std::string& rules = R"({"kind": "raw", "include": "Assets"})");
  // Replaces the served catalogue with these bytes, as a new version.
  void ReleaseList(ByteView list);
  // The same with the bytes that the servers hold, which the version answer vouches for.
  void ServeList(ByteView served);

  // Ends the running app, if any, and starts it with the server's present version answer and an empty request log.
  void Launch(int download_agents = 3);
  // The error, if it failed.
  std::optional<std::string> DownloadList();
  // Downloads the list if it is out of date, and checks the resources.
  Checked Check();
  // Checks, then fetches everything.
  void Update();

  framework::ResourceManager& Manager() const;
  // Of the file that was Put under this name.
  std::shared_ptr<framework::VersionList::Resource> ResourceOf(const std::string& name) const;
  std::string StoredPath(const std::string& name) const;
  std::string DataPath(const std::string& name) const;
  // The names of the resources that the server was asked for, in order.
  std::vector<std::string> Fetched() const;

  TempDir dir;
  serve::ContentServer server;
  LogCapture log;
  std::shared_ptr<runtime::AppConfig> config;
  // For Launch: the content servers, with commas between them.
  std::string servers;

 private:
  Ref<SceneObject> m_App;
};

}  // namespace tarvex::testing
