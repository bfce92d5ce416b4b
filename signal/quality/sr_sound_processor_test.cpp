/*
 * Exercises chain building and the shared behaviour of measuring stages, partly with real collect,
 * average and DC stages and partly with two small stages defined here. Helpers wrap numbers in
 * parameter objects and lists; the tests feed samples into the head stage and read them back from
 * collect blocks or result lists. One local stage registers histograms, to follow dump counters
 * through rebuilds. The other counts samples, so that a result tells exactly which stretch of
 * input it covers.
 */
#include "signal/quality/sr_sound_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_dc_filter.h"
#include "signal/quality/sr_moving_average_filter.h"
#include "signal/quality/sr_sound_operator.h"
#include "signal/runtime/snx_test_folder.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Only the bit count differs between tests: with 16 each 16-bit sample is stored as two bytes,
// with 8 as one.
std::unique_ptr<SRSoundFilterPars> CollectPars(std::uint16_t bits) {
  SRDefParamsEntry entry;
  entry.values = {1, 16000, static_cast<double>(bits), 1};
  return std::make_unique<SRCollectSBPars>(entry);
}

// A length of 0 is accepted here and refused when the chain is built, which the test of bad lists
// relies on.
std::unique_ptr<SRSoundFilterPars> AveragePars(std::int32_t length) {
  SRDefParamsEntry entry;
  entry.values = {static_cast<double>(length), 0};
  return std::make_unique<SRMovingAFPars>(entry);
}

std::unique_ptr<SRSoundFilterPars> DcPars(double rate) {
  SRDefParamsEntry entry;
  entry.values = {rate, 150};
  return std::make_unique<SRDCFPars>(entry);
}

// Hands the parameters to the list entry without checking them against the type, so tests can also
// build mismatched or empty entries.
void Add(SRParsList& list, SROperatorType type, std::unique_ptr<SRSoundFilterPars> pars) {
  list.push_back({type, std::move(pars)});
}

// Joins two bytes at a time, low byte first: 0xFF 0xFF becomes 65535 and, after the cast, -1. An
// odd byte at the end is dropped.
Samples AsSamples16(const std::vector<std::uint8_t>& bytes) {
  Samples samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return samples;
}

// What a collect block holds, as 16-bit samples, and empties it.
Samples Take(SRCollectSoundBlock& block) {
  std::vector<std::uint8_t> bytes;
  SRCollectSBResult result;
  result.output = &bytes;
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in functions
  // that return void.
  EXPECT_TRUE(block.TakeOutput(&result));
  return AsSamples16(bytes);
}

TEST(SoundProcessor, ChainRunsInListOrderAndTheFirstCollectBlockIsTheOutput) {
  SRParsList list;
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  Add(list, SROP_MOVING_AVERAGE_FILTER, AveragePars(3));
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  SRSoundProcessor processor(list);

  SRCollectSoundBlock* input_side = processor.GetOutput();
  ASSERT_NE(input_side, nullptr);
  ASSERT_EQ(processor.GetHead(), input_side);
  auto* average = dynamic_cast<SRMovingAverageFilter*>(input_side->GetDownstream());
  ASSERT_NE(average, nullptr);
  auto* tail = dynamic_cast<SRCollectSoundBlock*>(average->GetDownstream());
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->GetDownstream(), nullptr);

  // The expected averages work out as a window of 3 with the edge sample repeated: (3 + 3 + 6) / 3
  // = 4, then 6 and 9, and (9 + 12 + 12) / 3 = 11. That last value needs a sample after the 12 and
  // so appears only after EndOfInput.
  for (std::int16_t s : {3, 6, 9, 12}) processor.GetHead()->InputSample16(s);
  EXPECT_EQ(processor.GetDelay(), 2);  // one sample held by the average
  EXPECT_EQ(Take(*input_side), (Samples{3, 6, 9, 12}));
  EXPECT_EQ(Take(*tail), (Samples{4, 6, 9}));
  processor.EndOfInput();
  EXPECT_EQ(Take(*tail), (Samples{11}));
  EXPECT_EQ(processor.GetDelay(), 0);
}

