// The base of every stage of the quality-check chain.
//
// Samples travel one call at a time from a stage to the stage behind it (its
// downstream filter), which it owns: deleting the head deletes the chain. A
// stage that holds samples back releases them when the input ends (Flush),
// before the end is passed on, so every released sample still passes all
// later stages. 8-bit samples become 16-bit as (byte - 128) * 256 in the
// first stage that processes them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "signal/quality/sr_operator_pars.h"
#include "signal/quality/sr_result_list.h"
#include "signal/srt_base/qllogfile.h"

class SRSoundFilter {
 public:
  // Opens the stage's log file when `pars` asks for one (see OpenLogFile);
  // the log file's exceptions leave the constructor.
  SRSoundFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  SRSoundFilter(const SRSoundFilter&) = delete;
  SRSoundFilter& operator=(const SRSoundFilter&) = delete;
  virtual ~SRSoundFilter();

  // Passed on unchanged.
  virtual void InputRawByte(std::uint8_t byte);
  // Converted to 16 bits and taken as InputSample16.
  virtual void InputSample8(std::uint8_t sample);
  virtual void InputSample16(std::int16_t sample) = 0;
  // The second input of a stage that takes back the samples of a side chain
  // of its own; ignored unless the stage has one.
  virtual void InputRedirectedSample16(std::int16_t sample);

  // Walks the chain collecting whole-input results; true at the chain's end,
  // which sets the list's cursor back to 0. A plain filter only passes the
  // list on.
  virtual bool CollectResults(SRResultList& list);
  // Walks the chain collecting one block result per stage that makes them;
  // true when every such stage delivered one.
  virtual bool CollectBlockResults(SRResultList& list);
  // Releases what this stage holds, then passes the end on.
  virtual void EndOfInput();
  // Clears the statistics of the stages behind; plain filters keep their own
  // state.
  virtual void Reset();
  // `accumulated` plus the bytes of 16-bit samples held by this stage and the
  // stages behind.
  virtual std::int32_t GetDelay(std::int32_t accumulated) const;

  SRSoundFilter* GetDownstream() const { return downstream_.get(); }
  // Null unless the stage logs.
  SRT_BASE::CQlLogFile* GetLogFile() const { return log_file_.get(); }

 protected:
  // Called by CollectResults before the list is passed on.
  virtual void PrepareCollect() {}
  // 0 gives -32768, 128 gives 0, 255 gives 32512.
  static std::int16_t ConvertSample8To16(std::uint8_t sample) {
    return static_cast<std::int16_t>((sample - 128) * 256);
  }
  virtual void OutputRawByte(std::uint8_t byte);
  virtual void OutputSample8(std::uint8_t sample);
  // Defined here: every stage passes every sample through it.
  virtual void OutputSample16(std::int16_t sample) {
    if (downstream_ != nullptr) downstream_->InputSample16(sample);
  }
  // Releases the samples held back; nothing here.
  virtual void Flush() {}
  // Replaces the log file by a new one of that name (a name without folder
  // goes into the log folder), written with a header and appended to.
  void OpenLogFile(const std::string& name);

 private:
  // Declared first so that the chain behind goes before this stage's log.
  std::unique_ptr<SRT_BASE::CQlLogFile> log_file_;
  std::unique_ptr<SRSoundFilter> downstream_;
};

// The stage's own parameter class out of a parameter object; throws
// std::invalid_argument naming `stage` when the object is of another class.
template <class Pars>
const Pars& StageParsAs(const SRSoundFilterPars& pars, const char* stage) {
  const auto* own = dynamic_cast<const Pars*>(&pars);
  if (own == nullptr) throw std::invalid_argument(std::string(stage) + ": parameters of another stage");
  return *own;
}
