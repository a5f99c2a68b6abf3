#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/shading/properties.h"
#include "render/lighting/sh/sh_basis.h"

namespace tarvex::render {

// How a component turns its probe sample into lights; set in the editor.
struct ExtractConfig {
  enum class ExtractMode { Luminance = 0, Color = 1 };

  // Directions are sought on the luminance, or on each colour channel.
  ExtractMode mode = ExtractMode::Luminance;
  // Directional lights kept, 1 to 3; more count as 3.
  int maxLightCount = 1;
  float GradientScale = 0.3f;
  // Directions closer than this count as one.
  float clusterDistance = 0.5f;
};

// Up to three directional lights and an ambient colour, all linear.
struct ExtractLightInfo {
  static constexpr int MAX_LIGHT_COUNT = 3;

  struct DirectionalLightInfo {
    Vector3 direction{0};
    Vector3 color{0};
  };

  // Direction i into light i; throws CastError for more than MAX_LIGHT_COUNT directions.
  void SetDirections(const std::vector<Vector3>& directions);
  // "light0Dir" ... "light2Col" and "ambient", each with w = 0.
  void WriteToMaterialBlock(MaterialPropertyBlock& block) const;
  std::string ToString() const;

  std::array<DirectionalLightInfo, MAX_LIGHT_COUNT> light{};
  Vector3 ambient{0};
};

// Packs a rig into the shader vectors of one layout and writes them to property blocks.
class IEncodeExtractLightInfoImple {
 public:
  virtual ~IEncodeExtractLightInfoImple() = default;
  virtual void EncodeLightInfo(const ExtractLightInfo& info, std::vector<Vector4>& encoded) const = 0;
  virtual void WriteDataToMaterialBlock(const std::vector<Vector4>& encoded, MaterialPropertyBlock& block) const = 0;
};

// "_Slot1" to "_Slot4": two lights' colours, the third light folded by its luminance, two lights' angles.
class EncodeExtractLightInfoImple_Compact final : public IEncodeExtractLightInfoImple {
 public:
  void EncodeLightInfo(const ExtractLightInfo& info, std::vector<Vector4>& encoded) const override;
  void WriteDataToMaterialBlock(const std::vector<Vector4>& encoded, MaterialPropertyBlock& block) const override;
};

// "_Slot1" to "_Slot5": two lights with colours and directions, the third folded by its luminance.
class EncodeExtractLightInfoImple_Fast final : public IEncodeExtractLightInfoImple {
 public:
  void EncodeLightInfo(const ExtractLightInfo& info, std::vector<Vector4>& encoded) const override;
  void WriteDataToMaterialBlock(const std::vector<Vector4>& encoded, MaterialPropertyBlock& block) const override;
};

// "_SelvoSH_H", "_SelvoSH_D", "_SelvoSH_A": the first light and the ambient.
class EncodeExtractLightInfoImple_Simple final : public IEncodeExtractLightInfoImple {
 public:
  void EncodeLightInfo(const ExtractLightInfo& info, std::vector<Vector4>& encoded) const override;
  void WriteDataToMaterialBlock(const std::vector<Vector4>& encoded, MaterialPropertyBlock& block) const override;
};

// A rig packed in one layout. Copies share the stateless implementation.
class EncodeExtractLightInfo {
 public:
  enum class EncodeMode { Compact = 0, Fast = 1, Simple = 2 };

  explicit EncodeExtractLightInfo(EncodeMode mode = EncodeMode::Simple);

  // Switches `encodeInfo` to `mode` when it differs, then packs `info` into it.
  static EncodeExtractLightInfo& Encode(EncodeExtractLightInfo& encodeInfo, const ExtractLightInfo& info,
                                        EncodeMode mode);
  // The vectors of the current layout, under its names.
  void WriteToMaterialBlock(MaterialPropertyBlock& block);

  EncodeMode mEncodeMode;
  // Compact 4, Fast 5, Simple 3 vectors.
  std::vector<Vector4> mEncodeLightInfo;

 private:
  const IEncodeExtractLightInfoImple& Implementation();

