/*
 * Reduces L2 spherical-harmonic radiance to a few directional lights plus an ambient colour, then
 * packs that rig into shader vectors. LightExtractor::ExtractLight runs the first half: it gathers
 * candidate directions, merges near ones, keeps the strongest, and solves their colours with a
 * function picked by how many remain. EncodeExtractLightInfo runs the second half through an
 * implementation chosen by mode, and Encode must have run before the written vectors describe a
 * rig. The directions have to be in the record before the colours are solved, since the solvers
 * project lights along them. The luminance search shares one static scratch record between calls.
 */
#include "render/lighting/sh/sh_light_extraction.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/core/error.h"

namespace tarvex::render {
namespace {

using Utils = SelvoSHL2Utils;
using Mode = EncodeExtractLightInfo::EncodeMode;

// Rounded up slightly: 180 degrees becomes 3.141594, a little more than π.
constexpr float kDegreesToRadians = 0.0174533f;

// Must agree with the number of vectors the matching EncodeLightInfo assigns and
// WriteDataToMaterialBlock needs. The default branch serves Simple and values outside the
// enumeration, as it does in MakeImplementation, so the two switches have to change together.
std::size_t VectorCount(Mode mode) {
  switch (mode) {
    case Mode::Compact: return 4;
    case Mode::Fast: return 5;
    default: return 3;
  }
}

std::shared_ptr<const IEncodeExtractLightInfoImple> MakeImplementation(Mode mode) {
  switch (mode) {
    case Mode::Fast: return std::make_shared<EncodeExtractLightInfoImple_Fast>();
    case Mode::Compact: return std::make_shared<EncodeExtractLightInfoImple_Compact>();
    default: return std::make_shared<EncodeExtractLightInfoImple_Simple>();
  }
}

// Callers keep the result in a function-local static, so the names are looked up once, on the
// first write of that layout.
template <std::size_t N>
std::array<int, N> Ids(const std::array<const char*, N>& names) {
  std::array<int, N> ids{};
  for (std::size_t i = 0; i < N; ++i) ids[i] = PropertyToID(names[i]);
  return ids;
}

template <std::size_t N>
void WriteVectors(const std::array<int, N>& ids, const std::vector<Vector4>& encoded, MaterialPropertyBlock& block) {
  // Checked before the loop so that a short list leaves the block untouched instead of half
  // written. Surplus vectors are ignored.
  if (encoded.size() < N) {
    throw CastError(fmt::format("The packed light holds {} vectors; its layout needs {}.", encoded.size(), N));
  }
  for (std::size_t i = 0; i < N; ++i) block.SetVector(ids[i], encoded[i]);
}

float Luminance(const Vector3& color) { return Utils::ColorToLuminance(color); }

std::size_t ModeIndex(ExtractConfig::ExtractMode mode) {
  // The cast to an unsigned type lets one comparison catch both ends: a mode of -1 becomes a huge
  // index and fails like a mode of 2.
  const auto index = static_cast<std::size_t>(mode);
  if (index >= LightExtractor::EXTRACT_DIR_FUNC.size()) {
    throw CastError(fmt::format("ExtractConfig.mode {} is not an extraction mode.", static_cast<int>(mode)));
  }
  return index;
}

// The white directional light along each of the rig's first `count` directions, projected.
template <int kCount>
std::array<SelvoSHL2Data, kCount> Projected(const ExtractLightInfo& info) {
  // Left unset until the loop fills it. The directions come from the rig itself, so they must be
  // set before any solve.
  std::array<SelvoSHL2Data, kCount> lights;
  for (int k = 0; k < kCount; ++k)
    lights[k] = SelvoSH_DirectionalLightProjector::Project(info.light[k].direction, Vector3(1));
  return lights;
}

// One dot product per colour channel over the SH coefficients, which is why the solvers can index
// the result by channel.
Vector3 Dot(const SelvoSHL2Data& a, const SelvoSHL2Data& b) { return Utils::Dot(a.sh9Data, b.sh9Data); }

// Solves the normal equations of `kCount` lights and the ambient, one channel at a time. False when they are singular.
template <int kCount>
bool SolveLights(ExtractLightInfo& info, const SelvoSHL2Data& data) {
  // The lights and the ambient are kCount + 1 unknowns, which must fit a 4x4 matrix. A single
  // light has its own closed form in ExtractFor1DirectionLight.
  static_assert(kCount == 2 || kCount == 3);
  const auto lights = Projected<kCount>(info);
  // A constant ambient has a coefficient in band 0 alone, so its dot product with the data needs
  // just the first coefficient.
  const Vector3 la = IntensityExtractor::AMBIENT * data.sh9Data[0];
  Vector3 ld[kCount], dd[kCount][kCount];
  for (int j = 0; j < kCount; ++j) {
    ld[j] = Dot(data, lights[j]);
    for (int k = 0; k < kCount; ++k) dd[j][k] = Dot(lights[j], lights[k]);
  }
  Vector3 colors[kCount];
  Vector3 ambient;
  for (int c = 0; c < 3; ++c) {
    const float ad = IntensityExtractor::AD[c], aa = IntensityExtractor::AA[c];
    Matrix4x4 m(0);  // m[column][row]; the matrix is symmetric
    Vector4 right(0);
    // Row j states that the sum of dd[j][k] * color k, plus ad * ambient, equals ld[j]. The last
    // row does the same for the ambient: ad * (sum of colours) + aa * ambient = la.
    for (int j = 0; j < kCount; ++j) {
      for (int k = 0; k < kCount; ++k) m[k][j] = dd[j][k][c];
      m[kCount][j] = m[j][kCount] = ad;
      right[j] = ld[j][c];
    }
    m[kCount][kCount] = aa;
    right[kCount] = la[c];
    // Two lights use three rows. The 1 in the unused corner keeps the determinant equal to that of
    // the 3x3 part; a 0 there would make every two-light system look singular.
    if (kCount == 2) m[3][3] = 1;
    // A repeated direction makes two rows equal; against the diagonal's scale the determinant then vanishes.
    float scale = 1;
    for (int i = 0; i < 4; ++i) scale *= std::abs(m[i][i]);
    const float determinant = glm::determinant(m);
    // Written as a negated "greater than" so that a NaN determinant is refused too. Returning here
    // leaves the rig unchanged, because colours are stored only after all three channels are
    // solved.
    if (!(std::abs(determinant) > 1e-5f * scale)) return false;
    const Vector4 solution = glm::inverse(m) * right;
    for (int k = 0; k < kCount; ++k) colors[k][c] = solution[k];
    ambient[c] = solution[kCount];
  }
  // Clamping comes after the solve, and the other unknowns are not solved again around a clamped
  // value.
  for (int k = 0; k < kCount; ++k) info.light[k].color = Utils::ZeroClamp(colors[k]);
  info.ambient = Utils::ZeroClamp(ambient);
  return true;
}

}  // namespace

// The size is checked before anything is stored, so a throw leaves the rig as it was. Lights past
// the end of the list keep their old direction and colour; ExtractLight resets those itself.
void ExtractLightInfo::SetDirections(const std::vector<Vector3>& directions) {
  if (directions.size() > light.size()) {
    throw CastError(
        fmt::format("ExtractLightInfo.SetDirections: {} directions; a rig holds {}.", directions.size(), light.size()));
  }
  for (std::size_t i = 0; i < directions.size(); ++i) light[i].direction = directions[i];
}

void ExtractLightInfo::WriteToMaterialBlock(MaterialPropertyBlock& block) const {
  // Direction and colour alternate, so light i uses entries 2i and 2i + 1: light 2 takes entries 4
  // and 5, and the ambient follows at 6.
  static const std::array<int, 7> ids =
      Ids<7>({"light0Dir", "light0Col", "light1Dir", "light1Col", "light2Dir", "light2Col", "ambient"});
  for (std::size_t i = 0; i < light.size(); ++i) {
    block.SetVector(ids[2 * i], Vector4(light[i].direction, 0));
    block.SetVector(ids[2 * i + 1], Vector4(light[i].color, 0));
  }
  block.SetVector(ids[6], Vector4(ambient, 0));
}

std::string ExtractLightInfo::ToString() const {
  std::string text = "Extract Light Info\n";
  // Stops at the first light with a zero direction, so lights must fill the rig from the front to
  // be listed.
  for (std::size_t i = 0; i < light.size() && light[i].direction != Vector3(0); ++i) {
    text += fmt::format("Directional Light {0} : dir : {1}, col : {2} \n", i, Utils::DebugStr(light[i].direction),
                        Utils::DebugStr(light[i].color));
  }
  return text + fmt::format("Ambient col : {0}", Utils::DebugStr(ambient));
}

// Fits the rig into 16 floats. The ambient's r, g and b ride in the w of the first three vectors,
// the third light loses its hue and survives as direction times luminance, and the last vector
// holds two (θ, φ) pairs.
void EncodeExtractLightInfoImple_Compact::EncodeLightInfo(const ExtractLightInfo& info,
                                                          std::vector<Vector4>& encoded) const {
  const auto& l = info.light;
  const Vector2 angles0 = Utils::XYZToThetaPhi(l[0].direction), angles1 = Utils::XYZToThetaPhi(l[1].direction);
  encoded.assign({Vector4(l[0].color, info.ambient.r), Vector4(l[1].color, info.ambient.g),
                  Vector4(l[2].direction * Luminance(l[2].color), info.ambient.b), Vector4(angles0, angles1)});
}

void EncodeExtractLightInfoImple_Compact::WriteDataToMaterialBlock(const std::vector<Vector4>& encoded,
                                                                   MaterialPropertyBlock& block) const {
  static const std::array<int, 4> ids = Ids<4>({"_Slot1", "_Slot2", "_Slot3", "_Slot4"});
  WriteVectors(ids, encoded, block);
}

// Spends one vector more than Compact to store two directions as plain xyz instead of angles. The
// third light's luminance is stored twice, as the scale of its direction and alone in w.
void EncodeExtractLightInfoImple_Fast::EncodeLightInfo(const ExtractLightInfo& info,
                                                       std::vector<Vector4>& encoded) const {
  const auto& l = info.light;
  const float luminance2 = Luminance(l[2].color);
  encoded.assign({Vector4(l[0].color, info.ambient.r), Vector4(l[1].color, info.ambient.g),
                  Vector4(l[0].direction, info.ambient.b), Vector4(l[1].direction, 1),
                  Vector4(l[2].direction * luminance2, luminance2)});
}

void EncodeExtractLightInfoImple_Fast::WriteDataToMaterialBlock(const std::vector<Vector4>& encoded,
                                                                MaterialPropertyBlock& block) const {
  static const std::array<int, 5> ids = Ids<5>({"_Slot1", "_Slot2", "_Slot3", "_Slot4", "_Slot5"});
  WriteVectors(ids, encoded, block);
}

// Lights 1 and 2 are dropped here, even if the rig has them.
void EncodeExtractLightInfoImple_Simple::EncodeLightInfo(const ExtractLightInfo& info,
                                                         std::vector<Vector4>& encoded) const {
  encoded.assign({Vector4(info.light[0].color, 1), Vector4(info.light[0].direction, 1), Vector4(info.ambient, 1)});
}

void EncodeExtractLightInfoImple_Simple::WriteDataToMaterialBlock(const std::vector<Vector4>& encoded,
                                                                  MaterialPropertyBlock& block) const {
  // The order must follow EncodeLightInfo above: colour, direction, ambient.
  static const std::array<int, 3> ids = Ids<3>({"_SelvoSH_H", "_SelvoSH_D", "_SelvoSH_A"});
  WriteVectors(ids, encoded, block);
}

// The zero vectors already have the count the layout needs, so writing to a block before the first
// Encode passes the size check and sends zeros.
EncodeExtractLightInfo::EncodeExtractLightInfo(EncodeMode mode)
    : mEncodeMode(mode), mEncodeLightInfo(VectorCount(mode), Vector4(0)) {}

EncodeExtractLightInfo& EncodeExtractLightInfo::Encode(EncodeExtractLightInfo& encodeInfo, const ExtractLightInfo& info,
                                                       EncodeMode mode) {
  // Mode, vector count and implementation change together, because the implementation decides both
  // the packing and the property names. Setting mEncodeMode directly would leave an implementation
  // that was already made in place.
  if (mode != encodeInfo.mEncodeMode) {
    encodeInfo.mEncodeMode = mode;
    encodeInfo.mEncodeLightInfo.assign(VectorCount(mode), Vector4(0));
    encodeInfo.m_Implementation = MakeImplementation(mode);
  }
  encodeInfo.Implementation().EncodeLightInfo(info, encodeInfo.mEncodeLightInfo);
  return encodeInfo;
}

void EncodeExtractLightInfo::WriteToMaterialBlock(MaterialPropertyBlock& block) {
  Implementation().WriteDataToMaterialBlock(mEncodeLightInfo, block);
}

// The constructor leaves the implementation null, so both packing and writing must go through
// here.
const IEncodeExtractLightInfoImple& EncodeExtractLightInfo::Implementation() {
  if (!m_Implementation) m_Implementation = MakeImplementation(mEncodeMode);
  return *m_Implementation;
}

// The order carries through: results are collected in this sequence, and ExtractCluster keeps the
// earlier of two near directions.
const std::array<Vector2, 6> DirectionExtractor::START_DIR_LIST = {
    Vector2(0, 180) * kDegreesToRadians,  Vector2(180, 180) * kDegreesToRadians, Vector2(90, 0) * kDegreesToRadians,
    Vector2(90, 180) * kDegreesToRadians, Vector2(90, 90) * kDegreesToRadians,   Vector2(90, 270) * kDegreesToRadians};

// Overwritten at the start of each ExtractDirectionsByLuminance call and read by the ascents of
// that call.
SelvoSHL2DataLuminance DirectionExtractor::tempLumData;

// Reads the direction straight from the linear band, without any ascent. Coefficients 3, 1 and 2
// belong to x, y and z, with x and y negated: values of -0.5, 0 and 0.5 give (0.5, 0, 0.5), which
// normalizes to about (0.707, 0, 0.707).
std::map<SelvoSHL2ChanelMask, Vector3> DirectionExtractor::ExtractOneDirection(const SelvoSHL2Data& data) {
  std::map<SelvoSHL2ChanelMask, Vector3> directions;
  for (int c = 0; c < 3; ++c) {
    const auto& s = data.sh9Data;
    directions[static_cast<SelvoSHL2ChanelMask>(c)] = Utils::SafeNormalize({-s[3][c], -s[1][c], s[2][c]});
  }
  return directions;
}

// Climbs from all six axes for each channel, at most 3 * 6 * 30 = 540 gradient steps. Several
// starts may end on the same peak; the duplicates stay in the list until ExtractCluster merges
// them.
std::map<SelvoSHL2ChanelMask, std::vector<Vector3>> DirectionExtractor::ExtractDirections(const SelvoSHL2Data& data,
                                                                                          float gradientScale) {
  std::map<SelvoSHL2ChanelMask, std::vector<Vector3>> directions;
  for (int c = 0; c < 3; ++c) {
    const auto channel = static_cast<SelvoSHL2ChanelMask>(c);
    std::vector<Vector3>& found = directions[channel];
    for (const Vector2& start : START_DIR_LIST) {
      const Vector3 end = GradientAscent(data, start, channel, gradientScale);
      // L2 data can dip below zero, and an end point there gives no usable light. A channel may
      // therefore finish with an empty list.
      if (data.Evaluate(end)[c] >= 0) found.push_back(end);
    }
  }
  return directions;
}

namespace {

// Plain gradient ascent in (θ, φ) with a step proportional to the slope: at scale 0.3 a gradient
// of (1, 0) moves θ by 0.3 radians, about 17 degrees. A start that is already flat is returned as
// it is, so uniform light yields the six axes themselves.
template <class Gradient>
Vector3 Ascend(Vector2 angles, float scale, const Gradient& gradient) {
  Vector3 end = Utils::ThetaPhiToXYZ(angles.x, angles.y);
  for (int step = 0; step < DirectionExtractor::MAX_STEP; ++step) {
    const Vector2 g = gradient(angles);
    if (glm::length(g) < DirectionExtractor::ACCEPTABLE_GRADIENT) break;
    angles += scale * g;
    end = Utils::ThetaPhiToXYZ(angles.x, angles.y);
  }
  return end;
}

}  // namespace

Vector3 DirectionExtractor::GradientAscent(const SelvoSHL2Data& data, Vector2 start, SelvoSHL2ChanelMask channel,
                                           float scale) {
  return Ascend(start, scale, [&](const Vector2& a) { return Vector2(data.GradientAt(a.x, a.y, channel)); });
}

Vector3 DirectionExtractor::ExtractOneDirectionByLuminance(const SelvoSHL2Data& data) {
  const auto& l = SelvoSHL2DataLuminance::ToLuminance(data).sh9Data;
  // Same coefficient order and signs as in ExtractOneDirection.
  return Utils::SafeNormalize({-l[3], -l[1], l[2]});
}

std::vector<Vector3> DirectionExtractor::ExtractDirectionsByLuminance(const SelvoSHL2Data& data, float gradientScale) {
  SelvoSHL2DataLuminance::ToLuminance(data, tempLumData);
  std::vector<Vector3> directions;
  for (const Vector2& start : START_DIR_LIST) {
    const Vector3 end = GradientAscentByLuminance(tempLumData, start, gradientScale);
    if (tempLumData.Evaluate(end) >= 0) directions.push_back(end);
  }
  return directions;
}

Vector3 DirectionExtractor::GradientAscentByLuminance(const SelvoSHL2DataLuminance& luminance, Vector2 start,
                                                      float scale) {
  return Ascend(start, scale, [&](const Vector2& a) { return luminance.GradientAt(a.x, a.y); });
}

// Greedy and dependent on order; directions are dropped, not averaged. The distance is the chord
// between unit vectors, so 0.5 is about 29 degrees. With directions at 0, 20 and 40 degrees on one
// arc, the second is dropped (chord 0.35) and the third is kept (0.68 from the first), although it
// lies near the dropped one.
std::vector<Vector3> ClusterExtractor::ExtractCluster(const std::vector<Vector3>& directions, float clusterDistance) {
  std::vector<Vector3> kept;
  for (const Vector3& candidate : directions) {
    bool near = false;
    for (const Vector3& other : kept) near = near || glm::distance(candidate, other) < clusterDistance;
    if (!near) kept.push_back(candidate);
  }
  return kept;
}

// AA is the ambient dotted with itself, AMBIENT squared. AD is the ambient dotted with a white
// light; it is the same for each direction and has to match what the light projector produces.
const Vector3 IntensityExtractor::AA(12.566371f);
const Vector3 IntensityExtractor::AD(2.956793f);

void IntensityExtractor::ExtractFor0DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data) {
  // Equals la / AA of the larger solves, since AA is AMBIENT squared. A first coefficient of 7.09
  // gives an ambient of 2.
  info.ambient = Utils::ZeroClamp(data.sh9Data[0] / AMBIENT);
}