TEST(SoundProcessor, EntriesWithoutStageAreLeftOut) {
  SRParsList list;
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  // These three entries carry no parameters, which is accepted because no stage is made for them.
  // The chain has to link the collect block straight to the DC filter across the gap.
  Add(list, static_cast<SROperatorType>(3), nullptr);
  Add(list, static_cast<SROperatorType>(-1), nullptr);
  Add(list, static_cast<SROperatorType>(19), nullptr);
  Add(list, SROP_DC_FILTER, DcPars(8000));
  SRSoundProcessor processor(list);

  ASSERT_NE(processor.GetHead(), nullptr);
  EXPECT_NE(dynamic_cast<SRCollectSoundBlock*>(processor.GetHead()), nullptr);
  auto* dc = dynamic_cast<SRDCFilter*>(processor.GetHead()->GetDownstream());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetDownstream(), nullptr);
  EXPECT_EQ(processor.GetDelay(), 0);
}

TEST(SoundProcessor, BadListsAreRefusedAndLeaveNoChain) {
  struct Case {
    const char* what;
    std::function<SRParsList()> make;
  };
  const Case cases[] = {
      {"stage without parameters",
       [] {
         SRParsList list;
         // The chain is built from the tail, so the entry without parameters is reached before
         // this one.
         Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
         Add(list, SROP_MOVING_AVERAGE_FILTER, nullptr);
         return list;
       }},
      {"another stage's parameters",
       [] {
         SRParsList list;
         Add(list, SROP_MOVING_AVERAGE_FILTER, DcPars(8000));
         return list;
       }},
      {"a window of no samples",
       [] {
         SRParsList list;
         Add(list, SROP_MOVING_AVERAGE_FILTER, AveragePars(0));
         return list;
       }},
      {"more entries than the cursor counts",
       [] {
         // Type 3 needs neither stage nor parameters, so the length of the list is the one thing
         // that can be refused.
         SRParsList list(SRSoundProcessor::kMaxEntries + 1);
         for (auto& entry : list) entry.type = static_cast<SROperatorType>(3);
         return list;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SRParsList good;
    Add(good, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
    // Starts from a working chain, to show that a failed rebuild removes the old chain instead of
    // keeping it.
    SRSoundProcessor processor(good);
    ASSERT_NE(processor.GetHead(), nullptr);

    EXPECT_THROW(processor.BuildChain(c.make()), std::invalid_argument);
    EXPECT_EQ(processor.GetHead(), nullptr);
    EXPECT_EQ(processor.GetOutput(), nullptr);
    // A processor without chain must still accept each call: collecting answers false, and ending
    // or resetting does nothing.
    SRResultList results;
    EXPECT_FALSE(processor.CollectResults(results));
    EXPECT_FALSE(processor.CollectBlockResults(results));
    EXPECT_EQ(processor.GetDelay(), 0);
    processor.EndOfInput();
    processor.Reset();
  }
}

TEST(SoundProcessor, ListAtTheEntryLimitIsBuilt) {
  SRParsList list(SRSoundProcessor::kMaxEntries);
  for (auto& entry : list) entry.type = static_cast<SROperatorType>(3);
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  // Adding the collect block made the list one entry too long. Dropping the first entry brings it
  // back to exactly 32767, with the one real stage in the last place.
  list.erase(list.begin());
  SRSoundProcessor processor(list);
  EXPECT_NE(processor.GetOutput(), nullptr);
}

TEST(SoundProcessor, EightBitSamplesAreStoredAsTheyComeOnlyByAFirstCollectBlock) {
  SRParsList list;
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  // A window of one sample averages each value with itself, so the tail shows the converted
  // samples unchanged.
  Add(list, SROP_MOVING_AVERAGE_FILTER, AveragePars(1));
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  SRSoundProcessor processor(list);
  for (std::uint8_t b : {0, 128, 255, 1}) processor.GetHead()->InputSample8(b);

  std::vector<std::uint8_t> first;
  SRCollectSBResult result;
  result.output = &first;
  ASSERT_TRUE(processor.GetOutput()->TakeOutput(&result));
  EXPECT_EQ(first, (std::vector<std::uint8_t>{0, 128, 255, 1}));
  auto* tail = dynamic_cast<SRCollectSoundBlock*>(processor.GetHead()->GetDownstream()->GetDownstream());
  ASSERT_NE(tail, nullptr);
  // Eight-bit samples are centred on 128 and widen as (b - 128) * 256: 0 gives -32768, 255 gives
  // 32512 and 1 gives -32512. The head block above kept the raw bytes although its parameters say
  // 16 bits.
  EXPECT_EQ(Take(*tail), (Samples{-32768, 0, 32512, -32512}));
}

TEST(SoundProcessor, EightBitOutputOfSixteenBitSamples) {
  struct Case {
    std::int16_t in;
    std::uint8_t stored;
  };
  // The stored byte is the sample divided by 256, truncated toward zero, plus 128. So -255 and -1
  // both give 128, where an arithmetic right shift would give 127; -256 is the first value below
  // zero to reach 127.
  const Case cases[] = {{-32768, 0}, {-256, 127}, {-255, 128}, {-1, 128},   {0, 128},
                        {1, 128},    {255, 128},  {256, 129},  {32767, 255}};
  SRParsList list;
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(8));
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  SRSoundProcessor processor(list);
  for (const Case& c : cases) processor.GetHead()->InputSample16(c.in);

  std::vector<std::uint8_t> bytes;
  SRCollectSBResult result;
  result.output = &bytes;
  ASSERT_TRUE(processor.GetOutput()->TakeOutput(&result));
  ASSERT_EQ(bytes.size(), std::size(cases));
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], cases[i].stored) << cases[i].in;
  // The stage behind gets the sample unchanged.
  auto* tail = dynamic_cast<SRCollectSoundBlock*>(processor.GetHead()->GetDownstream());
  ASSERT_NE(tail, nullptr);
  const Samples passed = Take(*tail);
  for (std::size_t i = 0; i < passed.size(); ++i) EXPECT_EQ(passed[i], cases[i].in);
  // Taking the output emptied the block, so its count is back at 0.
  EXPECT_EQ(processor.GetOutput()->GetCollectedSamples(), 0);
}

