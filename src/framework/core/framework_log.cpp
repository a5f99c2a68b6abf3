/*
 * Keeps the process-wide log helper behind a mutex; readers get their own shared pointer.
 */
#include "framework/core/framework_log.h"

#include <mutex>

namespace tarvex::framework {
namespace {

struct InstalledHelper {
  std::mutex mutex;
  std::shared_ptr<FrameworkLog::ILogHelper> helper;
};

InstalledHelper& Installed() {
  static InstalledHelper installed;
  return installed;
}

}  // namespace

std::shared_ptr<FrameworkLog::ILogHelper> FrameworkLog::LogHelper() {
  const std::scoped_lock lock(Installed().mutex);
  return Installed().helper;
}

void FrameworkLog::SetLogHelper(std::shared_ptr<ILogHelper> log_helper) {
  const std::scoped_lock lock(Installed().mutex);
  // The old helper leaves in the parameter, which outlives the lock, so its destructor may log
  // without deadlock.
  Installed().helper.swap(log_helper);
}

}  // namespace tarvex::framework