// Cramer's rule on dd * color + AD * ambient = ld and AD * color + AA * ambient = la. The two
// denominators are one value with opposite signs. For data that is exactly the white light, ld =
// dd and la = AD, which gives colour 1 and ambient 0.
void IntensityExtractor::ExtractFor1DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data) {
  const SelvoSHL2Data light = Projected<1>(info)[0];
  const Vector3 la = AMBIENT * data.sh9Data[0], ld = Dot(data, light), dd = Dot(light, light);
  const Vector3 color = (AA * ld - la * AD) / (AA * dd - AD * AD);
  const Vector3 ambient = (AD * ld - la * dd) / (AD * AD - AA * dd);
  info.light[0].color = Utils::ZeroClamp(color);
  info.ambient = Utils::ZeroClamp(ambient);
}

void IntensityExtractor::ExtractFor2DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data) {
  if (SolveLights<2>(info, data)) return;
  // A failed solve writes nothing, so a colour from an earlier bake would otherwise remain.
  info.light[1].color = Vector3(0);
  ExtractFor1DirectionLight(info, data);
}

// The fallback can cascade: if directions 0 and 1 coincide, dropping light 2 does not help, and
// the two-light solve then drops light 1 as well.
void IntensityExtractor::ExtractFor3DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data) {
  if (SolveLights<3>(info, data)) return;
  info.light[2].color = Vector3(0);
  ExtractFor2DirectionLight(info, data);
}

