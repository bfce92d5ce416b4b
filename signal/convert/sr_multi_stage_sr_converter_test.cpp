/*
 * Checks the planner through the converters it builds. A table holds the expected path and units
 * for each ordered pair of ten rates, and further tests look at the units of single stages, the
 * copy for equal rates, the power-of-two stage and the error codes. The last one converts real
 * samples and compares one long call with two short ones, which ties the unit sizes to the data
 * that comes out.
 */
#include "signal/convert/sr_multi_stage_sr_converter.h"

#include <gtest/gtest.h>

#include <vector>

#include "signal/convert/sexception.h"
#include "signal/convert/sr_simple_sr_converter.h"

namespace {

struct Plan {
  double input;
  double output;
  // Rates between the stages only, without the input and output rates, so a single stage has an
  // empty list and the length is always stages - 1.
  std::vector<double> intermediate;
  std::size_t stages;
  // Units are bytes, two to a sample: 8000 to 11025 takes 640 bytes, or 320 samples, and gives 882
  // bytes, or 441 samples. Both last 0.04 seconds.
  std::int32_t input_unit;
  std::int32_t output_unit;
};

// Every pair of the ten rates of the flat interface: the intermediate rates,
// the number of stages and the converter's units in bytes of 16-bit samples.
const Plan kPlans[] = {
    {8000, 11025, {11200, 8400, 14700}, 4, 640, 882},
    {8000, 12000, {}, 1, 4, 6},
    {8000, 16000, {}, 1, 2, 4},
    {8000, 22050, {11200, 8400, 12600}, 4, 320, 882},
    {8000, 32000, {}, 1, 2, 8},
    {8000, 44100, {11200, 16800, 25200}, 4, 160, 882},
    {8000, 64000, {}, 1, 2, 16},
    {8000, 88200, {11200, 8400, 14700, 11025}, 5, 640, 7056},
    {8000, 176400, {11200, 8400, 14700, 11025}, 5, 640, 14112},
    {11025, 8000, {14700, 8400, 11200}, 4, 882, 640},
    {11025, 12000, {12600, 16800}, 3, 294, 320},
    {11025, 16000, {12600, 16800, 12000}, 4, 882, 1280},
    {11025, 22050, {}, 1, 2, 4},
    {11025, 32000, {12600, 16800, 22400}, 4, 882, 2560},
    {11025, 44100, {}, 1, 2, 8},
    {11025, 64000, {12600, 16800, 12000, 16000}, 5, 882, 5120},
    {11025, 88200, {}, 1, 2, 16},
    {11025, 176400, {}, 1, 2, 32},
    {12000, 8000, {}, 1, 6, 4},
    {12000, 11025, {16800, 12600}, 3, 320, 294},
    {12000, 16000, {24000}, 2, 6, 8},
    {12000, 22050, {16800, 12600}, 3, 160, 294},
    {12000, 32000, {16000}, 2, 6, 16},
    {12000, 44100, {16800, 25200}, 3, 80, 294},
    {12000, 64000, {24000, 16000}, 3, 6, 32},
    {12000, 88200, {16800, 12600, 22050}, 4, 160, 1176},
    {12000, 176400, {16800, 12600, 22050}, 4, 160, 2352},
    {16000, 8000, {}, 1, 4, 2},
    {16000, 11025, {12000, 16800, 12600}, 4, 1280, 882},
    {16000, 12000, {24000}, 2, 8, 6},
    {16000, 22050, {22400, 16800, 29400}, 4, 640, 882},
    {16000, 32000, {}, 1, 2, 4},
    {16000, 44100, {22400, 16800, 25200}, 4, 320, 882},
    {16000, 64000, {}, 1, 2, 8},
    {16000, 88200, {22400, 16800, 29400, 22050}, 5, 640, 3528},
    {16000, 176400, {22400, 16800, 29400, 22050}, 5, 640, 7056},
    {22050, 8000, {12600, 8400, 11200}, 4, 882, 320},
    {22050, 11025, {}, 1, 4, 2},
    {22050, 12000, {12600, 16800}, 3, 294, 160},
    {22050, 16000, {29400, 16800, 22400}, 4, 882, 640},
    {22050, 32000, {25200, 33600, 24000}, 4, 882, 1280},
    {22050, 44100, {}, 1, 2, 4},
    {22050, 64000, {25200, 33600, 44800}, 4, 882, 2560},
    {22050, 88200, {}, 1, 2, 8},
    {22050, 176400, {}, 1, 2, 16},
    {32000, 8000, {}, 1, 8, 2},
    {32000, 11025, {22400, 16800, 12600}, 4, 2560, 882},
    {32000, 12000, {16000}, 2, 16, 6},
    {32000, 16000, {}, 1, 4, 2},
    {32000, 22050, {24000, 33600, 25200}, 4, 1280, 882},
    {32000, 44100, {44800, 33600, 58800}, 4, 640, 882},
    {32000, 64000, {}, 1, 2, 4},
    {32000, 88200, {44800, 33600, 50400}, 4, 320, 882},
    {32000, 176400, {44800, 33600, 58800, 44100}, 5, 640, 3528},
    {44100, 8000, {25200, 16800, 11200}, 4, 882, 160},
    {44100, 11025, {}, 1, 8, 2},
    {44100, 12000, {25200, 16800}, 3, 294, 80},
    {44100, 16000, {25200, 16800, 22400}, 4, 882, 320},
    {44100, 22050, {}, 1, 4, 2},
    {44100, 32000, {58800, 33600, 44800}, 4, 882, 640},
    {44100, 64000, {50400, 67200, 48000}, 4, 882, 1280},
    {44100, 88200, {}, 1, 2, 4},
    {44100, 176400, {}, 1, 2, 8},
    {64000, 8000, {}, 1, 16, 2},
    {64000, 11025, {16000, 12000, 16800, 12600}, 5, 5120, 882},
    {64000, 12000, {16000, 24000}, 3, 32, 6},
    {64000, 16000, {}, 1, 8, 2},
    {64000, 22050, {44800, 33600, 25200}, 4, 2560, 882},
    {64000, 32000, {}, 1, 4, 2},
    {64000, 44100, {48000, 67200, 50400}, 4, 1280, 882},
    {64000, 88200, {89600, 67200, 117600}, 4, 640, 882},
    {64000, 176400, {89600, 67200, 100800}, 4, 320, 882},
    {88200, 8000, {11025, 14700, 8400, 11200}, 5, 7056, 640},
    {88200, 11025, {}, 1, 16, 2},
    {88200, 12000, {22050, 12600, 16800}, 4, 1176, 160},
    {88200, 16000, {22050, 29400, 16800, 22400}, 5, 3528, 640},
    {88200, 22050, {}, 1, 8, 2},
    {88200, 32000, {50400, 33600, 44800}, 4, 882, 320},
    {88200, 44100, {}, 1, 4, 2},
    {88200, 64000, {117600, 67200, 89600}, 4, 882, 640},
    {88200, 176400, {}, 1, 2, 4},
    {176400, 8000, {11025, 14700, 8400, 11200}, 5, 14112, 640},
    {176400, 11025, {}, 1, 32, 2},
    {176400, 12000, {22050, 12600, 16800}, 4, 2352, 160},
    {176400, 16000, {22050, 29400, 16800, 22400}, 5, 7056, 640},
    {176400, 22050, {}, 1, 16, 2},
    {176400, 32000, {44100, 58800, 33600, 44800}, 5, 3528, 640},
    {176400, 44100, {}, 1, 8, 2},
    {176400, 64000, {100800, 67200, 89600}, 4, 882, 320},
    {176400, 88200, {}, 1, 4, 2},
};

TEST(SRMultiStageSRConverterTest, PlanOfEveryRatePair) {
  // Ten rates paired with the nine others give 90 rows; equal rates are left to a test of their
  // own.
  ASSERT_EQ(std::size(kPlans), 90u);
  for (const Plan& plan : kPlans) {
    SRMultiStageSRConverter converter(SRSamplingRateConverterPars(plan.input, plan.output, 16));
    // The plan is complete once the constructor returns. This is a reference into the converter,
    // which therefore has to outlive it.
    const auto& pars = converter.StagePars();
    // An assertion rather than an expectation, because front() and back() below need at least one
    // stage.
    ASSERT_EQ(pars.size(), plan.stages) << plan.input << " -> " << plan.output;
    std::vector<double> intermediate;
    // The last output rate is left out, as it is the rate asked for and is checked separately.
    for (std::size_t i = 0; i + 1 < pars.size(); ++i) intermediate.push_back(pars[i]->output_rate);
    // Doubles are compared exactly here. This works because the planner snaps a rate such as 11025
    // * 8 / 7 to the whole number 12600 before passing it on.
    EXPECT_EQ(intermediate, plan.intermediate) << plan.input << " -> " << plan.output;
    EXPECT_EQ(pars.front()->input_rate, plan.input);
    EXPECT_EQ(pars.back()->output_rate, plan.output);
    EXPECT_EQ(converter.GetInputUnit(), plan.input_unit) << plan.input << " -> " << plan.output;
    EXPECT_EQ(converter.GetOutputUnit(), plan.output_unit) << plan.input << " -> " << plan.output;
    // Each stage's rates chain on, and no intermediate rate falls below the
    // lower of the two.
    const double lowest = std::min(plan.input, plan.output);
    // A rate below both ends would cut off signal that the output could still hold. 44100 to 64000
    // goes through 50400, 67200 and 48000, so even its one falling step ends above 44100.
    for (std::size_t i = 0; i < pars.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(pars[i]->input_rate, pars[i - 1]->output_rate);
      }
      EXPECT_GE(pars[i]->output_rate, lowest);
    }
  }
}

