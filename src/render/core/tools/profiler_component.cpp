/*
 * Shows frame rate and pass times on screen, logs the device's capabilities, and runs a small
 * command console. OnStart switches pass timing on and OnDestroy releases it; in between, OnUpdate
 * averages frame times and refreshes the pass lines, and OnGui draws what OnUpdate left behind.
 * The console hands a typed line to the first command whose name matches its first word, and shows
 * the answer. Its drawing order matters, because earlier controls get a click before the ones
 * drawn after them.
 */
#include "render/core/tools/profiler_component.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/device/device.h"
#include "platform/graphics/graphics_info.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/tools/pass_times.h"

namespace tarvex::render {
namespace {

// Used both for making the textures and for laying out the bar, so that the two agree in height.
constexpr float kBarHeight = 150;
constexpr float kButtonHeight = 120;
constexpr std::string_view kSystemInfo = "------ SYSTEM INFO ------";

GuiStyle Bold(int font_size, TextAnchor alignment, const Color& color, const Ref<Texture>& background = {}) {
  return {.fontSize = font_size, .bold = true, .alignment = alignment, .textColor = color, .background = background};
}

// Four or more touches open the console, or H going down while either Control key is held. Testing
// H as a press, not as held, makes it fire once per stroke.
bool IsOpeningGesture() {
  const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  return Input::TouchCount() > 3 || (control && Input::GetKeyDown(KeyCode::H));
}

// Joins the title and its "label = value" lines into one text, so that a block is a single log
// entry and other messages can't land between its lines.
void LogBlock(std::string_view title, std::initializer_list<std::pair<const char*, FormatArg>> lines) {
  std::string text(title);
  for (const auto& [label, value] : lines) text += Format("\n{0} = {1}", label, value);
  EngineLog::Info(text);
}

void LogSettings() {
  const Vector2Int resolution = Screen::CurrentResolution();
  const Ref<RenderPipelineAsset> asset = GraphicsSettings::CurrentRenderPipeline();
  // The asset may be null when no render pipeline is set, in which case "none" is logged.
  LogBlock("------ COMMON INFO ------", {{"Resolution", Format("{0} x {1}", resolution.x, resolution.y)},
                                         {"Target frame rate", Clock::TargetFrameRate()},
                                         {"Vertical sync count", Application::Settings().vSyncCount},
                                         {"Quality level", QualitySettings::Get().Level()},
                                         {"Colour space", EnumName(GraphicsInfo::Get().activeColorSpace)},
                                         {"Render pipeline", asset ? asset->Name() : "none"}});
}

void LogMachine() {
  // Indexed by the numeric value of batteryStatus, so the order must match that enumeration and a
  // new status needs a new name here.
  constexpr const char* kBatteryStatus[] = {"Unknown", "Charging", "Discharging", "NotCharging", "Full"};
  const DeviceProfile& device = Device::Profile();
  LogBlock(kSystemInfo, {{"Operating system", device.operatingSystem},
                         {"Operating system family", device.operatingSystemFamily},
                         {"Processor type", device.processorType},
                         {"Processor count", device.processorCount},
                         {"Processor frequency", device.processorFrequency},
                         {"System memory size", device.systemMemorySize},
                         {"Device name", device.deviceName},
                         {"Device model", device.deviceModel},
                         {"Device type", Device::TypeName()},
                         {"Battery level", device.batteryLevel},
                         {"Battery status", kBatteryStatus[static_cast<int>(device.batteryStatus)]}});
}

// Split into three entries, all under the same title: the device, its general features and its
// compute limits.
void LogGraphics() {
  const GraphicsInfo& gpu = GraphicsInfo::Get();
  LogBlock(kSystemInfo, {{"Graphics device", gpu.deviceName},
                         {"Graphics API", EnumName(gpu.deviceType)},
                         {"Vendor", gpu.vendor},
                         {"Version", gpu.version},
                         {"Shader level", gpu.shaderLevel},
                         {"Graphics memory size", gpu.memorySizeMB}});
  LogBlock(kSystemInfo, {{"Multi-threaded graphics", gpu.multiThreaded},
                         {"Texture V starts at the top", gpu.uvStartsAtTop},
                         {"Reversed depth", gpu.usesReversedZBuffer},
                         {"Rendering threading mode", gpu.multiThreaded ? "MultiThreaded" : "Direct"},
                         {"Render targets", gpu.supportedRenderTargetCount},
                         {"Random-write targets", gpu.supportedRandomWriteTargetCount},
                         {"Graphics fences", gpu.supportsGraphicsFence}});
  LogBlock(kSystemInfo, {{"Compute shaders", gpu.supportsComputeShaders},
                         {"Asynchronous compute", gpu.supportsAsyncCompute},
                         {"Work group size X", gpu.maxComputeWorkGroupSize.x},
                         {"Work group size Y", gpu.maxComputeWorkGroupSize.y},
                         {"Work group size Z", gpu.maxComputeWorkGroupSize.z},
                         {"Work group size", gpu.maxComputeWorkGroupInvocations},
                         {"Buffer inputs, compute", gpu.maxComputeBufferInputsCompute},
                         {"Buffer inputs, vertex", gpu.maxComputeBufferInputsVertex},
                         {"Buffer inputs, fragment", gpu.maxComputeBufferInputsFragment}});
}

// Both enumerations start with the one value that is left out.
void LogFormats() {
  using enum FormatUsage;
  for (int i = 1; i < kRenderTextureFormatCount; ++i) {
    const auto format = static_cast<RenderTextureFormat>(i);
    LogBlock(kSystemInfo, {{"Render texture format", EnumName(format)},
                           {"Rendering", GraphicsInfo::SupportsRenderTextureFormat(format, Render)},
                           {"Blending", GraphicsInfo::SupportsRenderTextureFormat(format, Blend)}});
  }
  for (int i = 1; i < kGraphicsFormatCount; ++i) {
    const auto format = static_cast<GraphicsFormat>(i);
    // Names the format that the device offers in place of this one for a given usage, which may
    // differ from the one asked about.
    const auto compatible = [&](FormatUsage usage) {
      return EnumName(GraphicsInfo::GetCompatibleFormat(format, usage));
    };
    LogBlock(kSystemInfo, {{"Graphics format", EnumName(format)},
                           {"Rendering", GraphicsInfo::IsFormatSupported(format, Render)},
                           {"Sampling", GraphicsInfo::IsFormatSupported(format, Sample)},
                           {"Blending", GraphicsInfo::IsFormatSupported(format, Blend)},
                           {"Compatible for rendering", compatible(Render)},
                           {"Compatible for sampling", compatible(Sample)},
                           {"Compatible for blending", compatible(Blend)}});
  }
}

}  // namespace

// Tries each registered class and keeps those that yield a command, so a new command has to be
// registered but not listed here. The order is the registry's, which decides between two commands
// of the same name.
std::vector<std::shared_ptr<HProfilerCommand>> HRenderingProfilerComponent::BuildProfilerCommandList() {
  std::vector<std::shared_ptr<HProfilerCommand>> commands;
  for (const ClassInfo& type : TypeRegistry::Instance().Classes()) {
    if (auto command = CreateInstance<HProfilerCommand>(&type)) commands.push_back(std::move(command));
  }
  return commands;
}

Ref<Texture2D> HRenderingProfilerComponent::CreateColorTexture(const Color& color, int width, int height) {
  // Sizes worked out from a small window can reach zero or less: a width of 50 gives a button
  // texture of 50 / 2 - 30 = -5, raised to 1 here. The pixel count below is read back from the
  // texture so that it follows the raised size, and is widened before multiplying.
  const Ref<Texture2D> texture = New<Texture2D>(std::max(width, 1), std::max(height, 1));
  texture->SetPixels32(
      std::vector(static_cast<std::size_t>(texture->Width()) * texture->Height(), Color32::From(color)));
  texture->Apply();
  return texture;
}

void HRenderingProfilerComponent::PrintDeviceInfos() {
  LogSettings();
  LogMachine();
  LogGraphics();
  LogFormats();
}

// Returns whether a command took the line, not whether it succeeded: a command's own error text
// still counts as true and is shown as the answer.
bool HRenderingProfilerComponent::ProcessCommand(const std::string& input_command) {
  // Without a space, find gives npos and substr returns the whole line. "PassTime Finish 1" gives
  // "PassTime"; a line that starts with a space gives an empty word.
  const std::string word = input_command.substr(0, input_command.find(' '));
  for (const std::shared_ptr<HProfilerCommand>& command : m_ProfilerCommandList) {
    if (!EqualsIgnoreCase(command->TypeName(), word)) continue;
    m_GMOutputString = command->Execute(input_command);
    EngineLog::Info("[PROFILER] " + m_GMOutputString);
    return true;
  }
  return false;
}

// "{0:0.0} FPS ({1:0.0} ms) | {2}", built in place, so that a frame that draws it allocates nothing.
const std::string& HRenderingProfilerComponent::FrameRateLine() {
  m_FPSContent.clear();
  // A mean frame time of 0.02 s reads "50.0 FPS (20.0 ms)". Keeping one decimal stops the text
  // from changing length when the last digit is zero.
  AppendDecimal(m_FPSContent, 1 / m_DeltaTime, 1, 1);
  m_FPSContent += " FPS (";
  AppendDecimal(m_FPSContent, m_DeltaTime * 1000, 1, 1);
  m_FPSContent += " ms) | ";
  m_FPSContent += GraphicsInfo::Get().version;
  return m_FPSContent;
}

void HRenderingProfilerComponent::OnStart() {
  // The editor keeps its own frame rate; elsewhere the target is raised so that the readings
  // aren't held down by a lower one.
  if (!Application::Settings().isEditor) Clock::SetTargetFrameRate(120);
  Application::Settings().neverSleep = true;
  // Gives the frame rate line a value to show before the first average is ready.
  m_DeltaTime = Clock::DeltaTime();
  m_ShowGMInterface = false;
  // The flag makes this component count once in HPassTimes however often OnStart runs, and lets
  // OnDestroy undo exactly that one call.
  if (!std::exchange(m_TimesPasses, true)) HPassTimes::Enable(true);
  if (isPrintDeviceInfos) PrintDeviceInfos();
}

void HRenderingProfilerComponent::OnDestroy() {
  if (std::exchange(m_TimesPasses, false)) HPassTimes::Enable(false);
}

void HRenderingProfilerComponent::OnUpdate() {
  // GAP updates add up their frame times, and the update after them divides the sum, starts over
  // and adds nothing itself. If GAP were 10, ten frames of 0.02 s would sum to 0.2 and give 0.02
  // on the eleventh update.
  if (m_FlushGap == GAP) {
    m_DeltaTime = std::exchange(m_TempTime, 0) / GAP;
    m_FlushGap = 0;
    // Taken at the same interval as the average, so the text stays readable and the cost of
    // sorting and formatting isn't paid in each frame. The count is shared, so after a PassTime
    // command these lines cover just the frames since that command.
    HPassTimes::TakeLines(m_PassTimeLines);
  } else {
    m_TempTime += Clock::DeltaTime();
    ++m_FlushGap;
  }
  // The console can be opened in development builds only, while the overlay above it has no such
  // limit.
  if (Application::Settings().isDevelopmentBuild && !m_ShowGMInterface && IsOpeningGesture()) {
    m_ShowGMInterface = true;
    // The placeholder is for the first opening; later ones still show the last command's answer.
    if (m_GMOutputString.empty()) m_GMOutputString = "[Console Label]";
  }
}

// Draws from stored strings and changes no timing state, so it may run several times in a frame.
void HRenderingProfilerComponent::OnGui() {
  if (isShowFPS) {
    GuiStyle style = Bold(20, TextAnchor::MiddleLeft, {0, 1, 0, 1});
    style.wordWrap = true;
    const float line = 1.2f * style.LineHeight();
    Gui::Label({100, 50, 1600, line}, FrameRateLine(), style);
    if (!m_PassTimeLines.empty()) {
      const GuiStyle passes = Bold(16, TextAnchor::UpperLeft, {0, 1, 0, 1});
      // TakeLines puts a line break between lines but none at the end, so three passes have two
      // breaks and need a height of three lines.
      const auto lines = static_cast<float>(std::ranges::count(m_PassTimeLines, '\n') + 1);
      Gui::Label({100, 50 + line + 30, 1600, lines * 1.2f * passes.LineHeight()}, m_PassTimeLines, passes);
    }
  }
  if (m_ShowGMInterface) DrawConsole();
}

void HRenderingProfilerComponent::MakeTextures(const Rect& window) {
  // Remembers which window the textures were made for; DrawConsole compares against it and would
  // otherwise make new textures on each draw.
  m_BackgroundRect = window;
  const int width = static_cast<int>(window.width);
  m_BackgroundTexture = CreateColorTexture({0, 0, 0, 0.9f}, width, static_cast<int>(window.height));
  m_BtnBackgroundTexture = CreateColorTexture({0.41f, 0.41f, 0.41f, 1}, width, static_cast<int>(kBarHeight));
  m_ButtonTexture = CreateColorTexture({0.75f, 0.75f, 0.75f, 1}, width / 2 - 30, static_cast<int>(kButtonHeight));
}

// Lays out and handles the console in one go: the window with title, answer and input field, then
// the button bar below it, then a button over the whole screen. Positions inside a group count
// from that group's corner.
void HRenderingProfilerComponent::DrawConsole() {
  const GuiStyle title = Bold(48, TextAnchor::UpperCenter, Color::White());
  const GuiStyle input = Bold(42, TextAnchor::MiddleLeft, Color::Black(), Texture2D::White());
  const float input_line = 1.2f * input.LineHeight();
  const float title_line = 1.2f * title.LineHeight();
  const Vector2 screen(Screen::Width(), Screen::Height());
  const float width = screen.x / 1.7f;
  // Two lines of answer and two of input make the four; the 80 is four gaps of 20, above the
  // title, the answer and the input field and below the field.
  const float height = 4 * input_line + title_line + 80;
  const Rect window{std::floor(screen.x / 2) - width / 2, std::floor(screen.y / 2) - height / 2, width, height};
  // Remakes the textures when the window's place or size changes, as after a change of resolution.
  if (window != m_BackgroundRect) MakeTextures(window);

  Gui::BeginGroup(window, {.background = m_BackgroundTexture});
  Gui::Label({10, 20, width - 20, title_line},
             screen.x >= 1920 ? "Vantor Console Window - Enter Command" : "Vantor Console Window", title);
  Gui::Label({20, 40 + title_line, width - 40, 2 * input_line}, m_GMOutputString,
             Bold(42, TextAnchor::UpperLeft, Color::White()));
  // The text edited here is the line that OK passes to ProcessCommand.
  Gui::TextField({10, 60 + title_line + 2 * input_line, width - 20, 2 * input_line}, m_GMInputString, input);
  Gui::Button({0, 0, width, height}, "");  // Keeps clicks from the button behind the window.
  Gui::EndGroup();

  const GuiStyle button = Bold(36, TextAnchor::MiddleCenter, Color::Black(), m_ButtonTexture);
  // The 45 is three margins of 15: left, middle and right. A width of 1005 gives buttons of 480,
  // the first from 15 to 495 and the second from 1005 / 2 + 7.5 = 510 to 990.
  const float button_width = (width - 45) / 2;
  Gui::BeginGroup({window.x, window.YMax(), width, kBarHeight}, {.background = m_BtnBackgroundTexture});
  // Both results are kept until the groups are closed, so that acting on a click can't upset the
  // drawing in between.
  const bool confirmed = Gui::Button({15, 15, button_width, kButtonHeight}, "OK", button);
  const bool cancelled = Gui::Button({width / 2 + 7.5f, 15, button_width, kButtonHeight}, "Cancel", button);
  // Takes clicks on the bar that miss OK and Cancel, and so must come after them; without it they
  // would reach the full-screen button and close the console.
  Gui::Button({0, 0, width, kBarHeight}, "");
  Gui::EndGroup();

  // Drawn last, so it gets only the clicks that the window and bar left over: a click outside
  // closes the console. It stands first in the condition because || would skip drawing it whenever
  // Cancel was pressed.
  if (Gui::Button({0, 0, screen.x, screen.y}, "") || cancelled) m_ShowGMInterface = false;
  // OK leaves the console open so that the answer can be read. ProcessCommand has already stored
  // the answer when it returns true, so the error text replaces it only when no command matched.
  if (confirmed && !ProcessCommand(m_GMInputString)) m_GMOutputString = "[Error]Command Not Found!!!!!";
}

}  // namespace tarvex::render
