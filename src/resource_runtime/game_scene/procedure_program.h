#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/lua/lua_reference.h"
#include "resource_runtime/game_scene/procedure.h"

namespace tarvex::runtime {

// A sequence that is built by chaining: each builder appends to the program and answers it. Stopping a program keeps
// its steps, so it can run again.
class ProcedureProgram final : public SequenceProcedure {
 public:
  explicit ProcedureProgram(std::shared_ptr<RecorderGroup> recorder) : m_Recorder(std::move(recorder)) {}

  std::string Name() const override { return "ProcedureProgram"; }
  std::shared_ptr<RecorderGroup> Record() const override;

  // `on_finish` is called once, however often it was given.
  void Run(Action on_finish = {});
  void OnFinish(bool success) override;

  // Removes every step.
  ProcedureProgram& Begin() { return RemoveAllChildren(), *this; }
  ProcedureProgram& Append(const std::shared_ptr<BaseProcedure>& procedure);
  ProcedureProgram& Append(const std::shared_ptr<BaseProcedure>& procedure, const Any::List& param);
  template <class T>
  ProcedureProgram& Append(const Any::List& param = {}) {
    return Append(std::make_shared<T>(), param);
  }
  // Wraps the last `cnt` steps in one group. Throws when there are fewer.
  ProcedureProgram& Composite(int cnt, bool parallel);

  ProcedureProgram& PreLoadAssets(const std::vector<std::string>& resources, bool sequence);
  ProcedureProgram& UnLoadAssets(const std::vector<std::string>& resources, bool sequence);
  ProcedureProgram& UnLoadAssetsAll();
  ProcedureProgram& LoadAsset(const std::string& asset_path);
  ProcedureProgram& UnLoadAsset(const std::string& asset_path);
  ProcedureProgram& LoadScene(const std::string& scene_path, bool is_active_scene = false);
  ProcedureProgram& UnLoadScene(const std::string& scene_path);
  ProcedureProgram& LoadAndInstantiateTemplate(const std::string& template_path);
  ProcedureProgram& UnLoadAndDestoryTemplate(const std::string& template_path);
  ProcedureProgram& UnloadUnusedAssets();
  ProcedureProgram& GC();

 private:
  template <class T>
  ProcedureProgram& AppendGroup(const std::vector<std::string>& resources, bool sequence);

  std::deque<Action> m_OnFinishCallback;
  std::shared_ptr<RecorderGroup> m_Recorder;
};

// The builders of script steps. Scripts also have them as methods of the program.
struct ProcedureProgramLuaExtention {
  static ProcedureProgram& BindLuaTable(ProcedureProgram& program, const LuaTable& lua_table);
  static ProcedureProgram& CallLuaFunction(ProcedureProgram& program, const LuaFunction& lua_function);
};

}  // namespace tarvex::runtime
