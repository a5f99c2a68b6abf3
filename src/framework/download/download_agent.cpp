#include "framework/download/download_agent.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "framework/core/framework_log.h"
#include "framework/download/download_manager.h"
#include "framework/loading/stored_file_check.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_util.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/threads.h"
#include "platform/io/crypto.h"

namespace tarvex::framework {
namespace {

// A transfer may take five seconds, and one more for each whole 128 KiB.
constexpr float kBaseBudgetSeconds = 5;
constexpr std::int64_t kBudgetBytesPerSecond = 128 * 1024;

}  // namespace

// The work item for a complete cache file. It owns the file and copies of all that it reads, and hands its result back
// through one atomic flag. The file's MD5 may have been taken already, as its bytes arrived.
class DownloadAgent::Verification {
 public:
  Verification(File cache_file, std::optional<std::string> md5, const DownloadInfoBase& info)
      : m_CacheFile(std::move(cache_file)),
        m_CacheMD5(std::move(md5)),
        m_StoragePath(info.StoragePath),
        m_MD5(info.MD5()),
        m_IsZip(info.IsZip()),
        m_HasLength(info.HasLengths()),
        m_Length(info.InstalledLength()),
        m_Limit(info.LengthLimit()) {}

  void Run() {
    try {
      m_Error = VerifyAndStore();
    } catch (const std::exception& error) {
      m_Error = Format("OnDownloadAgentHelperComplete QueueUserWorkItem exception:{0}", error.what());
    }
    m_CacheFile.reset();
    m_HasEnded = true;
    m_HasEnded.notify_one();
    // The agent takes the result without waiting for a frame.
    FrameLoop::WakeBetweenFrames();
  }

  bool HasEnded() const { return m_HasEnded; }
  void Wait() const { m_HasEnded.wait(false); }
  // Once it has ended; none on success.
  const std::optional<std::string>& ErrorMessage() const { return m_Error; }

 private:
  // The stored file comes by a rename, so that a process that dies here never leaves a cut one.
  std::optional<std::string> VerifyAndStore() {
    const std::string cache_path = m_CacheFile->Path();
    m_CacheFile->SetPosition(0);
    const std::string hash = m_CacheMD5 ? *m_CacheMD5 : Utility::Verifier::GetMD5HashFromStream(*m_CacheFile);
    if (hash != m_MD5) {
      return Format("Resource zip hash code error, need '{0}', downloaded '{1}'.", m_MD5, hash);
    }
    if (!m_IsZip) {
      MoveFile(cache_path, m_StoragePath);
      StoredCopies::Vouch(m_StoragePath, m_MD5);
      return std::nullopt;
    }

    const std::string unpacked_path = m_StoragePath + ".unpack";
    const ScopeExit delete_unpacked([&] { RunLogged([&] { DeleteFile(unpacked_path); }); });
    // A small file that the catalogue vouches for may still inflate without end: no more than the record's length,
    // 0 included, is written, and only that length is installed.
    if (File unpacked(unpacked_path, FileMode::Create); m_HasLength) {
      if (!Utility::ZipUtil::Decompress(*m_CacheFile, unpacked, m_Length)) {
        return Format("Resource length error, need '{0}', unpacked more.", m_Length);
      }
      if (unpacked.Length() != m_Length) {
        return Format("Resource length error, need '{0}', unpacked '{1}'.", m_Length, unpacked.Length());
      }
    } else if (m_Limit > 0) {
      if (!Utility::ZipUtil::Decompress(*m_CacheFile, unpacked, m_Limit)) {
        return Format("The unpacked download is longer than the limit of {0} bytes.", m_Limit);
      }
    } else if (!Utility::ZipUtil::Decompress(*m_CacheFile, unpacked)) {
      return Format("Unable to decompress resource '{0}'.", cache_path);
    }
    MoveFile(unpacked_path, m_StoragePath);
    StoredCopies::Vouch(m_StoragePath, m_MD5);
    DeleteFile(cache_path);
    return std::nullopt;
  }

