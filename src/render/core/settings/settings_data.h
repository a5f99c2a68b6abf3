#pragma once

namespace tarvex {
class CommandBuffer;
}

namespace tarvex::render {

// Settings of one renderer at one quality level, stored in its frame graph.
class HRendererSettingsData {
 public:
  virtual ~HRendererSettingsData() = default;
  virtual void ReloadAssets() {}
};

// Settings that a scene registers. They run before every camera of their renderer.
class HSceneSettingsData {
 public:
  virtual ~HSceneSettingsData() = default;
  virtual bool Setup(CommandBuffer&) { return true; }

  bool IsActive() const { return m_IsActive; }
  void SetIsActive(bool active) { m_IsActive = active; }

 private:
  bool m_IsActive = false;
};

}  // namespace tarvex::render
