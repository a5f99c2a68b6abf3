/*
 * Keeps preferences as a map of named ints, floats and texts, and stores it as one JSON file in
 * the writable area. Each PlayerPrefs function goes through Store::Current, which hooks the store
 * into the frame loop and loads the other file when the area has changed. A change only marks the
 * store; the file is written about a second later, on pause, at shut-down, before a move to
 * another area or on an explicit Save. The store takes no lock of its own.
 */
#include "platform/io/preferences.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/json_library.h"
#include "platform/core/shared_state.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr double kSaveDelaySeconds = 1;

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// Takes the members of the top object that have a kind of value the store holds, as it wrote them: integers that an
// int holds, real numbers that a float holds (infinity and NaN included), and texts. It passes over other members and
// stops at any top value but an object and at a number that the store could not have written.
class ValueReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueReader> {
 public:
  explicit ValueReader(Values& values) : m_Values(values) {}

  // BaseReaderHandler sends null, true and false here: inside the object they are passed over, but
  // as the top value they end the parse.
  bool Default() { return m_Depth > 0; }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (m_Depth == 1) m_Values[m_Key] = std::string(text, length);
    return m_Depth > 0;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (m_Depth == 1) m_Key.assign(text, length);
    return true;
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::optional<Value> value;
    if (m_Depth == 0 || !ReadNumber({text, length}, value)) return false;
    // Numbers in nested values are checked but not stored: only depth 1 belongs to the top object.
    if (value && m_Depth == 1) m_Values[m_Key] = std::move(*value);
    return true;
  }
  bool StartObject() {
    ++m_Depth;
    return true;
  }
  bool StartArray() {
    ++m_Depth;
    return m_Depth > 1;
  }
  bool EndObject(rapidjson::SizeType) { return EndArray(0); }
  bool EndArray(rapidjson::SizeType) {
    --m_Depth;
    return true;
  }

 private:
  // False for a number that the store could not have written; `value` stays empty for one of a kind it passes over.
  static bool ReadNumber(std::string_view digits, std::optional<Value>& value) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (digits == "NaN" || digits == "-NaN") {
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (digits == "Infinity" || digits == "Inf") {
      value = kInfinity;
    } else if (digits == "-Infinity" || digits == "-Inf") {
      value = -kInfinity;
    } else if (const std::optional<JsonNumber> number = ReadJsonNumber(digits); !number) {
      return false;
    } else if (const auto* real = std::get_if<double>(&*number)) {
      // 1e39 is beyond float and stops the reading, while the integer 3000000000 is beyond int and
      // is merely passed over, with value left empty.
      if (std::abs(*real) > std::numeric_limits<float>::max()) return false;
      value = static_cast<float>(*real);
    } else if (const auto* integer = std::get_if<std::int64_t>(&*number);
               integer && *integer >= std::numeric_limits<int>::min() && *integer <= std::numeric_limits<int>::max()) {
      value = static_cast<int>(*integer);
    }
    return true;
  }

  Values& m_Values;
  std::string m_Key;
  int m_Depth = 0;
};

class Store {
 public:
  // The values of the writable area that is set now.
  static Store& Current() {
    static Store store;
    store.Hook();
    const std::filesystem::path& area = Application::Settings().persistentDataPath;
    if (area.native() != store.m_Area.native()) store.MoveTo(area);
    return store;
  }

  template <class T>
  T Get(std::string_view key, T fallback) const {
    const auto found = m_Values.find(key);
    // There is no conversion: an int stored under the key gives a float query its fallback.
    const T* value = found == m_Values.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
  }
  bool Has(std::string_view key) const { return m_Values.contains(key); }

  void Set(std::string_view key, Value value) {
    const auto found = m_Values.find(key);
    // Equal means the same kind too, so the float 1 replaces the int 1. NaN equals nothing and
    // always counts as a change.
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
    // Reached only when the write has not thrown, so a failed one leaves the change marked for the
    // next save.
    m_Changed = false;
  }

 private:
  Store() {
    Application::PauseChanged().Add([this](bool paused) {
      if (paused) SaveIfAreaExists();
    });
  }

  // Shut-down drops the hook, so the first use after it hooks again.
  void Hook() {
    detail::OncePerStart(m_Hooked, [this] {
      FrameLoop::Hook(FramePhase::Destruction, [this] {
        if (!m_SaveTime || Clock::RealTime() < *m_SaveTime) return;
        // Cleared before Save, so that a write that throws is not tried again in every frame; the
        // next change sets a new time.
        m_SaveTime.reset();
        Save();
      });
      // The last stage, because objects store their settings as they end.
      FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [this] { SaveIfAreaExists(); });
    });
  }

  std::filesystem::path Path() const { return m_Area / "preferences.json"; }

  void SaveIfAreaExists() {
    if (DirectoryExists(m_Area)) RunLogged([this] { Save(); });
  }

  void MarkChanged() {
    m_Changed = true;
    // A time that is set stays: changes at 10.0, 10.4 and 10.9 share one write at 11.0. Moving it
    // with each change could put the write off forever.
    if (!m_SaveTime) m_SaveTime = Clock::RealTime() + kSaveDelaySeconds;
  }

  void MoveTo(const std::filesystem::path& area) {
    // Comes first, while m_Area and m_Values still belong together.
    SaveIfAreaExists();
    m_Area = area;
    m_Values.clear();
    m_Changed = false;
    if (const auto json = area.empty() ? std::nullopt : TryReadAllBytes(Path())) Parse(AsText(*json));
  }

  void Parse(std::string_view json) {
    // Numbers arrive as text, so that ReadNumber can tell 1 from 1.0, and the iterative parser
    // keeps deep nesting off the call stack.
    constexpr auto kFlags =
        rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
    bool whole = false;
    try {
      std::size_t end = 0;
      const rapidjson::ParseResult result = ParseJsonText(json, [&](std::string_view text) {
        m_Values.clear();
        ValueReader reader(m_Values);
        rapidjson::MemoryStream stream(text.data(), text.size());
        const rapidjson::ParseResult read = rapidjson::Reader().Parse<kFlags>(stream, reader);
        end = stream.Tell();
        return read;
      });
      // The parser takes a zero byte for the end of the text; the comparison of lengths catches
      // anything after it.
      whole = !result.IsError() && end == json.size();
    } catch (const FormatError&) {
    }
    // Values read before the damage are dropped as well. The file itself stays until a later
    // change is saved over it.
    if (!whole) {
      m_Values.clear();
      EngineLog::Warning(fmt::format("The preferences in '{}' are damaged and start empty.", Path().native()));
    }
  }

  // A real number is always written with a point, which is what tells it from an integer.
  std::string ToJson() const {
    rapidjson::StringBuffer json;
    // Without the flag, Double would refuse NaN and infinity and leave a key without a value.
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
      // A float widened to double and read back narrows to the same float, so nothing is lost.
      if (const auto* real = std::get_if<float>(&value)) writer.Double(*real);
      if (const auto* text = std::get_if<std::string>(&value)) write_text(*text);
    }
    writer.EndObject();
    return {json.GetString(), json.GetSize()};
  }

  std::filesystem::path m_Area;
  Values m_Values;
  bool m_Changed = false;
  bool m_Hooked = false;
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
  // Value has no text view among its kinds, so the text is copied into a string.
  Store::Current().Set(key, std::string(value));
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store::Current().Has(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store::Current().Erase(key); }
void PlayerPrefs::DeleteAll() { Store::Current().Clear(); }
void PlayerPrefs::Save() { Store::Current().Save(); }

}  // namespace tarvex
