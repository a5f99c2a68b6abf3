/*
 * Parses the text of a shader or compute file into passes, default values and render state. Run
 * takes the source line by line: a line that starts with '@' is offered to the structure, property
 * and state readers in turn, and other lines are collected as code of the current pass. Directives
 * and code before the first pass go into a common pass, which BeginPass copies into each new one,
 * so a pass inherits what was set above it and may override it. GLSL is not checked here; includes
 * and keyword lines stay in the code until the pass is compiled.
 */
#include <fmt/core.h>

#include <algorithm>
#include <cstddef>

#include "platform/core/text.h"
#include "platform/graphics/shading/shader_pass.h"

namespace tarvex {
namespace {

using Names = std::span<const std::string_view>;

// In the order of their enumerations.
constexpr std::string_view kCompares[] = {"Disabled", "Never",    "Less",         "Equal", "LessEqual",
                                          "Greater",  "NotEqual", "GreaterEqual", "Always"};
// ChoiceAt returns a place in such a table, and SetState casts it to the enumeration; an entry out
// of order would silently select another value.
constexpr std::string_view kStencilOps[] = {
    "Keep", "Zero", "Replace", "IncrementSaturate", "DecrementSaturate", "Invert", "IncrementWrap", "DecrementWrap"};
constexpr std::string_view kBlendModes[] = {"Zero",
                                            "One",
                                            "DstColor",
                                            "SrcColor",
                                            "OneMinusDstColor",
                                            "SrcAlpha",
                                            "OneMinusSrcColor",
                                            "DstAlpha",
                                            "OneMinusDstAlpha",
                                            "SrcAlphaSaturate",
                                            "OneMinusSrcAlpha"};
constexpr std::string_view kBlendOps[] = {"Add", "Subtract", "ReverseSubtract", "Min", "Max"};
constexpr std::string_view kCullModes[] = {"Off", "Front", "Back"};
constexpr std::string_view kSwitch[] = {"Off", "On"};
constexpr std::string_view kQueueNames[] = {"Background", "Geometry", "AlphaTest", "Transparent", "Overlay"};
// Parallel to kQueueNames: "AlphaTest" is at place 2 and gives 2450.
constexpr int kQueues[] = {1000, 2000, 2450, 3000, 4000};
constexpr std::string_view kTextureNames[] = {"white", "black", "grey", "normal"};
// Parallel to kTextureNames. These are functions, so a built-in texture is asked for only when a
// @texture line names it.
constexpr std::array kTextures{&Texture2D::White, &Texture2D::Black, &Texture2D::Grey, &Texture2D::Normal};
constexpr std::size_t kMaxPasses = 64;

// The text between the first two quotes, or nothing when one is missing. It works on the raw line,
// because SplitWords would break a name at its spaces and cut it at "//".
std::string Quoted(std::string_view line) {
  const std::size_t open = line.find('"');
  const std::size_t close = open == line.npos ? open : line.find('"', open + 1);
  return close == line.npos ? "" : std::string(line.substr(open + 1, close - open - 1));
}

class Parser {
 public:
  Parser(const std::string& file, bool compute) : m_Compute(compute) {
    m_Common.file = file;
    // The tag of passes that have no @tag of their own, unless one before the first pass replaces
    // it.
    m_Common.tag = ShaderTagId("SRPDefaultUnlit");
    // The order of the stages counts: ShaderPass::Compile takes the first text for the vertex
    // stage and the last for the fragment stage when it places an error.
    m_Common.stages = {{compute ? gl::Stage::Compute : gl::Stage::Vertex, {}}};
    if (!compute) m_Common.stages.push_back({gl::Stage::Fragment, {}});
  }

