/*
 * Gives a stage its default behaviour: calls pass along the owned chain until downstream_ is null.
 * There the result calls return true and reset the list's cursor, GetDelay returns the total
 * gathered so far, and output is dropped. CollectResults and EndOfInput first run this stage's own
 * hook, PrepareCollect or Flush, and then go on down the chain.
 */
#include "signal/quality/sr_sound_filter.h"

#include <utility>

SRSoundFilter::SRSoundFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : downstream_(std::move(downstream)) {
  // The chain is already owned here, so if opening the log throws, downstream_ destroys it.
  if (pars.log_flag) OpenLogFile(pars.log_file_name);
}

SRSoundFilter::~SRSoundFilter() = default;

void SRSoundFilter::InputRawByte(std::uint8_t byte) {
  OutputRawByte(byte);
}

void SRSoundFilter::InputSample8(std::uint8_t sample) {
  InputSample16(ConvertSample8To16(sample));
}

void SRSoundFilter::InputRedirectedSample16(std::int16_t /*sample*/) {}

bool SRSoundFilter::CollectResults(SRResultList& list) {
  PrepareCollect();
  if (downstream_ == nullptr) {
    list.cursor = 0;
    return true;
  }
  return downstream_->CollectResults(list);
}

bool SRSoundFilter::CollectBlockResults(SRResultList& list) {
  if (downstream_ == nullptr) {
    list.cursor = 0;
    return true;
  }
  return downstream_->CollectBlockResults(list);
}

void SRSoundFilter::EndOfInput() {
  Flush();
  if (downstream_ != nullptr) downstream_->EndOfInput();
}

void SRSoundFilter::Reset() {
  if (downstream_ != nullptr) downstream_->Reset();
}

std::int32_t SRSoundFilter::GetDelay(std::int32_t accumulated) const {
  return downstream_ == nullptr ? accumulated : downstream_->GetDelay(accumulated);
}

void SRSoundFilter::OutputRawByte(std::uint8_t byte) {
  if (downstream_ != nullptr) downstream_->InputRawByte(byte);
}

void SRSoundFilter::OutputSample8(std::uint8_t sample) {
  if (downstream_ != nullptr) downstream_->InputSample8(sample);
}

void SRSoundFilter::OpenLogFile(const std::string& name) {
  // Destroys the old log before the new one is built, so the two never exist together.
  log_file_.reset();
  log_file_ = std::make_unique<SRT_BASE::CQlLogFile>(name, "", true, false, true, false, false, false);
}
