/*
 * Describes the two reflection components to the type registry under their qualified names, so
 * that their data and static helpers can be found by string. Each class is one chained
 * description: fields go in as member pointers, static methods as function pointers, and shader
 * property ids as small getters. Nothing is reflected or captured here.
 */
#include "render/lighting/reflection_types.h"

#include "platform/graphics/components/renderer.h"
#include "render/core/types/describe_pass.h"
#include "render/lighting/plane_reflection.h"

namespace tarvex::render {

void RegisterReflectionTypes(TypeRegistry& types) {
  using Plane = HPlaneReflectionComponent;
  // The strings are the lookup keys and stand apart from the C++ names, so renaming a member
  // leaves its key as it was.
  types.Class<Plane, Component>(Qualified("HPlaneReflectionComponent"))
      .Field("IsOpen", &Plane::IsOpen)
      .Field("ViewCamera", &Plane::ViewCamera)
      .Field("ReflectionCamera", &Plane::ReflectionCamera)
      .Field("ReflectionPlane", &Plane::ReflectionPlane)
      .Field("RootTrans", &Plane::RootTrans)
      .Field("ReflectionRT", &Plane::ReflectionRT)
      .Field("ReflectionMatArray", &Plane::ReflectionMatArray)
      .StaticMethod("SetReflectionCamera", &Plane::SetReflectionCamera)
      .StaticMethod("CalculateReflectionMatrix", &Plane::CalculateReflectionMatrix)
      .StaticMethod("CalculateMirrorPos", &Plane::CalculateMirrorPos)
      .StaticMethod("CalculateMirrorDir", &Plane::CalculateMirrorDir);

  using Probe = HReflectionProbeBakeRotated;
  // The ids are wrapped in lambdas, so Id() runs when a getter is called, not while this chain is
  // put together. Out(1) counts parameters from zero: 0 is `renderer`, 1 is `weight`, the float
  // reference the method fills.
  types.Class<Probe, Component>(Qualified("HReflectionProbeBakeRotated"))
      .Field("bakeReflectionProbeWithPP", &Probe::bakeReflectionProbeWithPP)
      .Field("editMode", &Probe::editMode)
      .Field("showSphereProjection", &Probe::showSphereProjection)
      .Field("sphereRadius", &Probe::sphereRadius)
      .Field("probe", &Probe::probe)
      .StaticProperty("PROBE_POSITION_PROPERTY_ID", [] { return Probe::PROBE_POSITION_PROPERTY_ID.Id(); })
      .StaticProperty("PROBE_BOXSIZE_PROPERTY_ID", [] { return Probe::PROBE_BOXSIZE_PROPERTY_ID.Id(); })
      .StaticProperty("PROBE_BOXOFFSET_PROPERTY_ID", [] { return Probe::PROBE_BOXOFFSET_PROPERTY_ID.Id(); })
      .StaticProperty("PROBE_ROTATION_PROPERTY_ID", [] { return Probe::PROBE_ROTATION_PROPERTY_ID.Id(); })
      .StaticProperty("PROBE_BOXSPHERE_RADIUS_PROPERTY_ID",
                      [] { return Probe::PROBE_BOXSPHERE_RADIUS_PROPERTY_ID.Id(); })
      .StaticMethod("GetImportantReflectionProbe", &Probe::GetImportantReflectionProbe, Out(1));
}

}  // namespace tarvex::render
