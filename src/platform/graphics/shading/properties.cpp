/*
 * Turns shader property and keyword names into small integers, and stores values and keyword sets
 * under them. Two tables that lock themselves hand out the ids, one for properties and one for
 * keywords. A sheet keeps its ids sorted beside a parallel vector of values; setters go through
 * Slot, which finds or makes the place and resets it, and getters go through Find. Keyword sets
 * are bit sets indexed by keyword id.
 */
#include "platform/graphics/shading/properties.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/core/text.h"

namespace tarvex {
namespace {

// Ids count up from 0 in the order in which names are first seen, and names are not removed, so an
// id stays valid for the life of the table.
class NameTable {
 public:
  int IdOf(std::string_view name, std::size_t limit) {
    const std::lock_guard lock(m_Mutex);
    if (const auto found = m_Ids.find(name); found != m_Ids.end()) return found->second;
    // Just a new name can fail here; known ones were returned above, even with a full table.
    if (m_Names.size() == limit) throw Error(fmt::format("There is no room for the shader name '{}'.", name));
    m_Names.emplace_back(name);
    return m_Ids[m_Names.back()] = static_cast<int>(m_Names.size()) - 1;
  }

  // Does not add the name, so asking about an unknown one takes up no id.
  int Find(std::string_view name) {
    const std::lock_guard lock(m_Mutex);
    const auto found = m_Ids.find(name);
    return found == m_Ids.end() ? -1 : found->second;
  }

  const std::string& NameOf(int id) {
    const std::lock_guard lock(m_Mutex);
    if (id < 0 || id >= std::ssize(m_Names)) throw Error(fmt::format("No shader name has the id {}.", id));
    return m_Names[static_cast<std::size_t>(id)];
  }

 private:
  std::mutex m_Mutex;
  TextMap<int> m_Ids;
  // A deque, because NameOf returns a reference that outlives the lock, and appending to a deque
  // does not move its elements.
  std::deque<std::string> m_Names;
};

NameTable& PropertyNames() {
  static NameTable table;
  return table;
}

NameTable& KeywordNames() {
  static NameTable table;
  return table;
}

template <class T>
std::span<const float> FloatsOf(std::span<const T> values) {
  return {reinterpret_cast<const float*>(values.data()), values.size_bytes() / sizeof(float)};
}

// As many of the value's numbers as T has; the rest is zero.
template <class T>
T Leading(const PropertyValue* value) {
  T result(0);
  const std::span<const float> numbers = value ? value->Numbers() : std::span<const float>();
  // The smaller count guards both sides: of 16 numbers a Vector4 takes the first four, and of one
  // number it gets x and keeps zeros in the rest.
  std::copy_n(numbers.begin(), std::min(numbers.size(), sizeof(T) / sizeof(float)), reinterpret_cast<float*>(&result));
  return result;
}

}  // namespace

using Kind = PropertyValue::Kind;

int PropertyToID(std::string_view name) { return PropertyNames().IdOf(name, std::numeric_limits<int>::max()); }
const std::string& PropertyName(int id) { return PropertyNames().NameOf(id); }

int KeywordSet::IndexOf(std::string_view keyword) {
  // The limit is the number of bits, so an id that is handed out fits the set. An empty keyword
  // gives -1, which Set ignores.
  return keyword.empty() ? -1 : KeywordNames().IdOf(keyword, KeywordSet().m_Bits.size());
}

void KeywordSet::Set(int index, bool on) {
  if (index >= 0) m_Bits.set(static_cast<std::size_t>(index), on);
}

bool KeywordSet::Has(std::string_view keyword) const {
  const int index = KeywordNames().Find(keyword);
  return index >= 0 && m_Bits[static_cast<std::size_t>(index)];
}

// Lists them by id, which is the order in which the program first met the keywords, not the
// alphabetical one.
std::vector<std::string> KeywordSet::Names() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < m_Bits.size(); ++i) {
    if (m_Bits[i]) names.push_back(KeywordNames().NameOf(static_cast<int>(i)));
  }
  return names;
}

KeywordSet KeywordSet::operator|(const KeywordSet& other) const {
  KeywordSet result = other;
  result.m_Bits |= m_Bits;
  return result;
}

KeywordSet KeywordSet::operator&(const KeywordSet& other) const {
  KeywordSet result = other;
  result.m_Bits &= m_Bits;
  return result;
}

// A binary search, which needs m_Ids sorted. A cleared slot counts as missing. The pointer holds
// until a new id is inserted into the sheet.
const PropertyValue* PropertySheet::Find(int id) const {
  const auto place = std::ranges::lower_bound(m_Ids, id);
  if (place == m_Ids.end() || *place != id) return nullptr;
  const PropertyValue& value = m_Values[static_cast<std::size_t>(place - m_Ids.begin())];
  return value.kind == Kind::None ? nullptr : &value;
}

// Gives the place for `id`, emptied and marked with the new kind. With ids 3 and 9, a new id 5
// goes to index 1 in both vectors, which must stay in step. A reference from an earlier call may
// dangle after such an insertion.
PropertyValue& PropertySheet::Slot(int id, Kind kind, int stride) {
  const auto index = std::ranges::lower_bound(m_Ids, id) - m_Ids.begin();
  if (index == std::ssize(m_Ids) || m_Ids[static_cast<std::size_t>(index)] != id) {
    m_Values.emplace(m_Values.begin() + index);
    m_Ids.insert(m_Ids.begin() + index, id);
  }
  PropertyValue& value = m_Values[static_cast<std::size_t>(index)];
  // Counts the slots that hold something: None to Int adds 1, Int to Floats adds 0, and Int to
  // None takes 1 away.
  m_SetCount += (kind != Kind::None) - (value.kind != Kind::None);
  value.kind = kind;
  value.stride = stride;
  value.vector = {};
  // Clearing keeps the vector's memory, so setting an array of the same length again need not
  // allocate.
  value.array.clear();
  value.texture = nullptr;
  value.buffer = nullptr;
  return value;
}

