/*
 * Starts a TLS server on loopback with a self-signed certificate made in memory and fetches from
 * it twice. The client must refuse it while the certificate is unknown, and accept it once
 * SSL_CERT_FILE names a file that holds it.
 */
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <thread>

#include "platform/io/http.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

// A server on loopback with a certificate of its own, which nobody but itself vouches for.
TEST(Https, RefusesACertificateThatNobodyVouchesForAndTakesItOnceTrusted) {
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
  // Versions count from zero, so 2 means X.509 version 3, which extensions need.
  X509_set_version(certificate.get(), 2);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, AsBytes("127.0.0.1").data(), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  // The client compares the address it calls with the alternative name, and CA:TRUE lets the
  // certificate act as its own issuer.
  for (const auto& [id, value] :
       {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
        X509V3_EXT_conf_nid(nullptr, nullptr, id, value), &X509_EXTENSION_free);
    X509_add_ext(certificate.get(), extension.get(), -1);
  }
  X509_set_pubkey(certificate.get(), key.get());
  // Signed last, since the signature covers everything set above.
  X509_sign(certificate.get(), key.get(), EVP_sha256());

  httplib::SSLServer server(certificate.get(), key.get());
  ASSERT_TRUE(server.is_valid());
  server.Get(
      "/", [](const httplib::Request&, httplib::Response& response) { response.set_content("vouched", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  // Joins when the test ends, which needs the stop() below to make the listening call return.
  const std::jthread thread([&] { server.listen_after_bind(); });
  EXPECT_TRUE(RunUntil([&] { return server.is_running(); }));
  const auto fetch = [&] {
    return SendBlocking(HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/", 10));
  };

  const HttpResponse refused = fetch();
  EXPECT_EQ(refused.failure, HttpFailure::Network);
  EXPECT_THAT(refused.error, ::testing::HasSubstr("certificate"));

  // The same server, once the machine trusts its certificate.
  const TempDir dir;
  const std::string trusted = dir / "trusted.pem";
  {
    // The block closes the file, so the whole certificate is on disk before the client reads it.
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(trusted.c_str(), "w"), &BIO_free);
    ASSERT_TRUE(file && PEM_write_bio_X509(file.get(), certificate.get()));
  }
  setenv("SSL_CERT_FILE", trusted.c_str(), 1);
  const HttpResponse taken = fetch();
  // The environment belongs to the process, so the setting must not reach later tests.
  unsetenv("SSL_CERT_FILE");
  server.stop();
  EXPECT_TRUE(taken.Succeeded()) << taken.error;
  EXPECT_EQ(taken.Text(), "vouched");
}

}  // namespace
}  // namespace tarvex::testing
