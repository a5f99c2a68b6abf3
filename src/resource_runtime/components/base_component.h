#pragma once

#include <string>
#include <string_view>

#include "framework/core/framework_log.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex::runtime {

class EditorResourceComponent;

// The resource log.
using framework::Log;

// Writes to the engine log, and throws FrameworkException for a fatal message.
class DefaultLogHelper : public framework::FrameworkLog::ILogHelper {
 public:
  void Log(framework::FrameworkLogLevel level, std::string_view message) override;
};

// Connects the framework to the engine: it installs the log and zip helpers, updates the modules in every frame, and
// shuts them down when it is destroyed.
class BaseComponent final : public FrameworkComponent {
 public:
  static constexpr std::string_view kLogHelperTypeName = "Tarvex.Managers.ResourceManagerV2.Runtime.DefaultLogHelper";
  // Scene data must name this one: the default of the field names no class.
  static constexpr std::string_view kZipHelperTypeName = "Tarvex.Managers.ResourceManagerV2.Runtime.ZipHelper";

  static void Describe(TypeRegistry& types);
  // Whether assets come from the project folder. Never in a player build.
  static bool EditorResourceMode();

  BaseComponent() = default;
  // An empty name installs no helper.
  BaseComponent(std::string_view log_helper_type_name, std::string_view zip_helper_type_name)
      : m_LogHelperTypeName(log_helper_type_name), m_ZipHelperTypeName(zip_helper_type_name) {}

  const Ref<EditorResourceComponent>& EditorResourceHelper() const { return m_EditorResourceHelper; }
  void SetEditorResourceHelper(Ref<EditorResourceComponent> helper) { m_EditorResourceHelper = std::move(helper); }
  // Destroys the scene object.
  void Shutdown();

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnQuit() override;
  void OnDestroy() override;

  void InitLogHelper() const;
  void InitZipHelper() const;

  std::string m_LogHelperTypeName{kLogHelperTypeName};
  std::string m_ZipHelperTypeName = "Tarvex.Managers.ResourceManagerV2.Runtime.DefaultZipHelper";
  Ref<EditorResourceComponent> m_EditorResourceHelper;
};

}  // namespace tarvex::runtime