void PropertySheet::Clear() {
  // The ids stay in place with kind None. As each one is already there, Slot inserts nothing and
  // the loop over m_Ids stays valid.
  for (const int id : m_Ids) Slot(id, Kind::None, 0);
}

// Returns a copy, so a caller can set values while it walks the list.
std::vector<int> PropertySheet::Ids() const {
  std::vector<int> ids = m_Ids;
  std::erase_if(ids, [this](int id) { return !Find(id); });
  return ids;
}

void PropertySheet::SetInt(PropertyId id, int value) {
  PropertyValue& slot = Slot(id.value, Kind::Int, 4);
  slot.integer = value;
  // The float copy is for readers of plain numbers. It is inexact above 2^24, where 16777217
  // becomes 16777216, but GetInt returns the stored integer.
  slot.vector.x = static_cast<float>(value);
}

void PropertySheet::SetFloat(PropertyId id, float value) { Slot(id.value, Kind::Floats, 1).vector.x = value; }

// By-value copies below, because making a slot may move the value that the caller points at.
void PropertySheet::SetVector(PropertyId id, const Vector4& value) {
  // The right side of an assignment is evaluated first, so the copy exists before Slot can move
  // anything.
  Slot(id.value, Kind::Floats, 4).vector = Vector4(value);
}

void PropertySheet::SetColor(PropertyId id, const Color& value) {
  const Color color = value;
  PropertyValue& slot = Slot(id.value, Kind::Color, 4);
  slot.color = color;
  // Keeps both forms: GetColor returns the colour as it was set, while the vector holds it in
  // linear space.
  slot.vector = color.Linear().ToVector();
}

void PropertySheet::SetTexture(PropertyId id, const Ref<Texture>& texture) {
  Slot(id.value, Kind::Texture, 0).texture = Ref<Texture>(texture);
}

void PropertySheet::SetBuffer(PropertyId id, const Ref<ComputeBuffer>& buffer) {
  Slot(id.value, Kind::Buffer, 0).buffer = Ref<ComputeBuffer>(buffer);
}

void PropertySheet::SetValue(PropertyId id, const PropertyValue& value) {
  PropertyValue copy = value;
  // Slot is called for the place and the count; the assignment then overwrites the whole value,
  // including the stride of 0 passed here.
  Slot(id.value, copy.kind, 0) = std::move(copy);
}

void PropertySheet::SetMatrix(PropertyId id, const Matrix4x4& value) { SetMatrixArray(id, {&value, 1}); }
void PropertySheet::SetVectorArray(PropertyId id, std::span<const Vector4> values) {
  SetNumbers(id, FloatsOf(values), 4);
}
void PropertySheet::SetMatrixArray(PropertyId id, std::span<const Matrix4x4> values) {
  SetNumbers(id, FloatsOf(values), 16);
}

void PropertySheet::SetNumbers(PropertyId id, std::span<const float> numbers, int stride) {
  // The stride is the number of floats per element, so two matrices are 32 floats with stride 16.
  // An empty array still leaves the property set, with stride 0.
  Slot(id.value, Kind::Floats, numbers.empty() ? 0 : stride).array.assign(numbers.begin(), numbers.end());
}

int PropertySheet::GetInt(PropertyId id) const {
  const PropertyValue* value = Find(id.value);
  return value && value->kind == Kind::Int ? value->integer : ToInteger(GetFloat(id));
}

Vector4 PropertySheet::GetVector(PropertyId id) const { return Leading<Vector4>(Find(id.value)); }
Matrix4x4 PropertySheet::GetMatrix(PropertyId id) const { return Leading<Matrix4x4>(Find(id.value)); }

Color PropertySheet::GetColor(PropertyId id) const {
  const PropertyValue* value = Find(id.value);
  if (value && value->kind == Kind::Color) return value->color;
  // Numbers that were not set as a colour are returned unconverted. A missing property gives
  // zeros, alpha included.
  const Vector4 vector = Leading<Vector4>(value);
  return {vector.x, vector.y, vector.z, vector.w};
}

std::vector<float> PropertySheet::GetFloatArray(PropertyId id) const {
  const PropertyValue* value = Find(id.value);
  // Values from SetFloat, SetVector or SetColor are not in the array, so they give an empty result
  // here.
  return value ? value->array : std::vector<float>();
}

std::vector<Vector4> PropertySheet::GetVectorArray(PropertyId id) const {
  const std::vector<float> n = GetFloatArray(id);
  std::vector<Vector4> vectors;
  // Leaves out an incomplete last vector: 10 floats give two vectors, and the last two floats are
  // dropped.
  for (std::size_t i = 0; i + 3 < n.size(); i += 4) vectors.emplace_back(n[i], n[i + 1], n[i + 2], n[i + 3]);
  return vectors;
}

Ref<Texture> PropertySheet::GetTexture(PropertyId id) const {
  const PropertyValue* value = Find(id.value);
  // Slot resets the texture, so a property of another kind gives null as well; GetBuffer works the
  // same way.
  return value ? value->texture : nullptr;
}

Ref<ComputeBuffer> PropertySheet::GetBuffer(PropertyId id) const {
  const PropertyValue* value = Find(id.value);
  return value ? value->buffer : nullptr;
}

}  // namespace tarvex
