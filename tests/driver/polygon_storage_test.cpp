// The polygon record a host allocates: room for every vertex pointer it
// declares, zeroed, aligned, and in place when the storage is moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "driver/records.h"

namespace {

TEST(PolygonStorageTest, HoldsEveryDeclaredVertexPointerZeroed) {
  VertexRecord vertices[255] = {};
  for (int count : {0, 1, 2, 3, 4, 17, 255}) {
    SCOPED_TRACE(count);
    PolygonStorage storage(count);
    PolygonRecord* polygon = storage.record();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(polygon) % alignof(PolygonRecord), 0u);
    EXPECT_EQ(polygon->material, nullptr);
    EXPECT_EQ(polygon->light, 0);
    EXPECT_EQ(polygon->vertexCount, 0);
    VertexRecord** list = polygonVertices(polygon);
    for (int k = 0; k < count; ++k) EXPECT_EQ(list[k], nullptr) << k;
    // The last pointer lies inside the block (the sanitizer build sees any
    // write past it).
    for (int k = 0; k < count; ++k) list[k] = &vertices[k];
    for (int k = 0; k < count; ++k) EXPECT_EQ(list[k], &vertices[k]) << k;
  }
}

TEST(PolygonStorageTest, TheRecordStaysWhereItIsWhenMoved) {
  PolygonStorage first(3);
  PolygonRecord* polygon = first.record();
  polygon->light = 0x10000;
  PolygonStorage second(std::move(first));
  EXPECT_EQ(second.record(), polygon);
  EXPECT_EQ(second.record()->light, 0x10000);
}

}  // namespace
