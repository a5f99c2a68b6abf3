/*
 * Runs the scene's GUI code once for each GUI event of a frame, and paints its widgets through
 * Dear ImGui during the Repaint event. The widgets reach the shared Overlay through
 * PaintingOverlay, which refuses calls outside RunFrame and gives null in the other events. The
 * first widget painted begins the Dear ImGui frame; RunFrame ends it after Repaint, when the
 * collected draw lists become a mesh and a command buffer that draw onto the screen's target.
 */
#include "platform/graphics/gui/gui.h"

#include <fmt/core.h>
#include <imgui.h>

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/command_buffer.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {
namespace {

constexpr float kBakedFontSize = 39;  // Three times the pixel font's own size.
constexpr int kMaxFontSize = 1024;
// Includes the terminating zero, so a field holds at most 1023 bytes.
constexpr std::size_t kMaxFieldBytes = 1024;
// The keys that text editing needs. The KeyCode's number doubles as the index into Dear ImGui's
// KeysDown, so a code added here must fit that array. A serves Ctrl+A, which selects all.
constexpr std::pair<ImGuiKey, KeyCode> kEditingKeys[] = {{ImGuiKey_Tab, KeyCode::Tab},
                                                         {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
                                                         {ImGuiKey_RightArrow, KeyCode::RightArrow},
                                                         {ImGuiKey_Home, KeyCode::Home},
                                                         {ImGuiKey_End, KeyCode::End},
                                                         {ImGuiKey_Delete, KeyCode::Delete},
                                                         {ImGuiKey_Backspace, KeyCode::Backspace},
                                                         {ImGuiKey_Space, KeyCode::Space},
                                                         {ImGuiKey_Enter, KeyCode::Return},
                                                         {ImGuiKey_Escape, KeyCode::Escape},
                                                         {ImGuiKey_A, KeyCode::A}};

ImVec2 ToGui(const Vector2& v) { return {v.x, v.y}; }
ImU32 ToGui(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }
float FontSize(const GuiStyle& style) { return static_cast<float>(Clamp(style.fontSize, 1, kMaxFontSize)); }

// Input counts y from the bottom, the GUI from the top: on a screen 720 high, y 0 becomes 719 and
// 719 becomes 0.
Vector2 MouseFromTop() {
  return {Input::MousePosition().x, static_cast<float>(Screen::Height() - 1) - Input::MousePosition().y};
}

// Dear ImGui, with one window over the whole screen. It is made by the first widget, so a game without any pays
// nothing.
class Overlay {
 public:
  Overlay() : m_Context(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    // Keeps Dear ImGui from writing a settings file.
    io.IniFilename = nullptr;
    for (const auto& [key, code] : kEditingKeys) io.KeyMap[key] = static_cast<int>(code);
    // Promises that Draw adds each command's VtxOffset, so a list may hold more vertices than a
    // 16-bit index can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = {};
    style.WindowBorderSize = 0;
    // Text fields get a clear frame, so the background painted by Place shows through.
    style.Colors[ImGuiCol_FrameBg] = {};

    ImFontConfig font;
    font.SizePixels = kBakedFontSize;
    font.OversampleH = 1;
    io.Fonts->AddFontDefault(&font);
    unsigned char* pixels = nullptr;
    Vector2Int size;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &size.x, &size.y);
    m_Glyphs = New<Texture2D>(size.x, size.y, TextureFormat::Alpha8, true);
    m_Glyphs->SetFilter(FilterMode::Trilinear);
    std::copy_n(pixels, m_Glyphs->RawData().size(), m_Glyphs->RawData().begin());
    // The id travels as an untyped pointer and Draw casts it back to Texture*, so it must be
    // converted to that base before it is stored.
    io.Fonts->SetTexID(static_cast<Texture*>(m_Glyphs.Get()));
  }
  ~Overlay() { ImGui::DestroyContext(m_Context); }

  // Begins the frame if need be, paints the background, and answers the rectangle's corner on the screen.
  Vector2 Place(const Rect& rect, const GuiStyle& style) {
    // Empty origins mean that no frame has begun; during a frame the first entry is the screen's
    // own corner.
    if (m_Origins.empty()) BeginFrame();
    // Rectangles are relative to the innermost group: in a group at (100, 50), one at (10, 20)
    // lands at (110, 70).
    const Vector2 corner = m_Origins.back() + rect.Position();
    if (style.background) {
      // The v coordinates are swapped because v runs upwards and the GUI's y downwards. The draw
      // list keeps just the pointer, so the texture must live until EndFrame.
      ImGui::GetWindowDrawList()->AddImage(style.background.Get(), ToGui(corner), ToGui(corner + rect.Size()), {0, 1},
                                           {1, 0});
    }
    return corner;
  }

  // Puts the next widget at `corner`, and names it by its place in the frame.
  const char* NextWidget(const Vector2& corner) {
    ImGui::SetCursorScreenPos(ToGui(corner));
    *fmt::format_to(m_WidgetName.data(), "##{}", m_WidgetCount++) = '\0';
    // The pointer is good until the next call, which overwrites the buffer. Dear ImGui hides a
    // label after "##" and uses it as the identity, so a widget keeps its focus or press between
    // frames only while its place in the order stays the same.
    return m_WidgetName.data();
  }

  void BeginGroup(const Vector2& corner, const Vector2& size) {
    // `true` intersects with the clip in force, so an inner group cannot paint outside the outer
    // one.
    ImGui::PushClipRect(ToGui(corner), ToGui(corner + size), true);
    m_Origins.push_back(corner);
  }

  void EndGroup() {
    // The lowest entry belongs to the screen, not to a group, and must stay until EndFrame.
    if (m_Origins.size() < 2) throw Error("No GUI group is open.");
    ImGui::PopClipRect();
    m_Origins.pop_back();
  }

  // Does nothing if no widget began a frame. Groups left open are closed first, so that clips and
  // origins are balanced before the window ends.
  void EndFrame() {
    if (m_Origins.empty()) return;
    while (m_Origins.size() > 1) EndGroup();
    m_Origins.clear();
    ImGui::End();
    ImGui::Render();
    const ImDrawData& data = *ImGui::GetDrawData();
    for (const ImDrawList* list : std::span(data.CmdLists, static_cast<std::size_t>(data.CmdListsCount))) Draw(*list);
  }

 private:
  void BeginFrame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ToGui(Vector2(Screen::Width(), Screen::Height()));
    // Dear ImGui needs a positive time step, so a zero delta is raised to 0.1 ms.
    io.DeltaTime = std::max(Clock::UnscaledDeltaTime(), 1e-4f);
    io.MousePos = ToGui(MouseFromTop());
    io.MouseDown[0] = Input::GetMouseButton(0);
    io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    for (const auto& [key, code] : kEditingKeys) io.KeysDown[static_cast<int>(code)] = Input::GetKey(code);
    io.AddInputCharactersUTF8(Input::InputString().c_str());

    ImGui::NewFrame();
    ImGui::SetNextWindowPos({});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Overlay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    m_Origins.assign(1, {});
    // Counting anew in each frame gives the same widgets the same names as before.
    m_WidgetCount = 0;
  }

  void SetVertices(const ImDrawList& list) {
    m_Vertices.clear();
    m_Colors.clear();
    m_UV.clear();
    for (const ImDrawVert& vertex : list.VtxBuffer) {
      const ImVec4 color = ImGui::ColorConvertU32ToFloat4(vertex.col);
      m_Vertices.emplace_back(vertex.pos.x, vertex.pos.y, 0);
      m_Colors.push_back({color.x, color.y, color.z, color.w});
      m_UV.emplace_back(vertex.uv.x, vertex.uv.y);
    }
    m_Mesh->Clear();
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetColors(m_Colors);
    m_Mesh->SetUV(m_UV);
  }

  void Draw(const ImDrawList& list) {
    static const PropertyId kMainTexture("_MainTex");
    if (!m_Material) m_Material = Material::Create("Hidden/Gui");
    SetVertices(list);
    m_Mesh->SetSubMeshCount(list.CmdBuffer.Size);
    const Vector2 screen(Screen::Width(), Screen::Height());
    m_Commands.SetRenderTarget(Screen::Target());
    // Bottom is the height and top is 0, which makes y grow downwards as in the vertices.
    m_Commands.SetViewProjectionMatrices({}, Orthographic(0, screen.x, screen.y, 0, -1, 1));

    for (int sub_mesh = 0; const ImDrawCmd& command : list.CmdBuffer) {
      m_Indices.clear();
      // Indices count from the command's VtxOffset, whereas the mesh holds the whole list: offset
      // 65000 and index 12 give vertex 65012.
      for (const ImDrawIdx index : std::span(list.IdxBuffer.Data + command.IdxOffset, command.ElemCount)) {
        m_Indices.push_back(static_cast<int>(command.VtxOffset + index));
      }
      m_Mesh->SetTriangles(m_Indices, sub_mesh);
      const ImVec4 clip = command.ClipRect;
      // ClipRect holds left, top, right and bottom from the top; the scissor wants a corner from
      // the bottom and a size. At height 720, (10, 20, 110, 70) becomes (10, 650, 100, 50).
      m_Commands.EnableScissorRect({clip.x, screen.y - clip.w, clip.z - clip.x, clip.w - clip.y});
      m_Block.SetTexture(kMainTexture, static_cast<Texture*>(command.TextureId));
      m_Commands.DrawMesh(m_Mesh, {}, m_Material, sub_mesh++, 0, &m_Block);
    }
    m_Commands.DisableScissorRect();
    // Empties the buffer even if execution throws, so the next list does not repeat these
    // commands. Execution happens here, before the next list refills the shared mesh.
    const ScopeExit clear([this] { m_Commands.Clear(); });
    Graphics::ExecuteCommandBuffer(m_Commands);
  }

  ImGuiContext* m_Context;
  Ref<Texture2D> m_Glyphs;
  std::vector<Vector2> m_Origins;  // Empty between frames.
  int m_WidgetCount = 0;
  std::array<char, 16> m_WidgetName;

  Ref<Mesh> m_Mesh = New<Mesh>();
  Ref<Material> m_Material;
  MaterialPropertyBlock m_Block;
  CommandBuffer m_Commands{"Gui"};
  std::vector<Vector3> m_Vertices;
  std::vector<Color> m_Colors;
  std::vector<Vector2> m_UV;
  std::vector<int> m_Indices;
};

// `current` stays readable after its event; `running` is what lets widgets be used.
struct Events {
  GuiEvent current;
  bool running = false;
};

// Null during the events in which widgets do nothing.
Overlay* PaintingOverlay() {
  const Events& events = detail::Shared<Events>();
  if (!events.running) throw Error("The GUI can be used only in OnGui.");
  return events.current.type == GuiEventType::Repaint ? &detail::Shared<Overlay>() : nullptr;
}

void PaintText(const Vector2& corner, const Vector2& size, std::string_view text, const GuiStyle& style) {
  if (text.empty()) return;
  const char* end = text.data() + text.size();
  const float wrap = style.wordWrap ? size.x : 0;
  const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(FontSize(style), FLT_MAX, wrap, text.data(), end);
  const int anchor = static_cast<int>(style.alignment);
  // The alignment's number is read as a cell of a 3 x 3 grid, row by row from the upper left. For
  // 5, column 2 and row 1 give factors 1 and 0.5: text of 50 x 20 in 200 x 40 starts at (150, 10),
  // right-aligned and centred in height.
  const Vector2 start = corner + (size - Vector2(extent.x, extent.y)) * Vector2(anchor % 3, anchor / 3) * 0.5f;
  // Bold is a second stroke one pixel to the right; plain text gets one.
  for (int stroke = 0; stroke <= style.bold; ++stroke) {
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), FontSize(style), ToGui(start + Vector2(stroke, 0)),
                                        ToGui(style.textColor), text.data(), end, wrap);
  }
}

}  // namespace

