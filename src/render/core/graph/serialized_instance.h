#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/format.h"
#include "platform/reflection/any.h"

namespace tarvex::render {

// "B64|" followed by the Base64 of a text.
struct HCustomScriptUtility {
  static std::string EncodeString(std::string_view data);
  // A text without the prefix comes back as it is. Throws FormatError for bad Base64.
  static std::string DecodeString(std::string_view data);

  // While set, EncodeString changes nothing.
  static inline bool debug = false;
};

// An object as text: its class with the module's name, and its stored fields as coded JSON.
struct HSerializedText {
  // Throws for an object whose class is not described.
  static HSerializedText Of(const Any& object);
  // A new object; none without data or for an unknown class.
  Any Decode() const;
  bool operator==(const HSerializedText&) const = default;

  std::string className;
  std::string instanceData;
};

// Stores an object of any class derived from T, and decodes it on first use. Copies share no live object.
template <class T>
class HSerializedInstance {
 public:
  HSerializedInstance() = default;
  explicit HSerializedInstance(const T& object) : m_Text(HSerializedText::Of(Borrow(object))) {}
  HSerializedInstance(const HSerializedInstance& other) : m_Text(other.m_Text) {}
  HSerializedInstance& operator=(const HSerializedInstance& other) {
    m_Text = other.m_Text;
    Invalidate();
    return *this;
  }

  const std::string& ClassName() const { return m_Text.className; }
  void SetClassName(std::string name) { m_Text.className = std::move(name); }
  const std::string& Data() const { return m_Text.instanceData; }
  void SetData(std::string data) { m_Text.instanceData = std::move(data); }

  // The live object. Like Deserialize, null when there is nothing to decode; both throw for a class that is no T.
  const std::shared_ptr<T>& Object() { return m_Object ? m_Object : m_Object = Deserialize(); }
  std::shared_ptr<T> Deserialize() const { return m_Text.Decode().template As<std::shared_ptr<T>>(); }
  // Writes the live object, if there is one, back into the text.
  void Save() {
    if (m_Object) m_Text = HSerializedText::Of(m_Object);
  }
  std::shared_ptr<T> Clone() {
    Save();
    return Deserialize();
  }
  void Invalidate() { m_Object = nullptr; }

  bool operator==(const HSerializedInstance& other) const { return m_Text == other.m_Text; }
  std::size_t GetHashCode() const { return std::hash<std::string>()(Data()); }

 private:
  HSerializedText m_Text;
  std::shared_ptr<T> m_Object;
};

// A map that is stored as two lists. Describe the lists as fields and the two functions as BeforeSave and AfterLoad.
template <class TKey, class TValue>
struct SerializableDictionary {
  void OnBeforeSerialize() {
    m_Keys.clear();
    m_Values.clear();
    for (const auto& [key, value] : entries) {
      m_Keys.push_back(key);
      m_Values.push_back(value);
    }
  }
  // Throws FormatError for lists of unequal length, and at a key that occurs twice.
  void OnAfterDeserialize() {
    entries.clear();
    if (m_Keys.size() != m_Values.size()) {
      throw FormatError(
          Format("there are {0} keys and {1} values after deserialization. Make sure that both key and value "
                 "types are serializable.",
                 m_Keys.size(), m_Values.size()));
    }
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
      if (!entries.emplace(m_Keys[i], m_Values[i]).second)
        throw FormatError("A key occurs twice in a stored dictionary.");
    }
  }

  std::unordered_map<TKey, TValue> entries;
  std::vector<TKey> m_Keys;
  std::vector<TValue> m_Values;
};

}  // namespace tarvex::render
