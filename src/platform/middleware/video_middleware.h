#pragma once

#include "platform/scene/component.h"

namespace tarvex {

// Marks that the game uses the middleware.
class VideoMiddlewareInitializer : public Component {};

// Stands in for the video/audio playback middleware, of which the client needs only the life cycle. It plays nothing.
// Main thread only.
class VideoMiddleware {
 public:
  static bool IsInitialized();
  // Does nothing without a live VideoMiddlewareInitializer, or when the middleware is initialised already.
  static void Initialize();
  // Does nothing unless the middleware is initialised.
  static void Dispose();
};

void RegisterVideoTypes(TypeRegistry& types);

}  // namespace tarvex
