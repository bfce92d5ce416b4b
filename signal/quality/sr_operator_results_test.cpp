/*
 * Checks how the result objects of the quality stages print their report lines, reach a verdict
 * and write label lines, and how a collect result hands its bytes to a consumer. The cases built
 * on the fixture send text through one log file in a test folder and compare the whole file with
 * the expected lines, so the order of the Print and WriteLabel calls matters. Some of them expect
 * no file at all, which shows that a result wrote nothing. The remaining cases work in memory with
 * a recording consumer.
 */
#include "signal/quality/sr_operator_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "signal/runtime/snx_test_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, a log path inside it and a log object that is built on first
// use. Tests write through Log() and read back through Written().
class OperatorResults : public testing::Test {
 protected:
  // A log file without header or stamps, so the lines read back verbatim.
  SRT_BASE::CQlLogFile* Log() {
    // Building the log object does not create the file by itself: two tests call Log() and still
    // expect path_ not to exist, so the file's presence tells whether a line was written.
    if (log_ == nullptr) {
      log_ = std::make_unique<SRT_BASE::CQlLogFile>(path_, "", true, false, false, false, false, false);
    }
    return log_.get();
  }

  // Reads the file while the log object may still be alive, so the lines must have reached the
  // disk when Print or WriteLabel returns. A missing file gives an empty vector, and the final
  // line feed adds no extra empty line.
  std::vector<std::string> Written() const {
    // Binary mode translates no line ends, so a carriage return would stay in the line and show up
    // as a mismatch.
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The declaration order matters: path_ is initialised from folder_, and log_, declared last, is
  // destroyed first, before the folder that holds its file.
  Snx::testing::TestFolder folder_;
  std::string path_ = folder_ / "stage.log";
  std::unique_ptr<SRT_BASE::CQlLogFile> log_;
};

using TextLines = std::vector<std::string>;

// The expected strings include the trailing blanks, because they are part of the report lines.
// Real values print with two decimals, so 0.342 becomes 0.34 and 1234.5678 becomes 1234.57; levels
// in dB print as integers.
TEST_F(OperatorResults, ReportLinesOfEveryResult) {
  SRCPDetectorResult cp;
  cp.cp_ratio = 12.345;
  cp.short_cp_ratio = 0.5;
  SRSilDetectorResult sil;
  sil.sil_ratio = 61.0;
  sil.avg_sil_period = 350.25;
  sil.std_sil_period = 120.0;
  sil.rel_std_sil_period = 0.342;
  SRSNRResult snr;
  snr.signal_level = 61;
  snr.noise_level = 64;
  snr.snr = -3;
  SRSSNRResult ssnr;
  ssnr.signal_level = 70;
  ssnr.noise_level = 30;
  ssnr.snr = 40;
  ssnr.moment = 17.5;
  // A new result is confident and prints 1, so the test sets false to see the other value.
  ssnr.confident = false;
  SRDisDResult dis;
  dis.distortion = 1234.5678;
  SRClippingDResult clip;
  clip.clipping = 0.5;
  // The positive average period makes the clipping line end in msP; a negative one gives a
  // percentage, as ClippingAsAPlainPercentage shows.
  clip.avg_period = 3.2;
  clip.std_period = 1.0;
  clip.rel_std_period = 0.3125;
  clip.overflow_rate = 2.0;
  SRSignalStatDResult stat;
  stat.min_value = -99.5;
  stat.max_value = 98.25;
  // Rounds to zero at two decimals but keeps its sign, so the line reads -0.00.
  stat.dc_value = -0.004;
  stat.min_energy = 12;
  stat.max_energy = 88;
  stat.mean_energy = -1;
  SRClickDResult click;
  click.click_ratio = 7.0;
  SRLabelerToneResult tone;
  tone.tones_ratio = 100.0;
  SRLabelerAGCResult agc;
  agc.agc_ratio = 33.333;

  // Points at the filled results above through their base class, so Print is reached by virtual
  // dispatch.
  struct Case {
    const char* name;
    const SRSoundOperatorResult* result;
    TextLines lines;
  };
  const Case cases[] = {
      {"cp", &cp, {"Constant Pass ratio = 12.35 %  ", "Short CP ratio      = 0.50 %  "}},
      {"sil",
       &sil,
       {"Sil ratio           = 61.00 %  ", "Average SIL Period  = 350.25 ms ",
        "St.dev. SIL Period  = 120.00 ms ", "R.st.dev. SIL Period= 0.34    "}},
      {"snr",
       &snr,
       {"Signal level        = 61 dB  ", "Noise level         = 64 dB  ", "SNR                 = -3 dB  "}},
      {"ssnr",
       &ssnr,
       {"Signal level        = 70 dB  ", "Noise level         = 30 dB  ", "SNR                 = 40 dB  ",
        "Moment              = 17.50     ", "Confident           = 0      "}},
      {"dis", &dis, {"Distortion          = 1234.57 %  "}},
      {"clip",
       &clip,
       {"Clipping            = 0.50 msP", "Average PPeriod     = 3.20 ms ", "St.dev.  PPeriod    = 1.00 ms ",
        "Rel. st.dev. PPeriod= 0.31    ", "Overflow rate       = 2.00 %  "}},
      {"stat",
       &stat,
       {"Min. value          = -99.50 %  ", "Max. value          = 98.25 %  ",
        "DC value            = -0.00 %  ", "Min. Energy         = 12 dB  ", "Max. Energy         = 88 dB  ",
        "Mean Energy         = -1 dB  "}},
      {"click", &click, {"Click               = 7.00 %  "}},
      {"tone", &tone, {"Tones ratio         = 100.00 %  "}},
      {"agc", &agc, {"Tones ratio         = 33.33 %  "}},
  };
  TextLines expected;
  for (const Case& c : cases) {
    // All results print into the same log, so the expected lines are gathered in the same order
    // and compared once. A surplus line from one result therefore fails the test as surely as a
    // missing one.
    c.result->Print(Log());
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  }
  EXPECT_EQ(Written(), expected);
  // Every label is 22 characters wide, ending in "= ".
  for (const std::string& line : expected) EXPECT_EQ(line.substr(20, 2), "= ") << line;
}

TEST_F(OperatorResults, ClippingAsAPlainPercentage) {
  SRClippingDResult clip;
  clip.clipping = 0.5;
  clip.avg_period = -1.0;
  clip.Print(Log());
  const TextLines lines = Written();
  // Stops the test here if lines are missing, since the next checks index into the vector.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Clipping            = 0.50 %  ");
  EXPECT_EQ(lines[1], "Average PPeriod     = -1.00 ms ");
}

TEST_F(OperatorResults, LimiterStates) {
  // States 0 to 3 have names of their own; the values above 3 and the negative ones, down to the
  // smallest 32-bit integer, must all print as invalid. Each word is padded to seven characters.
  for (std::int32_t state : {0, 1, 2, 3, 4, 7, -1, std::numeric_limits<std::int32_t>::min()}) {
    SRLimiterDResult limiter;
    limiter.state = state;
    limiter.Print(Log());
  }
  EXPECT_EQ(Written(), (TextLines{"Limiter result      = SHORT  ", "Limiter result      = OK     ",
                                  "Limiter result      = LIMITED", "Limiter result      = ERROR  ",
                                  "Limiter result      = invalid", "Limiter result      = invalid",
                                  "Limiter result      = invalid", "Limiter result      = invalid"}));
}

// Pins the values a stage starts from: a sampled SNR result is confident until told otherwise, and
// a limiter result in state 0 reads SHORT, not OK.
TEST_F(OperatorResults, NewResultsAreEmpty) {
  SRSSNRResult().Print(Log());
  SRCPDetectorResult().Print(Log());
  SRLimiterDResult().Print(Log());
  EXPECT_EQ(Written(), (TextLines{"Signal level        = 0 dB  ", "Noise level         = 0 dB  ",
                                  "SNR                 = 0 dB  ", "Moment              = 0.00     ",
                                  "Confident           = 1      ", "Constant Pass ratio = 0.00 %  ",
                                  "Short CP ratio      = 0.00 %  ", "Limiter result      = SHORT  "}));
  EXPECT_EQ(SRHistoBuilderResult().histogram, nullptr);
  EXPECT_EQ(SRCollectSBResult().output, nullptr);
}

TEST_F(OperatorResults, VerdictsAndTheirLabelLines) {
  struct Case {
    const char* name;
    // The lambdas return a pointer to the concrete result, which std::function converts to the
    // base pointer, so one loop can serve all kinds.
    std::function<std::unique_ptr<SRSoundOperatorResult>(double)> make;
    const char* bad;
    const char* good;
  };
  const Case cases[] = {
      {"cp",
       [](double v) {
         auto r = std::make_unique<SRCPDetectorResult>();
         r->cp_ratio = v;
         return r;
       },
       " :sil", " :nonsil"},
      {"sil",
       [](double v) {
         auto r = std::make_unique<SRSilDetectorResult>();
         r->sil_ratio = v;
         return r;
       },
       " :sil", " :nonsil"},
      {"clip",
       [](double v) {
         auto r = std::make_unique<SRClippingDResult>();
         r->clipping = v;
         return r;
       },
       " :nonspeech", " :speech"},
      {"click",
       [](double v) {
         auto r = std::make_unique<SRClickDResult>();
         r->click_ratio = v;
         return r;
       },
       " :nonspeech", " :speech"},
      {"tone",
       [](double v) {
         auto r = std::make_unique<SRLabelerToneResult>();
         r->tones_ratio = v;
         return r;
       },
       " :tone", " :nontone"},
      {"agc",
       [](double v) {
         auto r = std::make_unique<SRLabelerAGCResult>();
         r->agc_ratio = v;
         return r;
       },
       " :AGC", " :nonAGC"},
  };
  TextLines expected;
  for (const Case& c : cases) {
    // The limit belongs to the bad side: 50.0 is bad and 49.99 is good.
    const auto bad = c.make(50.0);
    const auto good = c.make(49.99);
    // An ordered comparison with NaN is false, so a test of the form "ratio >= 50" reports not
    // bad. Turning it round into "not below 50" would change this outcome.
    const auto not_a_number = c.make(std::nan(""));
    EXPECT_TRUE(bad->IsBad()) << c.name;
    EXPECT_FALSE(good->IsBad()) << c.name;
    EXPECT_FALSE(not_a_number->IsBad()) << c.name;
    // The number comes first in the label line and may be negative; WriteLabel writes a line for
    // good results too, with the other label.
    bad->WriteLabel(Log(), 12);
    good->WriteLabel(Log(), -2);
    expected.push_back(std::string("12 :") + c.bad);
    expected.push_back(std::string("-2 :") + c.good);
  }
  EXPECT_EQ(Written(), expected);
  // Spells out one joined line: the number 12, then " :", then the label " :sil".
  EXPECT_EQ(expected[0], "12 : :sil");
}

// Even extreme values, such as an SNR of -90 or a limiter in its limited state, give no verdict
// here. WriteLabel then writes nothing, so the log file never comes into being.
TEST_F(OperatorResults, ResultsWithoutVerdictWriteNoLabel) {
  SRSNRResult snr;
  snr.snr = -90;
  SRDisDResult dis;
  dis.distortion = 99.0;
  SRSignalStatDResult stat;
  SRLimiterDResult limiter;
  limiter.state = SRLimiterDResult::kLimited;
  const SRSoundOperatorResult* results[] = {&snr, &dis, &stat, &limiter};
  for (const SRSoundOperatorResult* result : results) {
    EXPECT_FALSE(result->IsBad());
    result->WriteLabel(Log(), 3);
  }
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(OperatorResults, NothingWithoutALogFile) {
  SRClippingDResult clip;
  // A ratio of 80 is bad, so with a log a label line would be due; only the null log keeps it from
  // being written.
  clip.clipping = 80.0;
  clip.Print(nullptr);
  clip.WriteLabel(nullptr, 1);
  // The histogram's own file name lies in the test folder, so a dump made despite the null log
  // would be caught by the final check that the folder is empty.
  SRHistogram histogram(SRHistoPars(2, 0, 1, folder_ / "h.log"));
  SRHistoBuilderResult builder;
  builder.histogram = &histogram;
  builder.Print(nullptr);
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(OperatorResults, TheBuilderResultDumpsItsHistogramBesideTheLog) {
  // The result holds a plain pointer to this local object and does not own it, so the histogram is
  // declared first and outlives the result.
  SRHistogram histogram(SRHistoPars(2, 0, 2, folder_ / "energy.log"));
  histogram.AddValue(1.5);
  SRHistoBuilderResult result;
  result.histogram = &histogram;
  result.Print(Log());
  // The log file's name part joins the histogram's; the log itself stays empty.
  std::ifstream dump(folder_ / "energystage.log");
  std::stringstream text;
  text << dump.rdbuf();
  // The value 1.5 lies in the upper half of the range 0 to 2, so the second row counts 1 and the
  // first 0. An empty line ends the dump.
  EXPECT_EQ(text.str(), "0\t0\n1\t1\n\n");
  EXPECT_FALSE(fs::exists(path_));
}

TEST(BoolText, OneAndZero) {
  EXPECT_EQ(BoolToString(true), "1");
  EXPECT_EQ(BoolToString(false), "0");
}

// Stands in for the next stage: it reports the format it was given and records the blocks it
// receives, so a test can tell no block from an empty one.
class Consumer : public SRSoundBlockConsumer {
 public:
  explicit Consumer(const SRAudioFormat& format) : format_(format) {}
  SRAudioFormat GetFormat() const override { return format_; }
  void InputSoundBlock(const SRSoundBlock& block) override { blocks.push_back(block); }

  std::vector<SRSoundBlock> blocks;

 private:
  SRAudioFormat format_;
};

// A null data pointer gives an empty vector, so no range is built from it.
std::vector<std::uint8_t> Bytes(const SRSoundBlock& block) {
  return block.GetData() == nullptr
             ? std::vector<std::uint8_t>()
             : std::vector<std::uint8_t>(block.GetData(), block.GetData() + block.GetSize());
}

TEST(CollectResult, ForwardsTheOutputAsOneBlockOfTheConsumersFormat) {
  std::vector<std::uint8_t> output(20000);
  // The factor 13 is odd, so the byte values repeat only after 256 positions, and a small shift or
  // a swapped piece would show in the comparison.
  for (std::size_t i = 0; i < output.size(); ++i) output[i] = static_cast<std::uint8_t>(i * 13 + 1);
  SRCollectSBResult result;
  result.output = &output;
  const SRAudioFormat pcm(1, 16000, 16, 1);
  Consumer consumer(pcm);
  ASSERT_TRUE(result.ForwardBlock(&consumer));
  ASSERT_EQ(consumer.blocks.size(), 1u);
  EXPECT_EQ(consumer.blocks[0].GetFormat(), pcm);
  EXPECT_EQ(Bytes(consumer.blocks[0]), output);  // more than the block's first size
  EXPECT_FALSE(consumer.blocks[0].GetFlag());

  // The result points at the vector and sees it emptied. No bytes still counts as success and
  // forwards one block of size 0.
  output.clear();
  ASSERT_TRUE(result.ForwardBlock(&consumer));
  EXPECT_EQ(consumer.blocks.back().GetSize(), 0u);
}

TEST(CollectResult, BytesThatAreNoWholeBlocksAreNotForwarded) {
  // With 16-bit mono samples a frame takes 2 bytes, so 25 bytes leave half a frame over and the
  // call must return false without touching the consumer.
  std::vector<std::uint8_t> output(25, 7);
  SRCollectSBResult result;
  result.output = &output;
  Consumer pcm(SRAudioFormat(1, 16000, 16, 1));
  EXPECT_FALSE(result.ForwardBlock(&pcm));
  EXPECT_TRUE(pcm.blocks.empty());

  // A format whose blocks do not divide the first size leaves the block
  // unset, which takes any size.
  Consumer lpc(SRAudioFormat(2, 16000, 0, 1));
  EXPECT_TRUE(result.ForwardBlock(&lpc));
  ASSERT_EQ(lpc.blocks.size(), 1u);
  // The forwarded block carries the default format, not the one the consumer asked for, while its
  // bytes are complete.
  EXPECT_EQ(lpc.blocks[0].GetFormat(), SRAudioFormat());
  EXPECT_EQ(Bytes(lpc.blocks[0]), output);
}

TEST(CollectResult, NothingWithoutConsumerOrOutput) {
  SRCollectSBResult result;
  // One partner is missing at a time: first the output, then the consumer, so each null check is
  // exercised alone.
  Consumer consumer(SRAudioFormat(1, 8000, 8, 1));
  EXPECT_FALSE(result.ForwardBlock(&consumer));
  std::vector<std::uint8_t> output(4, 1);
  result.output = &output;
  EXPECT_FALSE(result.ForwardBlock(nullptr));
  EXPECT_TRUE(consumer.blocks.empty());
}

}  // namespace
