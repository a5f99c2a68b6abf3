#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/reference_pool.h"

namespace tarvex::framework {

// What to download, and how it has gone so far. It outlives its tasks, and whoever created it releases it.
class DownloadInfoBase : public IReference {
 public:
  // Failed attempts so far.
  virtual int RetryCount() const { return m_RetryCount; }
  virtual void SetRetryCount(int retry_count) { m_RetryCount = retry_count; }
  // Empty when there is no server to ask; the download then fails.
  virtual std::string DownloadUri() const { return m_DownloadUri; }
  // Of the bytes as they are served.
  virtual std::string MD5() const { return m_MD5; }
  virtual bool IsZip() const { return m_IsZip; }
  // Whether the two lengths below are known, 0 included. Where they are not, UpdateLength is 0.
  virtual bool HasLengths() const { return false; }
  // The expected size of the download.
  virtual int UpdateLength() const { return 0; }
  // The expected size of the file once unpacked.
  virtual int InstalledLength() const { return 0; }
  // Where the lengths are unknown, the most bytes that the download, and the file once unpacked, may have; 0 is none.
  virtual int LengthLimit() const { return 0; }
  void Clear() override;

  void SetDownloadUri(std::string uri) { m_DownloadUri = std::move(uri); }
  void SetMD5(std::string md5) { m_MD5 = std::move(md5); }
  void SetIsZip(bool is_zip) { m_IsZip = is_zip; }

  std::string StoragePath;
  // Of the task that carries it.
  int SerialId = 0;
  // The bytes present so far, the resumed ones included.
  int CurrentLength = 0;
  std::string ErrorMessage;

 private:
  int m_RetryCount = 0;
  std::string m_DownloadUri;
  std::string m_MD5;
  bool m_IsZip = false;
};

// A download whose attempts go round the content servers, asking each in three ways that get past stale caches: plain,
// with "?1", and with a time stamp.
class RotatingDownloadInfo : public DownloadInfoBase {
 public:
  static constexpr int kVariantsPerServer = 3;

  // Logs an error once every variant has failed.
  void SetRetryCount(int retry_count) override;
  std::string DownloadUri() const override { return GetDownUrl(RetryCount()); }
  void Clear() override;

 protected:
  void SetSource(std::span<const std::string> servers, std::string_view name);
  // The time stamp that all downloads of the class share; empty until it is first needed.
  virtual std::string& Timestamp() const = 0;

 private:
  std::string GetDownUrl(int attempt) const;

  // The plain address on each server.
  std::vector<std::string> m_DownloadUris;
};

}  // namespace tarvex::framework
