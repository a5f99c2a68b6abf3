#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tarvex {
struct SphericalHarmonicsL2;
}

namespace tarvex::render {

// Spherical harmonics of bands 0 to 3 on the CPU, in 32-bit floats. Coefficient i is band l, order m with
// i = l·(l+1) + m. A direction (x, y, z) is taken as given, with x = sin θ cos φ, y = sin θ sin φ, z = cos θ.
//
// The raw form holds the radiance in the orthonormal basis below; the scaled form holds the same radiance convolved
// with the clamped cosine and divided by π, with the basis constants and signs folded in, so that it evaluates as a
// plain polynomial. Everything here is stateless but for the function tables, which are made on first use; one thread
// at a time.
class SelvoSH {
 public:
  using SHBasisFuncInRightHandCood = float (*)(const Vector3& direction);
  using SHBasisFuncInLeftHandCood = std::function<float(const Vector3& direction)>;
  using SHBasisFuncInSphericalCoordinate = std::function<float(float theta, float phi)>;
  using SHGradientFuncSphericalCood = Vector2 (*)(float theta, float phi);

  static constexpr float BAND0_FACTOR = 0.28209478f;
  static constexpr float BAND1_FACTOR = 0.48860252f;
  static constexpr float BAND2_FACTOR_COMMON = 1.0925484f;
  static constexpr float BAND2_FACTOR_M0 = 0.31539157f;
  static constexpr float BAND3_FACTOR_M3 = 0.59004354f;
  static constexpr float BAND3_FACTOR_M2 = 2.8906114f;
  static constexpr float BAND3_FACTOR_M1 = 0.4570458f;
  static constexpr float BAND3_FACTOR_M0 = 0.37317634f;
  static constexpr float COS_CONVOLVED_BAND0_FACTOR = BAND0_FACTOR;
  static constexpr float COS_CONVOLVED_BAND1_FACTOR = BAND1_FACTOR * 2 / 3;
  static constexpr float COS_CONVOLVED_BAND2_FACTOR_COMMON = BAND2_FACTOR_COMMON * 0.25f;
  static constexpr float COS_CONVOLVED_BAND2_FACTOR_M0 = BAND2_FACTOR_M0 * 0.25f;

