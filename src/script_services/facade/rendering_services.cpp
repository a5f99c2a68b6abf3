#include "platform/reflection/describe.h"
#include "presentation/quality/ue_devices_grading.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {

int RenderingServices::GetDeviceLevel() { return presentation::UEDevicesGrading::GetDeviceLevel(); }

void RenderingServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("GetDeviceLevel", &GetDeviceLevel);
}

}  // namespace tarvex::services
