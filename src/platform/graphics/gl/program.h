#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/graphics/gl/objects.h"

namespace tarvex::gl {

enum class Stage { Vertex, Fragment, Compute };

// The message is the driver's log.
struct CompileError : Error {
  CompileError(Stage failed, const std::string& log) : Error(log), stage(failed) {}
  Stage stage;
};

enum class SamplerType { Float, Volume, Shadow, Integer };

// The uniform block of an instanced draw's matrices: `mat4 _InstanceToWorld[N]`, by the instance's index.
inline constexpr std::string_view kInstanceBlockName = "InstanceBlock";
inline constexpr int kInstanceMatrixBytes = 16 * sizeof(float);

// A linked program. It remembers its uniforms' values and uploads only those that change.
class Program {
 public:
  struct Source {
    Stage stage;
    std::string code;
  };
  struct Uniform {
    std::string name;
    enum class Scalar { Float, Int, Unsigned, Bool } scalar = Scalar::Float;
    int rows = 1;
    int columns = 1;
    int count = 1;
    int location = -1;
    int block = -1;
    // Where its value lies in the program's or its block's words.
    int offset = 0;
    int elementStride = 0;
    int columnStride = 0;
  };
  // A sampler, a storage image or a storage buffer.
  struct Resource {
    std::string name;
    int unit = 0;
    SamplerType type = SamplerType::Float;
  };

  // Throws CompileError.
  explicit Program(std::span<const Source> sources);
  ~Program();

  const std::vector<Uniform>& Uniforms() const { return m_Uniforms; }
  const std::vector<Resource>& Samplers() const { return m_Samplers; }
  const std::vector<Resource>& StorageImages() const { return m_StorageImages; }
  const std::vector<Resource>& StorageBuffers() const { return m_StorageBuffers; }
  // How many instances one draw can give matrices to: the length of the matrix array in the block "InstanceBlock",
  // which the device fills for each instanced draw. 0 without that block.
  int InstanceCapacity() const { return m_InstanceCapacity; }

  // The program must be in use. `numbers` has `stride` for each element, with matrices as 4 x 4; the rest is zero.
  void Set(const Uniform& uniform, std::span<const float> numbers, int stride);
  void Set(const Uniform& uniform, int value);

 private:
  friend class Device;

  struct Block {
    std::unique_ptr<Buffer> buffer;  // none for the instances' block, which the device binds
    std::vector<std::uint32_t> words;
    bool changed = false;
  };

  void Link(std::span<const Source> sources);
  void ReflectBlocks();
  void ReflectUniform(unsigned index);
  void ReflectStorageBuffers();
  void AddBound(std::vector<Resource>& resources, Resource resource) const;
  template <class Read>
  void Store(const Uniform& uniform, Read word_at);
  void Upload(const Uniform& uniform);

  Name m_Name{Name::Kind::Program};
  Stage m_LastStage;
  std::vector<Uniform> m_Uniforms;
  std::vector<Resource> m_Samplers;
  std::vector<Resource> m_StorageImages;
  std::vector<Resource> m_StorageBuffers;
  std::vector<Block> m_Blocks;
  std::vector<std::uint32_t> m_Words;
  int m_InstanceBlock = -1;
  int m_InstanceCapacity = 0;
};

}  // namespace tarvex::gl
