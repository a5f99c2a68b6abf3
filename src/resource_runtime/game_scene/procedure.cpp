/*
 * Runs trees of steps: Start puts an idle step into RUNNING and calls OnBegin, Success or Fail
 * ends it through Finish, and OnFinish reports it to its parent's ChildDone. There a sequence
 * starts the next child, while a parallel group waits until its list of unreported children is
 * empty. Stop goes the other way, from a composite down to its children, and does not report
 * upwards.
 */
#include "resource_runtime/game_scene/procedure.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/engine_log.h"

// Any callback may dispose or rerun the tree that is calling it, so each operation holds its step and walks copies.
namespace tarvex::runtime {

std::shared_ptr<RecorderGroup> BaseProcedure::Record() const { return Require(Root(), "the step's program").Record(); }

void BaseProcedure::Start() {
  if (m_State != ProcedureState::IDLE)
    return EngineLog::Error(fmt::format("步骤{0}已在运行中的状态不能重复启动", Name()));
  const auto self = shared_from_this();
  m_State = ProcedureState::RUNNING;
  ++m_RunNumber;
  OnBegin();
}

void BaseProcedure::Stop() {
  const auto self = shared_from_this();
  // The state is idle before OnStop runs, so a Stop from within it does nothing. A finished step
  // gets OnStop too.
  if (std::exchange(m_State, ProcedureState::IDLE) != ProcedureState::IDLE) OnStop();
}

void BaseProcedure::Finish(ProcedureState state) {
  if (m_State != ProcedureState::RUNNING) return;
  const auto self = shared_from_this();
  m_State = state;
  OnFinish(state == ProcedureState::SUCCESS);
}

void BaseProcedure::OnFinish(bool /*success*/) {
  if (const auto parent = Parenet()) parent->ChildDone(shared_from_this());
}

void BaseCompositeProcedure::AddChild(const std::shared_ptr<BaseProcedure>& procedure) {
  Require(procedure, "a missing step");
  if (std::ranges::count(m_Children, procedure) > 0) return;
  for (std::shared_ptr<BaseProcedure> holder = shared_from_this(); holder; holder = holder->Parenet()) {
    if (holder == procedure) throw Error("A step cannot hold itself.");
  }
  m_Children.push_back(procedure);
  procedure->m_Parenet = std::static_pointer_cast<BaseCompositeProcedure>(shared_from_this());
}

void BaseCompositeProcedure::AddChild(const Procedures& procedures) {
  for (const auto& procedure : procedures) AddChild(procedure);
}

void BaseCompositeProcedure::Discard(BaseProcedure& child) {
  child.Stop();
  child.m_Parenet.reset();
  child.Dispose();
}

void BaseCompositeProcedure::RemoveChild(const std::shared_ptr<BaseProcedure>& procedure) {
  // The argument may refer to an element of m_Children, which the erase would overwrite or
  // destroy.
  const std::shared_ptr<BaseProcedure> child = procedure;
  if (std::erase(m_Children, child) > 0) Discard(*child);
}

void BaseCompositeProcedure::RemoveAllChildren() {
  for (const auto& child : std::exchange(m_Children, {})) Discard(*child);
}

Procedures BaseCompositeProcedure::RemoveRange(int index, int count) {
  // Subtracting avoids an overflow of index + count. Of 5 steps, index 3 and count 2 pass, as 2 is
  // not more than 5 - 3; count 3 throws.
  if (index < 0 || count < 0 || count > std::ssize(m_Children) - index) {
    throw Error(fmt::format("Cannot take {} of {} steps.", count, m_Children.size()));
  }
  const auto first = m_Children.begin() + index;
  Procedures taken(first, first + count);
  m_Children.erase(first, first + count);
  // The steps keep the old parent link until another AddChild replaces it, and they are not
  // disposed.
  for (const auto& child : taken) child->Stop();
  return taken;
}

void BaseCompositeProcedure::Stop() {
  if (State() == ProcedureState::IDLE) return;
  const auto self = shared_from_this();
  for (const auto& child : Procedures(m_Children)) child->Stop();
  BaseProcedure::Stop();
}

void SequenceProcedure::StartChild(std::size_t index) {
  index < children().size() ? children()[index]->Start() : Success();
}

void SequenceProcedure::ChildDone(const std::shared_ptr<BaseProcedure>& procedure) {
  // The position is looked up now, since the list may have changed while the step ran. A failure
  // is logged and does not halt the sequence. After the last of 3 children, StartChild(3) ends it.
  const auto found = std::ranges::find(children(), procedure);
  const std::ptrdiff_t index = found == children().end() ? -1 : found - children().begin();
  if (procedure->State() == ProcedureState::FAILED) {
    EngineLog::Error(fmt::format("Procedure Step [{0}]{1}", index, procedure->Name()));
  }
  if (index < 0) return EngineLog::Error("Procedure Step Not Found Error");
  StartChild(static_cast<std::size_t>(index) + 1);
}

void ParallelProcedure::OnBegin() {
  // Filled before the first start: with two children, one that finishes inside Start leaves the
  // other listed, so the group does not end early.
  m_Running = children();
  if (m_Running.empty()) return Success();
  const int run = RunNumber();
  for (const auto& child : Procedures(children())) {
    if (State() != ProcedureState::RUNNING || RunNumber() != run) return;
    child->Start();
  }
}

void ParallelProcedure::ChildDone(const std::shared_ptr<BaseProcedure>& procedure) {
  std::erase(m_Running, procedure);
  if (m_Running.empty()) Success();
}

}  // namespace tarvex::runtime
