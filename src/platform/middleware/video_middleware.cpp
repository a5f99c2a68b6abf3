/*
 * Treats the middleware as running for as long as its main scene object exists: Initialize creates
 * that object, Dispose destroys it, and no other state is kept.
 */
#include "platform/middleware/video_middleware.h"

#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
namespace {

// The middleware's main object, which exists while it is initialised.
Ref<SceneObject>& MainObject() {
  static Ref<SceneObject> object;
  return object;
}

}  // namespace

bool VideoMiddleware::IsInitialized() { return static_cast<bool>(MainObject()); }

void VideoMiddleware::Initialize() {
  if (IsInitialized() || !SceneObject::FindComponent<VideoMiddlewareInitializer>()) return;
  MainObject() = SceneObject::Create("[VideoMiddleware]");
  MainObject()->KeepAcrossScenes();
}

// The slot is emptied before Destroy is called, so IsInitialized is false from then on, whenever
// the object itself goes.
void VideoMiddleware::Dispose() { Destroy(std::exchange(MainObject(), nullptr)); }

void RegisterVideoTypes(TypeRegistry& types) {
  types.Class<VideoMiddlewareInitializer, Component>("Engine.VideoMiddlewareInitializer");
  types.Class<VideoMiddleware>("Engine.VideoMiddleware")
      .StaticProperty("IsInitialized", &VideoMiddleware::IsInitialized)
      .StaticMethod("Dispose", &VideoMiddleware::Dispose);
}

}  // namespace tarvex
