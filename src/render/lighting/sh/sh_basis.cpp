/*
 * Evaluates, converts, projects and prints spherical harmonics on the CPU. Sixteen basis
 * polynomials and nine gradients sit in tables ordered by coefficient index, and the raw
 * evaluators and projectors walk these tables in step with their coefficient arrays. Samples or a
 * directional light become raw coefficients; a scaling step then folds constants and signs in,
 * after which a plain polynomial or a set of packed vectors gives the value. Index order is the
 * contract that ties tables, labels, scale factors and packed vectors together, so a change to one
 * must be made in the others.
 */
#include "render/lighting/sh/sh_basis.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/error.h"
#include "platform/graphics/pipeline/render_pipeline.h"

namespace tarvex::render {
namespace {

using SH = SelvoSH;
// B2C serves the four band 2 functions other than M0, halved for M2; B3M2 and B3M1 are likewise
// shared between orders of opposite sign.
constexpr float B0 = SH::BAND0_FACTOR, B1 = SH::BAND1_FACTOR, B2C = SH::BAND2_FACTOR_COMMON, B2M0 = SH::BAND2_FACTOR_M0;
constexpr float B3M3 = SH::BAND3_FACTOR_M3, B3M2 = SH::BAND3_FACTOR_M2, B3M1 = SH::BAND3_FACTOR_M1,
                B3M0 = SH::BAND3_FACTOR_M0;

// Position is l·(l+1) + m, so L2 M-1 is at 6 - 1 = 5. Sets of nine coefficients use just the first
// nine labels.
constexpr const char* kLabels[16] = {
    "L0 M0  : ", "L1 M-1 : ", "L1 M0  : ", "L1 M1  : ", "L2 M-2 : ", "L2 M-1 : ", "L2 M0  : ", "L2 M1  : ",
    "L2 M2  : ", "L3 M-3 : ", "L3 M-2 : ", "L3 M-1 : ", "L3 M0  : ", "L3 M1  : ", "L3 M2  : ", "L3 M3  : "};

// Takes colour or scalar arrays alike, since the DebugStr overload follows the element type. An
// array longer than the sixteen labels would read past them.
template <class Coefficients>
std::string Dump(const char* header, const Coefficients& coefficients) {
  std::string text = header;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    text.append(kLabels[i]).append(SelvoSHL2Utils::DebugStr(coefficients[i])).append("\n");
  }
  return text;
}

// The raw L3 coefficient times this is the scaled one.
constexpr float kL3Scale[16] = {B0,      -B1,   B1,   -B1,   B2C,  -B2C,  B2M0,     -B2C,
                                B2C / 2, -B3M3, B3M2, -B3M1, B3M0, -B3M1, B3M2 / 2, -B3M3};

}  // namespace

