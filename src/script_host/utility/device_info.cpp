#include "script_host/utility/device_info.h"

#include "platform/core/engine_log.h"
#include "platform/device/device.h"

namespace tarvex::host {

int DeviceInfo::GetNotchHeight() {
  if (Device::IsAndroid()) return Device::Profile().notchHeight;
  EngineLog::Error("GetNotchHeight Error:The device toolkit exists only on Android.");
  return 0;
}

}  // namespace tarvex::host