TEST(SRMultiStageSRConverterTest, StageUnitsOfElevenThousandToSixteenThousand) {
  SRMultiStageSRConverter converter(SRSamplingRateConverterPars(11025, 16000, 16));
  // The rates run 11025, 12600, 16800, 12000, 16000. The first step has ratio 8/7, so it takes 7
  // samples, or 14 bytes, and gives 8 samples, or 16 bytes; 4/3 gives 6 and 8 bytes, and 5/7 gives
  // 14 and 10.
  const std::pair<std::int32_t, std::int32_t> units[] = {{14, 16}, {6, 8}, {14, 10}, {6, 8}};
  // The count is asserted first, since Stage indexes the list without a check.
  ASSERT_EQ(converter.StageCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(converter.Stage(i).GetInputUnit(), units[i].first) << i;
    EXPECT_EQ(converter.Stage(i).GetOutputUnit(), units[i].second) << i;
  }
  // The three figures belong to the whole conversion, not to a stage: 7056000 is the least common
  // multiple of both rates, 7056000 / 11025 = 640 and 7056000 / 16000 = 441.
  EXPECT_EQ(converter.FilterRate(), 7056000.0);
  EXPECT_EQ(converter.Interpolation(), 640u);
  EXPECT_EQ(converter.Decimation(), 441u);
}

