/*
 * Describes the engine's basic types to the registry under their "Engine." names, so that they can
 * be found, stored and called by name. RegisterCoreTypes begins with the math types and goes on to
 * objects, the clock and the application. Each chain of builder calls writes straight into the
 * ClassInfo that the registry keeps. The lambdas capture nothing, because a description stores a
 * plain function pointer.
 */
#include "platform/reflection/core_types.h"

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

// The components become the stored fields and the constructor's parameters; the last ones may be left out.
template <class Vector, class... Scalars>
ClassBuilder<Vector> DescribeVector(TypeRegistry& types, std::string_view name) {
  auto vector = types.Class<Vector>(name);
  vector.Attribute("compact").Field("x", &Vector::x).Field("y", &Vector::y);
  // The length is tested at compile time because a shorter vector has no such member to name.
  if constexpr (Vector::length() > 2) vector.Field("z", &Vector::z);
  if constexpr (Vector::length() > 3) vector.Field("w", &Vector::w);
  // Each parameter gets a zero default, so a Vector3 made from 1 and 2 becomes 1, 2, 0, and one
  // made from nothing is all zero.
  return vector.template Constructor<Scalars...>(Default(Scalars())...)
      .Method("__eq", [](const Vector& a, const Vector& b) { return a == b; });
}

// For floating-point vectors only, since glm::length and glm::distance do not take integer ones.
// "__mul" is described twice so that the number may stand on either side; the form with the number
// first has to be static, as its first argument is no vector.
template <class Vector>
void DescribeArithmetic(ClassBuilder<Vector> vector) {
  vector.Property("Magnitude", [](const Vector& v) { return glm::length(v); })
      .Property("Normalized", [](const Vector& v) { return Normalized(v); })
      .Method("__add", [](const Vector& a, const Vector& b) { return a + b; })
      .Method("__sub", [](const Vector& a, const Vector& b) { return a - b; })
      .Method("__unm", [](const Vector& v) { return -v; })
      .Method("__mul", [](const Vector& v, float factor) { return v * factor; })
      .StaticMethod("__mul", [](float factor, const Vector& v) { return v * factor; })
      .Method("__div", [](const Vector& v, float divisor) { return v / divisor; })
      .StaticMethod("Distance", [](const Vector& a, const Vector& b) { return glm::distance(a, b); })
      .StaticMethod("Lerp", &Lerp<Vector>);
}

template <class T>
ClassBuilder<T> DescribeColor(TypeRegistry& types, std::string_view name) {
  // The builder is returned so that the caller can go on with the chain, as Color does to add a
  // constructor.
  return types.Class<T>(name)
      .Attribute("compact")
      .Field("r", &T::r)
      .Field("g", &T::g)
      .Field("b", &T::b)
      .Field("a", &T::a);
}

void DescribeMath(TypeRegistry& types) {
  // The scalars must match the vector's components in number and order, for they become the
  // constructor's parameters. Only these two vectors get arithmetic; the others stop at fields,
  // constructor and equality.
  DescribeArithmetic(DescribeVector<Vector2, float, float>(types, "Engine.Vector2"));
  DescribeArithmetic(DescribeVector<Vector3, float, float, float>(types, "Engine.Vector3"));
  DescribeVector<Vector4, float, float, float, float>(types, "Engine.Vector4");
  DescribeVector<Vector2Int, int, int>(types, "Engine.Vector2Int");
  DescribeVector<Vector3Int, int, int, int>(types, "Engine.Vector3Int");

  // EulerAngles has no setter and is read-only; a rotation is made from angles with the static
  // Euler, which takes three separate numbers. The last argument of LookRotation may be left out
  // and is then kUp.
  types.Class<Quaternion>("Engine.Quaternion")
      .Attribute("compact")
      .Field("x", &Quaternion::x)
      .Field("y", &Quaternion::y)
      .Field("z", &Quaternion::z)
      .Field("w", &Quaternion::w)
      .Property("EulerAngles", &ToEuler)
      .StaticMethod("Euler",
                    [](float x, float y, float z) {
                      return Euler({x, y, z});
                    })
      .StaticMethod("LookRotation", &LookRotation, Default(kUp));

  // The single default belongs to the fourth parameter: three numbers are enough and the last
  // becomes 1, while two are refused.
  DescribeColor<Color>(types, "Engine.Color").Constructor<float, float, float, float>(Default(1));
  DescribeColor<Color32>(types, "Engine.Color32");
  types.Class<Rect>("Engine.Rect")
      .Attribute("compact")
      .Constructor<float, float, float, float>()
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height);
  // Not marked "compact", unlike the types above, so it is not saved as an array. The same goes
  // for Ray.
  types.Class<Bounds>("Engine.Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
  types.Class<Ray>("Engine.Ray")
      .Constructor<Vector3, Vector3>()
      .Field("origin", &Ray::origin)
      .Field("direction", &Ray::direction);
}

}  // namespace

void RegisterCoreTypes(TypeRegistry& types) {
  DescribeMath(types);

  // IsAlive is static and takes the handle itself, because a receiver would have to be reached
  // through the handle, which Ref refuses once the object is destroyed. Name can be set;
  // InstanceId and Count cannot.
  types.Class<Object>("Engine.Object")
      .Property("Name", &Object::Name, &Object::SetName)
      .Property("InstanceId", &Object::InstanceId)
      .StaticProperty("Count", &Object::Count)
      .StaticMethod("IsAlive", [](const Ref<Object>& object) { return static_cast<bool>(object); })
      .StaticMethod("Destroy", &Destroy)
      .StaticMethod("DestroyImmediate", &DestroyImmediate);

  // Only TimeScale and TargetFrameRate have setters; setting one of the others throws.
  types.Class<Clock>("Engine.Clock")
      .StaticProperty("Time", &Clock::Time)
      .StaticProperty("DeltaTime", &Clock::DeltaTime)
      .StaticProperty("UnscaledTime", &Clock::UnscaledTime)
      .StaticProperty("UnscaledDeltaTime", &Clock::UnscaledDeltaTime)
      .StaticProperty("RealTime", &Clock::RealTime)
      .StaticProperty("FrameCount", &Clock::FrameCount)
      .StaticProperty("TimeScale", &Clock::TimeScale, &Clock::SetTimeScale)
      .StaticProperty("TargetFrameRate", &Clock::TargetFrameRate, &Clock::SetTargetFrameRate);

  // The getters read Settings() at each access, so nothing is fixed at registration. The path is
  // handed out as text.
  types.Class<Application>("Engine.Application")
      .StaticProperty("Identifier", [] { return Application::Settings().identifier; })
      .StaticProperty("Version", [] { return Application::Settings().version; })
      .StaticProperty("IsHeadless", [] { return Application::Settings().isHeadless; })
      .StaticProperty("PersistentDataPath", [] { return Application::Settings().persistentDataPath.string(); })
      .StaticMethod("Quit", &Application::Quit, Default(0));
}

}  // namespace tarvex
