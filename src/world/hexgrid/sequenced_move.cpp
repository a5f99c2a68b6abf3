/*
 * Runs one move at a time and guards its end callback against running twice.
 */
#include "world/hexgrid/sequenced_move.h"

#include <utility>

namespace tarvex::world {

void SequencedMove::Play(const Ref<Object>& owner, const SequenceHandle& sequence, Action end) {
  Stop();
  m_Sequence = sequence;
  m_End = std::move(end);
  sequence->AppendCallback(WhileAlive(owner, [this] { End(); }));
}

void SequencedMove::End() {
  m_Sequence = nullptr;
  // The end leaves the member before it runs, so it may itself call Play for the next move.
  if (const Action end = std::exchange(m_End, nullptr)) end();
}

void SequencedMove::Stop() {
  if (m_Sequence) m_Sequence->Kill();
  m_Sequence = nullptr;
  m_End = nullptr;
}

}  // namespace tarvex::world
