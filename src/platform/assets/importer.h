#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"
#include "platform/core/json.h"
#include "platform/core/threads.h"
#include "platform/reflection/serializer.h"

// How files become assets. An asset is any Object; docs/data.md has the file forms.
//
// A reference to an asset is a text with a scheme, and optionally "#" and a sub-asset's name:
//   "asset:Assets/Map/Grass.mat"   in an open bundle; the packer records it as a dependency
//   "builtin:Fonts/BigNumber"      a built-in resource
namespace tarvex {

// Beside "Grass.png", "Grass.png.import" may hold JSON settings for its importer. It travels with its file.
inline constexpr std::string_view kImportSettingsExtension = ".import";

// A file of a kind that has no importer.
class TextAsset final : public Object {
 public:
  explicit TextAsset(Bytes bytes) : m_Bytes(std::move(bytes)) {}
  const Bytes& GetBytes() const { return m_Bytes; }
  std::string_view Text() const { return AsText(m_Bytes); }

 private:
  Bytes m_Bytes;
};

// One file on its way in.
struct Import {
  // Makes `object` the main asset or, after that, a sub-asset. Add it before resolving references, so that a cycle of
  // references finds it. An unnamed object takes the file's name without its extension.
  void Add(const Ref<Object>& object) const;
  // For LoadFields: resolves asset references, and names this file in errors.
  LoadOptions Options() const;

  std::string path;
  ByteView bytes;
  // Null when the file has none.
  Json settings;
  // What the importer's `decode` made.
  std::shared_ptr<void> decoded;
  std::vector<Ref<Object>>* objects = nullptr;
};

struct Importer {
  // On the main thread. Throws for a bad file; the caller adds the file's name.
  Callback<void(const Import&)> build;
  // Optional: the slow part, which needs no engine object. Asynchronous reads run it on the thread pool.
  Callback<std::shared_ptr<void>(ByteView)> decode;
};

class Assets {
 public:
  // `extension` is lower case, with its dot. ".asset" (JSON with a "$type") and ".prefab" are there from the start.
  static void AddImporter(std::string extension, Importer importer);
  // Files with this extension are the JSON of one described Object class.
  static void AddJsonImporter(std::string extension, const std::type_info& type);
  static const Importer& ImporterFor(std::string_view path);
  // Fills `import.objects`. Throws FormatError naming the file, and then leaves no object.
  static void Run(Import& import);
  // The main asset and the sub-assets of a file on disk, made anew. Throws naming the file.
  static std::vector<Ref<Object>> ImportFile(const std::string& path);
  // The same into a list that the caller keeps, where a cycle of references can find them.
  static void ImportFile(const std::string& path, std::vector<Ref<Object>>& objects);
  // The text of the import settings beside a file, empty when it has none, and that text as JSON.
  static std::string ReadSettings(const std::string& path);
  static Json ParseSettings(const std::string& path, std::string_view text);

  // References of another scheme, such as "shader". The function gets the text after the colon, and answers the main
  // asset and the sub-assets, or nothing.
  static void AddScheme(std::string scheme, Callback<std::vector<Ref<Object>>(std::string_view)> find);
  // Without a "#name", the first of the file's objects that is a `wanted`, or a template's component of that class.
  // A missing asset logs a warning and gives none; a malformed reference or one to another class throws.
  static Ref<Object> Resolve(std::string_view reference, const std::type_info& wanted);
  // The same for a reference in the file `referrer`, which the warning names.
  static Ref<Object> ResolveFor(std::string_view referrer, std::string_view reference, const std::type_info& wanted);
  // The object itself when it is a `wanted`; else a scene object's component of that class; else none.
  static Ref<Object> AsWanted(const Ref<Object>& object, const std::type_info& wanted);
  // The paths of a file's "asset:" references, each once; nothing for a file that is not JSON.
  static std::vector<std::string> ListReferences(ByteView file);

  // Frees, at the start of the next frame, the assets of bundles and built-in resources that nobody holds.
  static std::shared_ptr<AsyncOperation> UnloadUnused();
};

}  // namespace tarvex
