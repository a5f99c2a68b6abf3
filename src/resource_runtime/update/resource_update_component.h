#pragma once

#include <cstdint>
#include <string>

#include "platform/core/text.h"
#include "platform/scene/scene_event.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex::runtime {

// One step of the hot update. It does its work and then starts a successor that the scene names, or ends the chain
// through the ResourceUpdateComponent.
class UpdateStepAgentHelperBase : public Component {
 public:
  void Begin() { OnBegin(); }

  // No step raises these.
  SceneEvent OnSuccessFinish;
  SceneEvent OnFailedFinish;

 protected:
  using Step = Ref<UpdateStepAgentHelperBase>;

  virtual void OnBegin() = 0;

  // Without a successor the chain stops.
  static void Start(const Step& next);
  static void Succeed();
  static void Fail();
};

// Runs the chain of update steps, and carries the numbers that they hand each other.
class ResourceUpdateComponent final : public FrameworkComponent {
 public:
  // The keys of the data bag: compressed bytes and resources, of all that is missing and of what is fetched now.
  static constexpr const char* kTotalZipLength = "ResourceTotalZipLength";
  static constexpr const char* kTotalCount = "ResourceTotalCount";
  static constexpr const char* kUpdateZipLength = "ResourceUpdateZipLength";
  static constexpr const char* kUpdateCount = "ResourceUpdateCount";

  // Starts a run, also after a failed one.
  void Begin();
  // The two ends of a run. Success marks the resource manager as initialised.
  void OnResourceSuccessFinish();
  void OnResourceFailedFinish() { OnUpdateFailed.Invoke(); }

  bool HasData(const std::string& name) const { return m_Datas.contains(name); }
  void SetData(const std::string& name, std::int64_t value) { m_Datas[name] = value; }
  // 0 for an absent key.
  std::int64_t GetData(const std::string& name) const { return HasData(name) ? m_Datas.at(name) : 0; }

  Ref<UpdateStepAgentHelperBase> firstStep;
  SceneEvent OnUpdateSuccess;
  SceneEvent OnUpdateFailed;
  SceneEvent OnUpdateStart;

 private:
  TextMap<std::int64_t> m_Datas;
};

class CheckResourceMode : public UpdateStepAgentHelperBase {
 public:
  Step hotUpdateModeNextStep;

 protected:
  // The editor resource mode needs no update.
  void OnBegin() override;
};

class NotificationSuccess final : public UpdateStepAgentHelperBase {
  void OnBegin() override { Succeed(); }
};

class NotificationFailed final : public UpdateStepAgentHelperBase {
  void OnBegin() override { Fail(); }
};

}  // namespace tarvex::runtime
