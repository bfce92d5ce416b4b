// The first audio stream of an ASF file, decoded to interleaved 16-bit PCM at
// its own rate with at most two channels (more are mixed down to two).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system/win_types.h"

namespace platform::wm {

class AsfAudioDecoder {
 public:
  enum class Next { kSample, kEnd, kError };

  // Null when the file cannot be opened (`*error` a Win32 error number) or
  // holds no audio stream that can be decoded (`*error` ERROR_BAD_FORMAT).
  static std::unique_ptr<AsfAudioDecoder> Open(const std::string& native_path, DWORD* error);
  ~AsfAudioDecoder();
  AsfAudioDecoder(const AsfAudioDecoder&) = delete;
  AsfAudioDecoder& operator=(const AsfAudioDecoder&) = delete;

  // The output: PCM, 16 bits, 1 or 2 channels, the stream's rate.
  const WAVEFORMATEX& format() const { return format_; }

  // Replaces `*pcm` with the next decoded piece (whole sample frames, never
  // empty). Damaged packets are passed over, as a player would; kError only
  // when the file cannot be read on.
  Next NextSample(std::vector<BYTE>* pcm);

  // Back to the start of the stream; false when the file cannot be read again.
  bool Rewind();

  // Sample frames handed out since the start.
  ULONGLONG frames_out() const { return frames_out_; }

 private:
  struct Streams;
  AsfAudioDecoder(std::string native_path, std::unique_ptr<Streams> streams);

  // True when `frame` held samples, now appended to `*pcm`.
  bool Convert(bool flush, std::vector<BYTE>* pcm);

  std::string path_;
  std::unique_ptr<Streams> streams_;
  WAVEFORMATEX format_{};
  ULONGLONG frames_out_ = 0;
};

}  // namespace platform::wm