// Both tables are indexed by ExtractMode and must keep its order and the same length, because
// ModeIndex checks the index against this one alone.
const std::array<LightExtractor::ExtractLightDirFunc, 2> LightExtractor::EXTRACT_DIR_FUNC = {&ExtractLightDirByLum,
                                                                                             &ExtractLightDirByColor};
const std::array<LightExtractor::GetStrengthInFilter, 2> LightExtractor::STRENGTH_FILTER_FUNC = {
    &StrengthInFilterForLum, &StrengthInFilterForColorIntensity};
// The index is the number of directions kept, so it needs MAX_LIGHT_COUNT + 1 entries.
const std::array<LightExtractor::ExtractIntensityFunc, 4> LightExtractor::EXTRACT_INTENSITY_FUNC = {
    &IntensityExtractor::ExtractFor0DirectionLight, &IntensityExtractor::ExtractFor1DirectionLight,
    &IntensityExtractor::ExtractFor2DirectionLight, &IntensityExtractor::ExtractFor3DirectionLight};

ExtractLightInfo LightExtractor::ExtractLight(const SelvoSHL2Data& data, const ExtractConfig& config) {
  ExtractLightInfo info;
  return ExtractLight(data, config, info);
}

ExtractLightInfo& LightExtractor::ExtractLight(const SelvoSHL2Data& data, const ExtractConfig& config,
                                               ExtractLightInfo& info) {
  // Resolved first, so that an invalid mode throws before the reused record is changed.
  const std::size_t mode = ModeIndex(config.mode);
  const std::vector<Vector3> candidates = EXTRACT_DIR_FUNC[mode](data, config);
  const std::vector<Vector3> clustered = ClusterExtractor::ExtractCluster(candidates, config.clusterDistance);
  // The cap of three keeps the count within both the rig and the intensity table.
  const std::vector<Vector3> kept = FilterDirs(
      clustered, data, std::min(config.maxLightCount, +ExtractLightInfo::MAX_LIGHT_COUNT), STRENGTH_FILTER_FUNC[mode]);
  if (!kept.empty()) info.SetDirections(kept);
  // The record is reused from bake to bake: lights that this bake did not find must not stay lit.
  for (std::size_t i = kept.size(); i < info.light.size(); ++i) info.light[i] = {};
  // With no direction kept, entry 0 runs and the whole result is ambient.
  EXTRACT_INTENSITY_FUNC[kept.size()](info, data);
  return info;
}

