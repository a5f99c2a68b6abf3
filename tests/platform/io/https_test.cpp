#include <httplib.h>

#include <thread>

#include "platform/io/http.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

TEST(Https, RefusesACertificateThatNobodyVouchesFor) {
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, AsBytes("127.0.0.1").data(), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_sign(certificate.get(), key.get(), EVP_sha256());

  httplib::SSLServer server(certificate.get(), key.get());
  ASSERT_TRUE(server.is_valid());
  const int port = server.bind_to_any_port("127.0.0.1");
  const std::jthread thread([&] { server.listen_after_bind(); });
  EXPECT_TRUE(RunUntil([&] { return server.is_running(); }));
  const HttpResponse response = SendBlocking(HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/", 10));
  server.stop();

  EXPECT_EQ(response.failure, HttpFailure::Network);
  EXPECT_THAT(response.error, ::testing::HasSubstr("certificate"));
}

}  // namespace
}  // namespace tarvex::testing