  std::shared_ptr<const IEncodeExtractLightInfoImple> m_Implementation;  // made on first use
};

// Gradient ascents on the sphere towards the brightest directions.
struct DirectionExtractor {
  static constexpr float ACCEPTABLE_GRADIENT = 0.1f;
  static constexpr int MAX_STEP = 30;
  // (θ, φ) of +z, -z, +x, -x, +y, -y.
  static const std::array<Vector2, 6> START_DIR_LIST;

  static std::map<SelvoSHL2ChanelMask, Vector3> ExtractOneDirection(const SelvoSHL2Data& data);
  static std::map<SelvoSHL2ChanelMask, std::vector<Vector3>> ExtractDirections(const SelvoSHL2Data& data,
                                                                               float gradientScale);
  static Vector3 GradientAscent(const SelvoSHL2Data& data, Vector2 start, SelvoSHL2ChanelMask channel, float scale);
  static Vector3 ExtractOneDirectionByLuminance(const SelvoSHL2Data& data);
  // Uses the shared scratch record, so it is not re-entrant.
  static std::vector<Vector3> ExtractDirectionsByLuminance(const SelvoSHL2Data& data, float gradientScale);
  static Vector3 GradientAscentByLuminance(const SelvoSHL2DataLuminance& luminance, Vector2 start, float scale);

  static SelvoSHL2DataLuminance tempLumData;
};

struct ClusterExtractor {
  // Keeps each direction that lies at least `clusterDistance` from every one kept before it.
  static std::vector<Vector3> ExtractCluster(const std::vector<Vector3>& directions, float clusterDistance);
};

// Least-squares colours of the given lights plus an ambient term, channel by channel.
struct IntensityExtractor {
  static constexpr float AMBIENT = 3.5449078f;  // 2√π
  static const Vector3 AA;                      // 4π
  static const Vector3 AD;                      // 16π/17

  static void ExtractFor0DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data);
  static void ExtractFor1DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data);
  // When two or three directions give a singular system, the last one is left out (its colour becomes zero) and the
  // rest are solved again.
  static void ExtractFor2DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data);
  static void ExtractFor3DirectionLight(ExtractLightInfo& info, const SelvoSHL2Data& data);
};

// Turns raw L2 radiance into a light rig. Main thread only: it shares a scratch record.
struct LightExtractor {
  using ExtractLightDirFunc = std::vector<Vector3> (*)(const SelvoSHL2Data& data, const ExtractConfig& config);
  using GetStrengthInFilter = float (*)(const Vector3& color);
  using ExtractIntensityFunc = void (*)(ExtractLightInfo& info, const SelvoSHL2Data& data);

  // By mode, and by number of directions.
  static const std::array<ExtractLightDirFunc, 2> EXTRACT_DIR_FUNC;
  static const std::array<GetStrengthInFilter, 2> STRENGTH_FILTER_FUNC;
  static const std::array<ExtractIntensityFunc, 4> EXTRACT_INTENSITY_FUNC;

  // Throws CastError for a mode outside the enumeration.
  static ExtractLightInfo ExtractLight(const SelvoSHL2Data& data, const ExtractConfig& config);
  // Refills `info` and returns it; lights that this bake does not solve keep their values.
  static ExtractLightInfo& ExtractLight(const SelvoSHL2Data& data, const ExtractConfig& config, ExtractLightInfo& info);

  static std::vector<Vector3> ExtractLightDirByLum(const SelvoSHL2Data& data, const ExtractConfig& config);
  static std::vector<Vector3> ExtractLightDirByColor(const SelvoSHL2Data& data, const ExtractConfig& config);
  // The strongest first; at least one of a non-empty list.
  static std::vector<Vector3> FilterDirs(const std::vector<Vector3>& directions, const SelvoSHL2Data& data,
                                         int maxLightCount, GetStrengthInFilter strength);
  static float StrengthInFilterForLum(const Vector3& color) { return SelvoSHL2Utils::ColorToLuminance(color); }
  static float StrengthInFilterForColorIntensity(const Vector3& color) { return glm::length(color); }
};

}  // namespace tarvex::render