TEST(SoundProcessor, TakeOutputWithoutByteArrayKeepsTheBlock) {
  SRParsList list;
  Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
  SRSoundProcessor processor(list);
  processor.GetHead()->InputSample16(7);
  // No byte array is set in this result. It and the two refusals after it must leave the stored
  // sample in place, which the final Take confirms by finding the 7.
  SRCollectSBResult no_array;
  EXPECT_FALSE(processor.GetOutput()->TakeOutput(&no_array));
  SRClippingDResult other;
  EXPECT_FALSE(processor.GetOutput()->TakeOutput(&other));
  EXPECT_FALSE(processor.GetOutput()->TakeOutput(nullptr));
  EXPECT_EQ(Take(*processor.GetOutput()), (Samples{7}));
}

// Repeatable input: a constant offset, a slow sine and a scrambled term from -600 to 600. The sum
// stays between -7100 and 12100, well inside 16 bits, so the cast cannot wrap.
Samples TestSignal(std::size_t n) {
  Samples s;
  for (std::size_t i = 0; i < n; ++i) {
    s.push_back(static_cast<std::int16_t>(2500 + 9000 * std::sin(0.07 * static_cast<double>(i)) +
                                          static_cast<double>((i * 7919) % 1201) - 600));
  }
  return s;
}

// The whole input at once against the same input in uneven chunks, the
// output taken after each chunk: the chain keeps its state across chunks.
TEST(SoundProcessor, ChunksGiveTheSameOutputAsTheWhole) {
  // Builds a fresh list for each processor, since the entries own their parameters and cannot be
  // copied. The list is a temporary that is gone once the constructor returns, so the stages must
  // not go on using the parameter objects.
  auto make = [] {
    SRParsList list;
    Add(list, SROP_DC_FILTER, DcPars(16000));
    Add(list, SROP_MOVING_AVERAGE_FILTER, AveragePars(16));
    Add(list, SROP_COLLECT_SOUND_BLOCK, CollectPars(16));
    return list;
  };
  const Samples input = TestSignal(3000);

  SRSoundProcessor whole(make());
  for (std::int16_t s : input) whole.GetHead()->InputSample16(s);
  whole.EndOfInput();
  const Samples expected = Take(*whole.GetOutput());
  // Equal sizes show that EndOfInput released the samples the average was holding back.
  ASSERT_EQ(expected.size(), input.size());

  // Sizes 1 and 7 are shorter than the averaging window of 16. Apart from 1, none divides 3000, so
  // the last chunk is a short one: 998 samples for 1001.
  for (std::size_t chunk : {1U, 7U, 160U, 1001U}) {
    SCOPED_TRACE(chunk);
    SRSoundProcessor processor(make());
    Samples got;
    for (std::size_t start = 0; start < input.size(); start += chunk) {
      for (std::size_t i = start; i < std::min(input.size(), start + chunk); ++i) {
        processor.GetHead()->InputSample16(input[i]);
      }
      const Samples part = Take(*processor.GetOutput());
      got.insert(got.end(), part.begin(), part.end());
    }
    processor.EndOfInput();
    const Samples rest = Take(*processor.GetOutput());
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, expected);
  }
}

