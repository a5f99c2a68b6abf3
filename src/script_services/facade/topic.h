#pragma once

namespace tarvex {
class TypeRegistry;
template <class T>
class ClassBuilder;
}  // namespace tarvex

namespace tarvex::services {

struct LuaHelper;
using FacadeBuilder = ClassBuilder<LuaHelper>;

// Joins topics into one class. A topic is a struct of static services with
//   static void Describe(TypeRegistry& types, FacadeBuilder& facade);
// which adds those services to the facade, and describes any types that only they use.
template <class... Topic>
struct Topics : Topic... {
  static void DescribeTopics(TypeRegistry& types, FacadeBuilder& facade) { (Topic::Describe(types, facade), ...); }
};

}  // namespace tarvex::services
