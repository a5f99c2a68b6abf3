/*
 * Checks spherical harmonics of bands 0 to 3 by comparing independent routes to the same number.
 * Raw L2 coefficients go through the cosine projector to a scaled record and then to the encoded
 * form, and what this evaluates to is held against a known colour and a polynomial written out.
 * For L3, samples over the sphere are projected to raw coefficients, and the scaled form must
 * evaluate like the raw one. Gradients are compared with finite differences, and the remaining
 * tests pin down edge values, utilities and text dumps. Random inputs come from fixed seeds.
 */
#include "render/lighting/sh/sh_basis.h"

#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/error.h"
#include "support/support.h"

namespace tarvex::render {
namespace {

using SH = SelvoSH;
using Utils = SelvoSHL2Utils;
constexpr float kPi = std::numbers::pi_v<float>;

// The seed fixes the generator's sequence, but standard libraries may turn it into different
// floats, so tests must compare two computed results and never expect particular coefficients.
SelvoSHL2Data RandomRaw(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-2, 2);
  SelvoSHL2Data raw;
  for (Vector3& c : raw.sh9Data) c = {value(random), value(random), value(random)};
  return raw;
}

// Each has length 1, for example 0.48² + 0.6² + 0.64² = 1, as the evaluations expect. The first
// two are the poles, and the gradient test picks entry 4 by index, so append new ones at the end.
const Vector3 kDirections[] = {
    {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0.48f, -0.6f, 0.64f}, {-0.36f, 0.48f, -0.8f}};

TEST(SHBasis, ReconstructUndoesTheCosineProjection) {
  // Random values in all nine coefficients keep a wrong factor in any band from hiding behind a
  // zero.
  const SelvoSHL2Data raw = RandomRaw(7);
  SelvoSHL2Data back;
  SelvoSH_CosConvolveProjector::Reconstruct(SelvoSH_CosConvolveProjector::Project(raw), back);
  for (int i = 0; i < 9; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.sh9Data[i][c], raw.sh9Data[i][c], 1e-5f) << i;
  }
}

// The projector's factor makes a light, convolved with the clamped cosine and divided by π, give back its colour when
// seen along itself; the shader-constant form evaluates the same polynomial as the scaled record.
TEST(SHBasis, AProjectedDirectionalLightEvaluatesToItsColourAlongItself) {
  const Vector3 color(0.9f, 0.5f, 0.2f);
  for (const Vector3& direction : kDirections) {
    // The direction is passed at length 3 and the colour must still come back unscaled, so the
    // projector has to normalise it.
    const SelvoSHL2Data raw = SelvoSH_DirectionalLightProjector::Project(direction * 3.0f, color);
    const SelvoSHL2ScaledData scaled = SelvoSH_CosConvolveProjector::Project(raw);
    const SelvoSHL2EncodeData encoded = SelvoSHL2EncodeData::Encode(scaled);
    const Vector3 seen = encoded.Evaluate(direction);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], color[c], 1e-5f) << c;

    // Against the scaled polynomial written out, in some other direction.
    const Vector3 n = glm::normalize(Vector3(0.3f, -0.7f, 0.2f));
    const auto& s = scaled.scaledSHData;
    // Coefficients 1 to 3 go with y, z, x and 4 to 8 with xy, yz, 3z² - 1, xz, x² - y². Because of
    // the -1, coefficient 6 also shifts the constant part.
    const Vector3 polynomial = s[0] + s[1] * n.y + s[2] * n.z + s[3] * n.x + s[4] * n.x * n.y + s[5] * n.y * n.z +
                               s[6] * (3 * n.z * n.z - 1) + s[7] * n.x * n.z + s[8] * (n.x * n.x - n.y * n.y);
    const Vector3 evaluated = encoded.Evaluate(n);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(evaluated[c], polynomial[c], 1e-5f);
  }

  const SelvoSHL2Data up = SelvoSH_DirectionalLightProjector::Project({0, 0, 1}, Vector3(1));
  for (int c = 0; c < 3; ++c) {
    // The factor 16π/17 follows from the test's claim. Seen along itself, a light gets (2l + 1) /
    // 4π from band l, times 1, 2/3 and 1/4 for the cosine over π: (1 + 2 + 1.25) / 4π = 17 / 16π,
    // whose inverse restores the colour.
    EXPECT_FLOAT_EQ(up.sh9Data[2][c], 16 * kPi / 17 * SH::BAND1_FACTOR);
    EXPECT_EQ(up.sh9Data[1][c], 0);
    EXPECT_EQ(up.sh9Data[3][c], 0);
  }
  // A direction too short to normalise is the zero vector.
  const SelvoSHL2Data none = SelvoSH_DirectionalLightProjector::Project({1e-6f, 0, 0}, Vector3(1));
  // Band 0 does not depend on the direction, so it keeps its full value while the coefficient that
  // follows x drops to 0.
  EXPECT_FLOAT_EQ(none.sh9Data[0].x, SelvoSH_DirectionalLightProjector::NORMALIZE_FACTOR * SH::BAND0_FACTOR);
  EXPECT_EQ(none.sh9Data[3].x, 0);
}

