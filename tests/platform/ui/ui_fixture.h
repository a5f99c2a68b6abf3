#pragma once

#include <string>

#include "platform/core/application.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "support/support.h"

namespace tarvex::testing {

inline std::filesystem::path ResourcePath(std::string_view relative) {
  return Application::Settings().packagePath / "Resources" / relative;
}

// Adds the package "Test" with these components and pictures, and puts its component "Main" on the root.
inline Ref<ui::UIComponent> Show(const std::string& components, const std::string& pictures = {}) {
  WriteTestFile(ResourcePath("Test/Test_ui.bytes"),
                R"({"Name": "Test", "Pictures": {)" + pictures + R"(}, "Components": {)" + components + "}}");
  ui::UIPackage::AddPackage("Test/Test");
  return ui::UIRoot::Instance().AddChild(ui::UIPackage::CreateObject("Test", "Main")).As<ui::UIComponent>();
}

// These take stage points, and run the frames in which the input arrives.
inline void Finger(TouchPhase phase, float x, float y, int id = 0) {
  Input::InjectTouch(id, phase, {x, static_cast<float>(Screen::Height()) - y});
  StepFrames();
}

inline void Click(float x, float y) {
  Input::InjectClick({x, static_cast<float>(Screen::Height()) - y});
  StepFrames(2);
}

}  // namespace tarvex::testing