std::vector<Vector3> LightExtractor::ExtractLightDirByLum(const SelvoSHL2Data& data, const ExtractConfig& config) {
  // A single light takes the linear band's direction and skips the ascents, so GradientScale has
  // no effect.
  if (config.maxLightCount == 1) return {DirectionExtractor::ExtractOneDirectionByLuminance(data)};
  return DirectionExtractor::ExtractDirectionsByLuminance(data, config.GradientScale);
}

std::vector<Vector3> LightExtractor::ExtractLightDirByColor(const SelvoSHL2Data& data, const ExtractConfig& config) {
  std::vector<Vector3> directions;
  // Even for one light this returns three candidates, one per channel; FilterDirs picks among
  // them.
  if (config.maxLightCount == 1) {
    for (const auto& [channel, direction] : DirectionExtractor::ExtractOneDirection(data))
      directions.push_back(direction);
    return directions;
  }
  for (const auto& [channel, found] : DirectionExtractor::ExtractDirections(data, config.GradientScale)) {
    directions.insert(directions.end(), found.begin(), found.end());
  }
  return directions;
}

// Sorts by using the strength as a map key and then reads the map backwards. The limit is tested
// after each insertion into the result, so a maxLightCount of 0 still yields one direction.
std::vector<Vector3> LightExtractor::FilterDirs(const std::vector<Vector3>& directions, const SelvoSHL2Data& data,
                                                int maxLightCount, GetStrengthInFilter strength) {
  std::map<float, Vector3> by_strength;
  for (const Vector3& direction : directions) {
    float key = strength(data.Evaluate(direction));
    if (std::isnan(key)) key = -std::numeric_limits<float>::infinity();  // NaN cannot be ordered
    // Equal strengths would collide as keys, so a later one is nudged to the next float: a second
    // 1.0 becomes about 1.0000001 and ranks ahead of the first. Positive infinity has no next
    // value, so a second direction at that strength is dropped by emplace.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    while (key != kInfinity && by_strength.contains(key)) key = std::nextafter(key, kInfinity);
    by_strength.emplace(key, direction);
  }
  std::vector<Vector3> strongest;
  for (auto entry = by_strength.rbegin(); entry != by_strength.rend(); ++entry) {
    strongest.push_back(entry->second);
    if (static_cast<int>(strongest.size()) >= maxLightCount) break;
  }
  return strongest;
}

}  // namespace tarvex::render
