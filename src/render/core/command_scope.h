#pragma once

#include <exception>
#include <optional>

#include "platform/graphics/pipeline/render_context.h"

namespace tarvex::render {

// A pooled command buffer for one block of work, named and timed by a sampler. What it holds is executed when the
// scope ends, unless an exception ends it. Flush before drawing through the context, which acts at once.
class CommandScope {
 public:
  explicit CommandScope(RenderContext& context) : m_Context(context), m_Buffer(CommandBufferPool::Get()) {}
  CommandScope(RenderContext& context, ProfilingSampler& sampler)
      : m_Context(context), m_Buffer(CommandBufferPool::Get(sampler.name)), m_Profiling(sampler) {}
  ~CommandScope() noexcept(false) {
    if (std::uncaught_exceptions() == m_Exceptions) m_Context.ExecuteCommandBuffer(*m_Buffer);
  }

  CommandBuffer& operator*() const { return *m_Buffer; }
  CommandBuffer* operator->() const { return m_Buffer.get(); }
  void Flush() {
    m_Context.ExecuteCommandBuffer(*m_Buffer);
    m_Buffer->Clear();
  }

 private:
  RenderContext& m_Context;
  CommandBufferPool::Handle m_Buffer;
  std::optional<ProfilingScope> m_Profiling;
  int m_Exceptions = std::uncaught_exceptions();
};

}  // namespace tarvex::render
