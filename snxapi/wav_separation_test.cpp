/*
 * Checks how a recording is split by its spoken-instruction markers into an instruction file and a
 * dictation file. Recording writes two seconds in which each sample holds its own index, so the
 * decoded values show which part of the source a result came from. Runs turns a result back into
 * stretches of the source, and the tests compare these with the marker pairs, both in
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;
using Pairs = std::vector<std::pair<DWORD, DWORD>>;

constexpr DWORD kSamplesPerMs = 8;  // 8000 Hz, 16-bit mono

class Separation : public testing::Test {
 protected:
  // Two seconds of counting samples, with the markers given.
  std::string Recording(const std::string& name, const Pairs& pairs) {
    // Indexes reach 15999, so they fit a signed 16-bit sample and no value occurs twice.
    std::vector<std::int16_t> samples(16000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
    Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    const std::string path = folder_.File(name);
    snx_test::WriteAll(
        path, snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 8000, 16), snx_test::Chunk("data", data)}));
    if (!pairs.empty()) {
      // The table is 64 DWORDs or 256 bytes, two per pair, so at most 32 pairs fit; entries
      // without a pair stay 0xFFFFFFFF.
      std::vector<DWORD> markers(64, 0xFFFFFFFF);
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        markers[2 * i] = pairs[i].first;
        markers[2 * i + 1] = pairs[i].second;
      }
      // EXPECT, because ASSERT can only be used in a function returning void.
      EXPECT_EQ(WriteSpokenInstructionMarkersToFile(path.c_str(), reinterpret_cast<BYTE*>(markers.data())),
                SNX_OK);
    }
    return path;
  }
  // The first sample numbers of the runs of counting samples a file holds, as
  // (first, count) in milliseconds.
  static Pairs Runs(const std::string& path) {
    const auto decoded = snx_test::DecodeWithLibsndfile(path);
    Pairs runs;
    for (std::size_t i = 0; i < decoded.samples.size(); ++i) {
      const auto value = static_cast<DWORD>(static_cast<std::uint16_t>(decoded.samples[i]));
      // A value that does not follow its predecessor marks a cut: 1599 followed by 4000 ends the
      // run from 0 and starts one at 500 ms.
      if (runs.empty() || i == 0 ||
          value != static_cast<DWORD>(static_cast<std::uint16_t>(decoded.samples[i - 1])) + 1) {
        runs.emplace_back(value / kSamplesPerMs, 0);
      }
      runs.back().second += 1;
    }
    // Lengths were counted in samples so far; 1600 samples become 200 ms.
    for (auto& run : runs) run.second /= kSamplesPerMs;
    return runs;
  }
  snx_test::ScratchFolder folder_;
};

TEST_F(Separation, InstructionsAndDictationInTheOrderOfTheSound) {
  // Unsorted, overlapping, an empty pair and an end past the data.
  const std::string source = Recording("rec.wav", {{1500, 2500}, {200, 400}, {300, 500}, {700, 700}});
  const std::string out = folder_.File("out.wav");
  ASSERT_EQ(QLSNXWAVSeparateSpokenInstructions(source.c_str(), out.c_str(), TRUE, TRUE), SNX_OK);
  // 200-400 and 300-500 merge into 300 ms from 200, and 1500-2500 ends with the sound at 2000,
  // leaving 500 ms.
  EXPECT_EQ(Runs(folder_.File("out_i.wav")), (Pairs{{200, 300}, {1500, 500}}));
  EXPECT_EQ(Runs(out), (Pairs{{0, 200}, {500, 1000}}));
  BYTE markers[256];
  ASSERT_EQ(ReadSpokenInstructionMarkersToArray(out.c_str(), markers), SNX_OK);
  EXPECT_EQ(markers[0], 0xFF) << "the dictation keeps no markers";
}

TEST_F(Separation, OnlyEmptyPairsGiveACopyAndNoInstructionFile) {
  const std::string source = Recording("rec.wav", {{300, 300}});
  const std::string out = folder_.File("out.wav");
  ASSERT_EQ(QLSNXWAVSeparateSpokenInstructions(source.c_str(), out.c_str(), TRUE, TRUE), SNX_OK);
  // One unbroken run means that nothing was cut out at 300 ms.
  EXPECT_EQ(Runs(out), (Pairs{{0, 2000}}));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("out_i.wav")));
}

TEST_F(Separation, WithoutMarkersNothingIsWritten) {
  const std::string source = Recording("plain.wav", {});
  EXPECT_EQ(QLSNXWAVSeparateSpokenInstructions(source.c_str(), folder_.File("o.wav").c_str(), TRUE, TRUE),
            SNX_ERR_NO_SPOKEN_INSTRUCTIONS);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("o.wav")));
  EXPECT_EQ(QLSNXWAVSeparateSpokenInstructions(nullptr, "x", TRUE, TRUE), SNX_ERR_FILE_NAME);
}

TEST_F(Separation, OntoItselfTheSourceBecomesTheDictation) {
  const std::string source = Recording("self.wav", {{1000, 1500}});
  ASSERT_EQ(QLSNXWAVSeparateSpokenInstructions(source.c_str(), source.c_str(), TRUE, TRUE), SNX_OK);
  EXPECT_EQ(Runs(source), (Pairs{{0, 1000}, {1500, 500}}));
  EXPECT_EQ(Runs(folder_.File("self_i.wav")), (Pairs{{1000, 500}}));
  // The dictation ends up under the source's own name, with no "_d" file left beside it.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("self_d.wav")));
}

}  // namespace
