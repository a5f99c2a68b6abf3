/*
 * Compares signed texts, addresses and form queries with fixed results, so any change in order,
 * escaping or key handling shows up as a different text.
 */
#include "sdk/query_signing.h"

#include "support/support.h"

namespace tarvex::sdk {
namespace {

// The expected digests and Base64 texts were worked out with another program.
TEST(QuerySigningTest, SignsTheSortedUnescapedQuery) {
  EXPECT_EQ(QuerySigning::GetTranslatMD5(R"({"b":"2","a":"1"})", "K"), "c3ade36f19be6d39bae19ed4e8673071");
  // The address keeps the pairs in the order given, with the signature added last.
  EXPECT_EQ(QuerySigning::GetMD5URLNEEDKEY("https://h/?", "K", "z=1&a=2"),
            "https://h/?z=1&a=2&sign=643196a0d9641885efe72d4e38f619f5");
  EXPECT_EQ(QuerySigning::GetQuestionnaireURL("K", R"({"a":12,"B":"名 &=?"})"),
            "Qj3lkI0gJj0%2FJmE9MTImc2lnbj1hZDExOGUyMzk1YzYxOWFhMTQ1Nzc0MDRhMjQzMjExYw%3D%3D");

  // This function refuses a number, which the questionnaire accepts. Booleans and arrays are
  // refused there too.
  EXPECT_THROW(QuerySigning::GetTranslatMD5(R"({"a":1})", "K"), FormatError);
  EXPECT_THROW(QuerySigning::GetQuestionnaireURL("K", R"({"a":true})"), FormatError);
  EXPECT_THROW(QuerySigning::GetQuestionnaireURL("K", "[]"), FormatError);
}

TEST(QuerySigningTest, BuildsAQueryAsAFormIsEncoded) {
  // Pairs keep their order, a space becomes +, and an existing %20 is escaped again to %2520.
  EXPECT_EQ(QuerySigning::httpBuildQuery({{"z z", "-_.!*()~+%20"}, {"a", "é"}}), "z+z=-_.!*()%7E%2B%2520&a=%C3%A9");
  EXPECT_EQ(QuerySigning::httpBuildQuery({}), "");
}

}  // namespace
}  // namespace tarvex::sdk
