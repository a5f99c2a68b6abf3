/*
 * Turns parameter sets into signed queries: JSON members become sorted pairs, the pairs a plain
 * query, and the MD5 of that query plus the key the signature. Escaping comes only after signing.
 * httpBuildQuery stands apart, as it escapes pairs for a form and signs nothing.
 */
#include "sdk/query_signing.h"

#include <algorithm>

#include "platform/core/json.h"
#include "platform/core/text.h"
#include "platform/core/verbose_log.h"
#include "platform/io/crypto.h"

namespace tarvex::sdk {
namespace {

// Adjusts percent-encoding to form rules: "(a b)~" goes through "%28a%20b%29~" to "(a+b)%7E".
std::string FormEncode(std::string_view text) {
  constexpr std::pair<std::string_view, std::string_view> kDifferences[] = {{"%20", "+"}, {"%21", "!"}, {"%28", "("},
                                                                            {"%29", ")"}, {"%2A", "*"}, {"~", "%7E"}};
  std::string encoded = UrlEncode(text);
  for (const auto& [from, to] : kDifferences) encoded = ReplaceAll(encoded, from, to);
  return encoded;
}

std::string PlainQuery(const HttpFields& pairs) {
  std::vector<std::string> pieces;
  for (const auto& [key, value] : pairs) pieces.push_back(key + "=" + value);
  return Join(pieces, "&");
}

HttpFields SortedPairs(std::string_view params_json, bool allow_integers) {
  const Json json = Json::Parse(params_json);
  HttpFields pairs;
  for (const auto& [key, value] : json.Members()) {
    pairs.emplace_back(key, allow_integers && value.IsInteger() ? value.Dump() : value.AsText());
  }
  // The signature depends on this order: {"b":"2","a":"1"} signs as a=1&b=2, however the JSON
  // lists its members.
  std::ranges::sort(pairs);
  return pairs;
}

std::string Sign(std::string_view query, std::string_view key) {
  return QuerySigning::encryptString(std::string(query).append(key));
}

}  // namespace

std::string QuerySigning::httpBuildQuery(const HttpFields& pairs) {
  HttpFields encoded;
  for (const auto& [key, value] : pairs) encoded.emplace_back(FormEncode(key), FormEncode(value));
  return PlainQuery(encoded);
}

std::string QuerySigning::encryptString(std::string_view text) { return Md5Hex(AsBytes(text)); }

std::string QuerySigning::GetQuestionnaireURL(std::string_view key, std::string_view params_json) {
  HttpFields pairs = SortedPairs(params_json, true);
  // Added after sorting and signing, so "sign" stays last and is not part of the text it signs.
  pairs.emplace_back("sign", Sign(PlainQuery(pairs), key));
  if (kIsOpenLog) Verbose("Questionnaire++++++++++++++++++     {}", httpBuildQuery(pairs));
  // Base64 can contain "+", "/" and "=", which have meanings of their own in a URL.
  return UrlEncode(ToBase64(AsBytes(PlainQuery(pairs))));
}

std::string QuerySigning::GetTranslatMD5(std::string_view params_json, std::string_view key) {
  return Sign(PlainQuery(SortedPairs(params_json, false)), key);
}

// Signs `query` as given, without sorting, and adds no "?": "page?" and "a=1" give
// "page?a=1&sign=" and the digits.
std::string QuerySigning::GetMD5URLNEEDKEY(std::string_view url, std::string_view key, std::string_view query) {
  Verbose("MD5签名前 : {}", query);
  const std::string result = fmt::format("{}{}&sign={}", url, query, Sign(query, key));
  Verbose("MD5加密后URL为{}", result);
  return result;
}

}  // namespace tarvex::sdk
