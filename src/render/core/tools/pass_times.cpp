/*
 * Measures how long render passes take and turns the sums into text. A Scope placed around a pass
 * adds its elapsed time to a running count held in one static state; closing the count moves the
 * running sums into the last figures, which the readers then report. Counting happens only while
 * at least one overlay has enabled it. All of this state is unsynchronised. The number formatting
 * used for the lines is also offered to other code.
 */
#include "render/core/tools/pass_times.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/graphics/graphics.h"
#include "render/core/renderer.h"

namespace tarvex::render {
namespace {

// Each entry is found by the pass's address; the names tell a pass from a later one that took its place in memory.
struct Counted {
  // Compared but not dereferenced, since the pass may be gone by the time the count is read.
  const HScriptableRenderPass* pass = nullptr;
  // Since the count was last closed.
  HPassTimes::Entry entry;
  // Between the last two closings.
  std::int64_t lastRuns = 0;
  double lastSeconds = 0;
};

struct State {
  int overlays = 0;
  bool waitForDevice = false;
  std::int64_t sinceFrame = 0;
  std::int64_t lastFrames = 0;
  std::vector<Counted> counted;
};

// Created on first use, so it doesn't depend on the initialization order of other statics.
State& Times() {
  static State state;
  return state;
}

// A steady clock doesn't jump when the system time is changed, so differences can't turn negative.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Add(const HScriptableRenderer& renderer, const HScriptableRenderPass& pass, double seconds) {
  std::vector<Counted>& counted = Times().counted;
  auto at = std::ranges::find(counted, &pass, &Counted::pass);
  if (at == counted.end()) {
    at = counted.insert(counted.end(), {&pass, {renderer.Name(), pass.Name()}});
  } else if (at->entry.pass != pass.Name() || at->entry.renderer != renderer.Name()) {
    // The address was reused by another pass: assigning a fresh entry zeroes the running sums, and
    // the last figures must go too, or the old pass's cost would show under the new name.
    at->entry = {renderer.Name(), pass.Name()};
    at->lastRuns = 0;
    at->lastSeconds = 0;
  }
  ++at->entry.runs;
  at->entry.seconds += seconds;
}

// Closes the count, unless it was closed in this frame already: what ran since becomes the last count's figures, and
// a pass that did not run since is forgotten, so that passes of renderers made anew do not pile up. Sorting in place
// moves the names, so the overlay's steady frames allocate nothing.
void Close() {
  State& state = Times();
  const std::int64_t now = Clock::FrameCount();
  if (now == state.sinceFrame) return;
  // Closed in frame 100 and again in frame 160, the figures cover 60 frames.
  state.lastFrames = now - state.sinceFrame;
  state.sinceFrame = now;
  for (Counted& counted : state.counted) {
    counted.lastRuns = std::exchange(counted.entry.runs, 0);
    counted.lastSeconds = std::exchange(counted.entry.seconds, 0);
  }
  std::erase_if(state.counted, [](const Counted& counted) { return counted.lastRuns == 0; });
  std::ranges::sort(state.counted, std::ranges::greater{}, &Counted::lastSeconds);
}

void AppendLine(std::string& text, const HPassTimes::Entry& names, std::int64_t runs, double seconds,
                std::int64_t frames) {
  // With 0.12 s and 120 runs over 60 frames the line reads "2.000 ms a frame (2 times a frame)".
  // Zero frames give zeros instead of a division by zero.
  const double per_frame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0;
  if (!text.empty()) text += '\n';
  text += names.renderer;
  text += ' ';
  text += names.pass;
  text += ": ";
  AppendDecimal(text, seconds * 1000 * per_frame, 3, 3);
  text += " ms a frame (";
  AppendDecimal(text, static_cast<double>(runs) * per_frame, 2, 0);
  text += " times a frame)";
}

}  // namespace

void AppendDecimal(std::string& text, double value, int decimals, int kept) {
  if (std::isnan(value)) {
    text += "NaN";
    return;
  }
  if (std::isinf(value)) {
    text += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // The largest double has 309 digits before the point, so there is room for that, a sign and
  // dozens of decimals; a longer result fails and is written as '?'.
  char digits[400];
  const auto [end, error] =
      std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    text += '?';
    return;
  }
  std::string_view number(digits, end);
  if (const std::size_t point = number.find('.'); point != std::string_view::npos) {
    // With 2 decimals and 0 kept, 1.5 goes from "1.50" to "1.5", and 2 from "2.00" to "2." and
    // then "2". Without a point nothing is cut, so the zeros of "100" stay.
    const std::size_t shortest = point + 1 + static_cast<std::size_t>(std::max(kept, 0));
    while (number.size() > shortest && number.back() == '0') number.remove_suffix(1);
    if (number.back() == '.') number.remove_suffix(1);
  }
  text += number;
}

void HPassTimes::Enable(bool on) {
  State& state = Times();
  if (on && state.overlays++ == 0) {
    state.counted.clear();
    state.sinceFrame = Clock::FrameCount();
    state.lastFrames = 0;
  }
  // An Enable(false) without a matching Enable(true) does nothing, so the number of overlays can't
  // drop below zero.
  if (!on && state.overlays > 0 && --state.overlays == 0) state.waitForDevice = false;
}

bool HPassTimes::IsEnabled() { return Times().overlays > 0; }

void HPassTimes::SetWaitForDevice(bool on) { Times().waitForDevice = on; }

bool HPassTimes::WaitsForDevice() { return Times().waitForDevice; }

std::vector<HPassTimes::Entry> HPassTimes::Take(std::int64_t* frames) {
  Close();
  const State& state = Times();
  if (frames) *frames = state.lastFrames;
  std::vector<Entry> entries;
  for (const Counted& counted : state.counted) {
    // A pass first seen after this frame's closing is in the list but has no closed figures yet.
    if (counted.lastRuns == 0) continue;
    entries.push_back({counted.entry.renderer, counted.entry.pass, counted.lastRuns, counted.lastSeconds});
  }
  return entries;
}

std::string HPassTimes::Describe(const std::vector<Entry>& entries, std::int64_t frames) {
  std::string text;
  for (const Entry& entry : entries) AppendLine(text, entry, entry.runs, entry.seconds, frames);
  return text;
}

void HPassTimes::TakeLines(std::string& text) {
  Close();
  const State& state = Times();
  text.clear();
  for (const Counted& counted : state.counted) {
    if (counted.lastRuns > 0) AppendLine(text, counted.entry, counted.lastRuns, counted.lastSeconds, state.lastFrames);
  }
}

HPassTimes::Scope::Scope(const HScriptableRenderer& renderer, const HScriptableRenderPass& pass)
    : m_Renderer(renderer), m_Pass(pass) {
  if (!IsEnabled()) return;
  // Finishing before the clock starts keeps work queued by earlier passes out of this one's time.
  if (WaitsForDevice()) Graphics::Finish();
  m_Start = Now();
}

HPassTimes::Scope::~Scope() {
  // A negative start means that counting was off when the scope began. A run during which counting
  // is switched off is dropped as well.
  if (m_Start < 0 || !IsEnabled()) return;
  if (WaitsForDevice()) Graphics::Finish();
  Add(m_Renderer, m_Pass, Now() - m_Start);
}

}  // namespace tarvex::render
