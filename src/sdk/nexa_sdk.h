#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/middleware/qv_sdk.h"

namespace tarvex::sdk {

// The JSON text of a call's parameters. To the SDK, none differs from the empty text.
using Parameters = std::optional<std::string>;

// A platform's binding of the SDK. Results of Invoke come later, as messages to the scene object named in Init.
class INexaSDK {
 public:
  virtual ~INexaSDK() = default;

  virtual void Init(const std::string& name) = 0;
  virtual void SetReceiveCallBack() = 0;
  virtual void Invoke(std::string_view module, std::string_view function, const Parameters& parameters) = 0;
  virtual int InvokeInt(std::string_view module, std::string_view function, const Parameters& parameters) = 0;
  virtual float InvokeFloat(std::string_view module, std::string_view function, const Parameters& parameters) = 0;
  virtual std::string InvokeString(std::string_view module, std::string_view function,
                                   const Parameters& parameters) = 0;
  virtual bool InvokeBool(std::string_view module, std::string_view function, const Parameters& parameters) = 0;
  virtual void OpenLog(bool is_open) = 0;
  virtual void ForbidMoudle(const std::string& module) = 0;
};

// The phone's binding. Before Init, calls do nothing and give the empty value; so do those in which the SDK throws,
// except Init and SetReceiveCallBack.
class PlatformAndroid final : public INexaSDK {
 public:
  static constexpr std::string_view CallBackName = "CallBack";

  void Init(const std::string& name) override;
  void SetReceiveCallBack() override;
  void Invoke(std::string_view module, std::string_view function, const Parameters& parameters) override;
  int InvokeInt(std::string_view module, std::string_view function, const Parameters& parameters) override;
  float InvokeFloat(std::string_view module, std::string_view function, const Parameters& parameters) override;
  std::string InvokeString(std::string_view module, std::string_view function, const Parameters& parameters) override;
  bool InvokeBool(std::string_view module, std::string_view function, const Parameters& parameters) override;
  void OpenLog(bool is_open) override;
  void ForbidMoudle(const std::string& module) override;

 private:
  template <class R, class... Params, class... Args>
  R Guarded(R (*entry)(Params...), const Args&... args) const;

  std::optional<QvSDK> curActivity;
};

}  // namespace tarvex::sdk