// The polynomials below expect a unit direction, because terms such as 3z² - 1 already rely on x²
// + y² + z² = 1. Orders with odd |m| carry a minus sign, which the scale factors must repeat. At
// (0, 0, 1) L1 M0 gives B1, L2 M0 gives 2·B2M0 and L1 M1 gives 0.
float SH::SHBasisFuncInRightHandCood_L0_M0(const Vector3&) { return B0; }
float SH::SHBasisFuncInRightHandCood_L1_Mn1(const Vector3& n) { return -B1 * n.y; }
float SH::SHBasisFuncInRightHandCood_L1_M0(const Vector3& n) { return B1 * n.z; }
float SH::SHBasisFuncInRightHandCood_L1_M1(const Vector3& n) { return -B1 * n.x; }
float SH::SHBasisFuncInRightHandCood_L2_Mn2(const Vector3& n) { return B2C * n.x * n.y; }
float SH::SHBasisFuncInRightHandCood_L2_Mn1(const Vector3& n) { return -B2C * n.y * n.z; }
float SH::SHBasisFuncInRightHandCood_L2_M0(const Vector3& n) { return B2M0 * (3 * n.z * n.z - 1); }
float SH::SHBasisFuncInRightHandCood_L2_M1(const Vector3& n) { return -B2C * n.x * n.z; }
// The half keeps M2 at the same norm as M-2: x² - y² is sin²θ cos 2φ, while x·y is only ½ sin²θ
// sin 2φ. L3 M2 is halved against L3 M-2 for the same reason.
float SH::SHBasisFuncInRightHandCood_L2_M2(const Vector3& n) { return B2C / 2 * (n.x * n.x - n.y * n.y); }
float SH::SHBasisFuncInRightHandCood_L3_Mn3(const Vector3& n) { return -B3M3 * n.y * (3 * n.x * n.x - n.y * n.y); }
float SH::SHBasisFuncInRightHandCood_L3_Mn2(const Vector3& n) { return B3M2 * n.x * n.y * n.z; }
float SH::SHBasisFuncInRightHandCood_L3_Mn1(const Vector3& n) { return -B3M1 * n.y * (5 * n.z * n.z - 1); }
float SH::SHBasisFuncInRightHandCood_L3_M0(const Vector3& n) { return B3M0 * n.z * (5 * n.z * n.z - 3); }
float SH::SHBasisFuncInRightHandCood_L3_M1(const Vector3& n) { return -B3M1 * n.x * (5 * n.z * n.z - 1); }
float SH::SHBasisFuncInRightHandCood_L3_M2(const Vector3& n) { return B3M2 / 2 * n.z * (n.x * n.x - n.y * n.y); }
float SH::SHBasisFuncInRightHandCood_L3_M3(const Vector3& n) { return -B3M3 * n.x * (n.x * n.x - 3 * n.y * n.y); }

Vector2 SH::SHGradientFuncInSphericalCood_L0_M0(float, float) { return {0, 0}; }
// Each gradient is its basis polynomial rewritten with x = sin θ cos φ, y = sin θ sin φ, z = cos θ
// and then differentiated, so a changed sign or constant above has to be changed here too. The φ
// part is not divided by sin θ, so it is not a length on the sphere, and it fades to 0 at the
// poles.
Vector2 SH::SHGradientFuncInSphericalCood_L1_Mn1(float t, float p) {
  return {-B1 * std::cos(t) * std::sin(p), -B1 * std::sin(t) * std::cos(p)};
}
Vector2 SH::SHGradientFuncInSphericalCood_L1_M0(float t, float) { return {-B1 * std::sin(t), 0}; }
Vector2 SH::SHGradientFuncInSphericalCood_L1_M1(float t, float p) {
  return {-B1 * std::cos(t) * std::cos(p), B1 * std::sin(t) * std::sin(p)};
}
// Uses x·y = ½ sin²θ sin 2φ; the ½ cancels against the 2 that either derivative brings down.
Vector2 SH::SHGradientFuncInSphericalCood_L2_Mn2(float t, float p) {
  const float s = std::sin(t);
  return {B2C * s * std::cos(t) * std::sin(2 * p), B2C * s * s * std::cos(2 * p)};
}
Vector2 SH::SHGradientFuncInSphericalCood_L2_Mn1(float t, float p) {
  return {-B2C * std::cos(2 * t) * std::sin(p), -(B2C / 2) * std::sin(2 * t) * std::cos(p)};
}
Vector2 SH::SHGradientFuncInSphericalCood_L2_M0(float t, float) { return {-6 * B2M0 * std::cos(t) * std::sin(t), 0}; }
Vector2 SH::SHGradientFuncInSphericalCood_L2_M1(float t, float p) {
  return {-B2C * std::cos(2 * t) * std::cos(p), (B2C / 2) * std::sin(2 * t) * std::sin(p)};
}
Vector2 SH::SHGradientFuncInSphericalCood_L2_M2(float t, float p) {
  const float s = std::sin(t);
  return {B2C * s * std::cos(t) * std::cos(2 * p), -B2C * s * s * std::sin(2 * p)};
}