const GuiEvent& Gui::CurrentEvent() { return detail::Shared<Events>().current; }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (Overlay* overlay = PaintingOverlay()) PaintText(overlay->Place(rect, style), rect.Size(), text, style);
}

bool Gui::Button(const Rect& rect, std::string_view text, const GuiStyle& style) {
  Overlay* overlay = PaintingOverlay();
  // Dear ImGui asserts that an invisible button has a size. Written as a negation, the test turns
  // away NaN as well as zero and negative sizes.
  if (!overlay || !(rect.width > 0 && rect.height > 0)) return false;
  const Vector2 corner = overlay->Place(rect, style);
  PaintText(corner, rect.Size(), text, style);
  return ImGui::InvisibleButton(overlay->NextWidget(corner), ToGui(rect.Size()));
}

bool Gui::TextField(const Rect& rect, std::string& text, const GuiStyle& style) {
  Overlay* overlay = PaintingOverlay();
  if (!overlay || !(rect.width > 0 && rect.height > 0)) return false;
  const char* name = overlay->NextWidget(overlay->Place(rect, style));
  // Zero-filled, and the copy leaves the last byte alone, so the text is terminated even when it
  // is cut.
  std::array<char, kMaxFieldBytes> line{};
  text.copy(line.data(), line.size() - 1);

  // InputText draws in the window's font, so its size is set as a scale of the baked one: 13 gives
  // a third. Labels and buttons pass their size explicitly and are not affected.
  ImGui::SetWindowFontScale(FontSize(style) / kBakedFontSize);
  ImGui::SetNextItemWidth(rect.width);
  // The field is as high as its font plus twice this padding: for height 40 and font size 20, 10
  // above and below fill the rectangle and centre the line. A font higher than the rectangle gets
  // no padding.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {4, std::max((rect.height - FontSize(style)) / 2, 0.0f)});
  ImGui::PushStyleColor(ImGuiCol_Text, ToGui(style.textColor));
  const bool changed = ImGui::InputText(name, line.data(), line.size());
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (changed) text = line.data();
  return changed;
}

