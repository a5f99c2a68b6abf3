#pragma once

#include "platform/animation/tween.h"
#include "platform/core/callback.h"

namespace tarvex::world {

// A move of the main role played as one tween sequence, whose end runs exactly once: as the sequence's last step, or,
// when the sequence died before that (it dies with its role), at the next Check. The helper that owns it checks it
// late in every frame and stops it when it goes, so that no move outlives it.
class SequencedMove {
 public:
  SequencedMove() = default;
  // The sequence's last step points back at this one.
  SequencedMove(const SequencedMove&) = delete;
  SequencedMove& operator=(const SequencedMove&) = delete;

  // Plays `sequence` with `end` as its last step, which runs only while `owner` lives. A move still under way is
  // stopped first.
  void Play(const Ref<Object>& owner, const SequenceHandle& sequence, Action end);
  // Runs the end now, if it has not run yet.
  void End();
  // Ends a move whose sequence died without its end.
  void Check() {
    if (m_Sequence && !m_Sequence->IsActive()) End();
  }
  // Kills the sequence where it stands; the end does not run.
  void Stop();
  // The sequence under way, or none.
  const SequenceHandle& Sequence() const { return m_Sequence; }

 private:
  SequenceHandle m_Sequence;
  Action m_End;
};

}  // namespace tarvex::world
