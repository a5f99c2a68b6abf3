// update: the resource updater and download manager fetch, verify and record 256 files of 1 MiB from a content server
// on loopback, frames unpaced. The baseline fetches the same targets with libcurl over as many connections, writes
// them to disk, and reads each back for its MD5 once it is complete.
#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdio>
#include <deque>

#include "bench/harness.h"
#include "bench/update_content.h"
#include "platform/core/error.h"
#include "serve/content_server.h"

namespace tarvex::bench {
namespace {

constexpr int kFiles = 256;
constexpr int kFileBytes = 1 << 20;
constexpr int kConnections = 3;

void EmptyFolder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
}

struct Transfer {
  std::FILE* file = nullptr;
  std::filesystem::path path;
};

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* transfer) {
  return std::fwrite(data, size, count, static_cast<Transfer*>(transfer)->file) * size;
}

void CheckMd5(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw Error("The baseline lost a file.");
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  static std::array<unsigned char, 1 << 16> buffer;
  for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
    EVP_DigestUpdate(context, buffer.data(), count);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  std::fclose(file);
  if (length != 16) throw Error("The baseline's digest failed.");
}

// Fetches every URL to its own file in `folder`, at most `connections` at a time, and digests each file as soon as it
// is complete, while the other transfers go on.
void FetchWithCurl(const std::vector<std::string>& urls, const std::filesystem::path& folder, int connections) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(connections));
  std::deque<Transfer> transfers;
  std::size_t next = 0;
  int running = 0;
  const auto add = [&] {
    Transfer& transfer = transfers.emplace_back();
    transfer.path = folder / std::to_string(next);
    transfer.file = std::fopen(transfer.path.c_str(), "wb");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, urls[next].c_str());
    // As our transfers are set up: the same buffer, and no proxy for loopback.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_multi_add_handle(multi, easy);
    ++next;
    ++running;
  };
  while (next < urls.size() && running < connections) add();
  while (running > 0) {
    int still = 0;
    curl_multi_perform(multi, &still);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      long status = 0;
      curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      if (message->data.result != CURLE_OK || status != 200) throw Error("The baseline's download failed.");
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      std::fclose(transfer->file);
      CheckMd5(transfer->path);
      curl_multi_remove_handle(multi, message->easy_handle);
      curl_easy_cleanup(message->easy_handle);
      --running;
      if (next < urls.size()) add();
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  curl_multi_cleanup(multi);
}

}  // namespace

Figure MeasureUpdate() {
  const Scratch scratch;
  const UpdateContent content(scratch.Path(), kFiles, kFileBytes);
  UpdateClient client(scratch.Path(), content.Url(), kConnections);
  const std::filesystem::path data = scratch.Path() / "data";
  const std::filesystem::path fetched = scratch.Path() / "fetched";
  std::filesystem::create_directories(fetched);

  // The baseline asks for exactly what the updater asked for.
  std::vector<std::string> urls;
  const Side ours{[&] { client.Update(); },
                  [&] {
                    EmptyFolder(data);
                    client.Launch();
                    if (client.Check() != kFiles) throw Error("The updater did not find every file to fetch.");
                    content.Server().ClearLog();
                  }};
  ours.prepare();
  ours.run();
  for (const std::string& target : content.Server().Targets()) urls.push_back(content.Url() + target);
  if (urls.size() != kFiles) throw Error("The updater fetched " + std::to_string(urls.size()) + " files.");

  const Side baseline{[&] { FetchWithCurl(urls, fetched, kConnections); }, [&] { EmptyFolder(fetched); }};
  return Interleave(3, ours, baseline);
}

}  // namespace tarvex::bench