  std::optional<File> m_CacheFile;
  const std::optional<std::string> m_CacheMD5;
  const std::string m_StoragePath;
  const std::string m_MD5;
  const bool m_IsZip;
  const bool m_HasLength;
  const std::int64_t m_Length;
  const std::int64_t m_Limit;
  std::optional<std::string> m_Error;
  std::atomic<bool> m_HasEnded = false;
};

// The cache file of one attempt, written on whichever thread the bytes arrive. Nothing reaches the file once it has
// been closed, so that a transfer that is still ending never writes into a file that the agent has let go of. A file
// that begins empty is digested as its bytes come, so that its MD5 is ready when the last one is written.
class DownloadAgent::CacheWriter final : public BodyWriter {
 public:
  // What the writer leaves: the file, none once closed, and its MD5 where every byte of it came through the writer.
  struct Contents {
    std::optional<File> file;
    std::optional<std::string> md5;
  };

  CacheWriter(File file, const DownloadInfoBase& info)
      : m_File(std::move(file)),
        m_Length(m_File->Position()),
        m_HasLength(info.HasLengths()),
        m_Expected(info.UpdateLength()),
        m_Limit(info.LengthLimit()) {
    if (m_Length == 0) m_Digest = Utility::Verifier::GetMD5();
  }
  ~CacheWriter() override { ReleaseDigest(); }

  // A server that sends more than the record expects, 0 included, or than a file of unknown length may have, is
  // stopped at once, before the file grows past it.
  void Write(int, ByteView bytes) override {
    const std::lock_guard lock(m_Mutex);
    if (!m_File) throw Error("The download has been stopped.");
    const std::int64_t arrived = m_Length + std::ssize(bytes);
    if (m_HasLength && arrived > m_Expected) {
      throw Error(Format("Resource zip length error, need '{0}', downloaded '{1}'.", m_Expected, arrived));
    }
    if (!m_HasLength && m_Limit > 0 && arrived > m_Limit) {
      throw Error(Format("The download is longer than the limit of {0} bytes.", m_Limit));
    }
    m_File->Write(bytes);
    if (m_Digest) m_Digest->Add(bytes);
    m_Length = arrived;
  }

  std::int64_t Length() {
    const std::lock_guard lock(m_Mutex);
    return m_Length;
  }
  void Flush() {
    const std::lock_guard lock(m_Mutex);
    if (m_File) m_File->Flush();
  }
  // Waits for a write under way.
  Contents Close() {
    const std::lock_guard lock(m_Mutex);
    Contents contents{std::exchange(m_File, std::nullopt), std::nullopt};
    if (contents.file && m_Digest) contents.md5 = ToHex(m_Digest->Finish());
    ReleaseDigest();
    return contents;
  }

 private:
  // Emptied first, as the next download takes it.
  void ReleaseDigest() {
    if (!m_Digest) return;
    m_Digest->Finish();
    Utility::Verifier::ReleaseMD5(std::move(m_Digest));
  }

