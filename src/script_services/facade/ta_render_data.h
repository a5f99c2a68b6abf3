#pragma once

#include <string>

#include "platform/core/math.h"

namespace tarvex::services {

struct TARenderData {
  // The parameters of the hot-update code's screen effect, which its component "ProjEff" takes in a static SetData.
  struct ProjEffData {
    bool Bloom = false;
    float intensity = 0;
    float intensityOuter = 0;
    int iterations = 0;
    float threshold = 0;
    float softThreshold = 0;

    bool Glitch = false;
    float GlitchEffectIntensity = 0;
    float Speed = 0;
    float Amount = 0;
    float BlockScaleX = 0;
    float BlockScaleY = 0;
    float JitterThreshold = 0;
    float JitterStr = 0;
    bool Jitter = false;
    Vector2 _ScanLineJitter;

    bool Blur = false;
    float Width = 0;
    int DownSamplingTimes = 0;

    float fade = 0;
    bool gammaFix = false;
    Color color = Color::Clear();
    bool _GrayBackGround = false;
    std::string data1;
    std::string data2;
  };
};

}  // namespace tarvex::services
