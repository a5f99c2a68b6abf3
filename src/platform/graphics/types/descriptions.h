#pragma once

// The pieces of RegisterGraphicsTypes.
namespace tarvex {

class TypeRegistry;

void DescribeGraphicsResources(TypeRegistry& types);
void DescribeGraphicsComponents(TypeRegistry& types);
void AddGraphicsImporters(TypeRegistry& types);

}  // namespace tarvex
