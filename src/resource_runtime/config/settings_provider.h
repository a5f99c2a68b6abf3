#pragma once

#include <string>
#include <typeinfo>
#include <utility>

#include "platform/core/event.h"
#include "platform/reflection/any.h"

namespace tarvex::runtime {

// Keeps one settings record of a described type in a JSON file. Run-time settings of the project scope ship with the
// package, and are read from the built-in resources. Main thread only.
class SettingsProvider {
 public:
  // How the file's bytes stand for UTF-8 text.
  struct TextEncoding {
    Callback<std::string(ByteView)> decode = [](ByteView bytes) { return std::string(AsText(bytes)); };
    Callback<Bytes(std::string_view)> encode = [](std::string_view text) { return ToBytes(text); };
  };

  SettingsProvider(const std::type_info& type, std::string package_name, bool is_runtime, bool is_project,
                   std::string base_dir = {});

  const std::string& PackageName() const { return m_PackageName; }
  bool IsRuntime() const { return m_IsRuntime; }
  bool IsProject() const { return m_IsProject; }
  const TextEncoding& Encoding() const { return m_Encoding; }
  void SetEncoding(TextEncoding encoding) { m_Encoding = std::move(encoding); }
  // At first the type's name followed by ".json".
  const std::string& FileName() const { return m_FileName; }
  void SetFileName(std::string name) { m_FileName = std::move(name); }
  // Unless empty, it overrides the computed path.
  const std::string& FilePath() const { return m_FilePath; }
  void SetFilePath(std::string path) { m_FilePath = std::move(path); }
  std::string GetFilePath() const;
  std::string GetResourcesPath() const;
  std::string ToString() const;

  // Loaded on first use, and replaced only by Load.
  const Any& Settings();
  // A missing or bad file gives the default record; a bad one is logged.
  void Load();
  // Only warns while the application is playing.
  void Save();

  // `field` belongs to the record. Answers whether its value changed; lists compare element by element.
  template <class T>
  bool SetProperty(const std::string& property_name, T& field, std::type_identity_t<T> new_value) {
    if (field == new_value) return false;
    field = std::move(new_value);
    OnChanged(property_name);
    return true;
  }
  template <class T>
  bool Set(const std::string& property_name, T& field, std::type_identity_t<T> new_value) {
    return SetProperty(property_name, field, std::move(new_value));
  }

  // Makes the record when there is nothing to load.
  Callback<Any()> OnFirstCreateInstance;
  Callback<void(const Any&)> OnLoadAfter;
  Event<const std::string&> PropertyChanged;

 private:
  std::string PathBelow(const std::string& base) const;
  Any ReadFile() const;
  Any ReadResource() const;
  Any Parse(ByteView bytes) const;
  Any CreateFirst() const;
  Any CreateDefault() const;
  void OnChanged(const std::string& property_name);

  const std::type_info& m_Type;
  std::string m_PackageName;
  bool m_IsRuntime;
  bool m_IsProject;
  std::string m_BaseDir;
  std::string m_FileName;
  std::string m_FilePath;
  TextEncoding m_Encoding;
  Any m_Settings;
};

}  // namespace tarvex::runtime
