/*
 * Gathers the fixed labels, sizes, colors and file names of the node editor in one struct that
 * needs no instance. The constants are static constexpr and so implicitly inline, which lets
 * several source files include them without a separate definition. The graph code uses some of
 * them too: the text prefix when it encodes and decodes objects, and the two default labels when
 * it looks for a node's points.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace tarvex::render {

// The constants of a node editor for frame graphs.
struct HGraphUtils {
  // A value of any type, together with the text that describes it.
  template <class T>
  struct ToggleOption {
    T option;
    std::string description;
  };

  // EncodeString writes this prefix and DecodeString tests for it. After a change, text stored
  // with the old prefix would be taken for plain text and no longer decoded.
  static constexpr std::string_view BASE64_IDENTIFIER = "B64|";
  // Besides being a label, this is the key by which AddDefaultInputPoint finds an existing point.
  // After a change, a point that has the old label is not found and a second one is added. The
  // same holds for the output label.
  static constexpr std::string_view DEFAULT_INPUTPOINT_LABEL = "-";
  static constexpr std::string_view DEFAULT_OUTPUTPOINT_LABEL = "+";

  static constexpr float NODE_BASE_WIDTH = 120;
  static constexpr float NODE_BASE_HEIGHT = 40;
  static constexpr float NODE_WIDTH_MARGIN = 48;
  static constexpr float NODE_TITLE_HEIGHT_MARGIN = 8;
  static constexpr float INPUT_POINT_WIDTH = 21;
  static constexpr float INPUT_POINT_HEIGHT = 29;
  static constexpr float OUTPUT_POINT_WIDTH = 10;
  static constexpr float OUTPUT_POINT_HEIGHT = 23;
  static constexpr float FILTER_OUTPUT_SPAN = 32;
  static constexpr float CONNECTION_ARROW_WIDTH = 12;
  static constexpr float CONNECTION_ARROW_HEIGHT = 15;
  static constexpr float CONNECTION_POINT_MARK_SIZE = 16;
  static constexpr float CONNECTION_CURVE_LENGTH = 20;
  static constexpr float TOOLBAR_HEIGHT = 20;
  static constexpr float TOOLBAR_GRAPHNAMEMENU_WIDTH = 150;
  static constexpr float WINDOW_SPAN = 200;
  static constexpr int TOOLBAR_GRAPHNAMEMENU_CHAR_LENGTH = 20;

  static constexpr Color COLOR_ENABLED{0.43f, 0.65f, 1, 1};
  static constexpr Color COLOR_CONNECTED{0.75f, 0.75f, 0.75f, 1};
  static constexpr Color COLOR_NOMATCHED{0.33f, 0.33f, 0.33f, 1};
  // An alias, so it follows any change of COLOR_NOMATCHED, which must be declared before it.
  static constexpr Color COLOR_CAN_NOT_CONNECT = COLOR_NOMATCHED;
  static constexpr Color COLOR_NOT_CONNECTED{0.5f, 0.5f, 0.5f, 1};
  static constexpr Color COLOR_CAN_CONNECT = Color::White();

  static constexpr std::string_view kDefaultFileName = "Vantor_FrameGraph";
  static constexpr std::string_view kCreateMenu = "Vantor/Frame Graph";
  static constexpr std::string_view kWindowMenu = "Window/FrameGraph";
  static constexpr std::string_view kToolFolderName = "FrameGraph";
  // Neither this nor the resource folder ends with a slash, so code that joins them with a file
  // name has to add the separators.
  static constexpr std::string_view kPackageFolder =
      "Packages/com.tarvex.kes.rendering.vantor2/RenderPipeline/Editor/FrameGraph";
  // Below the package folder, and the files in it.
  static constexpr std::string_view kResourceFolder = "GUI/GraphicResources";
  static constexpr std::string_view kNodeSkin = "FrameGraphNodeStyle.guiskin";
  static constexpr std::string_view kWindowIcon = "FrameGraphWindow.png";
  static constexpr std::string_view kDarkWindowIcon = "d_FrameGraphWindow.png";
  static constexpr std::string_view kGraphIcon = "fg_ConfigGraphIcon.psd";
  // The array takes its length from the list, so there is no count to keep in step.
  static constexpr std::string_view kImages[] = {
      "fg_ConnectionPoint.png", "fg_InputBG.png",         "fg_OutputBG.png",     "fg_ErrorIcon.png",
      "fg_AddIcon.png",         "fg_ViewIcon.png",        "fg_RefreshIcon.png",  "fg_DRefreshIcon.png",
      "fg_PlayIcon.png",        "fg_ConsoleInfoIcon.png", "fg_CleanIcon.png",    "fg_SettingsOnIcon.png",
      "fg_CameraIcon.png",      "fg_FeatureIcon.png",     "fg_SaveIcon.png",     "fg_TabPrevIcon.png",
      "fg_DTabPrevIcon.png",    "fg_TabNextIcon.png",     "fg_DTabNextIcon.png",
  };
};

}  // namespace tarvex::render
