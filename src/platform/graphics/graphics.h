#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tarvex {

class CommandBuffer;
class Material;
class RenderTexture;
class Texture;

struct GraphicsOptions {
  bool headless = true;
  int width = 1280;
  int height = 720;
  std::string title = "Tarvex";
  // Where shaders are found by name. Empty means "Shaders" in the application's package.
  std::filesystem::path shaderPath;
};

// Totals since the device was opened.
struct GraphicsCounters {
  std::int64_t objectsCreated = 0;  // textures, buffers, framebuffers, programs and the like
  std::int64_t objectsAlive = 0;
  std::int64_t draws = 0;
  std::int64_t dispatches = 0;
  std::int64_t stateChanges = 0;
  std::int64_t uniformUploads = 0;
};

// The graphics device. Everything in this folder is for the main thread only. Textures, meshes, shaders and materials
// can be made and loaded without a device; drawing and reading back throw without one.
class Graphics {
 public:
  // Opens the window or the headless context, and from then on draws and presents in every frame until shut-down.
  // Throws when there is no OpenGL ES 3.1 device.
  static void Open(const GraphicsOptions& options = {});
  static bool IsOpen();

  // Runs the commands now. The buffer keeps them.
  static void ExecuteCommandBuffer(const CommandBuffer& commands);
  // As CommandBuffer::Blit, now. No destination means the screen. The destination becomes the active target.
  static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination);
  static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                   int pass = -1);
  // Clears the active target.
  static void Clear(bool depth, bool color, const Color& background);

  // Waits until the device has done all that it was given.
  static void Finish();
  static const GraphicsCounters& Counters();
  // The first error that the driver has recorded since the last call; empty when there is none.
  static std::string TakeError();
};

}  // namespace tarvex
