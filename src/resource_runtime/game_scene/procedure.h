#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/reflection/any.h"
#include "resource_runtime/game_scene/recorder.h"

// Trees of steps that run one after another or at once. Steps are always held by shared pointers; a parent owns its
// children. Main thread only.
namespace tarvex::runtime {

enum class ProcedureState { IDLE, RUNNING, SUCCESS, FAILED };

class BaseCompositeProcedure;

class BaseProcedure : public std::enable_shared_from_this<BaseProcedure> {
 public:
  virtual ~BaseProcedure() = default;

  virtual std::string Name() const = 0;
  ProcedureState State() const { return m_State; }
  bool IsFinished() const { return m_State == ProcedureState::SUCCESS || m_State == ProcedureState::FAILED; }
  std::shared_ptr<BaseCompositeProcedure> Parenet() const { return m_Parenet.lock(); }
  // The program that the step was appended to.
  std::shared_ptr<BaseProcedure> Root() const { return m_Root.lock(); }
  void SetRoot(const std::shared_ptr<BaseProcedure>& root) { m_Root = root; }
  // The program's records. Throws for a step without a program.
  virtual std::shared_ptr<RecorderGroup> Record() const;

  virtual void SetInfo(const Any::List& /*param*/) {}
  // A step that is not idle logs an error instead. One that finishes at once does so inside this call.
  void Start();
  // Makes the step idle again, so that it can run once more.
  virtual void Stop();
  virtual void Dispose() {}

  // These end a running step; a step that was stopped meanwhile ignores them.
  void Success() { Finish(ProcedureState::SUCCESS); }
  void Fail() { Finish(ProcedureState::FAILED); }
  virtual void OnFinish(bool success);

  virtual void OnBegin() = 0;
  virtual void OnStop() {}

 protected:
  // Rises with each start, so that a late completion can tell whether its run is still the current one.
  int RunNumber() const { return m_RunNumber; }

 private:
  friend class BaseCompositeProcedure;

  void Finish(ProcedureState state);

  ProcedureState m_State = ProcedureState::IDLE;
  int m_RunNumber = 0;
  std::weak_ptr<BaseCompositeProcedure> m_Parenet;
  std::weak_ptr<BaseProcedure> m_Root;
};

using Procedures = std::vector<std::shared_ptr<BaseProcedure>>;

// A step made of steps. It ends in success whatever they do; without any, at once.
class BaseCompositeProcedure : public BaseProcedure {
 public:
  const Procedures& children() const { return m_Children; }
  // Throws for none, and for a step that holds this one.
  void AddChild(const std::shared_ptr<BaseProcedure>& procedure);
  void AddChild(const Procedures& procedures);
  // These two stop and dispose what they remove.
  void RemoveChild(const std::shared_ptr<BaseProcedure>& procedure);
  void RemoveAllChildren();
  // Stops the steps and hands them over. Throws for a range outside the list.
  Procedures RemoveRange(int index, int count);
  virtual void ChildDone(const std::shared_ptr<BaseProcedure>& procedure) = 0;

  void Stop() override;
  void Dispose() override { RemoveAllChildren(); }

 private:
  static void Discard(BaseProcedure& child);

  Procedures m_Children;
};

class SequenceProcedure : public BaseCompositeProcedure {
 public:
  std::string Name() const override { return "SequenceProcedure"; }
  void OnBegin() override { StartChild(0); }
  void ChildDone(const std::shared_ptr<BaseProcedure>& procedure) override;

 private:
  void StartChild(std::size_t index);
};

class ParallelProcedure final : public BaseCompositeProcedure {
 public:
  std::string Name() const override { return "ParallelProcedure"; }
  void OnBegin() override;
  void ChildDone(const std::shared_ptr<BaseProcedure>& procedure) override;

 private:
  // The children that have not reported yet.
  Procedures m_Running;
};

}  // namespace tarvex::runtime
