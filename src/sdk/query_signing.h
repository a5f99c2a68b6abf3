#pragma once

#include <string>
#include <string_view>

#include "platform/io/http.h"

namespace tarvex::sdk {

// Signed links for the web pages that open beside the SDK. A signature is the MD5 of a query that is not escaped,
// followed by a shared key. Pairs are ordered by the bytes of their keys. Malformed JSON throws FormatError.
struct QuerySigning {
  // "a=1&b=2", encoded as a form is.
  static std::string httpBuildQuery(const HttpFields& pairs);
  // The MD5 in lower-case hexadecimal digits.
  static std::string encryptString(std::string_view text);

  // The questionnaire's "data" parameter, from a JSON object of strings and integers: their query and its "sign", in
  // Base64, percent-encoded.
  static std::string GetQuestionnaireURL(std::string_view key, std::string_view params_json);
  // The signature of a JSON object of strings.
  static std::string GetTranslatMD5(std::string_view params_json, std::string_view key);
  // `url`, `query`, "&sign=" and the signature of `query`.
  static std::string GetMD5URLNEEDKEY(std::string_view url, std::string_view key, std::string_view query);
};

}  // namespace tarvex::sdk
