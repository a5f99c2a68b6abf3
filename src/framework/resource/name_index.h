#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::framework {

// Finds the records of one array by their member `Name`. A catalogue has some hundred thousand names, so this is one
// flat table of eight bytes a slot rather than a node for each.
template <class Record, std::string Record::*Name>
class NameIndex {
 public:
  NameIndex() = default;
  // Starts empty, with room for all of `records`.
  explicit NameIndex(std::span<Record> records)
      : m_Records(records), m_Slots(std::bit_ceil(records.size() + records.size() / 4 + 1)) {}

  int Count() const { return m_Count; }

  // `record` is one of the array's. False when its name is taken.
  bool Add(const Record& record) {
    const std::uint32_t hash = Hash(record.*Name);
    Slot& slot = m_Slots[Probe(record.*Name, hash)];
    if (slot.index >= 0) return false;
    slot = {hash, static_cast<std::int32_t>(&record - m_Records.data())};
    ++m_Count;
    return true;
  }

  Record* Find(std::string_view name) const {
    if (m_Slots.empty()) return nullptr;
    const Slot& slot = m_Slots[Probe(name, Hash(name))];
    return slot.index < 0 ? nullptr : &m_Records[static_cast<std::size_t>(slot.index)];
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t index = -1;
  };

  static std::uint32_t Hash(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
  }

  // The slot that holds the name, or the empty one where it belongs.
  std::size_t Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_Slots[at];
      if (slot.index < 0 || (slot.hash == hash && m_Records[static_cast<std::size_t>(slot.index)].*Name == name)) {
        return at;
      }
    }
  }

  std::span<Record> m_Records;
  std::vector<Slot> m_Slots;
  int m_Count = 0;
};

}  // namespace tarvex::framework