  ShaderFile Run(std::string_view source) {
    for (const SourceLine& line : SplitLines(source)) {
      m_Line = line.number;
      // No words means a line of plain code. A line that starts with '@' has at least one word, so
      // m_Words[0] exists below.
      m_Words = Trim(line.text).starts_with('@') ? SplitWords(line.text) : std::vector<std::string>();
      // Keywords are read with the includes, when the pass is compiled.
      if (m_Words.empty() || m_Words[0] == "@keywords" || m_Words[0] == "@keywordfrom") {
        // Each reader returns false for a directive that is not its own. Thus @kernel in a drawing
        // shader, or @pass in a compute file, falls through all three and ends as unknown.
        AddCode(line);
      } else if (!ReadStructure(line.text) && !ReadProperty() && !ReadState()) {
        Fail(fmt::format("unknown directive {}", m_Words[0]));
      }
    }
    // These two can be judged only at the end, so they are reported with the number of the last
    // line.
    if (m_Result.name.empty()) Fail("there is no @shader \"Name\"");
    if (m_Result.passes.empty()) Fail(m_Compute ? "there is no @kernel" : "there is no @pass");
    return std::move(m_Result);
  }

 private:
  [[noreturn]] void Fail(std::string_view reason) const {
    throw FormatError(fmt::format("{}:{}: {}", m_Common.file, m_Line, reason));
  }

  // Counts the values without the directive itself: "@blend One Zero" has three words and two
  // values.
  void ExpectValues(std::initializer_list<std::size_t> counts) const {
    if (std::ranges::count(counts, m_Words.size() - 1) == 0)
      Fail(fmt::format("wrong number of values for {}", m_Words[0]));
  }

  template <class Number>
  Number NumberAt(std::size_t word) const {
    const auto number = ParseNumber<Number>(m_Words[word]);
    if (!number) Fail(fmt::format("'{}' is not a number that fits here", m_Words[word]));
    return *number;
  }

  // Ignores case, so "@cull back" works, while the directives themselves have to match exactly.
  std::size_t ChoiceAt(std::size_t word, Names names) const {
    const auto found = std::ranges::find_if(names, [&](auto name) { return EqualsIgnoreCase(name, m_Words[word]); });
    if (found == names.end()) Fail(fmt::format("'{}' is not a value of {}", m_Words[word], m_Words[0]));
    return static_cast<std::size_t>(found - names.begin());
  }

  // Before the first pass this is the common one. State and code directives go through here and
  // need not know where they stand.
  ShaderPass& Pass() { return m_Result.passes.empty() ? m_Common : *m_Result.passes.back(); }

  void AddCode(const SourceLine& line) {
    for (auto& [stage, lines] : Pass().stages) {
      // While no stage is chosen, a line goes to every stage of the pass. After @vertex or
      // @fragment it goes to that one alone, until another stage or pass begins.
      if (!m_Stage || stage == m_Stage) lines.push_back(line);
    }
  }

  void BeginPass() {
    if (m_Result.passes.size() == kMaxPasses) Fail("too many passes");
    // Everything but the name comes from the common pass as it is now, including its code, which
    // therefore precedes the code of the pass. The stage is reset, so lines right after @pass are
    // shared by the stages again.
    ShaderPass& pass = *m_Result.passes.emplace_back(std::make_unique<ShaderPass>());
    pass.file = m_Common.file;
    pass.name = m_Words.size() > 1 ? m_Words[1] : "";
    pass.tag = m_Common.tag;
    pass.state = m_Common.state;
    pass.stateProperties = m_Common.stateProperties;
    pass.stages = m_Common.stages;
    m_Stage.reset();
  }

  bool ReadStructure(std::string_view line) {
    const std::string& directive = m_Words[0];
    if (directive == "@shader") {
      m_Result.name = Quoted(line);
    } else if (m_Compute && directive == "@kernel") {
      ExpectValues({4});
      BeginPass();
      const Vector3Int size = Pass().groupSize = {NumberAt<int>(2), NumberAt<int>(3), NumberAt<int>(4)};
      // The layout line follows the common code and carries the number of the @kernel line, so a
      // compiler's complaint about the sizes leads back there.
      AddCode(
          {fmt::format("layout(local_size_x = {}, local_size_y = {}, local_size_z = {}) in;", size.x, size.y, size.z),
           m_Line});
    } else if (!m_Compute && directive == "@pass") {
      ExpectValues({0, 1});
      BeginPass();
    } else if (!m_Compute && (directive == "@vertex" || directive == "@fragment")) {
      m_Stage = directive == "@vertex" ? gl::Stage::Vertex : gl::Stage::Fragment;
    } else if (directive == "@tag") {
      ExpectValues({1});
      Pass().tag = ShaderTagId(m_Words[1]);
    } else if (directive == "@queue") {
      ExpectValues({1});
      // A number is taken as it is; anything else has to be one of the queue names. The queue
      // belongs to the file, so the last @queue wins, whichever pass it stands in.
      m_Result.queue = ParseNumber<int>(m_Words[1]) ? NumberAt<int>(1) : kQueues[ChoiceAt(1, kQueueNames)];
    } else {
      return false;
    }
    return true;
  }

