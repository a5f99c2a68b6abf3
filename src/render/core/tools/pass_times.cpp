#include "render/core/tools/pass_times.h"

#include <algorithm>
#include <chrono>

#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "platform/graphics/graphics.h"
#include "render/core/renderer.h"

namespace tarvex::render {
namespace {

// Each entry is found by the pass's address; the names tell a pass from a later one that took its place in memory.
struct Counted {
  const HScriptableRenderPass* pass = nullptr;
  HPassTimes::Entry entry;
};

struct State {
  int overlays = 0;
  bool waitForDevice = false;
  std::int64_t sinceFrame = 0;
  std::vector<Counted> counted;
};

State& Times() {
  static State state;
  return state;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Add(const HScriptableRenderer& renderer, const HScriptableRenderPass& pass, double seconds) {
  std::vector<Counted>& counted = Times().counted;
  auto at = std::ranges::find(counted, &pass, &Counted::pass);
  if (at == counted.end()) {
    at = counted.insert(counted.end(), {&pass, {renderer.Name(), pass.Name()}});
  } else if (at->entry.pass != pass.Name() || at->entry.renderer != renderer.Name()) {
    at->entry = {renderer.Name(), pass.Name()};
  }
  ++at->entry.runs;
  at->entry.seconds += seconds;
}

}  // namespace

void HPassTimes::Enable(bool on) {
  State& state = Times();
  if (on && state.overlays++ == 0) Take();
  if (!on && state.overlays > 0) --state.overlays;
}

bool HPassTimes::IsEnabled() { return Times().overlays > 0; }

void HPassTimes::SetWaitForDevice(bool on) { Times().waitForDevice = on; }

bool HPassTimes::WaitsForDevice() { return Times().waitForDevice; }

std::vector<HPassTimes::Entry> HPassTimes::Take(std::int64_t* frames) {
  State& state = Times();
  const std::int64_t now = Clock::FrameCount();
  if (frames) *frames = now - state.sinceFrame;
  state.sinceFrame = now;
  // A pass that did not run since the last count is forgotten, so that passes of renderers made anew do not pile up.
  std::erase_if(state.counted, [](const Counted& counted) { return counted.entry.runs == 0; });
  std::vector<Entry> entries;
  entries.reserve(state.counted.size());
  for (Counted& counted : state.counted) {
    entries.push_back(counted.entry);
    counted.entry.runs = 0;
    counted.entry.seconds = 0;
  }
  std::ranges::stable_sort(entries, std::ranges::greater{}, &Entry::seconds);
  return entries;
}

std::string HPassTimes::Describe(const std::vector<Entry>& entries, std::int64_t frames) {
  const double per_frame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0;
  std::string text;
  for (const Entry& entry : entries) {
    if (!text.empty()) text += '\n';
    text += Format("{0} {1}: {2:0.000} ms a frame ({3:0.##} times a frame)", entry.renderer, entry.pass,
                   entry.seconds * 1000 * per_frame, static_cast<double>(entry.runs) * per_frame);
  }
  return text;
}

HPassTimes::Scope::Scope(const HScriptableRenderer& renderer, const HScriptableRenderPass& pass)
    : m_Renderer(renderer), m_Pass(pass) {
  if (!IsEnabled()) return;
  if (WaitsForDevice()) Graphics::Finish();
  m_Start = Now();
}

HPassTimes::Scope::~Scope() {
  if (m_Start < 0 || !IsEnabled()) return;
  if (WaitsForDevice()) Graphics::Finish();
  Add(m_Renderer, m_Pass, Now() - m_Start);
}

}  // namespace tarvex::render
