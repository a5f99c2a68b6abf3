/*
 * Runs the culling job directly, one chunk at a time and without a renderer, and checks which
 * light spheres it keeps, how it packs them and what it reports when debugging. Job() ties a job
 * to output arrays held by the fixture, and the tests read the results there after Execute(). The
 * next call of Job() overwrites them, so they must be checked first.
 */
#include "render/lighting/chunk_light_culling_job.h"

#include <gmock/gmock.h>
#include <glm/gtc/matrix_transform.hpp>

namespace tarvex::render {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// One chunk of a 4 x 4 grid over 1000 x 600 pixels, seen from the origin down -z.
class ChunkJob : public ::testing::Test {
 protected:
  HChunkLightCullingJob Job(int i, int j, std::span<const Vector4> spheres, int bucket = 16) {
    // The outputs start as 7, so an entry that the job fails to clear shows up where a test
    // expects 0.
    spheres_out.assign(bucket, Vector4(7));
    real_ids.assign(bucket, 7);
    ids.assign(bucket, 7);
    HChunkLightCullingJob job;
    job.i = i;
    job.j = j;
    job.maxRenderingLightCount = bucket;
    job.chunkCountX = job.chunkCountY = 4;
    // 1000 / 16 = 62.5 and 600 / 16 = 37.5, both rounded up to whole tiles.
    job.tileCountX = 63;
    job.tileCountY = 38;
    job.invProjectionMatrix = glm::inverse(glm::perspective(glm::radians(60.0f), 1000 / 600.0f, 0.3f, 100.0f));
    job.screenSize = {1000, 600, 1 / 1000.0f, 1 / 600.0f};
    job.srcLightBoundingSphereArray = spheres;
    job.lightBoundingSphereArray = spheres_out;
    job.lightRealIDArray = real_ids;
    job.chunkLightIdArray = ids;
    job.chunkLightCountArray = count;
    return job;
  }

  std::vector<Vector4> spheres_out;
  std::vector<int> real_ids, ids;
  std::array<int, 1> count{0};
};

TEST_F(ChunkJob, ChunksShareTheTilesEvenlyAndTheLastTakesTheRest) {
  // 63 / 4 gives 15 tiles to each chunk but the last, which takes 63 - 3 * 15 = 18. Likewise 38
  // tiles leave 38 - 3 * 9 = 11.
  EXPECT_EQ(HChunkLightCullingJob::ChunkTiles(0, 4, 63), 15);
  EXPECT_EQ(HChunkLightCullingJob::ChunkTiles(2, 4, 63), 15);
  EXPECT_EQ(HChunkLightCullingJob::ChunkTiles(3, 4, 63), 18);
  EXPECT_EQ(HChunkLightCullingJob::ChunkTiles(3, 4, 38), 11);
  EXPECT_EQ(HChunkLightCullingJob::ChunkTiles(2, 3, 3), 1);
}

TEST_F(ChunkJob, KeepsTheLightsInTheChunksConeCompactedWithTheirBucket) {
  std::vector<Vector4> spheres(16, Vector4(0));
  spheres[0] = {0, 0, 1, 5};        // holds the camera
  spheres[1] = {-40, -20, -50, 1};  // far left and low: the first chunk
  spheres[2] = {40, 20, -50, 1};    // far right and high: the last chunk
  spheres[3] = {99, 0, 50, 1};      // behind the camera
  spheres[5] = {0, 0, -10, 0};      // an unused entry or the main light, at the centre

  Job(0, 0, spheres).Execute();
  EXPECT_THAT(std::span(ids).first(6), ElementsAre(1, 2, 0, 0, 0, 0));
  EXPECT_THAT(std::span(real_ids).first(3), ElementsAre(1, 2, 0));
  EXPECT_EQ(spheres_out[1], spheres[1]);
  EXPECT_THAT(std::span(spheres_out).subspan(2), Each(Vector4(0)));
  // The count is the bucket size, not the two lights found; the lists end at their first 0.
  EXPECT_EQ(count[0], 16);

  Job(3, 3, spheres).Execute();
  // These are spheres[0] and spheres[2], each plus one: the real ids keep the place in the source
  // table although the entries are packed together.
  EXPECT_THAT(std::span(real_ids).first(3), ElementsAre(1, 3, 0));

  // The centre of the picture, with the radius-0 entry, lies in chunk (2, 2).
  Job(2, 2, spheres).Execute();
  // Chunk (2, 2) spans x from 480 to 720 and y from 288 to 432, which takes in the centre at (500,
  // 300). Id 6 is spheres[5], kept there in spite of its zero radius.
  EXPECT_THAT(std::span(real_ids).first(3), ElementsAre(1, 6, 0));
}

TEST_F(ChunkJob, ManyLightsTakeALargerBucketAndOrthographicViewsPassEveryRadius) {
  std::vector<Vector4> spheres(32, Vector4(0, 0, 0, 5));
  spheres[31] = {99, 99, 99, 0};
  Job(2, 1, spheres, 32).Execute();
  EXPECT_EQ(count[0], 32);
  // Thirty-one spheres hold the camera and pass; the last, far off with radius 0, leaves the final
  // slot empty.
  EXPECT_EQ(real_ids[30], 31);
  EXPECT_EQ(real_ids[31], 0);

  HChunkLightCullingJob job = Job(0, 0, spheres, 32);
  job.isOrthographic = true;
  spheres[0] = {0, 0, 500, 0.1f};  // behind an orthographic camera's eye is still in view
  job.Execute();
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[31], 0);
}

TEST_F(ChunkJob, DebuggingOutlinesTheChunkAndReportsIt) {
  const std::vector<Vector4> spheres(16, Vector4(0, 0, 0, 5));
  std::vector<DebugLine> lines;
  std::string report;
  HChunkLightCullingJob job = Job(3, 0, spheres);
  job.debugMode = HDebugMode::DebugChunk;
  job.debugLines = &lines;
  job.debugReport = &report;
  job.Execute();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].color, Color(0, 1, 0, 1));
  // ChunkTileCount is the even share, while the actual count includes the rest that the last
  // column takes: 18 * 16 = 288 pixels wide, 9 * 16 = 144 high.
  EXPECT_THAT(report, ::testing::StartsWith("[INFO-JOB]ChunkIndex = (3, 0), ChunkTileCount = (15, 9), "
                                            "ActualChunkTileCount = (18, 9), ActualChunkSize = (288, 144), "
                                            "ChunkCullingLightCount = 16|16, TotalTileCount = (63, 38)"));
}

}  // namespace
}  // namespace tarvex::render
