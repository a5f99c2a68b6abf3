#include "resource_runtime/game_scene/recorder.h"

#include <algorithm>

#include "platform/reflection/serializer.h"
#include "resource_runtime/game_scene/variable.h"

namespace tarvex::runtime {

std::string Variable::ToString() const {
  const Any value = GetValue();
  if (value.Is<DateTime>()) return value.As<DateTime>().ToString();
  if (value.GetKind() == Any::Kind::Object) return value.GetObject() ? value.GetObject()->Name() : "<Null>";
  if (Type().kind == ValueType::Kind::Record) return SaveValue(value, Type()).Dump();
  return value.IsNone() ? "<Null>" : value.ToString();
}

std::size_t Recorder::IndexOf(std::string_view name) const {
  const auto found = std::ranges::find_if(m_Datas, [name](const auto& entry) { return entry.first == name; });
  return static_cast<std::size_t>(found - m_Datas.begin());
}

std::vector<std::string> Recorder::GetAllDataName() const {
  std::vector<std::string> names;
  for (const auto& [name, data] : m_Datas) names.push_back(name);
  return names;
}

std::vector<std::shared_ptr<Variable>> Recorder::GetAllData() const {
  std::vector<std::shared_ptr<Variable>> all;
  for (const auto& [name, data] : m_Datas) all.push_back(data);
  return all;
}

std::shared_ptr<Variable> Recorder::GetData(std::string_view name) const {
  const std::size_t index = IndexOf(name);
  return index < m_Datas.size() ? m_Datas[index].second : nullptr;
}

void Recorder::SetData(std::string_view name, std::shared_ptr<Variable> data) {
  const std::size_t index = IndexOf(name);
  if (index == m_Datas.size()) m_Datas.emplace_back(name, nullptr);
  m_Datas[index].second = std::move(data);
}

void Recorder::DeleteData(std::string_view name) {
  if (const std::size_t index = IndexOf(name); index < m_Datas.size()) {
    m_Datas.erase(m_Datas.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

std::shared_ptr<Recorder> RecorderGroup::GetRecorder(std::string_view name) const {
  const auto found = m_Datas.find(name);
  return found == m_Datas.end() ? nullptr : found->second;
}

void RecorderGroup::AddRecorder(std::string_view name) {
  if (!HasGroup(name)) m_Datas.emplace(name, std::make_shared<Recorder>());
}

}  // namespace tarvex::runtime
