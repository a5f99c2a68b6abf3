#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/resource/version_list.h"
#include "platform/io/stream.h"

namespace tarvex::framework {

class ResourceManager;

// Whether stored bytes are still what their record vouches for: their length, and their MD5, or for a compressed
// record the MD5 of their gzip. What passed is remembered for the whole process, so that unchanged bytes are not
// compressed again, and an unchanged file is not even read again. Any thread may call.
class StoredCopies {
 public:
  static bool IsIntact(ByteView bytes, const VersionList::Resource& info);
  // Reads the file, unless it has passed and has not changed since. A missing file is not intact.
  static bool IsFileIntact(const std::string& path, const VersionList::Resource& info);
  // The file was just stored from a download whose MD5 is the record's, and counts as passed while it is unchanged.
  static void Vouch(const std::string& path, std::string_view record_md5);
};

// The loader's check of a file that an update stored in the writable area, before anything reads it. The check runs on
// the thread pool. A damaged file, a folder in its place, or a raw file that has gone, is removed and not ready until
// the repair of the local check has fetched and stored it again; then it is checked once more. A bundle that has gone,
// or whose repair gave up, passes: the bundle helper's last way of reading it is a checked download. Files of the
// package and in containers are not its concern. Main thread only.
class StoredFileCheck {
 public:
  struct Outcome {
    enum Kind { Passed, Waiting, Failed };
    Kind kind = Passed;
    // Why the loads of a Failed raw file fail. The next check of it starts afresh.
    std::string error;
  };

  explicit StoredFileCheck(ResourceManager& resource_manager);
  ~StoredFileCheck();
  StoredFileCheck(const StoredFileCheck&) = delete;
  StoredFileCheck& operator=(const StoredFileCheck&) = delete;

  // Starts the check of the file of `info`, unless it is known, so that it may be done when a load needs it.
  void Begin(const VersionList::Resource& info);
  // Whether the file of `info` may be read as its stored copy. Call again in a later frame while it waits.
  Outcome Check(const VersionList::Resource& info);
  // Its repair, or that of the local check, is under way, so that nobody else need fetch it.
  bool IsRepairing(const VersionList::Resource& info) const;

 private:
  struct Entry;

  bool IsChecked(const VersionList::Resource& info) const;
  std::string PathOf(const VersionList::Resource& info) const;
  // Null when no check is needed.
  std::shared_ptr<Entry> BeginAt(const VersionList::Resource& info, const std::string& path);

  ResourceManager& m_ResourceManager;
  // By path; shared with the work items and the repairs, which outlive the loader.
  std::shared_ptr<std::unordered_map<std::string, std::shared_ptr<Entry>>> m_Entries;
};

}  // namespace tarvex::framework