// A measuring stage with two histograms of its own.
class TwoHistogramStage : public SRSoundOperator {
 public:
  TwoHistogramStage(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
      : SRSoundOperator(pars, std::move(downstream)) {}
  // Passes samples on without measuring, as the tests set the dump counters by hand.
  void InputSample16(std::int16_t sample) override { OutputSample16(sample); }
  bool GetResult(SRSoundOperatorResult*) override { return true; }
  void ResetStatistics() override {}
  void RegisterHistograms(std::vector<SRHistogram*>& list) override {
    // The order of registration fixes each histogram's position, and dump counters are carried on
    // by position.
    list.push_back(&first);
    list.push_back(&second);
  }
  // Owned by the stage, so the registered pointers become invalid when a rebuild destroys it.
  SRHistogram first{SRHistoPars(10, 0, 90)};
  SRHistogram second{SRHistoPars(10, 0, 90)};
};

class HistogramChain : public SRSoundProcessor {
 public:
  // Starts with an empty list on purpose. A virtual call made while the base class is being
  // constructed does not reach the override below, so stages have to be built by calling
  // BuildChain afterwards.
  HistogramChain() : SRSoundProcessor(SRParsList()) {}

 protected:
  std::unique_ptr<SRSoundFilter> MakeStage(SROperatorType type, const SRSoundFilterPars* pars,
                                           std::unique_ptr<SRSoundFilter>& downstream) override {
    if (type != SROP_HISTOGRAM_BUILDER) return SRSoundProcessor::MakeStage(type, pars, downstream);
    // Dereferences the parameters unchecked, so entries of this type must carry some;
    // HistogramStages sees to that.
    return std::make_unique<TwoHistogramStage>(*pars, std::move(downstream));
  }
};

SRParsList HistogramStages(std::size_t n) {
  SRParsList list;
  for (std::size_t i = 0; i < n; ++i)
    Add(list, SROP_HISTOGRAM_BUILDER, std::make_unique<SRSoundFilterPars>());
  return list;
}

TEST(SoundProcessor, RebuildCarriesDumpCountersOnByPosition) {
  HistogramChain processor;
  processor.BuildChain(HistogramStages(1));
  ASSERT_EQ(processor.GetRegisteredHistograms().size(), 2U);
  processor.GetRegisteredHistograms()[0]->SetDumpCounter(5);
  processor.GetRegisteredHistograms()[1]->SetDumpCounter(7);

  // The rebuild saves 5 and 7, pads the counters with zeros for the two new histograms and
  // restores all four.
  processor.BuildChain(HistogramStages(2));
  std::vector<std::uint32_t> counters;
  for (const SRHistogram* h : processor.GetRegisteredHistograms()) counters.push_back(h->GetDumpCounter());
  EXPECT_EQ(counters, (std::vector<std::uint32_t>{5, 7, 0, 0}));
  // The tail's histograms come first.
  auto* tail = dynamic_cast<TwoHistogramStage*>(processor.GetHead()->GetDownstream());
  ASSERT_NE(tail, nullptr);
  // Registration follows the build order, from the tail, so after growing the chain the old
  // counters belong to the new tail stage.
  EXPECT_EQ(processor.GetRegisteredHistograms()[0], &tail->first);

  processor.GetRegisteredHistograms()[3]->SetDumpCounter(9);
  // Shrinking to two histograms discards the counters at positions 2 and 3, the 9 included.
  // Growing again therefore starts position 3 at 0.
  processor.BuildChain(HistogramStages(1));
  counters.clear();
  for (const SRHistogram* h : processor.GetRegisteredHistograms()) counters.push_back(h->GetDumpCounter());
  EXPECT_EQ(counters, (std::vector<std::uint32_t>{5, 7}));
  processor.BuildChain(HistogramStages(2));
  EXPECT_EQ(processor.GetRegisteredHistograms()[3]->GetDumpCounter(), 0U);
}

// Reports the number of samples it passed on since its statistics were
// cleared, as the clipping value.
class CountingOperator : public SRSoundOperator {
 public:
  using SRSoundOperator::SRSoundOperator;
  void InputSample16(std::int16_t sample) override {
    // Must come before OutputSample16, which may close a block and read the count at once. The
    // other way round, a block of 1000 would report 999.
    ++count_;
    OutputSample16(sample);
  }
  bool GetResult(SRSoundOperatorResult* result) override {
    auto* own = dynamic_cast<SRClippingDResult*>(result);
    // Refuses a null result or one of another class, as the base class requires of GetResult.
    if (own == nullptr) return false;
    own->clipping = count_;
    return true;
  }
  void ResetStatistics() override { count_ = 0; }
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override {
    return std::make_unique<SRClippingDResult>();
  }

