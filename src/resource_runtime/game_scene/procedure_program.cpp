/*
 * Builds programs and runs them with closing actions. The builders go through Append, which makes
 * the program both parent and root of a step; Composite then moves the last steps into a group,
 * which becomes their parent while the program stays their root. Run queues its action and starts
 * the sequence, and OnFinish works through the queue after the last step.
 */
#include "resource_runtime/game_scene/procedure_program.h"

#include <algorithm>

#include "resource_runtime/game_scene/procedure_steps.h"

namespace tarvex::runtime {

std::shared_ptr<RecorderGroup> ProcedureProgram::Record() const {
  Require(m_Recorder, "the program's record group");
  return m_Recorder;
}

void ProcedureProgram::Run(Action on_finish) {
  // An action given during a run is queued as well, though Start then logs an error, and is called
  // when that run ends. A finished program has to be stopped before it can start again.
  if (on_finish && std::ranges::count(m_OnFinishCallback, on_finish) == 0)
    m_OnFinishCallback.push_back(std::move(on_finish));
  Start();
}

void ProcedureProgram::OnFinish(bool success) {
  const auto self = shared_from_this();
  // The parent hears first, so whatever it starts next begins before the actions are called.
  SequenceProcedure::OnFinish(success);
  // When an action runs the program again, those that are left wait for the end of that run.
  const int run = RunNumber();
  while (!m_OnFinishCallback.empty() && RunNumber() == run) {
    // Taken off the queue before the call, so that the action can hand itself to Run again without
    // counting as a duplicate.
    const Action action = std::move(m_OnFinishCallback.front());
    m_OnFinishCallback.pop_front();
    action();
  }
}

ProcedureProgram& ProcedureProgram::Append(const std::shared_ptr<BaseProcedure>& procedure) {
  AddChild(procedure);
  procedure->SetRoot(shared_from_this());
  return *this;
}

ProcedureProgram& ProcedureProgram::Append(const std::shared_ptr<BaseProcedure>& procedure, const Any::List& param) {
  Require(procedure, "a missing step").SetInfo(param);
  return Append(procedure);
}

ProcedureProgram& ProcedureProgram::Composite(int cnt, bool parallel) {
  using Group = std::shared_ptr<BaseCompositeProcedure>;
  const Group group = parallel ? Group(std::make_shared<ParallelProcedure>()) : std::make_shared<SequenceProcedure>();
  // Of 5 steps with cnt 2 this takes from index 3; with cnt 6 the index is -1 and RemoveRange
  // throws. A negative cnt is not subtracted, which could overflow, and throws there too. A cnt of
  // 0 gives an empty group that succeeds at once.
  group->AddChild(RemoveRange(cnt < 0 ? 0 : static_cast<int>(children().size()) - cnt, cnt));
  return Append(group);
}

template <class T>
ProcedureProgram& ProcedureProgram::AppendGroup(const std::vector<std::string>& resources, bool sequence) {
  // Each name gets a new step, so a repeated name is not dropped by AddChild, and the count passed
  // to Composite fits.
  for (const std::string& resource : resources) Append<T>({resource});
  return Composite(static_cast<int>(resources.size()), !sequence);
}

ProcedureProgram& ProcedureProgram::PreLoadAssets(const std::vector<std::string>& resources, bool sequence) {
  return AppendGroup<ProcedureResourceLoad>(resources, sequence);
}

ProcedureProgram& ProcedureProgram::UnLoadAssets(const std::vector<std::string>& resources, bool sequence) {
  return AppendGroup<ProcedureResourceUnLoad>(resources, sequence);
}

ProcedureProgram& ProcedureProgram::UnLoadAssetsAll() { return Append<ProcedureResourceUnloadAll>(); }

ProcedureProgram& ProcedureProgram::LoadAsset(const std::string& asset_path) {
  return Append<ProcedureResourceLoad>({asset_path});
}

ProcedureProgram& ProcedureProgram::UnLoadAsset(const std::string& asset_path) {
  return Append<ProcedureResourceUnLoad>({asset_path});
}

ProcedureProgram& ProcedureProgram::LoadScene(const std::string& scene_path, bool is_active_scene) {
  // ProcedureSceneLoadEngine::SetInfo reads these by position: the path first, the flag second.
  return Append<ProcedureSceneLoadEngine>({scene_path, is_active_scene});
}

ProcedureProgram& ProcedureProgram::UnLoadScene(const std::string& scene_path) {
  return Append<ProcedureSceneUnLoadEngine>({scene_path});
}

ProcedureProgram& ProcedureProgram::LoadAndInstantiateTemplate(const std::string& template_path) {
  return Append<ProcedureSceneLoadTemplate>({template_path});
}

ProcedureProgram& ProcedureProgram::UnLoadAndDestoryTemplate(const std::string& template_path) {
  // The path must be the one given to LoadAndInstantiateTemplate, since the records are keyed by
  // it.
  return Append<ProcedureSceneUnLoadTemplate>({template_path});
}

ProcedureProgram& ProcedureProgram::UnloadUnusedAssets() { return Append<ProcedureUnloadUnusedAssets>(); }

ProcedureProgram& ProcedureProgram::GC() { return Append<ProcedureGC>(); }

ProcedureProgram& ProcedureProgramLuaExtention::BindLuaTable(ProcedureProgram& program, const LuaTable& lua_table) {
  return program.Append<ProcedureLuaTable>({lua_table});
}

ProcedureProgram& ProcedureProgramLuaExtention::CallLuaFunction(ProcedureProgram& program,
                                                                const LuaFunction& lua_function) {
  return program.Append<ProcedureLuaFunction>({lua_function});
}

}  // namespace tarvex::runtime