// Summing samples of each basis function over a fine grid gives back 1 for its own coefficient and 0 for the others,
// which checks the sixteen functions against each other and the sample projector with them; the scaled L3 form then
// evaluates like the raw series.
TEST(SHBasis, TheBasisIsOrthonormalAndTheL3FormsAgree) {
  constexpr int kRows = 96, kColumns = 192;
  for (int k = 0; k < 16; ++k) {
    std::vector<SphericalData> samples;
    for (int row = 0; row < kRows; ++row) {
      // The half step samples the middle of each cell, which keeps the sum accurate and never
      // lands on a pole.
      const float theta = (row + 0.5f) * kPi / kRows;
      for (int column = 0; column < kColumns; ++column) {
        const float phi = (column + 0.5f) * 2 * kPi / kColumns;
        // The area of a cell on the unit sphere. Cells shrink towards the poles, and without the
        // sine they would count too much there and the functions would no longer come out
        // orthogonal.
        const float d_omega = std::sin(theta) * (kPi / kRows) * (2 * kPi / kColumns);
        SphericalData sample(theta, phi, d_omega, 0.0f);
        sample.data.x = SH::BASIS_FUNC_RIGHT_HAND[k](sample.direction);
        samples.push_back(sample);
      }
    }
    const SelvoSHL3Data raw = SelvoSH_SphereToSHL3Projector::Project(samples);
    // The wider tolerance allows for the grid's own error and for rounding over 96 · 192 = 18432
    // added samples.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(raw.shL3Data[i], i == k ? 1 : 0, 2e-3f) << k << " " << i;
  }

  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1, 1);
  SelvoSHL3Data raw;
  for (float& c : raw.shL3Data) c = value(random);
  const SelvoSHL3ScaledData scaled = SelvoSH_SHL3ToScaledSHL3Projector::Project(raw);
  for (const Vector3& direction : kDirections) EXPECT_NEAR(scaled.Evaluate(direction), raw.Evaluate(direction), 1e-5f);
  EXPECT_EQ(scaled.EncodeVec3(), Vector4(scaled.scaledSHL3Data[12], scaled.scaledSHL3Data[13],
                                         scaled.scaledSHL3Data[14], scaled.scaledSHL3Data[15]));
}

// Each analytic gradient against central differences of its basis function written in angles.
TEST(SHBasis, TheGradientsAreThePartialDerivativesInAngles) {
  const Vector2 points[] = {{0.7f, 0.4f}, {2.1f, -1.3f}, {1.2f, 2.9f}};
  // A compromise for float: rounding of about 1e-7 over 2h gives an error near 5e-5, well inside
  // the 2e-3 allowed, whereas h = 1e-5 would give about 5e-3 and fail.
  constexpr float h = 1e-3f;
  for (int i = 0; i < 9; ++i) {
    const auto& basis = SH::BASIS_FUNC_SPHERICAL_HAND()[i];
    for (const Vector2& p : points) {
      // x is the derivative in theta and y the one in phi. The latter is the plain partial
      // derivative, not divided by sin(theta) as a gradient on the sphere would be.
      const Vector2 analytic = SH::GRADIENT_FUNC_SPHERICAL[i](p.x, p.y);
      const float d_theta = (basis(p.x + h, p.y) - basis(p.x - h, p.y)) / (2 * h);
      const float d_phi = (basis(p.x, p.y + h) - basis(p.x, p.y - h)) / (2 * h);
      EXPECT_NEAR(analytic.x, d_theta, 2e-3f) << i;
      EXPECT_NEAR(analytic.y, d_phi, 2e-3f) << i;
    }
  }
  // The series gradient sums one channel's coefficients times these.
  const SelvoSHL2Data raw = RandomRaw(11);
  const Vector3 gradient = raw.GradientAt(0.7f, 0.4f, SelvoSHL2ChanelMask::GREEN);
  Vector2 expected(0);
  // GREEN selects the y component of each coefficient.
  for (int i = 0; i < 9; ++i) expected += raw.sh9Data[i].y * SH::GRADIENT_FUNC_SPHERICAL[i](0.7f, 0.4f);
  EXPECT_NEAR(gradient.x, expected.x, 1e-5f);
  EXPECT_NEAR(gradient.y, expected.y, 1e-5f);
  EXPECT_EQ(gradient.z, 0);
  const SelvoSHL2DataLuminance luminance = SelvoSHL2DataLuminance::ToLuminance(raw);
  // Luminance is a weighted sum of the channels, so converting the coefficients first or the
  // evaluated colour last must give the same number.
  EXPECT_NEAR(luminance.Evaluate(kDirections[4]), Utils::ColorToLuminance(raw.Evaluate(kDirections[4])), 1e-5f);
}