  bool ReadProperty() {
    const std::string& directive = m_Words[0];
    PropertySheet& defaults = m_Result.defaults;
    if (directive == "@float" || directive == "@int") {
      ExpectValues({2});
      directive == "@int" ? defaults.SetInt(m_Words[1], NumberAt<int>(2))
                          : defaults.SetFloat(m_Words[1], NumberAt<float>(2));
    } else if (directive == "@vector" || directive == "@color") {
      ExpectValues({5});
      const Color values{NumberAt<float>(2), NumberAt<float>(3), NumberAt<float>(4), NumberAt<float>(5)};
      // Both take four numbers, but SetColor treats them as sRGB and converts them for the shader,
      // while SetVector passes them on as they are.
      directive == "@color" ? defaults.SetColor(m_Words[1], values) : defaults.SetVector(m_Words[1], values.ToVector());
    } else if (directive == "@texture") {
      ExpectValues({1, 2});
      // Without a second value the place is 0, which is "white".
      defaults.SetTexture(m_Words[1], kTextures[m_Words.size() > 2 ? ChoiceAt(2, kTextureNames) : 0]());
      // Gives the companion vector 1, 1, 0, 0. Left unset it would read as zeros, and a shader
      // that scales its coordinates by the first two would sample a single point.
      defaults.SetVector(m_Words[1] + "_ST", {1, 1, 0, 0});
    } else {
      return false;
    }
    return true;
  }

  // Sets one byte of the pass's state to a name of `names`, or without names to a number; or binds it to a property.
  template <class T>
  void SetState(T RenderState::*field, std::size_t word, Names names = {}) {
    // StateFor later writes one byte at this offset, so a wider member such as offsetFactor cannot
    // be set this way.
    static_assert(sizeof(T) == 1);
    ShaderPass& pass = Pass();
    const auto offset =
        static_cast<std::size_t>(reinterpret_cast<char*>(&(pass.state.*field)) - reinterpret_cast<char*>(&pass.state));
    // Drops an earlier binding of the same byte, perhaps inherited from the common pass. Otherwise
    // StateFor would overwrite a fixed value given here, or apply two bindings.
    std::erase_if(pass.stateProperties, [offset](const auto& property) { return property.offset == offset; });
    if (const std::string& text = m_Words[word]; text.starts_with('[') && text.ends_with(']')) {
      // The highest value StateFor may write: 10 for the eleven blend modes, 1 for Off and On, 255
      // for plain numbers.
      const int max = names.empty() ? 255 : static_cast<int>(names.size()) - 1;
      pass.stateProperties.push_back({PropertyToID(Trim(text, "[]")), offset, max});
    } else {
      pass.state.*field = static_cast<T>(names.empty() ? NumberAt<std::uint8_t>(word) : ChoiceAt(word, names));
    }
  }

  template <class T>
  void SetSoleState(T RenderState::*field, Names names) {
    ExpectValues({1});
    SetState(field, 1, names);
  }

  void ReadBlend() {
    ExpectValues({2, 4});
    // With two values there are three words, alpha is 1 and the alpha factors reuse the colour
    // words; with four it is 3 and they have their own.
    const std::size_t alpha = m_Words.size() - 2;
    SetState(&RenderState::srcColor, 1, kBlendModes);
    SetState(&RenderState::dstColor, 2, kBlendModes);
    SetState(&RenderState::srcAlpha, alpha, kBlendModes);
    SetState(&RenderState::dstAlpha, alpha + 1, kBlendModes);
  }

