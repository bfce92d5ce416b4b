/*
 * Checks SoundBuffer through its public calls: random edits mirrored in a plain vector, the number
 * of pieces left by repeated inserts, and reads and erases at or past the end. Ramp supplies
 * rising values, so a misplaced sample shows up in a comparison.
 */
#include "platform/audiodrv/SoundBuffer.h"

#include <gtest/gtest.h>

#include <random>

namespace qlaudiodrv {
namespace {

std::vector<std::int16_t> Ramp(std::size_t n, std::int16_t start) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(start + static_cast<std::int16_t>(i));
  return v;
}

// Random edits against a plain vector: the pieces must always read back as
// the vector does, and copies must not see later edits.
TEST(SoundBuffer, RandomEditsMatchAPlainVector) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 random(1234);
  SoundBuffer buffer;
  std::vector<std::int16_t> model;
  SoundBuffer snapshot;
  std::vector<std::int16_t> snapshot_model;
  for (int step = 0; step < 2000; ++step) {
    const std::size_t at = model.empty() ? 0 : random() % (model.size() + 1);
    const std::size_t n = random() % 50;
    const auto samples = Ramp(n, static_cast<std::int16_t>(step));
    switch (random() % 4) {
      case 0:
        buffer.Insert(at, samples);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), samples.begin(), samples.end());
        break;
      case 1: {
        buffer.Overwrite(at, samples);
        // Only the samples up to the end of the model are replaced; the rest is appended, as
        // Overwrite does.
        const std::size_t kept = std::min(n, model.size() - at);
        std::copy(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(kept),
                  model.begin() + static_cast<std::ptrdiff_t>(at));
        model.insert(model.end(), samples.begin() + static_cast<std::ptrdiff_t>(kept), samples.end());
        break;
      }
      case 2: {
        buffer.Erase(at, n);
        const std::size_t gone = std::min(n, model.size() - std::min(at, model.size()));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at),
                    model.begin() + static_cast<std::ptrdiff_t>(at + gone));
        break;
      }
      default:
        // The copy shares its blocks with `buffer`, so a later insert that grew a shared block or
        // changed its samples could show up in the snapshot comparison.
        snapshot = buffer;
        snapshot_model = model;
        break;
    }
    ASSERT_EQ(buffer.size(), model.size()) << step;
    // Sizes are compared at each step, full contents only now and then to keep the run short.
    if (step % 97 == 0) {
      ASSERT_EQ(buffer.ReadAll(), model) << step;
      ASSERT_EQ(snapshot.ReadAll(), snapshot_model) << step;
    }
  }
  EXPECT_EQ(buffer.ReadAll(), model);
}

TEST(SoundBuffer, RecordingAtOnePlaceGrowsOneBlock) {
  SoundBuffer buffer;
  buffer.Insert(0, Ramp(1000, 0));
  for (int tick = 0; tick < 100; ++tick)
    buffer.Insert(500 + static_cast<std::size_t>(tick) * 10, Ramp(10, 5));
  EXPECT_EQ(buffer.size(), 2000u);
  EXPECT_EQ(buffer.piece_count(), 3u) << "the recording in the middle stays one piece";
}

TEST(SoundBuffer, ReadsArePartialAtTheEnd) {
  SoundBuffer buffer;
  buffer.Insert(0, Ramp(10, 0));
  std::vector<std::int16_t> out(8);
  // Frames 5 to 9 are all that remain, so 5 of the 8 places are filled and out[4] holds the last
  // value, 9.
  EXPECT_EQ(buffer.Read(5, out), 5u);
  EXPECT_EQ(out[4], 9);
  EXPECT_EQ(buffer.Read(10, out), 0u);
  buffer.Erase(20, 5);
  EXPECT_EQ(buffer.size(), 10u) << "erasing past the end does nothing";
}

}  // namespace
}  // namespace qlaudiodrv
