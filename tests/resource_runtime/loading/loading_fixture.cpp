/*
 * Gives every request an Answer of its own, which the request's callback fills in and counts, so
 * that a test can tell no answer from one and from two.
 */
#include "platform/reflection/describe.h"
#include "resource_runtime/loading/loading_test.h"

namespace tarvex::testing {

std::string Link::To(const std::string& path) {
  return Json::Object({{"$type", "Link"}, {"next", path.empty() ? Json() : Json("asset:" + path)}}).Dump();
}

LoadingTest::LoadingTest() { TypeRegistry::Instance().Class<Link, Object>("Test.Link").Field("next", &Link::next); }

framework::LoadAssetCallback LoadingTest::NewAnswer() {
  // The slot is made together with the callback, before the request starts, because the answer may
  // come inside the call.
  return [&answer = m_Answers.emplace_back()](const std::string& name, LoadResourceStatus status,
                                              const Ref<Object>& asset) {
    answer = {answer.count + 1, name, status, asset};
  };
}

Answer& LoadingTest::Load(const std::string& name, bool rapidly) {
  runtime::OstResource::Resource()->LoadAsset(name, NewAnswer(), rapidly);
  // The newest slot belongs to this request as long as no callback inside LoadAsset has asked for
  // more.
  return m_Answers.back();
}

Answer& LoadingTest::LoadNow(const std::string& name, bool rapidly) {
  Answer& answer = Load(name, rapidly);
  Settle();
  return answer;
}

Answer& LoadingTest::LoadScene(const std::string& name) {
  runtime::OstResource::LoadScene(name, NewAnswer());
  return m_Answers.back();
}

}  // namespace tarvex::testing