  void ReadStencil() {
    ExpectValues({2, 3, 4, 5});
    // Operations left out become Keep: "@stencil 1 Equal" sets the reference and the test, and all
    // three operations to Keep. The count is checked first, because afterwards there are always
    // six words.
    m_Words.resize(6, "Keep");
    SetState(&RenderState::stencilReference, 1);
    SetState(&RenderState::stencilTest, 2, kCompares);
    SetState(&RenderState::stencilPass, 3, kStencilOps);
    SetState(&RenderState::stencilFail, 4, kStencilOps);
    SetState(&RenderState::stencilDepthFail, 5, kStencilOps);
  }

  void ReadColorMask() {
    ExpectValues({1});
    // Starts from no channels and adds a bit per letter: "RGA" gives 1 + 2 + 8 = 11, and "0"
    // leaves 0.
    std::uint8_t& mask = Pass().state.colorMask = 0;
    for (const char letter : m_Words[1] == "0" ? "" : m_Words[1]) {
      const std::size_t channel = std::string_view("RGBA").find(letter);
      // An unknown letter gives npos, which is above 3 as well. Lower-case letters and bindings in
      // brackets fail here too.
      if (channel > 3) Fail(fmt::format("'{}' is not a colour mask", m_Words[1]));
      mask |= static_cast<std::uint8_t>(1 << channel);
    }
  }

  bool ReadState() {
    const std::string directive = m_Words[0];
    if (directive == "@blend") {
      ReadBlend();
    } else if (directive == "@blendop") {
      SetSoleState(&RenderState::blendOp, kBlendOps);
    } else if (directive == "@cull") {
      SetSoleState(&RenderState::cull, kCullModes);
    } else if (directive == "@zwrite") {
      SetSoleState(&RenderState::depthWrite, kSwitch);
    } else if (directive == "@ztest") {
      SetSoleState(&RenderState::depthTest, kCompares);
    } else if (directive == "@stencil") {
      ReadStencil();
    } else if (directive == "@colormask") {
      ReadColorMask();
    } else if (directive == "@stencilmask") {
      ExpectValues({2});
      SetState(&RenderState::stencilReadMask, 1);
      SetState(&RenderState::stencilWriteMask, 2);
    } else if (directive == "@offset") {
      ExpectValues({2});
      Pass().state.offsetFactor = NumberAt<float>(1);
      Pass().state.offsetUnits = NumberAt<float>(2);
    } else {
      return false;
    }
    return true;
  }

  bool m_Compute;
  ShaderFile m_Result;
  // Never compiled itself; it only serves as the pattern for BeginPass.
  ShaderPass m_Common;  // what stands before the first pass
  std::optional<gl::Stage> m_Stage;
  std::vector<std::string> m_Words;
  int m_Line = 1;
};

}  // namespace

std::vector<SourceLine> SplitLines(std::string_view source) {
  // A UTF-8 byte order mark in front would hide a directive on the first line, which has to start
  // with '@'.
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  std::vector<SourceLine> lines;
  for (std::string& text : Split(source, '\n')) {
    // Files with Windows line ends give the same lines as others. Numbers start at 1, and empty
    // lines count, so that errors name the line an editor shows.
    if (text.ends_with('\r')) text.pop_back();
    lines.push_back({std::move(text), static_cast<int>(lines.size()) + 1});
  }
  return lines;
}

// Cuts a trailing "//" comment and drops the empty words between repeated spaces. Without a
// comment find gives npos, and the whole line is kept.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words = Split(ReplaceAll(line.substr(0, line.find("//")), "\t", " "), ' ');
  std::erase(words, "");
  return words;
}

ShaderFile ShaderFile::Parse(std::string_view source, const std::string& file, bool compute) {
  return Parser(file, compute).Run(source);
}

// Looks for the @shader line alone, so the library can index a file whose other lines are faulty;
// those are reported when it is parsed.
std::string ShaderFile::DeclaredName(std::string_view source) {
  for (const SourceLine& line : SplitLines(source)) {
    if (Trim(line.text).starts_with("@shader")) return Quoted(line.text);
  }
  return "";
}

}  // namespace tarvex
