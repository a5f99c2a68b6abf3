/*
 * Takes the process from a package folder and a data folder to a loaded boot scene, ready for the
 * first frame. The package's settings are read through reflection, so types are registered first;
 * the settings then fill process-wide state such as Application::Settings, Layers and
 * GraphicsSettings. Graphics and scenes come last and build on that state.
 */
#include "app/player.h"

#include <fmt/core.h>

#include "boot/register_types.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/device/device.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/io/file.h"
#include "platform/reflection/describe.h"
#include "platform/register_types.h"

namespace tarvex::app {
namespace {

// The keys of "player.json".
struct PlayerSettings {
  std::string title = "Tarvex";
  std::string identifier = ApplicationSettings().identifier;
  std::string version = ApplicationSettings().version;
  // Layer numbers by name: {"UI": 5} gives layer 5 the name "UI".
  std::map<std::string, int> layers;
  // Paths in the package; the first is the boot scene.
  std::vector<std::string> scenes;
  // A reference to the pipeline asset.
  std::string renderPipeline;
};

void RegisterTypes(TypeRegistry& types) {
  types.Include(&RegisterPlatformTypes);
  types.Include(&boot::RegisterTypes);
  types.Class<PlayerSettings>("Tarvex.PlayerSettings")
      .Field("title", &PlayerSettings::title)
      .Field("identifier", &PlayerSettings::identifier)
      .Field("version", &PlayerSettings::version)
      .Field("layers", &PlayerSettings::layers)
      .Field("scenes", &PlayerSettings::scenes)
      .Field("renderPipeline", &PlayerSettings::renderPipeline);
}

// Format errors, including the one for an empty scene list, are thrown again with the file's path
// in front. An error from reading the file itself passes through unchanged.
PlayerSettings ReadSettings(const std::filesystem::path& file) {
  const std::string text = ReadAllText(file);
  try {
    auto settings = LoadValue(Json::Parse(text), kValueType<PlayerSettings>).As<PlayerSettings>();
    // OpenPlayer takes the first scene without a check of its own, so an empty list has to stop
    // here.
    if (settings.scenes.empty()) throw FormatError("\"scenes\" must name the boot scene.");
    return settings;
  } catch (const FormatError& error) {
    throw FormatError(fmt::format("{}: {}", file.string(), error.what()));
  }
}

// Two copies of the game on one data folder would write its lists and containers over each other, so a second one is
// refused before it touches anything there. The lock goes with the run.
void HoldDataFolder(const std::filesystem::path& data) {
  // The shared pointer lets the shutdown callback own the lock after this function returns. The
  // lock is held until the Devices stage of the shutdown resets it.
  auto lock = std::make_shared<std::optional<FileLock>>(FileLock::TryTake(data / "game.lock"));
  if (!*lock) throw Error(fmt::format("The game is already running on the data folder '{}'.", data.string()));
  FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [lock] { lock->reset(); });
}

}  // namespace

void OpenPlayer(const Surroundings& surroundings) {
  // Has to come before ReadSettings, which can only fill a PlayerSettings that the registry
  // describes.
  TypeRegistry::Instance().Include(&RegisterTypes);

  ApplicationSettings& application = Application::Settings();
  application.packagePath = std::filesystem::weakly_canonical(std::filesystem::absolute(surroundings.package));
  // Read before the data folder is made, so a package without usable settings leaves nothing
  // behind on disk.
  PlayerSettings player = ReadSettings(application.packagePath / "player.json");
  CreateDirectories(surroundings.data);
  // The lock file lives in the data folder, so the folder must exist by now, and the cache folder
  // is made only once the lock is held.
  HoldDataFolder(surroundings.data);
  CreateDirectories(surroundings.data / "cache");
  // canonical fails on a path that does not exist, hence after the folder is created.
  application.persistentDataPath = std::filesystem::canonical(surroundings.data);
  application.cachePath = application.persistentDataPath / "cache";
  application.dataPath = application.packagePath / "Assets";
  application.identifier = player.identifier;
  application.version = player.version;
  application.isHeadless = surroundings.headless;
  Device::Profile().kind = surroundings.desktop ? DeviceKind::Desktop : DeviceKind::Android;
  for (const auto& [name, layer] : player.layers) Layers::SetName(layer, name);

  Graphics::Open({surroundings.headless, surroundings.width, surroundings.height, player.title});
  if (!player.renderPipeline.empty()) {
    GraphicsSettings::Get().renderPipelineAsset =
        Assets::Resolve(player.renderPipeline, typeid(RenderPipelineAsset)).As<RenderPipelineAsset>();
  }

  // Scene paths become full paths in place, so the build list and the load below name the boot
  // scene identically.
  for (std::string& scene : player.scenes) scene = application.packagePath / scene;
  SceneLoader::SetBuildScenes(player.scenes);
  SceneLoader::LoadFile(player.scenes.front(), LoadSceneMode::Single);
}

}  // namespace tarvex::app