// Entry i must belong to coefficient i, as the evaluators pair the two by index alone. Swapping
// two entries would still compile and give wrong light.
const std::array<SH::SHBasisFuncInRightHandCood, 16> SH::BASIS_FUNC_RIGHT_HAND = {
    &SHBasisFuncInRightHandCood_L0_M0,  &SHBasisFuncInRightHandCood_L1_Mn1, &SHBasisFuncInRightHandCood_L1_M0,
    &SHBasisFuncInRightHandCood_L1_M1,  &SHBasisFuncInRightHandCood_L2_Mn2, &SHBasisFuncInRightHandCood_L2_Mn1,
    &SHBasisFuncInRightHandCood_L2_M0,  &SHBasisFuncInRightHandCood_L2_M1,  &SHBasisFuncInRightHandCood_L2_M2,
    &SHBasisFuncInRightHandCood_L3_Mn3, &SHBasisFuncInRightHandCood_L3_Mn2, &SHBasisFuncInRightHandCood_L3_Mn1,
    &SHBasisFuncInRightHandCood_L3_M0,  &SHBasisFuncInRightHandCood_L3_M1,  &SHBasisFuncInRightHandCood_L3_M2,
    &SHBasisFuncInRightHandCood_L3_M3};

// Stops at band 2, so an index of 9 or more has no gradient.
const std::array<SH::SHGradientFuncSphericalCood, 9> SH::GRADIENT_FUNC_SPHERICAL = {
    &SHGradientFuncInSphericalCood_L0_M0, &SHGradientFuncInSphericalCood_L1_Mn1, &SHGradientFuncInSphericalCood_L1_M0,
    &SHGradientFuncInSphericalCood_L1_M1, &SHGradientFuncInSphericalCood_L2_Mn2, &SHGradientFuncInSphericalCood_L2_Mn1,
    &SHGradientFuncInSphericalCood_L2_M0, &SHGradientFuncInSphericalCood_L2_M1,  &SHGradientFuncInSphericalCood_L2_M2};

// The lambda holds a copy of the function pointer, so the result may outlive this call.
SH::SHBasisFuncInSphericalCoordinate SH::SHBasisFuncSphereToRightCoorWrapper(SHBasisFuncInRightHandCood basis) {
  return [basis](float theta, float phi) { return basis(SelvoSHL2Utils::ThetaPhiToXYZ(theta, phi)); };
}

// Swapping y and z is its own inverse, so RightHandToLeftHand also serves to go from left to
// right. A left-handed (0, 1, 0) reaches `basis` as (0, 0, 1), where L1 M0 gives B1.
SH::SHBasisFuncInLeftHandCood SH::SHBasisFuncLeftToRightCoorWrapper(SHBasisFuncInRightHandCood basis) {
  return [basis](const Vector3& n) { return basis(SelvoSHL2Utils::RightHandToLeftHand(n)); };
}

namespace {

// Bands 0 to 2 of `all`, grouped by band.
template <class F>
std::vector<std::vector<F>> PerBand(const std::vector<F>& all) {
  // Band l starts at l² and has 2l + 1 entries: 0, then 1 to 3, then 4 to 8. `all` must hold at
  // least nine.
  return {{all[0]}, {all[1], all[2], all[3]}, {all[4], all[5], all[6], all[7], all[8]}};
}

template <class F, class Wrap>
std::vector<F> Wrapped(Wrap wrap) {
  std::vector<F> functions;
  // Wraps the first nine of the sixteen functions, leaving band 3 out.
  for (int i = 0; i < 9; ++i) functions.push_back(wrap(SH::BASIS_FUNC_RIGHT_HAND[i]));
  return functions;
}

}  // namespace

const std::vector<std::vector<SH::SHBasisFuncInRightHandCood>>& SH::BASIS_FUNC_RIGHT_HAND_PERBAND() {
  // The cut at 9 drops band 3, the last seven entries.
  static const auto table = PerBand(
      std::vector<SHBasisFuncInRightHandCood>(BASIS_FUNC_RIGHT_HAND.begin(), BASIS_FUNC_RIGHT_HAND.begin() + 9));
  return table;
}

const std::vector<SH::SHBasisFuncInSphericalCoordinate>& SH::BASIS_FUNC_SPHERICAL_HAND() {
  static const auto table = Wrapped<SHBasisFuncInSphericalCoordinate>(&SHBasisFuncSphereToRightCoorWrapper);
  return table;
}

