/*
 * Opens the desktop SDK's library when first needed, calls its C entry points and brings its
 * results to the main thread. initPcsdkEnv creates the source, and invokeString fails until it
 * has. The library answers through OnResult and OnError, which copy the texts and queue a task;
 * the task looks up the receiver only when it runs, so nothing is delivered once Finalize has
 * cleared it. Failures to reach the library take a shorter way: Fail calls the receiver directly,
 * before the failed call returns.
 */
#include "sdk/pcsdk_core_source.h"

#include <fmt/core.h>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "script_host/loom.h"
#include "sdk/sdk_settings.h"

namespace tarvex::sdk {
namespace {

// The library's texts are valid only during its call.
std::string Copy(const char* text) { return text ? text : ""; }

// Runs on the library's thread, below its C frames, which no exception may cross. Without a queue (its object has been
// disabled or destroyed) the result has nowhere to go.
template <class Deliver>
void FromLibrary(const Deliver& deliver) noexcept {
  try {
    deliver();
  } catch (const std::exception& error) {
    EngineLog::Error(fmt::format("A result of the desktop SDK was dropped: {}", error.what()));
  }
}

}  // namespace

// Function has to match the library's C signature, as the lookup goes by name alone. The library
// is opened by the first lookup and kept until Unload; if opening throws, m_Library stays empty
// and the next call tries again.
template <class Function>
Function* PCSDKNativeMethods::Entry(const char* name) {
  if (!m_Library) {
    const std::string configured = SDKSettings::Load().desktopLibrary;
    m_Library = SharedLibrary::OpenBesideProgram(configured.empty() ? std::string(pcsdk_DLLName) : configured);
  }
  Function* function = m_Library->Find<Function>(name);
  if (!function) throw Error(fmt::format("The desktop SDK's library has no entry point {}.", name));
  return function;
}

void* PCSDKNativeMethods::CreatePcsdkSource() { return Entry<void*()>("CreatePcsdkSource")(); }

void PCSDKNativeMethods::DestroyPcsdkSource() { Entry<void()>("DestroyPcsdkSource")(); }

bool PCSDKNativeMethods::PCSDKSource_initPcsdkEnv(void* handle, const std::string& port, ResultCallback on_result,
                                                  ExceptionCallback on_exception) {
  using Function = std::int32_t(void*, const char*, ResultCallback, ExceptionCallback);
  return Entry<Function>("PCSDKSource_initPcsdkEnv")(handle, port.c_str(), on_result, on_exception) != 0;
}

bool PCSDKNativeMethods::PCSDKSource_invokeString(void* handle, const std::string& module, const std::string& function,
                                                  const std::optional<std::string>& parameters) {
  using Function = std::int32_t(void*, const char*, const char*, const char*);
  // Absent parameters reach the library as null, and present but empty ones as "".
  const char* text = parameters ? parameters->c_str() : nullptr;
  return Entry<Function>("PCSDKSource_invokeString")(handle, module.c_str(), function.c_str(), text) != 0;
}

PCSDKCoreSource& PCSDKCoreSource::GetInstance() {
  static PCSDKCoreSource instance;
  // At each start, the queue is made first and so ends last: the library's threads post to it until Finalize.
  static bool started = false;
  detail::OncePerStart(started, [] {
    host::Loom::Current();
    FrameLoop::AtShutdown(FrameLoop::Stage::Scenes, Bind(&instance, &PCSDKCoreSource::Finalize));
  });
  return instance;
}

PCSDKCoreSource::PCSDKCoreSource() = default;

void PCSDKCoreSource::Finalize() {
  pcsdk_callbackImp = nullptr;
  // The receiver is already cleared, so results still queued are dropped. The source must be
  // destroyed before Unload, as its destruction runs the library's code. Without an instance the
  // call is skipped, and no library is opened just to close it.
  if (std::exchange(pcsdk_instance, nullptr)) m_Native.DestroyPcsdkSource();
  m_Native.Unload();
}

bool PCSDKCoreSource::initPcsdkEnv(const std::string& tcp_port, std::shared_ptr<PCSDKCallbackInterface> receiver) {
  EngineLog::Info("NexaSDK+++++++++++++++++++++++++++++  initPcsdkEnv " + tcp_port);
  // Stored before the library is called, so that Fail can already reach it when loading throws.
  pcsdk_callbackImp = std::move(receiver);
  try {
    pcsdk_instance = m_Native.CreatePcsdkSource();
    // A false from the library itself is returned without OnException; only a thrown failure goes
    // through Fail.
    return m_Native.PCSDKSource_initPcsdkEnv(pcsdk_instance, tcp_port, &OnResult, &OnError);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

bool PCSDKCoreSource::invokeString(const std::string& module, const std::string& function,
                                   const std::optional<std::string>& parameters) {
  // The parameters carry login and payment data, and stay out of the log.
  EngineLog::Info(fmt::format("PC_SDK+++++++++++++++++++++++++++++  invokeString  {} {}", module, function));
  if (!pcsdk_instance) return Fail("The desktop SDK has not been started.");
  try {
    return m_Native.PCSDKSource_invokeString(pcsdk_instance, module, function, parameters);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

bool PCSDKCoreSource::closeGameInfo(const std::string& close_info) {
  return invokeString(std::string(PCSDKChannelModule::moduleName), std::string(PCSDKChannelModule::quitPCSDKGame),
                      close_info);
}

bool PCSDKCoreSource::Fail(const std::string& message) const {
  // The local shared_ptr keeps the receiver alive through OnException, even if that call replaces
  // pcsdk_callbackImp. The code is -1 for failed commands too, not only for a failed start.
  if (const auto receiver = pcsdk_callbackImp) receiver->OnException(PCSDKErrorCode::errorInitFailed, message);
  return false;
}

void PCSDKCoreSource::OnResult(const char* module, const char* function, const char* result) {
  FromLibrary([&] {
    // The receiver is looked up inside the task, so the library's thread never touches
    // pcsdk_callbackImp.
    host::Loom::QueueOnMainThread([module = Copy(module), function = Copy(function), result = Copy(result)] {
      if (const auto receiver = GetInstance().pcsdk_callbackImp) receiver->OnCallBack(module, function, result);
    });
  });
}

void PCSDKCoreSource::OnError(std::int32_t code, const char* message) {
  FromLibrary([&] {
    host::Loom::QueueOnMainThread([code, message = Copy(message)] {
      if (const auto receiver = GetInstance().pcsdk_callbackImp) receiver->OnException(code, message);
    });
  });
}

}  // namespace tarvex::sdk
