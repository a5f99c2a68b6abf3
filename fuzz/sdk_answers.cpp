#include "harness.h"
#include "sdk/sdk_message_center.h"
#include "sdk/sdk_results.h"

using namespace tarvex;

// Each input is read as a message that the platform SDK sends to its callback bridge, which routes it by its method to
// the reader of its result, as every such result record, and as a login ticket.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    const std::string_view text = AsText(input);
    const auto each = [](auto read) {
      try {
        read();
      } catch (const Error&) {
      }
    };
    sdk::SDKMessageCenter::Instance()->ProcessMessage(std::string(text));
    each([&] { sdk::CommonRet{text}; });
    each([&] { sdk::CommonRet::WithTextCode(text); });
    each([&] { sdk::LoginRet{text}; });
    each([&] { sdk::PayOrderIdRet{text}; });
    each([&] { sdk::DecodeTicket(text); });
    sdk::UserIdOfTicket(text);
    fuzz::StepFrames();
  });
}