const std::vector<std::vector<SH::SHBasisFuncInSphericalCoordinate>>& SH::BASIS_FUNC_SPHERICAL_PERBAND() {
  // Asks for the flat table first, which builds that one if it isn't there yet; the grouped table
  // then keeps its own copies of the functions.
  static const auto table = PerBand(BASIS_FUNC_SPHERICAL_HAND());
  return table;
}

const std::vector<SH::SHBasisFuncInLeftHandCood>& SH::BASIS_FUNC_LEFT_HAND() {
  static const auto table = Wrapped<SHBasisFuncInLeftHandCood>(&SHBasisFuncLeftToRightCoorWrapper);
  return table;
}

const std::vector<std::vector<SH::SHBasisFuncInLeftHandCood>>& SH::BASIS_FUNC_LEFT_HAND_PERBAND() {
  static const auto table = PerBand(BASIS_FUNC_LEFT_HAND());
  return table;
}

// A truncated series can dip below zero even for light that is nowhere negative; the sum is
// returned unclamped.
Vector3 SelvoSHL2Data::Evaluate(const Vector3& direction) const {
  Vector3 sum(0);
  for (std::size_t i = 0; i < sh9Data.size(); ++i) sum += sh9Data[i] * SH::BASIS_FUNC_RIGHT_HAND[i](direction);
  return sum;
}

Vector3 SelvoSHL2Data::GradientAt(float theta, float phi, SelvoSHL2ChanelMask channel) const {
  Vector2 sum(0);
  for (std::size_t i = 0; i < sh9Data.size(); ++i) {
    // The enum's number is the channel index, so RED reads x. END is a loop bound, and passing it
    // would read z.
    sum +=
        SelvoSHL2Utils::GetChannel(sh9Data[i], static_cast<int>(channel)) * SH::GRADIENT_FUNC_SPHERICAL[i](theta, phi);
  }
  return {sum, 0};
}

std::string SelvoSHL2Data::ToString() const { return Dump("Raw SH L2 Data: \n", sh9Data); }

void SelvoSHL2ScaledData::WrapToSelvoData(const SphericalHarmonicsL2& probe, SelvoSHL2ScaledData& scaled) {
  for (int i = 0; i < 9; ++i) {
    // Turns the layout round, from channel first to coefficient first: the probe's [1][3] lands in
    // the y of entry 3. No factor is applied, so the probe must already be in scaled form.
    scaled.scaledSHData[i] = {probe.coefficients[0][i], probe.coefficients[1][i], probe.coefficients[2][i]};
  }
}

std::string SelvoSHL2ScaledData::ToString() const { return Dump("Scaled SH L2 Data: \n", scaledSHData); }

SelvoSHL2DataLuminance SelvoSHL2DataLuminance::ToLuminance(const SelvoSHL2Data& raw) {
  SelvoSHL2DataLuminance luminance;
  ToLuminance(raw, luminance);
  return luminance;
}

void SelvoSHL2DataLuminance::ToLuminance(const SelvoSHL2Data& raw, SelvoSHL2DataLuminance& luminance) {
  // Luminance is a weighted sum, so taking it per coefficient gives, up to rounding, the luminance
  // of the evaluated colour. The weights add to 1: a coefficient of (1, 1, 1) becomes 1.
  for (int i = 0; i < 9; ++i) luminance.sh9Data[i] = SelvoSHL2Utils::ColorToLuminance(raw.sh9Data[i]);
}

float SelvoSHL2DataLuminance::Evaluate(const Vector3& direction) const {
  float sum = 0;
  for (std::size_t i = 0; i < sh9Data.size(); ++i) sum += sh9Data[i] * SH::BASIS_FUNC_RIGHT_HAND[i](direction);
  return sum;
}

Vector2 SelvoSHL2DataLuminance::GradientAt(float theta, float phi) const {
  Vector2 sum(0);
  for (std::size_t i = 0; i < sh9Data.size(); ++i) sum += sh9Data[i] * SH::GRADIENT_FUNC_SPHERICAL[i](theta, phi);
  return sum;
}