TEST(SHBasis, TheZeroDirectionAndThePolesHaveTheirFixedValues) {
  for (int i = 0; i < 16; ++i) {
    // At the zero vector every term with x, y or z vanishes. What remains is the constant of band
    // 0 and the -1 in 3z² - 1, which belongs to function 6.
    const float expected = i == 0 ? SH::BAND0_FACTOR : i == 6 ? -SH::BAND2_FACTOR_M0 : 0.0f;
    EXPECT_FLOAT_EQ(SH::BASIS_FUNC_RIGHT_HAND[i](Vector3(0)), expected) << i;
  }
  // Phi has no meaning at the poles, so it is fixed at 0 there.
  EXPECT_EQ(Utils::XYZToThetaPhi({0, 0, 1}), Vector2(0, 0));
  EXPECT_NEAR(Utils::XYZToThetaPhi({0, 0, -1}).x, kPi, 1e-6f);
  EXPECT_EQ(Utils::XYZToThetaPhi({0, 0, -1}).y, 0);
  // A normalised vector's z may round just past the poles.
  EXPECT_EQ(Utils::XYZToThetaPhi({0, 0, std::nextafter(1.0f, 2.0f)}).x, 0);
  EXPECT_NEAR(Utils::XYZToThetaPhi({0, 0, std::nextafter(-1.0f, -2.0f)}).x, kPi, 1e-6f);
  // A negative phi has to come back negative; an angle counted from 0 to 2π would read about 4.28
  // here.
  const Vector3 there = Utils::ThetaPhiToXYZ(1.1f, -2.0f);
  const Vector2 back = Utils::XYZToThetaPhi(there);
  EXPECT_NEAR(back.x, 1.1f, 1e-5f);
  EXPECT_NEAR(back.y, -2.0f, 1e-5f);
  // The left-handed table swaps y and z before evaluating.
  EXPECT_FLOAT_EQ(SH::BASIS_FUNC_LEFT_HAND()[2]({0, 1, 0}), SH::BAND1_FACTOR);
  EXPECT_EQ(SH::BASIS_FUNC_RIGHT_HAND_PERBAND()[2].size(), 5u);
}

TEST(SHBasis, TheUtilitiesPickChannelsAndRefuseBadDivisorsAndShortLists) {
  const Vector3 v(1, 2, 3);
  EXPECT_EQ(Utils::GetChannel(v, 0), 1);
  EXPECT_EQ(Utils::GetChannel(v, 1), 2);
  EXPECT_EQ(Utils::GetChannel(v, 2), 3);
  // Any index other than 0 and 1 selects z, even one out of range.
  EXPECT_EQ(Utils::GetChannel(v, 3), 3);
  EXPECT_EQ(Utils::GetChannel(v, -1), 3);
  EXPECT_EQ(Utils::ZeroClamp({-1, 0.5f, -0.1f}), Vector3(0, 0.5f, 0));
  EXPECT_EQ(Utils::Devide({2, 4, 6}, {2, 2, 2}), Vector3(1, 2, 3));
  // One zero component in the divisor is enough to throw.
  EXPECT_THROW(Utils::Devide({1, 1, 1}, {1, 0, 1}), CastError);
  const std::vector<Vector3> a{{1, 2, 3}, {1, 1, 1}}, b{{2, 2, 2}, {1, 0, -1}, {9, 9, 9}};
  // Sums each component on its own: x is 1·2 + 1·1 = 3, y is 2·2 + 1·0 = 4 and z is 3·2 - 1·1 = 5.
  // The first list sets the length, so the third entry of b is ignored, while the swapped call
  // runs out of partners and throws.
  EXPECT_EQ(Utils::Dot(a, b), Vector3(3, 4, 5));
  EXPECT_THROW(Utils::Dot(b, a), CastError);
  EXPECT_EQ(Utils::DebugStr(Vector3(1, -0.5f, 1.0f / 3)), "(1.00000, -0.50000, 0.33333)");
}

TEST(SHBasis, TheDumpsLabelEachCoefficient) {
  SelvoSHL3Data l3;
  // Setting the last coefficient alone ties its value to the last label, and the others show that
  // a new record starts at zero.
  l3.shL3Data[15] = 0.25f;
  const std::string text = l3.ToString();
  EXPECT_THAT(text, ::testing::StartsWith("Raw SH L3 Data: \nL0 M0  : 0.00000\nL1 M-1 : 0.00000\n"));
  EXPECT_THAT(text, ::testing::EndsWith("L3 M3  : 0.25000\n"));

  SelvoSHL2ScaledData scaled;
  // Coefficient 8 becomes the first three numbers of cC; the fourth is a constant 1 that no
  // coefficient supplies.
  scaled.scaledSHData[8] = {0.5f, 0.25f, 1};
  const std::string encoded = SelvoSHL2EncodeData::Encode(scaled).ToString();
  EXPECT_THAT(encoded, ::testing::StartsWith("Encode SH L2 Data: \ncAr : (0.00000, 0.00000, 0.00000, 0.00000)\n"));
  EXPECT_THAT(encoded, ::testing::EndsWith("cC  : (0.50000, 0.25000, 1.00000, 1.00000)\n"));
  EXPECT_THAT(SelvoSHL2Data().ToString(), ::testing::StartsWith("Raw SH L2 Data: \nL0 M0  : (0.00000"));
}

}  // namespace
}  // namespace tarvex::render
