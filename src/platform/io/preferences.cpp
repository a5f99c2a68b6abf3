#include "platform/io/preferences.h"

#include <fmt/core.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <map>
#include <variant>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr double kSaveDelaySeconds = 1;

class Store {
 public:
  using Value = std::variant<int, float, std::string>;

  // The values of the writable area that is set now.
  static Store& Current() {
    static Store store;
    const std::filesystem::path& area = Application::Settings().persistentDataPath;
    if (area.native() != store.m_Area.native()) store.MoveTo(area);
    return store;
  }

  template <class T>
  T Get(std::string_view key, T fallback) const {
    const auto found = m_Values.find(key);
    const T* value = found == m_Values.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
  }
  bool Has(std::string_view key) const { return m_Values.contains(key); }

  void Set(std::string_view key, Value value) {
    const auto found = m_Values.find(key);
    if (found != m_Values.end() && found->second == value) return;
    m_Values.insert_or_assign(std::string(key), std::move(value));
    MarkChanged();
  }
  void Erase(std::string_view key) {
    if (m_Values.erase(std::string(key)) > 0) MarkChanged();
  }
  void Clear() {
    m_Values.clear();
    MarkChanged();
  }

  void Save() {
    if (!m_Changed || m_Area.empty()) return;
    WriteAtomically(Path(), AsBytes(ToJson()));
    m_Changed = false;
  }

 private:
  Store() {
    FrameLoop::Hook(FramePhase::Destruction, [this] {
      if (!m_SaveTime || Clock::RealTime() < *m_SaveTime) return;
      m_SaveTime.reset();
      Save();
    });
    // The last stage, because objects store their settings as they end.
    FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [this] { SaveIfAreaExists(); });
    Application::PauseChanged().Add([this](bool paused) {
      if (paused) SaveIfAreaExists();
    });
  }

  std::filesystem::path Path() const { return m_Area / "preferences.json"; }

  void SaveIfAreaExists() {
    if (DirectoryExists(m_Area)) RunLogged([this] { Save(); });
  }

  void MarkChanged() {
    m_Changed = true;
    if (!m_SaveTime) m_SaveTime = Clock::RealTime() + kSaveDelaySeconds;
  }

  void MoveTo(const std::filesystem::path& area) {
    SaveIfAreaExists();
    m_Area = area;
    m_Values.clear();
    m_Changed = false;
    if (const auto json = area.empty() ? std::nullopt : TryReadAllBytes(Path())) Parse(std::string(AsText(*json)));
  }

  void Parse(const std::string& json) {
    rapidjson::Document document;
    constexpr auto kFlags =
        rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag;
    if (document.Parse<kFlags>(json.c_str()).HasParseError() || !document.IsObject()) {
      return EngineLog::Warning(fmt::format("The preferences in '{}' are damaged and start empty.", Path().native()));
    }
    for (const auto& [name, value] : document.GetObject()) {
      const std::string key(name.GetString(), name.GetStringLength());
      if (value.IsInt()) m_Values[key] = value.GetInt();
      if (value.IsDouble()) m_Values[key] = value.GetFloat();
      if (value.IsString()) m_Values[key] = std::string(value.GetString(), value.GetStringLength());
    }
  }

  // A real number is always written with a point, which is what tells it from an integer.
  std::string ToJson() const {
    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(json);
    const auto write_text = [&](const std::string& text) {
      writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    };
    writer.StartObject();
    for (const auto& [key, value] : m_Values) {
      write_text(key);
      if (const auto* integer = std::get_if<int>(&value)) writer.Int(*integer);
      if (const auto* real = std::get_if<float>(&value)) writer.Double(*real);
      if (const auto* text = std::get_if<std::string>(&value)) write_text(*text);
    }
    writer.EndObject();
    return {json.GetString(), json.GetSize()};
  }

  std::filesystem::path m_Area;
  std::map<std::string, Value, std::less<>> m_Values;
  bool m_Changed = false;
  std::optional<double> m_SaveTime;
};

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int fallback) { return Store::Current().Get(key, fallback); }
float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return Store::Current().Get(key, fallback); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  return Store::Current().Get(key, std::string(fallback));
}
void PlayerPrefs::SetInt(std::string_view key, int value) { Store::Current().Set(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store::Current().Set(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store::Current().Set(key, std::string(value));
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store::Current().Has(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store::Current().Erase(key); }
void PlayerPrefs::DeleteAll() { Store::Current().Clear(); }
void PlayerPrefs::Save() { Store::Current().Save(); }

}  // namespace tarvex