std::string SelvoSHL2DataLuminance::ToString() const { return Dump("Raw SH L2 Data: \n", sh9Data); }

// Splits the L2 M0 term s6·(3z² - 1) in two: 3·s6 goes with z² and -s6 joins the constant. With s0
// = 1 and s6 = 0.2 the constant is 0.8 and the z² factor 0.6, so z = 1 gives 1.4, the same as 1 +
// 0.2·2. The linear part runs 3, 1, 2 because x, y and z belong to orders 1, -1 and 0.
SelvoSHL2EncodeData SelvoSHL2EncodeData::Encode(const SelvoSHL2ScaledData& scaled) {
  const auto& s = scaled.scaledSHData;
  SelvoSHL2EncodeData encoded;
  for (int c = 0; c < 3; ++c) {
    encoded.mData[c] = {s[3][c], s[1][c], s[2][c], s[0][c] - s[6][c]};
    encoded.mData[3 + c] = {s[4][c], s[5][c], 3 * s[6][c], s[7][c]};
  }
  // The w of 1 is filler for Evaluate, which reads only xyz.
  encoded.mData[6] = {s[8], 1};
  return encoded;
}

Vector3 SelvoSHL2EncodeData::Evaluate(const Vector3& n) const {
  // The order xy, yz, z², zx must match how Encode fills entries 3 to 5.
  const Vector4 linear(n, 1), quadratic(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
  Vector3 result;
  for (int c = 0; c < 3; ++c) result[c] = glm::dot(mData[c], linear) + glm::dot(mData[3 + c], quadratic);
  return result + Vector3(SHC()) * (n.x * n.x - n.y * n.y);
}

std::string SelvoSHL2EncodeData::ToString() const {
  using U = SelvoSHL2Utils;
  // Blue is printed before green in the B rows, unlike the storage order; labels and arguments
  // must be moved together.
  return "Encode SH L2 Data: \n" + fmt::format("cAr : {}\ncAg : {}\ncAb : {}\ncBr : {}\ncBb : {}\ncBg : {}\ncC  : {}\n",
                                               U::DebugStr(SHAr()), U::DebugStr(SHAg()), U::DebugStr(SHAb()),
                                               U::DebugStr(SHBr()), U::DebugStr(SHBb()), U::DebugStr(SHBg()),
                                               U::DebugStr(SHC()));
}

float SelvoSHL3Data::Evaluate(const Vector3& direction) const {
  float sum = 0;
  for (std::size_t i = 0; i < shL3Data.size(); ++i) sum += shL3Data[i] * SH::BASIS_FUNC_RIGHT_HAND[i](direction);
  return sum;
}

std::string SelvoSHL3Data::ToString() const { return Dump("Raw SH L3 Data: \n", shL3Data); }

float SelvoSHL3ScaledData::Evaluate(const Vector3& n) const {
  const auto& s = scaledSHL3Data;
  const float x = n.x, y = n.y, z = n.z, x2 = x * x, y2 = y * y, z2 = z * z;
  // Every term is added, since the signs already sit in the coefficients. Each factor is the bare
  // polynomial of the basis function with the same index.
  return s[0] + s[1] * y + s[2] * z + s[3] * x + s[4] * x * y + s[5] * y * z + s[6] * (3 * z2 - 1) + s[7] * x * z +
         s[8] * (x2 - y2) + s[9] * y * (3 * x2 - y2) + s[10] * x * y * z + s[11] * y * (5 * z2 - 1) +
         s[12] * z * (5 * z2 - 3) + s[13] * x * (5 * z2 - 1) + s[14] * z * (x2 - y2) + s[15] * x * (x2 - 3 * y2);
}

// Each of these reads four neighbouring floats from the given start; the last covers 12 to 15 and
// so ends with the array.
Vector4 SelvoSHL3ScaledData::EncodeVec0() const { return glm::make_vec4(&scaledSHL3Data[0]); }
Vector4 SelvoSHL3ScaledData::EncodeVec1() const { return glm::make_vec4(&scaledSHL3Data[4]); }
Vector4 SelvoSHL3ScaledData::EncodeVec2() const { return glm::make_vec4(&scaledSHL3Data[8]); }
Vector4 SelvoSHL3ScaledData::EncodeVec3() const { return glm::make_vec4(&scaledSHL3Data[12]); }

std::string SelvoSHL3ScaledData::ToString() const { return Dump("Scaled SH L3 Data: \n", scaledSHL3Data); }

// Shorter values fill `data` from x onward and leave the rest 0. A scalar thus lands in x, the
// component that the L3 projection reads.
SphericalData::SphericalData(float theta_, float phi_, float d_omega, const Vector4& value)
    : theta(theta_), phi(phi_), direction(SelvoSHL2Utils::ThetaPhiToXYZ(theta_, phi_)), dOmiga(d_omega), data(value) {}
SphericalData::SphericalData(float theta_, float phi_, float d_omega, float value)
    : SphericalData(theta_, phi_, d_omega, Vector4(value, 0, 0, 0)) {}
SphericalData::SphericalData(float theta_, float phi_, float d_omega, const Vector2& value)
    : SphericalData(theta_, phi_, d_omega, Vector4(value, 0, 0)) {}
SphericalData::SphericalData(float theta_, float phi_, float d_omega, const Vector3& value)
    : SphericalData(theta_, phi_, d_omega, Vector4(value, 0)) {}
// Keeps the direction as given, without normalising it, and derives the angles from it. For (0,
// -1, 0) θ is π/2 and φ is -π/2.
SphericalData::SphericalData(const Vector3& direction_, float d_omega, const Vector4& value)
    : direction(direction_), dOmiga(d_omega), data(value) {
  const Vector2 angles = SelvoSHL2Utils::XYZToThetaPhi(direction_);
  theta = angles.x;
  phi = angles.y;
}

SelvoSHL2ScaledData SelvoSH_CosConvolveProjector::Project(const SelvoSHL2Data& raw) {
  const auto& r = raw.sh9Data;
  // These names resolve to this struct's own factors, which include the cosine convolution: the
  // basis constants times 1, 2/3 and 1/4 for bands 0, 1 and 2. K1 is 0.48860252·2/3 = 0.325735.
  constexpr float K0 = BAND0_FACTOR, K1 = BAND1_FACTOR, K2 = BAND2_FACTOR_COMMON, K20 = BAND2_FACTOR_M0;
  SelvoSHL2ScaledData scaled;
  scaled.scaledSHData = {K0 * r[0],  -K1 * r[1], K1 * r[2],  -K1 * r[3],     K2 * r[4],
                         -K2 * r[5], K20 * r[6], -K2 * r[7], (K2 / 2) * r[8]};
  return scaled;
}

void SelvoSH_CosConvolveProjector::Reconstruct(const SelvoSHL2ScaledData& scaled, SelvoSHL2Data& raw) {
  const auto& s = scaled.scaledSHData;
  constexpr float K0 = BAND0_FACTOR, K1 = BAND1_FACTOR, K2 = BAND2_FACTOR_COMMON, K20 = BAND2_FACTOR_M0;
  // Each entry undoes its counterpart in Project, signs included. For entry 8, raw 1 scales to
  // K2/2 = 0.1365686, and 2·0.1365686/K2 brings back 1. Any change of factor or sign must be made
  // on both sides.
  raw.sh9Data = {s[0] / K0,  -s[1] / K1, s[2] / K1,  -s[3] / K1,      s[4] / K2,
                 -s[5] / K2, s[6] / K20, -s[7] / K2, 2.0f * s[8] / K2};
}

SelvoSHL2Data SelvoSH_DirectionalLightProjector::Project(const Vector3& direction, const Vector3& color) {
  const Vector3 n = SelvoSHL2Utils::SafeNormalize(direction);
  SelvoSHL2Data raw;
  // Along the light the convolved bands add 1, 2 and 5/4, each over 4π, together 17/(16π), which
  // the factor cancels to give `color`. A zero direction does not yield zero light: L0 keeps B0
  // and L2 M0 keeps -B2M0, both times the factor and colour.
  for (int i = 0; i < 9; ++i) raw.sh9Data[i] = color * NORMALIZE_FACTOR * SH::BASIS_FUNC_RIGHT_HAND[i](n);
  return raw;
}

SelvoSHL3ScaledData SelvoSH_SHL3ToScaledSHL3Projector::Project(const SelvoSHL3Data& raw) {
  SelvoSHL3ScaledData scaled;
  // Only constants and signs are folded in, with no cosine convolution, so evaluating the result
  // matches evaluating `raw` up to rounding.
  for (int i = 0; i < 16; ++i) scaled.scaledSHL3Data[i] = kL3Scale[i] * raw.shL3Data[i];
  return scaled;
}

SelvoSHL3Data SelvoSH_SphereToSHL3Projector::Project(std::span<const SphericalData> samples) {
  SelvoSHL3Data raw;
  for (const SphericalData& sample : samples) {
    for (int i = 0; i < 16; ++i) {
      // Approximates the integral of value times basis over the sphere, so the solid angles should
      // add up to 4π for full coverage. A constant 1 then gives entry 0 as 4π·0.28209478 ≈ 3.545.
      // An empty span leaves all coefficients 0.
      raw.shL3Data[i] += sample.data.x * SH::BASIS_FUNC_RIGHT_HAND[i](sample.direction) * sample.dOmiga;
    }
  }
  return raw;
}

// θ is measured from +z and φ from +x towards +y, both in radians.
Vector3 SelvoSHL2Utils::ThetaPhiToXYZ(float theta, float phi) {
  return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// φ lies between -π and π, so angles do not always survive a round trip: 3π/2 comes back as -π/2.
// The input must have unit length, since θ comes from z alone: (1, 0, 1) gives 0 instead of π/4.
Vector2 SelvoSHL2Utils::XYZToThetaPhi(const Vector3& n) {
  // A unit vector's z may round just past ±1, where acos has no value.
  return {std::acos(std::clamp(n.z, -1.0f, 1.0f)), std::atan2(n.y, n.x)};
}

Vector3 SelvoSHL2Utils::Devide(const Vector3& a, const Vector3& b) {
  // Tested beforehand because a float division by zero would quietly yield infinity or NaN. Only
  // exact zeros are caught; a tiny divisor can still overflow.
  if (b.x == 0 || b.y == 0 || b.z == 0) throw CastError("SelvoSHL2Utils.Devide: a component of the divisor is zero.");
  return a / b;
}

Vector3 SelvoSHL2Utils::Dot(std::span<const Vector3> a, std::span<const Vector3> b) {
  // Comes before the loop because span indexing has no bounds check. Extra values in `b` are
  // ignored, and an empty `a` gives zero.
  if (b.size() < a.size()) {
    throw CastError(
        fmt::format("SelvoSHL2Utils.Dot: the second list holds {} values, the first {}.", b.size(), a.size()));
  }
  Vector3 sum(0);
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

float SelvoSHL2Utils::GetChannel(const Vector3& v, int channel) {
  return channel == 0 ? v.x : channel == 1 ? v.y : v.z;
}

// Values under 0.000005 in size print as zeros, so a zero in a dump need not be an exact one.
std::string SelvoSHL2Utils::DebugStr(float value) { return fmt::format("{:.5f}", value); }
std::string SelvoSHL2Utils::DebugStr(const Vector2& v) { return fmt::format("({:.5f}, {:.5f})", v.x, v.y); }
std::string SelvoSHL2Utils::DebugStr(const Vector3& v) {
  return fmt::format("({:.5f}, {:.5f}, {:.5f})", v.x, v.y, v.z);
}
std::string SelvoSHL2Utils::DebugStr(const Vector4& v) {
  return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", v.x, v.y, v.z, v.w);
}

Vector3 SelvoSHL2Utils::SafeNormalize(const Vector3& v) {
  const float length = glm::length(v);
  // The threshold keeps rounding noise from being blown up into a direction. A NaN length fails
  // the comparison too and yields zero.
  return length > 1e-5f ? v / length : Vector3(0);
}

}  // namespace tarvex::render
