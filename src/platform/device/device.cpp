#include "platform/device/device.h"

#include <fmt/core.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/text.h"
#include "platform/core/threads.h"
#include "platform/io/crypto.h"

namespace tarvex {
namespace {

// The start of one of the kernel's files, which do not know their length; empty when there is none.
std::string ReadFact(const char* path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "re"), &std::fclose);
  char text[4096];
  return file ? std::string(Trim({text, std::fread(text, 1, sizeof text, file.get())})) : std::string();
}

std::string FieldOf(const std::string& table, std::string_view name) {
  for (const std::string& line : Split(table, '\n')) {
    if (line.starts_with(name)) return std::string(Trim(std::string_view(line).substr(line.find(':') + 1)));
  }
  return {};
}

void ReadProcessor(DeviceProfile& profile) {
  const std::string table = ReadFact("/proc/cpuinfo");
  profile.processorType = FieldOf(table, "model name");
  profile.processorCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const auto top_kilohertz = ParseNumber<int>(ReadFact("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  profile.processorFrequency =
      top_kilohertz ? *top_kilohertz / 1000 : ToInteger(ParseNumber<double>(FieldOf(table, "cpu MHz")).value_or(0));
}

void ReadBattery(DeviceProfile& profile) {
  const auto percent = ParseNumber<float>(ReadFact("/sys/class/power_supply/BAT0/capacity"));
  if (!percent) return;
  profile.batteryLevel = *percent / 100;
  const std::string status = ReadFact("/sys/class/power_supply/BAT0/status");
  if (status == "Charging") profile.batteryStatus = BatteryStatus::Charging;
  if (status == "Discharging") profile.batteryStatus = BatteryStatus::Discharging;
  if (status == "Not charging") profile.batteryStatus = BatteryStatus::NotCharging;
  if (status == "Full") profile.batteryStatus = BatteryStatus::Full;
}

DeviceProfile ProfileOfThisMachine() {
  DeviceProfile profile;
  utsname system{};
  ::uname(&system);
  profile.operatingSystem = fmt::format("{} {} {}", system.sysname, system.release, system.machine);
  profile.deviceName = system.nodename;
  profile.deviceModel = ReadFact("/sys/class/dmi/id/product_name");
  if (profile.deviceModel.empty()) profile.deviceModel = "PC";
  // Hashed, because the machine's own identifier is not to leave it.
  profile.deviceUniqueIdentifier = Md5Hex(AsBytes("tarvex:" + ReadFact("/etc/machine-id") + profile.deviceName));
  profile.systemMemorySize = static_cast<int>(::sysconf(_SC_PHYS_PAGES) * ::sysconf(_SC_PAGESIZE) >> 20);
  ReadProcessor(profile);
  ReadBattery(profile);
  return profile;
}

// Also keeps the opener from taking the text for an option.
bool HasScheme(std::string_view url) {
  const std::string scheme = ToLower(url.substr(0, url.find(':')));
  return scheme.size() < url.size() && !scheme.empty() && scheme[0] >= 'a' && scheme[0] <= 'z' &&
         scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") == scheme.npos;
}

void StartOpener(std::string url) {
  // An opener can live as long as the browser does, so those that have ended are collected at the next call.
  static std::vector<pid_t> openers;
  std::erase_if(openers, [](pid_t opener) { return ::waitpid(opener, nullptr, WNOHANG) != 0; });

  std::string program = "xdg-open";
  char* const arguments[] = {program.data(), url.data(), nullptr};
  pid_t opener = 0;
  if (const int code = ::posix_spawnp(&opener, program.c_str(), nullptr, nullptr, arguments, environ)) {
    return EngineLog::Warning(fmt::format("Could not start {}: {}.", program, std::generic_category().message(code)));
  }
  openers.push_back(opener);
}

struct ClipboardState {
  std::string text;
  Callback<std::string()> read;
  Callback<void(const std::string&)> write;
};

ClipboardState& TheClipboard() {
  static ClipboardState clipboard;
  return clipboard;
}

}  // namespace

DeviceProfile& Device::Profile() {
  static DeviceProfile profile = ProfileOfThisMachine();
  return profile;
}

std::string_view Device::TypeName() { return IsAndroid() ? "Handheld" : "Desktop"; }

int Device::FreeMegabytes() {
  if (Profile().freeMegabytes) return *Profile().freeMegabytes;
  // Before the first start has made the area, its nearest parent answers.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(Application::Settings().persistentDataPath / ".", error);
  for (;; folder = folder.parent_path()) {
    const std::uintmax_t megabytes = std::filesystem::space(folder, error).available >> 20;
    if (!error) return static_cast<int>(std::min<std::uintmax_t>(megabytes, std::numeric_limits<int>::max()));
    if (!folder.has_relative_path()) return 0;
  }
}

bool Device::HasPermission(std::string_view name) { return Profile().grantedPermissions.contains(name); }

void Device::RequestPermission(std::string_view name) {
  const std::string permission(name);
  PermissionRequested()(permission);
  MainThread::Post([permission] {
    if (Profile().grantsPermissions) Profile().grantedPermissions.insert(permission);
  });
}

Event<const std::string&>& Device::PermissionRequested() {
  static Event<const std::string&> event;
  return event;
}

std::string Device::Clipboard() { return TheClipboard().read ? TheClipboard().read() : TheClipboard().text; }

void Device::SetClipboard(const std::string& text) {
  TheClipboard().text = text;
  if (TheClipboard().write) TheClipboard().write(text);
}

void Device::ConnectClipboard(Callback<std::string()> read, Callback<void(const std::string&)> write) {
  TheClipboard().read = std::move(read);
  TheClipboard().write = std::move(write);
}

void Device::OpenUrl(const std::string& url) {
  if (!HasScheme(url)) return EngineLog::Warning(fmt::format("'{}' is not an address that can be opened.", url));
  UrlOpened()(url);
  if (!Application::Settings().isHeadless) StartOpener(url);
}

Event<const std::string&>& Device::UrlOpened() {
  static Event<const std::string&> event;
  return event;
}

Event<const std::string&>& Device::MediaScanned() {
  static Event<const std::string&> event;
  return event;
}

}  // namespace tarvex