 private:
  std::int32_t count_ = 0;
};

SRSoundFilterPars OperatorPars(std::int32_t block_length, const std::string& log = {}) {
  SRSoundFilterPars pars;
  pars.block_length = block_length;
  // Logging is switched on by giving a file name; without one the stage gets no log.
  pars.log_flag = !log.empty();
  pars.log_file_name = log;
  return pars;
}

SRResultList ResultsFor(std::size_t operators) {
  SRResultList list;
  for (std::size_t i = 0; i < operators; ++i) {
    // The entries need an object from the start, because CollectResults fills the one it finds.
    // CollectBlockResults puts its own in place.
    list.entries.push_back({SROP_CLIPPING_DETECTOR, std::make_unique<SRClippingDResult>()});
  }
  return list;
}

double ClippingAt(const SRResultList& list, std::size_t i) {
  // A cast to a reference throws std::bad_cast for a result of another class, which fails the test
  // instead of reading a wrong object.
  return dynamic_cast<const SRClippingDResult&>(*list.entries[i].result).clipping;
}

void Feed(SRSoundFilter& head, std::size_t n) {
  // The values do not matter to a counting stage, so it is harmless that the cast narrows them.
  for (std::size_t i = 0; i < n; ++i) head.InputSample16(static_cast<std::int16_t>(i));
}

TEST(SoundOperator, BlocksCloseOnSamplesPassedOnAndPartialBlocksGiveNone) {
  CountingOperator op(OperatorPars(1000), nullptr);
  // Blocks close at samples 1000 and 2000; the remaining 500 stay an unfinished block.
  Feed(op, 2500);
  EXPECT_EQ(op.GetQueuedBlockResults(), 2U);

  SRResultList list = ResultsFor(1);
  ASSERT_TRUE(op.CollectBlockResults(list));
  EXPECT_EQ(ClippingAt(list, 0), 1000);
  ASSERT_TRUE(op.CollectBlockResults(list));
  // The framework clears nothing between blocks.
  EXPECT_EQ(ClippingAt(list, 0), 2000);
  // The queue is empty now. The refused call hands nothing over, so the count checked below stays
  // at 2.
  EXPECT_FALSE(op.CollectBlockResults(list));
  EXPECT_EQ(list.cursor, 0);
  EXPECT_EQ(op.GetBlocksHandedOver(), 2);
}

TEST(SoundOperator, BlockWalkStopsAtTheFirstStageWithoutBlockResult) {
  auto second = std::make_unique<CountingOperator>(OperatorPars(100), nullptr);
  // Kept as a plain pointer because the head takes ownership of the tail in the next line.
  CountingOperator* tail = second.get();
  CountingOperator head(OperatorPars(50), std::move(second));
  Feed(head, 60);  // the head closed one block, the tail none

  SRResultList list = ResultsFor(2);
  const SRSoundOperatorResult* tail_entry = list.entries[1].result.get();
  // The head has already handed its block over when the tail turns out to have none. That result
  // stays in entry 0, and the next walk brings the head's second block, which counts 100.
  EXPECT_FALSE(head.CollectBlockResults(list));
  EXPECT_EQ(list.cursor, 0);
  EXPECT_EQ(ClippingAt(list, 0), 50);
  // Comparing addresses shows that the tail's entry still holds its original object and was not
  // replaced by an equal one.
  EXPECT_EQ(list.entries[1].result.get(), tail_entry);

  Feed(head, 40);  // both have one now (the head a second one)
  EXPECT_TRUE(head.CollectBlockResults(list));
  EXPECT_EQ(list.cursor, 0);
  EXPECT_EQ(ClippingAt(list, 0), 100);
  EXPECT_EQ(ClippingAt(list, 1), 100);
  EXPECT_EQ(tail->GetQueuedBlockResults(), 0U);
}

TEST(SoundOperator, WholeInputResultsClearedOrKeptByBlockLength) {
  struct Case {
    std::int32_t block_length;
    double second_collection;
  };
  // After 100 and then 30 samples, length 0 reports 30, since the first collection cleared the
  // count, while -1 reports 130. Both stages must agree, as each clears or keeps its own
  // statistics.
  for (const Case c : {Case{0, 30}, Case{-1, 130}}) {
    SCOPED_TRACE(c.block_length);
    auto second = std::make_unique<CountingOperator>(OperatorPars(c.block_length), nullptr);
    CountingOperator head(OperatorPars(c.block_length), std::move(second));
    SRResultList list = ResultsFor(2);
    Feed(head, 100);
    EXPECT_TRUE(head.CollectResults(list));
    EXPECT_EQ(list.cursor, 0);
    EXPECT_EQ(ClippingAt(list, 0), 100);
    EXPECT_EQ(ClippingAt(list, 1), 100);
    Feed(head, 30);
    EXPECT_TRUE(head.CollectResults(list));
    EXPECT_EQ(ClippingAt(list, 0), c.second_collection);
    EXPECT_EQ(ClippingAt(list, 1), c.second_collection);
    EXPECT_EQ(head.GetQueuedBlockResults(), 0U);
  }
}

TEST(SoundOperator, ShortResultListIsNotWrittenBeyondItsEnd) {
  auto second = std::make_unique<CountingOperator>(OperatorPars(0), nullptr);
  CountingOperator head(OperatorPars(0), std::move(second));
  Feed(head, 10);
  // Two stages share a list of one entry. The tail finds the cursor at 1, outside the list, writes
  // no result and still sets the cursor back to 0.
  SRResultList list = ResultsFor(1);
  EXPECT_TRUE(head.CollectResults(list));
  EXPECT_EQ(ClippingAt(list, 0), 10);
  EXPECT_EQ(list.cursor, 0);
}

TEST(SoundOperator, ResetDropsQueuedBlocksAndClearsStatistics) {
  CountingOperator op(OperatorPars(10), nullptr);
  // Leaves two queued blocks and 5 samples of a third. One block is collected, so Reset has both a
  // queued result and a partial block to drop.
  Feed(op, 25);
  SRResultList list = ResultsFor(1);
  ASSERT_TRUE(op.CollectBlockResults(list));
  op.Reset();
  EXPECT_EQ(op.GetQueuedBlockResults(), 0U);
  EXPECT_EQ(op.GetBlocksHandedOver(), 1);
  // The partial block is gone too: a block closes after 10 new samples.
  Feed(op, 9);
  EXPECT_EQ(op.GetQueuedBlockResults(), 0U);
  Feed(op, 1);
  ASSERT_TRUE(op.CollectBlockResults(list));
  // A count of 10 instead of 35 shows that Reset cleared the statistics along with the block
  // counter.
  EXPECT_EQ(ClippingAt(list, 0), 10);
}

// A file that does not exist gives an empty list, since the first read fails at once.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SoundOperator, BlockLabelsGoToTheStageLogFromPositionMinusTwo) {
  Snx::testing::TestFolder folder;
  const std::string path = folder / "count.log";
  {
    // The inner scope ends the operator's life before the log is read back, so that its output has
    // reached the file.
    CountingOperator op(OperatorPars(10, path), nullptr);
    ASSERT_NE(op.GetLogFile(), nullptr);
    Feed(op, 20);
    EXPECT_TRUE(Lines(path).empty());  // nothing is written before the first line
    SRResultList list = ResultsFor(1);
    ASSERT_TRUE(op.CollectBlockResults(list));
    ASSERT_TRUE(op.CollectBlockResults(list));
  }
  const std::vector<std::string> lines = Lines(path);
  ASSERT_GE(lines.size(), 3U);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix. The labels are looked up from the end because the number of heading lines is not fixed
  // here.
  EXPECT_EQ(lines[0].rfind("---------- Modul: Unknown", 0), 0U) << lines[0];
  EXPECT_EQ(lines[lines.size() - 2].rfind("-2 :", 0), 0U);
  EXPECT_EQ(lines.back().rfind("-1 :", 0), 0U);
}

}  // namespace
