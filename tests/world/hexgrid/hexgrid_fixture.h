#pragma once

#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "world/hexgrid/map_data.h"

namespace tarvex::world {

// A map of `width` x `height` tiles, with those at `blocked` blocked.
Ref<RuntimeMapData> FreeMap(int width, int height, const std::vector<Vector3Int>& blocked = {});

// The main asset of a file in data/, with this layer's types described.
template <class T>
Ref<T> LoadData(std::string_view file);
Ref<Object> LoadDataObject(std::string_view file);

template <class T>
Ref<T> LoadData(std::string_view file) {
  return LoadDataObject(file).Retyped<T>();
}

}  // namespace tarvex::world