  std::mutex m_Mutex;
  std::optional<File> m_File;
  std::unique_ptr<Hasher> m_Digest;
  std::int64_t m_Length;
  const bool m_HasLength;
  const std::int64_t m_Expected;
  const std::int64_t m_Limit;
};

DownloadAgent::DownloadAgent(std::shared_ptr<IDownloadAgentHelper> helper, const DownloadManager& download_manager)
    : m_Helper(std::move(helper)), m_DownloadManager(download_manager) {
  Ensure(m_Helper != nullptr, "Download agent helper is invalid.");
}

void DownloadAgent::Initialize() {
  m_Helper->DownloadAgentHelperUpdateBytes.Add(Bind(this, &DownloadAgent::OnDownloadAgentHelperUpdateBytes));
  m_Helper->DownloadAgentHelperWritten.Add(Bind(this, &DownloadAgent::OnDownloadAgentHelperWritten));
  m_Helper->DownloadAgentHelperComplete.Add(Bind(this, &DownloadAgent::OnDownloadAgentHelperComplete));
  m_Helper->DownloadAgentHelperError.Add(Bind(this, &DownloadAgent::OnDownloadAgentHelperError));
}

void DownloadAgent::Shutdown() {
  Reset();
  m_Helper->DownloadAgentHelperUpdateBytes.Remove(Bind(this, &DownloadAgent::OnDownloadAgentHelperUpdateBytes));
  m_Helper->DownloadAgentHelperWritten.Remove(Bind(this, &DownloadAgent::OnDownloadAgentHelperWritten));
  m_Helper->DownloadAgentHelperComplete.Remove(Bind(this, &DownloadAgent::OnDownloadAgentHelperComplete));
  m_Helper->DownloadAgentHelperError.Remove(Bind(this, &DownloadAgent::OnDownloadAgentHelperError));
}

void DownloadAgent::Reset() {
  m_Helper->Reset();
  CloseCacheFile();
  if (m_Attempt.verification) m_Attempt.verification->Wait();
  m_Attempt = Attempt();
  m_Task = nullptr;
}

StartTaskStatus DownloadAgent::Start(const std::shared_ptr<DownloadTask>& task) {
  m_Task = task;
  task->SetStatus(DownloadTaskStatus::Doing);
  const std::string& cache_path = task->DownloadCachePath();
  for (const auto& other : m_DownloadManager.GetAllWorkingTask()) {
    if (other->DownloadCachePath() != cache_path) continue;
    return RefuseToStart("DownloadAgent Start Error,Task is already exist DownloadCachePath:" + cache_path);
  }
  const std::string uri = task->DownloadUri();
  if (uri.empty()) {
    const std::string message = Format("There is no address to download '{0}' from.", task->StoragePath());
    Log::Error(message);
    return RefuseToStart(message);
  }

  try {
    StartTransfer(uri);
    return StartTaskStatus::CanResume;
  } catch (const std::exception& error) {
    CloseCacheFile();
    if (FileExists(cache_path)) RunLogged([&] { DeleteFile(cache_path); });
    return RefuseToStart(Format("Start download task exception '{0}',{1}.", error.what(), cache_path));
  }
}

void DownloadAgent::StartTransfer(const std::string& uri) {
  CreateParentDirectories(m_Task->DownloadCachePath());
  m_Attempt.cacheFile =
      std::make_shared<CacheWriter>(File(m_Task->DownloadCachePath(), FileMode::Append), *m_Task->UserData());
  const std::int64_t present = m_Attempt.cacheFile->Length();
  m_Attempt.startLength = m_Attempt.savedLength = present;

  const int expected = m_Task->UserData()->UpdateLength();
  if (expected > 0 && present >= expected) return OnDownloadAgentHelperComplete(0);
  m_Attempt.budget =
      kBaseBudgetSeconds + static_cast<float>(std::max<std::int64_t>(expected - present, 0) / kBudgetBytesPerSecond);
  m_Helper->WriteInto(m_Attempt.cacheFile);
  present > 0 ? m_Helper->Download(uri, ToInteger(static_cast<double>(present))) : m_Helper->Download(uri);
}

StartTaskStatus DownloadAgent::RefuseToStart(const std::string& message) {
  SetError(message);
  DownloadAgentFailure(*this, message);
  return StartTaskStatus::UnknownError;
}

void DownloadAgent::Update(float elapse_seconds, float) {
  if (IsTransferring()) return UpdateTransfer(elapse_seconds);
  if (m_Attempt.verification) {
    if (!m_Attempt.verification->HasEnded()) return;
    const auto& error = m_Attempt.verification->ErrorMessage();
    error ? SetError(*error) : m_Task->SetStatus(DownloadTaskStatus::Done);
  }

  // Done comes first, so that a listener that throws does not hear of the task again.
  m_Task->SetDone(true);
  if (m_Task->Status() == DownloadTaskStatus::Done) {
    DownloadAgentSuccess(*this, static_cast<int>(DownloadedLength()));
  } else if (m_Task->Status() == DownloadTaskStatus::Error) {
    CleanUpFailure();
    DownloadAgentFailure(*this, std::string(m_Task->UserData()->ErrorMessage));
  } else {
    Log::Error("DownloadAgent Update Error,Task Status is Todo");
  }
}

bool DownloadAgent::IsTransferring() const {
  return m_Task && m_Task->Status() == DownloadTaskStatus::Doing && !IsDownloaded();
}

void DownloadAgent::UpdateTransfer(float elapse_seconds) {
  m_Helper->Update();
  if (!IsTransferring()) return;
  m_Attempt.waitTime += elapse_seconds;
  m_Attempt.waitTimeTotal += elapse_seconds;
  if (m_Attempt.waitTime < m_DownloadManager.Timeout() && m_Attempt.waitTimeTotal < m_Attempt.budget) return;
  m_Attempt.deleteDownloading = false;
  SetError("Ost_Timeout");
}

void DownloadAgent::SetError(const std::string& message) {
  m_Task->UserData()->ErrorMessage = message;
  m_Task->SetStatus(DownloadTaskStatus::Error);
}

void DownloadAgent::CleanUpFailure() {
  DownloadInfoBase& info = *m_Task->UserData();
  try {
    m_Helper->Reset();
    CloseCacheFile();
    if (m_Attempt.deleteDownloading) {
      info.CurrentLength = 0;
      DeleteFile(m_Task->DownloadCachePath());
    }
    if (FileExists(info.StoragePath)) DeleteFile(info.StoragePath);
  } catch (const Error& error) {
    Log::Error("DownloadAgent Update Error, Exception:{0}", error.what());
    info.ErrorMessage += error.what();
  }
}

void DownloadAgent::CloseCacheFile() {
  if (m_Attempt.cacheFile) m_Attempt.cacheFile->Close();
}

void DownloadAgent::OnDownloadAgentHelperUpdateBytes(ByteView bytes) {
  if (!IsTransferring()) return;
  m_Attempt.waitTime = 0;
  try {
    m_Attempt.cacheFile->Write(0, bytes);
  } catch (const Error& error) {
    m_Helper->Reset();
    return SetError(error.what());
  }
  SaveWritten(std::ssize(bytes));
}

// Told as the chunks that the bytes would have come in, so that progress moves in the same steps.
void DownloadAgent::OnDownloadAgentHelperWritten(std::int64_t length) {
  for (std::int64_t left = length; left > 0 && IsTransferring();) {
    const std::int64_t part = std::min<std::int64_t>(left, WebRequest::kMaxChunk);
    left -= part;
    m_Attempt.waitTime = 0;
    SaveWritten(part);
  }
}

void DownloadAgent::SaveWritten(std::int64_t length) {
  m_Attempt.savedLength += length;
  m_Attempt.waitFlushSize += length;
  if (m_Attempt.waitFlushSize >= m_Task->FlushSize()) {
    m_Attempt.cacheFile->Flush();
    m_Attempt.waitFlushSize = 0;
  }
  m_Attempt.downloadedLength += length;
  DownloadAgentUpdate(*this, static_cast<int>(length));
}

void DownloadAgent::OnDownloadAgentHelperComplete(int length) {
  if (!IsTransferring()) return;
  m_Attempt.waitTime = m_Attempt.waitTimeTotal = 0;
  m_Attempt.downloadedLength = length;
  m_Helper->Reset();
  m_Attempt.isDownloaded = true;
  // The transfer has ended, so every byte is in the file.
  CacheWriter::Contents cache = m_Attempt.cacheFile->Close();

  const DownloadInfoBase& info = *m_Task->UserData();
  if (SavedLength() != CurrentLength()) return SetError("Internal download error.");
  if ((info.HasLengths() || info.UpdateLength() != 0) && info.UpdateLength() != SavedLength()) {
    return SetError(
        Format("Resource zip length error, need '{0}', downloaded '{1}'.", info.UpdateLength(), SavedLength()));
  }
  if (!cache.file) return SetError("Internal download error.");
  // A plain file whose MD5 came with its bytes needs only a comparison and a rename, which cost less than the way to a
  // worker and back; reading a whole file, or unpacking one, goes to the pool.
  const bool is_quick = cache.md5 && !info.IsZip();
  const auto verification = std::make_shared<Verification>(std::move(*cache.file), std::move(cache.md5), info);
  m_Attempt.verification = verification;
  is_quick ? verification->Run() : ThreadPool::Queue([verification] { verification->Run(); });
}

void DownloadAgent::OnDownloadAgentHelperError(const std::string& message) {
  if (IsTransferring()) SetError(message);
}

}  // namespace tarvex::framework
