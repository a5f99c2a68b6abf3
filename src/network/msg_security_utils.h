#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"

namespace tarvex::network {

// The bridge of protocol-capture mode, in which a channel's outgoing messages pass through a test application's
// library, which may inspect or change them, before they are sent. Main thread only, but for the library's answers.
class MsgSecurityUtils {
 public:
  using SuccessCallback = Callback<void(int op_code, std::optional<Bytes> data)>;

  struct Answer {
    int command = 0;
    std::optional<Bytes> buffer;
  };
  struct AndroidPluginCallback {
    // The library may call on any thread, at any time.
    void onSuccess(Answer answer) const;
  };
  // What a port puts in front of the test application's library.
  class Library {
   public:
    virtual ~Library() = default;
    virtual void SendSecurityMessage(AndroidPluginCallback callback, int kind, int msg_id, std::string_view msg_name,
                                     std::optional<Bytes> buffer) = 0;
  };

  // Before the first use of Instance.
  static void InstallLibrary(std::shared_ptr<Library> library);
  // Without a library, the first call throws; later ones give a bridge that drops messages.
  static MsgSecurityUtils& Instance();
  void SendMsg(int msg_id, std::optional<Bytes> buffer, std::string_view msg_name);

  // Both wait for an answer that is being handed over. The second clears only an equal callback.
  static void SetSuccessCallBack(SuccessCallback callback);
  static void ClearSuccessCallBack(const SuccessCallback& callback);

 private:
  void Init();

  std::weak_ptr<Library> m_Security;
};

}  // namespace tarvex::network