void Gui::BeginGroup(const Rect& rect, const GuiStyle& style) {
  if (Overlay* overlay = PaintingOverlay()) overlay->BeginGroup(overlay->Place(rect, style), rect.Size());
}

void Gui::EndGroup() {
  if (Overlay* overlay = PaintingOverlay()) overlay->EndGroup();
}

void Gui::RunFrame() {
  if (!SceneManager::WantsGui()) return;
  Events& events = detail::Shared<Events>();
  const auto run = [&events](GuiEventType type, const Vector2& delta) {
    // The delta's y is negated to match the position, which counts from the top.
    events = {{type, MouseFromTop(), {delta.x, -delta.y}}, true};
    SceneManager::RunGui();
    events.running = false;
  };
  // The frame in which a button goes down does not count as dragging.
  const auto dragging = [](int button) { return Input::GetMouseButton(button) && !Input::GetMouseButtonDown(button); };
  if (Input::MouseDelta() != Vector2() && std::ranges::any_of(std::array{0, 1, 2}, dragging)) {
    run(GuiEventType::MouseDrag, Input::MouseDelta());
  }
  if (Input::MouseScrollDelta() != Vector2()) run(GuiEventType::ScrollWheel, Input::MouseScrollDelta());
  // Painting comes last, so it shows what the drag and scroll handlers changed.
  run(GuiEventType::Repaint, {});
  // Looks into the slot instead of asking for the overlay, so that a frame without widgets does
  // not create one.
  if (Overlay* overlay = detail::SharedSlot<Overlay>().get()) overlay->EndFrame();
}

}  // namespace tarvex