// With no stage the chain has a unit of 1 byte and assigns the input buffer to the output, so any
// length comes through whole.
TEST(SRMultiStageSRConverterTest, EqualRatesBuildNoStageAndCopy) {
  SRMultiStageSRConverter converter(SRSamplingRateConverterPars(16000, 16000, 16));
  EXPECT_EQ(converter.StageCount(), 0u);
  SRJBuffer in(6);
  // The marker sits in the last byte, so a copy that stopped short would show.
  in.GetBufferPtr()[5] = 42;
  SRJBuffer out;
  converter.Convert(in, out);
  ASSERT_EQ(out.GetSizeBytes(), 6u);
  EXPECT_EQ(out.GetBufferPtr()[5], 42);
}

// The power-of-two stage belongs at the higher rate in both directions: last when the rate rises,
// as 11025 * 8 = 88200, and first when it falls, as 176400 / 16 = 11025. The steps with awkward
// ratios then run at the lower rates.
TEST(SRMultiStageSRConverterTest, PowerOfTwoStages) {
  SRMultiStageSRConverter up(SRSamplingRateConverterPars(8000, 88200, 16));
  const auto& last = *up.StagePars().back();
  EXPECT_EQ(last.input_rate, 11025.0);
  EXPECT_EQ(last.output_rate, 88200.0);
  SRMultiStageSRConverter down(SRSamplingRateConverterPars(176400, 8000, 16));
  const auto& first = *down.StagePars().front();
  EXPECT_EQ(first.output_rate, 11025.0);
}

