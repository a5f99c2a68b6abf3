#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tarvex::framework {
class ResourceManager;
}
namespace tarvex::serve {
class ContentServer;
}

namespace tarvex::bench {

// Content of `files` files of noise, `file_bytes` each, packed below `root` and served on loopback while it lives.
// The application installed at `root` has none of them yet.
class UpdateContent {
 public:
  static constexpr const char* kRawFiles = R"({"kind": "raw", "include": "Assets", "compress": false})";

  // `rule` says how the packer stores the files, as in content.json; `text` makes them script-like text, not noise.
  UpdateContent(const std::filesystem::path& root, int files, int file_bytes, std::string_view rule = kRawFiles,
                bool text = false);
  ~UpdateContent();

  serve::ContentServer& Server() const { return *m_Server; }
  std::string Url() const;

 private:
  std::unique_ptr<serve::ContentServer> m_Server;
};

// The updater of one start of the application installed at `root`, against the server at `url`.
class UpdateClient {
 public:
  UpdateClient(const std::filesystem::path& root, const std::string& url, int download_agents);
  ~UpdateClient();

  // Starts the application anew, ending the earlier start.
  void Launch();
  // Reads the catalogues and decides what to fetch; answers how many resources that is.
  int Check();
  // Fetches, verifies and records what Check found.
  void Update();
  std::string ReadWritePath() const;
  framework::ResourceManager& Manager() const;

 private:
  std::filesystem::path m_Root;
  std::string m_Url;
  int m_DownloadAgents;
};

// Checks and updates once, as a process of its own. Answers the exit status.
int RunUpdateClient(const std::string& root, const std::string& url);

}  // namespace tarvex::bench
