#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/text.h"

namespace tarvex::runtime {

class Variable;

// Named variables, in the order in which they were first set.
class Recorder {
 public:
  std::vector<std::string> GetAllDataName() const;
  std::vector<std::shared_ptr<Variable>> GetAllData() const;
  bool HasData(std::string_view name) const { return IndexOf(name) < m_Datas.size(); }
  // Null when it is absent, or of another class.
  std::shared_ptr<Variable> GetData(std::string_view name) const;
  template <class TData>
  std::shared_ptr<TData> GetDataAs(std::string_view name) const {
    return std::dynamic_pointer_cast<TData>(GetData(name));
  }
  void SetData(std::string_view name, std::shared_ptr<Variable> data);
  void DeleteData(std::string_view name);

 private:
  std::size_t IndexOf(std::string_view name) const;

  std::vector<std::pair<std::string, std::shared_ptr<Variable>>> m_Datas;
};

// The records of one game scene: its steps note there what they have loaded, and scripts may add their own.
class RecorderGroup {
 public:
  bool HasGroup(std::string_view name) const { return m_Datas.contains(name); }
  // Null when it is absent.
  std::shared_ptr<Recorder> GetRecorder(std::string_view name) const;
  void AddRecorder(std::string_view name);
  std::shared_ptr<Recorder> GetOrAddRecorder(std::string_view name) { return AddRecorder(name), GetRecorder(name); }

 private:
  TextMap<std::shared_ptr<Recorder>> m_Datas;
};

}  // namespace tarvex::runtime
