/*
 * Measures throughput over a sliding window of time buckets. Received bytes go into the newest
 * bucket; Update ages the buckets, drops expired ones and periodically recomputes the speed.
 * Changing either interval empties the window.
 */
#include "framework/download/download_counter.h"

#include <algorithm>

namespace tarvex::framework {

DownloadCounter::DownloadCounter(float update_interval, float record_interval) {
  SetUpdateInterval(update_interval);
  SetRecordInterval(record_interval);
}

void DownloadCounter::SetUpdateInterval(float seconds) {
  Ensure(seconds > 0, "Update interval is invalid.");
  m_UpdateInterval = seconds;
  Reset();
}

void DownloadCounter::SetRecordInterval(float seconds) {
  Ensure(seconds > 0, "Record interval is invalid.");
  m_RecordInterval = seconds;
  Reset();
}

void DownloadCounter::RecordDownloadedLength(int length) {
  if (length < 1) return;
  auto* node = m_DownloadCounterNodes.Last();
  // A bucket takes bytes until it is one update interval old, which limits how many buckets the
  // window holds.
  if (!node || node->Value.elapseSeconds >= m_UpdateInterval)
    node = m_DownloadCounterNodes.AddLast(DownloadCounterNode());
  node->Value.downloadedLength += length;
}

void DownloadCounter::Update(float real_elapse_seconds) {
  auto& nodes = m_DownloadCounterNodes;
  if (nodes.Count() == 0) return;
  // The divisor is the time measured so far, capped at the window: with a 5 s window, 300 bytes
  // after 2 s give 150 a second.
  m_Accumulator = std::min(m_Accumulator + real_elapse_seconds, m_RecordInterval);
  m_TimeLeft -= real_elapse_seconds;
  for (DownloadCounterNode& node : nodes) node.elapseSeconds += real_elapse_seconds;
  while (nodes.First() && nodes.First()->Value.elapseSeconds >= m_RecordInterval) nodes.RemoveFirst();
  if (nodes.Count() == 0) return Reset();
  if (m_TimeLeft > 0) return;

  std::int64_t total = 0;
  for (const DownloadCounterNode& node : nodes) total += node.downloadedLength;
  m_CurrentSpeed = m_Accumulator > 0 ? static_cast<float>(total) / m_Accumulator : 0;
  // Adding keeps the overshoot: with an interval of 1, a refresh 0.3 s late leaves 0.7 until the
  // next.
  m_TimeLeft += m_UpdateInterval;
}

void DownloadCounter::Reset() {
  m_DownloadCounterNodes.Clear();
  m_CurrentSpeed = m_Accumulator = m_TimeLeft = 0;
}

}  // namespace tarvex::framework
