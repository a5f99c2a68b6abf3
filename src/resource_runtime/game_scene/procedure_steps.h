#pragma once

#include <string>

#include "framework/resource/resource_types.h"
#include "platform/lua/lua_reference.h"
#include "platform/scene/scene_manager.h"
#include "resource_runtime/game_scene/procedure.h"

// The steps that game scenes are built from. A load step notes what it loaded in the program's records, where the
// matching unload step finds it.
namespace tarvex::runtime {

// A step about one asset, whose name is element 0 of its info.
class AssetProcedure : public BaseProcedure {
 public:
  void SetInfo(const Any::List& param) override;

  std::string assetName;

 protected:
  // The callback of a load of `assetName`. It hands a success to Keep and finishes the step. The load's use is given
  // back unless Keep takes it; when the step was stopped or dropped meanwhile, Undo gives it back.
  framework::LoadAssetCallback Receiver();
  enum class Outcome { Kept, Known, Unusable };
  virtual Outcome Keep(const std::string& /*loaded_name*/, const Ref<Object>& /*asset*/) { return Outcome::Unusable; }
  // For a load that came too late to be kept, whether it succeeded or not.
  virtual Callback<void(bool loaded)> Undo() const;
  void BeginLoadingAsset();
};

class ProcedureResourceLoad final : public AssetProcedure {
 public:
  std::string Name() const override { return "ProcedureResourceLoad"; }
  void OnBegin() override { BeginLoadingAsset(); }

 private:
  Outcome Keep(const std::string& loaded_name, const Ref<Object>& asset) override;
};

class ProcedureResourceUnLoad final : public AssetProcedure {
 public:
  std::string Name() const override { return "ProcedureResourceUnLoad"; }
  void OnBegin() override;
};

// Leaves the entries whose asset is none or destroyed.
class ProcedureResourceUnloadAll final : public BaseProcedure {
 public:
  std::string Name() const override { return "ProcedureResourceUnloadAll"; }
  void OnBegin() override;
};

// Loads a template and puts one instance of it into the active scene.
class ProcedureSceneLoadTemplate final : public AssetProcedure {
 public:
  std::string Name() const override { return "ProcedureSceneLoadTemplate"; }
  void OnBegin() override { BeginLoadingAsset(); }

 private:
  Outcome Keep(const std::string& loaded_name, const Ref<Object>& asset) override;
};

class ProcedureSceneUnLoadTemplate final : public AssetProcedure {
 public:
  std::string Name() const override { return "ProcedureSceneUnLoadTemplate"; }
  void OnBegin() override;
};

// Only the first user of an engine scene loads it. Element 1 of the info says whether it becomes the active scene.
class ProcedureSceneLoadEngine final : public AssetProcedure {
 public:
  ~ProcedureSceneLoadEngine() override { StopListening(); }

  std::string Name() const override { return "ProcedureSceneLoadEngine"; }
  void SetInfo(const Any::List& param) override;
  void OnBegin() override;
  void OnStop() override { StopListening(); }
  void OnFinish(bool success) override;

  bool isActiveScene = false;

 private:
  Outcome Keep(const std::string& loaded_name, const Ref<Object>& asset) override;
  Callback<void(bool loaded)> Undo() const override;
  void OnSceneLoaded(Ref<Scene> scene, LoadSceneMode mode);
  void StopListening();

  Callback<void(Ref<Scene>, LoadSceneMode)> m_Listener;
};

// Only the last user of an engine scene unloads it.
class ProcedureSceneUnLoadEngine final : public AssetProcedure {
 public:
  std::string Name() const override { return "ProcedureSceneUnLoadEngine"; }
  void OnBegin() override;
};

class ProcedureUnloadUnusedAssets final : public BaseProcedure {
 public:
  std::string Name() const override { return "ProcedureUnloadUnusedAssets"; }
  void OnBegin() override;
};

class ProcedureGC final : public BaseProcedure {
 public:
  std::string Name() const override { return "ProcedureGC"; }
  void OnBegin() override;
};

// A step that a script carries out. The script is called with the step and its program's name, and ends the step with
// Success or Fail.
class ScriptProcedure : public BaseProcedure {
 public:
  // The tagged debug log, as (text, tag); the script host fills it in.
  static Callback<void(std::string_view, std::string_view)>& TaggedLog();

  void Dispose() override { ReleaseFunction(); }
  virtual void ReleaseFunction() = 0;

 protected:
  void BeginWith(const LuaFunction& function);
  void Call(const LuaFunction& function);
};

class ProcedureLuaFunction final : public ScriptProcedure {
 public:
  std::string Name() const override { return "ProcedureLuaFunction"; }
  void SetInfo(const Any::List& param) override { m_LuaFunction = LuaFunction::From(param.empty() ? Any() : param[0]); }
  void OnBegin() override { BeginWith(m_LuaFunction); }
  void ReleaseFunction() override { m_LuaFunction = {}; }

 private:
  LuaFunction m_LuaFunction;
};

// Calls the table's "onBegin", and its "onStop" whenever the started step is stopped, also after it has finished.
class ProcedureLuaTable final : public ScriptProcedure {
 public:
  std::string Name() const override { return "ProcedureLuaTable"; }
  void SetInfo(const Any::List& param) override { m_LuaTable = LuaTable::From(param.empty() ? Any() : param[0]); }
  void OnBegin() override { BeginWith(m_LuaTable.GetFunction("onBegin")); }
  void OnStop() override { Call(m_LuaTable.GetFunction("onStop")); }
  void ReleaseFunction() override { m_LuaTable = {}; }

 private:
  LuaTable m_LuaTable;
};

}  // namespace tarvex::runtime
