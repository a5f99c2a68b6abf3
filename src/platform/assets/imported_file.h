#pragma once

#include <vector>

#include "platform/core/object.h"

namespace tarvex {

// The objects that were read from one file, as a bundle or the built-in resources keep them. Private to this folder.
class ImportedFile {
 public:
  // Notes how the objects hold each other. Call it when the import has ended.
  void Seal();
  // Lets go of the objects when nobody else holds one. A template stays, since what holds it cannot be told.
  void ReleaseIfUnused();
  // False before the import, and once the main asset was destroyed.
  bool IsLoaded() const { return !objects.empty() && objects.front(); }

  std::vector<Ref<Object>> objects;

 private:
  std::vector<int> m_OwnHandles;
};

}  // namespace tarvex
