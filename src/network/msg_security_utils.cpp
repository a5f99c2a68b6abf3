#include "network/msg_security_utils.h"

#include <mutex>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"

namespace tarvex::network {
namespace {

struct Bridge {
  std::mutex mutex;
  MsgSecurityUtils::SuccessCallback onSuccessCallBack;
  std::shared_ptr<MsgSecurityUtils::Library> library;
};

Bridge& TheBridge() {
  static Bridge bridge;
  return bridge;
}

}  // namespace

void MsgSecurityUtils::AndroidPluginCallback::onSuccess(Answer answer) const {
  EngineLog::Info("AndroidPluginCallback Success!");
  Bridge& bridge = TheBridge();
  const std::lock_guard lock(bridge.mutex);
  if (!bridge.onSuccessCallBack) {
    return EngineLog::Info("MsgSecurityUtils.onSuccessCallBack Action is null, Please assign value before use");
  }
  RunLogged([&] { bridge.onSuccessCallBack(answer.command, std::move(answer.buffer)); });
}

void MsgSecurityUtils::InstallLibrary(std::shared_ptr<Library> library) {
  TheBridge().library = std::move(library);
  FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { TheBridge().library = nullptr; });
}

MsgSecurityUtils& MsgSecurityUtils::Instance() {
  static MsgSecurityUtils instance;
  // The library goes at shut-down: a start after it binds to the one installed then.
  static bool initialized = false;
  detail::OncePerStart(initialized, [] { instance.Init(); });
  return instance;
}

void MsgSecurityUtils::Init() {
  if (!TheBridge().library) throw Error("The class of the protocol-test library was not found.");
  m_Security = TheBridge().library;
}

void MsgSecurityUtils::SendMsg(int msg_id, std::optional<Bytes> buffer, std::string_view msg_name) {
  if (const auto security = m_Security.lock()) {
    return security->SendSecurityMessage({}, 0, msg_id, msg_name, std::move(buffer));
  }
  EngineLog::Error("No application that cooperates with the protocol test was found. Ask your test team for support.");
}

void MsgSecurityUtils::SetSuccessCallBack(SuccessCallback callback) {
  const std::lock_guard lock(TheBridge().mutex);
  TheBridge().onSuccessCallBack = std::move(callback);
}

void MsgSecurityUtils::ClearSuccessCallBack(const SuccessCallback& callback) {
  const std::lock_guard lock(TheBridge().mutex);
  if (TheBridge().onSuccessCallBack == callback) TheBridge().onSuccessCallBack = {};
}

}  // namespace tarvex::network