  static float SHBasisFuncInRightHandCood_L0_M0(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L1_Mn1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L1_M0(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L1_M1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L2_Mn2(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L2_Mn1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L2_M0(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L2_M1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L2_M2(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_Mn3(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_Mn2(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_Mn1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_M0(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_M1(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_M2(const Vector3& n);
  static float SHBasisFuncInRightHandCood_L3_M3(const Vector3& n);

  // The plain partial derivatives (∂Y/∂θ, ∂Y/∂φ) of the basis functions of bands 0 to 2, written in angles.
  static Vector2 SHGradientFuncInSphericalCood_L0_M0(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L1_Mn1(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L1_M0(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L1_M1(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L2_Mn2(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L2_Mn1(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L2_M0(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L2_M1(float theta, float phi);
  static Vector2 SHGradientFuncInSphericalCood_L2_M2(float theta, float phi);

  // Evaluates `basis` at the direction of (θ, φ), or at (x, z, y) of a left-handed direction.
  static SHBasisFuncInSphericalCoordinate SHBasisFuncSphereToRightCoorWrapper(SHBasisFuncInRightHandCood basis);
  static SHBasisFuncInLeftHandCood SHBasisFuncLeftToRightCoorWrapper(SHBasisFuncInRightHandCood basis);

  // By index; the evaluators walk these.
  static const std::array<SHBasisFuncInRightHandCood, 16> BASIS_FUNC_RIGHT_HAND;
  static const std::array<SHGradientFuncSphericalCood, 9> GRADIENT_FUNC_SPHERICAL;
  // Bands 0 to 2, grouped by band (1, 3 and 5 entries). Made on first use and valid for the process.
  static const std::vector<std::vector<SHBasisFuncInRightHandCood>>& BASIS_FUNC_RIGHT_HAND_PERBAND();
  static const std::vector<SHBasisFuncInSphericalCoordinate>& BASIS_FUNC_SPHERICAL_HAND();
  static const std::vector<std::vector<SHBasisFuncInSphericalCoordinate>>& BASIS_FUNC_SPHERICAL_PERBAND();
  static const std::vector<SHBasisFuncInLeftHandCood>& BASIS_FUNC_LEFT_HAND();
  static const std::vector<std::vector<SHBasisFuncInLeftHandCood>>& BASIS_FUNC_LEFT_HAND_PERBAND();
};

// Colour channels of a coefficient.
enum class SelvoSHL2ChanelMask { START = 0, RED = 0, GREEN = 1, BLUE = 2, END = 3 };

// Raw L2 radiance: nine colour coefficients.
struct SelvoSHL2Data {
  Vector3 Evaluate(const Vector3& direction) const;
  // (∂/∂θ, ∂/∂φ, 0) of one channel at (θ, φ).
  Vector3 GradientAt(float theta, float phi, SelvoSHL2ChanelMask channel) const;
  std::string ToString() const;

  std::array<Vector3, 9> sh9Data{};
};

// The engine-scaled form of L2 radiance, as light probes store it.
struct SelvoSHL2ScaledData {
  // Copies the probe's coefficients, channel by channel.
  static void WrapToSelvoData(const SphericalHarmonicsL2& probe, SelvoSHL2ScaledData& scaled);
  std::string ToString() const;

  std::array<Vector3, 9> scaledSHData{};
};

// The luminance of each coefficient of a raw L2 set.
struct SelvoSHL2DataLuminance {
  static SelvoSHL2DataLuminance ToLuminance(const SelvoSHL2Data& raw);
  static void ToLuminance(const SelvoSHL2Data& raw, SelvoSHL2DataLuminance& luminance);

  float Evaluate(const Vector3& direction) const;
  Vector2 GradientAt(float theta, float phi) const;
  std::string ToString() const;

  std::array<float, 9> sh9Data{};
};

// Scaled L2 as seven shader constants: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC.
struct SelvoSHL2EncodeData {
  static SelvoSHL2EncodeData Encode(const SelvoSHL2ScaledData& scaled);

  // Per channel c: SHA_c · (x, y, z, 1) + SHB_c · (xy, yz, z², zx), plus SHC.xyz × (x² - y²).
  Vector3 Evaluate(const Vector3& n) const;
  const Vector4& SHAr() const { return mData[0]; }
  const Vector4& SHAg() const { return mData[1]; }
  const Vector4& SHAb() const { return mData[2]; }
  const Vector4& SHBr() const { return mData[3]; }
  const Vector4& SHBg() const { return mData[4]; }
  const Vector4& SHBb() const { return mData[5]; }
  const Vector4& SHC() const { return mData[6]; }
  std::string ToString() const;

  std::array<Vector4, 7> mData{};
};

// Raw scalar L3.
struct SelvoSHL3Data {
  float Evaluate(const Vector3& direction) const;
  std::string ToString() const;

  std::array<float, 16> shL3Data{};
};

// Scalar L3 with the basis constants and signs folded in: a plain polynomial.
struct SelvoSHL3ScaledData {
  float Evaluate(const Vector3& n) const;
  // Coefficients 0 to 3, 4 to 7, 8 to 11 and 12 to 15.
  Vector4 EncodeVec0() const;
  Vector4 EncodeVec1() const;
  Vector4 EncodeVec2() const;
  Vector4 EncodeVec3() const;
  std::string ToString() const;

  std::array<float, 16> scaledSHL3Data{};
};

// One weighted sample on the sphere.
struct SphericalData {
  SphericalData() = default;
  SphericalData(float theta, float phi, float d_omega, float value);
  SphericalData(float theta, float phi, float d_omega, const Vector2& value);
  SphericalData(float theta, float phi, float d_omega, const Vector3& value);
  SphericalData(float theta, float phi, float d_omega, const Vector4& value);
  SphericalData(const Vector3& direction, float d_omega, const Vector4& value);

  float theta = 0;
  float phi = 0;
  Vector3 direction{0};
  float dOmiga = 0;  // the solid angle that the sample stands for
  Vector4 data{0};
};

// Between raw and scaled L2.
struct SelvoSH_CosConvolveProjector {
  static constexpr float BAND0_FACTOR = 0.28209478f;
  static constexpr float BAND1_FACTOR = 0.325735f;
  static constexpr float BAND2_FACTOR_COMMON = 0.2731371f;
  static constexpr float BAND2_FACTOR_M0 = 0.07884789f;

  static SelvoSHL2ScaledData Project(const SelvoSHL2Data& raw);
  // The exact inverse of Project.
  static void Reconstruct(const SelvoSHL2ScaledData& scaled, SelvoSHL2Data& raw);
};

// A directional light as raw L2, scaled so that its cosine-convolved radiance over π, seen along the light, is its
// colour.
struct SelvoSH_DirectionalLightProjector {
  static constexpr float NORMALIZE_FACTOR = 2.9567930698394775f;  // 16π/17

  // A direction of length 1e-5 or less counts as the zero vector.
  static SelvoSHL2Data Project(const Vector3& direction, const Vector3& color);
};

struct SelvoSH_SHL3ToScaledSHL3Projector {
  static SelvoSHL3ScaledData Project(const SelvoSHL3Data& raw);
};

// Sums weighted samples' x components into raw L3.
struct SelvoSH_SphereToSHL3Projector {
  static SelvoSHL3Data Project(std::span<const SphericalData> samples);
};

struct SelvoSHL2Utils {
  static constexpr const char* DEBUG_PRESICE = "f5";

  static Vector3 ThetaPhiToXYZ(float theta, float phi);
  static Vector2 XYZToThetaPhi(const Vector3& n);
  static Vector3 RightHandToLeftHand(const Vector3& c) { return {c.x, c.z, c.y}; }
  static float ColorToLuminance(const Vector3& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
  static Vector3 ZeroClamp(const Vector3& v) { return glm::max(v, Vector3(0)); }
  static Vector3 Multi(const Vector3& a, const Vector3& b) { return a * b; }
  // Throws CastError when a component of `b` is zero.
  static Vector3 Devide(const Vector3& a, const Vector3& b);
  // Σ of Multi(a_i, b_i) over the length of `a`; throws CastError when `b` is shorter.
  static Vector3 Dot(std::span<const Vector3> a, std::span<const Vector3> b);
  // x for 0, y for 1, z for any other value.
  static float GetChannel(const Vector3& v, int channel);
  // Five decimals, without the locale.
  static std::string DebugStr(float value);
  static std::string DebugStr(const Vector2& value);
  static std::string DebugStr(const Vector3& value);
  static std::string DebugStr(const Vector4& value);
  // The unit vector, or the zero vector for a length of 1e-5 or less.
  static Vector3 SafeNormalize(const Vector3& v);
};

}  // namespace tarvex::render
