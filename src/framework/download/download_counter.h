#pragma once

#include <cstdint>

#include "framework/core/framework_linked_list.h"

namespace tarvex::framework {

// The download speed: the bytes of about the last record interval, refreshed once an update interval.
class DownloadCounter {
 public:
  DownloadCounter(float update_interval, float record_interval);

  // Setting either starts the measurement again; it must be positive.
  float UpdateInterval() const { return m_UpdateInterval; }
  void SetUpdateInterval(float seconds);
  float RecordInterval() const { return m_RecordInterval; }
  void SetRecordInterval(float seconds);
  // Bytes a second.
  float CurrentSpeed() const { return m_CurrentSpeed; }

  void RecordDownloadedLength(int length);
  void Update(float real_elapse_seconds);
  void Reset();

 private:
  struct DownloadCounterNode {
    std::int64_t downloadedLength = 0;
    float elapseSeconds = 0;
  };

  FrameworkLinkedList<DownloadCounterNode> m_DownloadCounterNodes;
  float m_UpdateInterval = 0;
  float m_RecordInterval = 0;
  float m_CurrentSpeed = 0;
  float m_Accumulator = 0;
  float m_TimeLeft = 0;
};

}  // namespace tarvex::framework