TEST(SRMultiStageSRConverterTest, RefusesWhatItsStagesRefuse) {
  // Returns the code of the exception the constructor throws, or 0 when it throws none.
  auto code = [](double in, double out, std::uint32_t bits) -> int {
    try {
      SRMultiStageSRConverter converter(SRSamplingRateConverterPars(in, out, bits));
    } catch (const SException& error) {
      return error.GetCode();
    }
    return 0;
  };
  EXPECT_EQ(code(0, 16000, 16), 101);
  EXPECT_EQ(code(-1, 16000, 16), 101);
  EXPECT_EQ(code(8000, 16000, 12), 102);
  EXPECT_EQ(code(8000, 16000, 8), 102);  // stages are 16-bit only
  // The bit depth is refused by the stages, and equal rates build none, so the same 8 bits that
  // fail in the row above pass here.
  EXPECT_EQ(code(8000, 8000, 8), 0);     // no stage, nothing refused
  EXPECT_EQ(code(8000.3, 16000, 16), 401);
  // Rates whose common multiple wraps at 32 bits give no plan.
  EXPECT_EQ(code(4294967291.0, 4294967279.0, 16), 401);
}

// Feeds the same samples to one converter in a single call and to another in two calls. The
// results match only if the stages carry their state over from one call to the next, so the second
// converter must not be reset between the halves.
TEST(SRMultiStageSRConverterTest, SplitUnitsGiveTheSameOutputAsOneCall) {
  SRMultiStageSRConverter whole(SRSamplingRateConverterPars(11025, 16000, 16));
  SRMultiStageSRConverter split(SRSamplingRateConverterPars(11025, 16000, 16));
  // 882 samples of 2 bytes are 1764 bytes, exactly two input units of 882 bytes, so each half is
  // one whole unit.
  SRJBuffer in(882 * 2);
  for (std::uint32_t i = 0; i < 882; ++i) {
    // 7919 shares no factor with 20000, so all 882 values differ, and a lost, repeated or swapped
    // sample changes the data. They stay below 20000 and so fit a positive 16-bit sample.
    const auto v = static_cast<std::uint16_t>((i * 7919u) % 20000u);
    // The low byte goes first: sample 1 is 7919, or 0x1EEF, and is stored as EF 1E.
    in.GetBufferPtr()[2 * i] = static_cast<std::uint8_t>(v);
    in.GetBufferPtr()[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  SRJBuffer out;
  whole.Convert(in, out);
  ASSERT_EQ(out.GetSizeBytes(), 2560u);
  std::vector<std::uint8_t> joined;
  for (std::uint32_t half = 0; half < 2; ++half) {
    SRJBuffer part;
    part.SetBuffer(in.GetBufferPtr() + half * 882, 882);
    SRJBuffer part_out;
    split.Convert(part, part_out);
    // One input unit of 882 bytes gives one output unit of 1280, and the two together the 2560 of
    // the single call.
    EXPECT_EQ(part_out.GetSizeBytes(), 1280u);
    joined.insert(joined.end(), part_out.GetBufferPtr(), part_out.GetBufferPtr() + part_out.GetSizeBytes());
  }
  EXPECT_EQ(joined, std::vector<std::uint8_t>(out.GetBufferPtr(), out.GetBufferPtr() + 2560));
}

}  // namespace
