#pragma once

#include <string>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/scene/scene_object.h"

// The small components and classes of the boot scene.
namespace tarvex::host {

class UpdateComponent : public Component {
 public:
  // The boot scene binds this to the hot update's success.
  void OnUpdateComplete() { GetSceneObject().SetActive(false); }
};

// Marks the start of the extension code in the log.
class GamePlayEx : public Component {
 private:
  void OnStart() override { EngineLog::Info("GamePlayEx热更扩展程序集启动"); }
};

// The console's commands "gm" and "gmt". Both do nothing.
struct GmCommand {
  static void gm(const std::vector<std::string>& /*args*/) {}
  static void gmt(const std::vector<std::string>& /*args*/) {}
};

struct LuaReload {
  // Has no behaviour.
  class AutoReload : public Component {};

  // What a tool that reloads scripts needs of the game. Nothing here implements it.
  class IInternal {
   public:
    virtual ~IInternal() = default;
    virtual bool IsLuaStarted() = 0;
    virtual void Inject() = 0;
    virtual void ToReload() = 0;
  };
};

}  // namespace tarvex::host
