/*
 * Finds shader objects by their declared names and keeps the values and keywords that all shaders
 * share. Shader::Find hands the library a parse callback; the library looks through the registered
 * objects, then through an index of the root folder, and parses a file on a hit. Parsing registers
 * the new object by its address, and Dismantle takes it off the list again. The variant collection
 * goes through the same lookup to compile ahead of drawing.
 */
#include "platform/graphics/shading/shader.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/shading/shader_pass.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr std::string_view kExtension = ".shader";

struct GlobalValues {
  PropertySheet values;
  KeywordSet keywords;
};

// The extension is part of the key, as in ".shader:Hidden/Error", so that files of different kinds
// may declare the same name.
std::string KeyOf(std::string_view extension, std::string_view name) { return fmt::format("{}:{}", extension, name); }

}  // namespace

ShaderLibrary& ShaderLibrary::Get() { return detail::Shared<ShaderLibrary>(); }

std::filesystem::path ShaderLibrary::Root() const {
  return m_Root.empty() ? Application::Settings().packagePath / "Shaders" : m_Root;
}

// The index and the include texts belong to the old folder and are dropped, which ends the
// references that Include returned. Shaders that are already registered stay, and Find still
// prefers them to files of the new folder.
void ShaderLibrary::SetRoot(const std::filesystem::path& folder) {
  m_Root = folder;
  m_Files.reset();
  m_Includes.clear();
}

// Reads a file once and then answers from the map. StageText holds the returned reference while
// nested includes add more entries, so the map's elements must not move.
const std::vector<SourceLine>& ShaderLibrary::Include(const std::string& path) {
  if (const auto found = m_Includes.find(path); found != m_Includes.end()) return found->second;
  // A downloaded shader must not read other files into the log.
  if (!IsContainedPath(path)) throw Error("The include lies outside the shader folder.");
  return m_Includes.emplace(path, SplitLines(ReadAllText(Root() / path))).first->second;
}

void ShaderLibrary::Add(std::string_view extension, Object& shader) {
  m_Known.push_back({KeyOf(extension, shader.Name()), &shader});
}

// Looks into the slot instead of calling Get, because the slot may be empty; then there is nothing
// to forget.
void ShaderLibrary::Forget(const Object& shader) {
  ShaderLibrary* library = detail::SharedSlot<ShaderLibrary>().get();
  if (library) std::erase_if(library->m_Known, [&shader](const Known& known) { return known.shader == &shader; });
}

Ref<Object> ShaderLibrary::Find(std::string_view extension, std::string_view name,
                                Ref<Object> (*parse)(std::string_view, const std::string&)) {
  const std::string key = KeyOf(extension, name);
  // The newest wins, so that a bundle can replace a shader of the package.
  const auto known = std::find_if(m_Known.rbegin(), m_Known.rend(), [&key](const Known& k) { return k.key == key; });
  if (known != m_Known.rend()) return known->shader;

  // The index is built on the first miss by reading the files under the root for their declared
  // names. Of two files with one key the first listed stays, because emplace does not overwrite.
  if (!m_Files) {
    std::map<std::string, std::string> files;
    for (const std::string& file : ListFiles(Root())) {
      const std::string kind = std::filesystem::path(file).extension();
      if (kind != ".glsl") files.emplace(KeyOf(kind, ShaderFile::DeclaredName(ReadAllText(Root() / file))), file);
    }
    // Assigned only when complete: if a read throws, no partial index is left and the next call
    // starts again.
    m_Files = std::move(files);
  }
  const auto file = m_Files->find(key);
  if (file == m_Files->end()) return nullptr;
  // The reference in m_Loaded keeps the shader alive. Shader::Parse has also registered it, so the
  // next Find with this name ends at the search above.
  return m_Loaded.emplace_back(parse(ReadAllText(Root() / file->second), file->second));
}

// Defined here, where ShaderPass is complete; the header only declares it, and the vector of
// unique_ptr needs the whole type to destroy its elements.
Shader::Shader() = default;
Shader::~Shader() = default;

void Shader::Dismantle() { ShaderLibrary::Forget(*this); }
void Shader::SetRoot(const std::filesystem::path& folder) { ShaderLibrary::Get().SetRoot(folder); }
PropertySheet& Shader::Globals() { return detail::Shared<GlobalValues>().values; }
KeywordSet& Shader::GlobalKeywords() { return detail::Shared<GlobalValues>().keywords; }

Ref<Shader> Shader::Find(std::string_view name) {
  const auto parse = [](std::string_view source, const std::string& file) { return Ref<Object>(Parse(source, file)); };
  return ShaderLibrary::Get().Find(kExtension, name, parse).Retyped<Shader>();
}

Ref<Shader> Shader::Parse(std::string_view source, const std::string& file) {
  ShaderFile parsed = ShaderFile::Parse(source, file, false);
  const Ref<Shader> shader = New<Shader>();
  // The name has to be set before Add, which builds the key from it. A source that fails to parse
  // has thrown by now, so it registers nothing.
  shader->SetName(std::move(parsed.name));
  shader->m_RenderQueue = parsed.queue;
  shader->m_Defaults = std::move(parsed.defaults);
  shader->m_Passes = std::move(parsed.passes);
  ShaderLibrary::Get().Add(kExtension, *shader);
  return shader;
}

ShaderPass& Shader::Pass(int index) const {
  if (index < 0 || index >= PassCount()) throw Error(fmt::format("The shader '{}' has no pass {}.", Name(), index));
  return *m_Passes[static_cast<std::size_t>(index)];
}

ShaderTagId Shader::PassTag(int pass) const { return Pass(pass).tag; }

// The first of several passes with the same name wins. A pass without a name has the empty one.
int Shader::FindPass(std::string_view name) const {
  const auto found = std::ranges::find(m_Passes, name, &ShaderPass::name);
  return found == m_Passes.end() ? -1 : static_cast<int>(found - m_Passes.begin());
}

bool Shader::WarmUp(const KeywordSet& keywords) {
  // Counting, unlike a search, does not stop at the first failure, so every pass is compiled and
  // each failure gets logged.
  return std::ranges::count_if(m_Passes, [&](const auto& pass) { return !pass->Variant(keywords); }) == 0;
}

// Warmed up means that every variant is ready to draw: one that names an unknown shader or fails to compile (which
// the compiler logs) leaves the collection cold.
void ShaderVariantCollection::WarmUp() {
  bool ready = true;
  for (const Variant& variant : variants) {
    KeywordSet keywords;
    for (const std::string& keyword : variant.keywords) keywords.Set(keyword, true);
    if (const Ref<Shader> shader = Shader::Find(variant.shader)) {
      // WarmUp stands left of && so that it runs even after an earlier variant has failed.
      ready = shader->WarmUp(keywords) && ready;
    } else {
      EngineLog::Warning(
          fmt::format("The variant collection '{}' names the unknown shader '{}'.", Name(), variant.shader));
      ready = false;
    }
  }
  m_WarmedUp = ready;
}

}  // namespace tarvex
