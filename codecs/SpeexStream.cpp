/*
 * Converts 16-bit mono PCM at 16000 Hz to wideband Speex and back, in fixed blocks of 40 ms that
 * hold two frames each. Open picks the direction from the two formats and builds the coder;
 * Convert checks the header, takes the lock and hands over to Encode or Decode, which use that
 * coder, so its history runs on from call to call. Close and the destructor drop it through
 * Release. Sizes are worked out from the formats alone, without a coder. When decoding, each
 * frame's header is checked before libspeex reads it, and a refused frame is replaced by
 * concealment.
 */
#include "codecs/SpeexStream.h"

#include <speex/speex.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codecs/CriticalSection.h"
#include "codecs/QlAcmDriver.h"
#include "codecs/codec_log.h"
#include "codecs/stream_header.h"

CODEC_LOG_UNIT("SpeexStream");

namespace codecs {

// The encoder or decoder state with its bit buffer.
class SpeexCoder {
 public:
  // Null state when libspeex could not create it.
  explicit SpeexCoder(bool encoder)
      : encoder_(encoder),
        state_(encoder ? speex_encoder_init(&speex_wb_mode) : speex_decoder_init(&speex_wb_mode)) {}
  ~SpeexCoder() {
    // Only a buffer that InitBits set up is destroyed. A coder whose state could not be created is
    // dropped before that point.
    if (bits_ready_) speex_bits_destroy(&bits_);
    if (state_ == nullptr) return;
    // libspeex has separate destroy functions for the two kinds of state, so the kind chosen at
    // construction is remembered.
    if (encoder_) {
      speex_encoder_destroy(state_);
    } else {
      speex_decoder_destroy(state_);
    }
  }
  // A copy would destroy the same libspeex state and bit buffer a second time.
  SpeexCoder(const SpeexCoder&) = delete;
  SpeexCoder& operator=(const SpeexCoder&) = delete;

  void* state() const { return state_; }
  SpeexBits* bits() { return &bits_; }
  // To be called once, after the state is known to exist: a second call would lose the storage of
  // the first.
  void InitBits() {
    speex_bits_init(&bits_);
    bits_ready_ = true;
  }
  // Gives samples, 320 for the wideband mode. If libspeex leaves the value alone the answer is 0,
  // which Encode and Decode refuse.
  int FrameSize() {
    int frame = 0;
    if (encoder_) {
      speex_encoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frame);
    } else {
      speex_decoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frame);
    }
    return frame;
  }

 private:
  bool encoder_;
  void* state_;
  SpeexBits bits_{};
  bool bits_ready_ = false;
};

}  // namespace codecs

namespace {

// Logs the failure and hands the code back, so that a refusal is a single return statement.
MMRESULT Failed(MMRESULT code, const char* text) {
  CODEC_LOG_ERROR(code, text);
  return code;
}

// The bit buffer's own storage, beyond which libspeex would complain.
constexpr DWORD kBitBufferBytes = 2000;
// The format is of fixed rate: each frame fills half a block.
constexpr int kFrameBits = static_cast<int>(kSpeexBlockBytes * 8 / 2);

// The bits libspeex's in-band requests carry, by request id, when no handler
// takes them (none is set here).
int InbandRequestBits(unsigned id) {
  // The id comes from four bits, so it is at most 15, and the last line serves 14 and 15. Id 9,
  // for example, is followed by 8 bits. A wrong width would put the walk below out of step with
  // the decoder.
  if (id < 2) return 1;
  if (id < 8) return 4;
  if (id < 10) return 8;
  if (id < 12) return 16;
  if (id < 14) return 32;
  return 64;
}

// Walks the header of the frame at the bit reader's position as libspeex's
// wideband decoder will, on a copy of the reader, and answers whether the
// decoder will take the frame. A frame it would refuse is also one that it
// would complain about on the standard error, which must not reach the host:
// such a frame never goes to libspeex. A wideband layer ahead of the
// narrowband one, which libspeex would skip over, is refused too: the
// format's frames never have one.
bool DecoderTakesFrame(const SpeexBits& bits) {
  // The copy has its own read position, so the caller's reader stays at the start of the frame. It
  // must not be destroyed, as the storage belongs to the original.
  SpeexBits probe = bits;  // shares the bytes, which the probe only reads
  // In-band messages may stand before the frame, and each pass skips one. The loop ends because
  // each pass uses up bits, and fewer than five left is a refusal; a skip past the end is caught
  // there as well.
  for (;;) {
    if (speex_bits_remaining(&probe) < 5) return false;
    // A set first bit marks a wideband layer.
    if (speex_bits_unpack_unsigned(&probe, 1) != 0) return false;
    const auto mode = static_cast<int>(speex_bits_unpack_unsigned(&probe, 4));
    if (mode == 15) return false;  // a terminator, no frame
    if (mode == 14) {
      speex_bits_advance(&probe, InbandRequestBits(speex_bits_unpack_unsigned(&probe, 4)));
      continue;
    }
    if (mode == 13) {
      // The four bits give a length in bytes, with five more bits ahead of the data: a length of 2
      // skips 5 + 16 = 21 bits.
      speex_bits_advance(&probe, 5 + 8 * static_cast<int>(speex_bits_unpack_unsigned(&probe, 4)));
      continue;
    }
    if (mode > 8) return false;
    // The query takes the submode number in this variable and replaces it with the frame's bit
    // count. Submode 6, for example, becomes 364; the marker and mode bits are already read, so
    // the probe moves on by 359.
    int narrowband_bits = mode;  // with the five header bits
    speex_mode_query(&speex_nb_mode, SPEEX_SUBMODE_BITS_PER_FRAME, &narrowband_bits);
    speex_bits_advance(&probe, narrowband_bits - 5);
    break;
  }
  // No bits left, or a 0 next, means that no wideband layer follows: the frame is narrowband
  // alone, and the decoder takes it.
  if (speex_bits_remaining(&probe) <= 0 || speex_bits_peek(&probe) == 0) return true;
  speex_bits_unpack_unsigned(&probe, 1);
  // Again number in, bit count out. The query gives a negative count for a submode that the
  // wideband mode does not have.
  int wideband_bits = static_cast<int>(speex_bits_unpack_unsigned(&probe, 3));
  speex_mode_query(&speex_wb_mode, SPEEX_SUBMODE_BITS_PER_FRAME, &wideband_bits);
  return wideband_bits >= 0;
}

}  // namespace

CSpeexStream::CSpeexStream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination)
    : source_(source), destination_(destination) {
  // Has to come before any other method, since they lock it. No coder exists until Open.
  InitializeCriticalSection(&section_);
}

CSpeexStream::~CSpeexStream() {
  // The coder goes first, then the lock that guards it. Nothing else may be using the stream by
  // now.
  Release();
  DeleteCriticalSection(&section_);
}

// Takes any sample rate, provided the derived fields agree with it: 16000 Hz needs a block of 2
// and 32000 bytes a second. The limit to 16000 Hz is set in Open.
bool CSpeexStream::PCMIsValidFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return false;
  return format->wFormatTag == WAVE_FORMAT_PCM && format->nChannels == 1 && format->wBitsPerSample == 16 &&
         format->nBlockAlign == format->wBitsPerSample / 8 &&
         format->nAvgBytesPerSec == format->nSamplesPerSec * format->nBlockAlign;
}

bool CSpeexStream::speexIsValidFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return false;
  return format->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX && format->nChannels == 1 &&
         format->nSamplesPerSec == 16000 && format->nBlockAlign == kSpeexBlockBytes &&
         format->wBitsPerSample == 16 && format->cbSize == 0;
}

MMRESULT CSpeexStream::FormatSuggest(const WAVEFORMATEX* source, WAVEFORMATEX* destination,
                                     DWORD destination_size) {
  CODEC_LOG_ENTRY("CSpeexStream::FormatSuggest()");
  if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  if (destination_size < sizeof(WAVEFORMATEX))
    return Failed(MMSYSERR_INVALPARAM, "WAVEFORMATEX size mismatch");
  // Filled for both directions, before the source is checked.
  destination->nChannels = 1;
  destination->nSamplesPerSec = source->nSamplesPerSec;
  if (source->wFormatTag == WAVE_FORMAT_PCM) {
    if (!PCMIsValidFormat(source)) return Failed(ACMERR_NOTPOSSIBLE, "invalid source PCM format");
    destination->wFormatTag = WAVE_FORMAT_ORVANE_SPEEX;
    // 25 blocks of 40 ms a second, at 139 bytes each.
    destination->nAvgBytesPerSec = 3475;
    destination->nBlockAlign = static_cast<WORD>(kSpeexBlockBytes);
    destination->wBitsPerSample = 16;
    destination->cbSize = 0;
    return MMSYSERR_NOERROR;
  }
  if (source->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX) {
    if (!speexIsValidFormat(source)) return Failed(ACMERR_NOTPOSSIBLE, "invalid source speex format");
    destination->wFormatTag = WAVE_FORMAT_PCM;
    destination->nBlockAlign = 2;
    // Two bytes a sample: 32000 for the 16000 Hz that speexIsValidFormat demands.
    destination->nAvgBytesPerSec = 2 * source->nSamplesPerSec;
    destination->wBitsPerSample = 16;
    destination->cbSize = 0;
    return MMSYSERR_NOERROR;
  }
  return Failed(ACMERR_NOTPOSSIBLE, "unsupported source wave format");
}

MMRESULT CSpeexStream::Open(const WAVEFORMATEX* source, const WAVEFORMATEX* destination) {
  CODEC_LOG_ENTRY("CSpeexStream::Open()");
  if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  CriticalSection lock(&section_);
  // A second Open is refused and leaves the running coder and its history untouched.
  if (coder_) return Failed(ACMERR_NOTPOSSIBLE, "stream already open");
  // Built in a local and moved into the stream at the end, so a failure on the way leaves the
  // stream not open.
  std::unique_ptr<codecs::SpeexCoder> coder;
  DWORD direction = kNotOpen;
  // The coder runs at 16000 Hz on 16-bit mono samples: PCM of any other
  // kind would be read or written as what it is not.
  const WAVEFORMATEX* pcm = source->wFormatTag == WAVE_FORMAT_PCM ? source : destination;
  if (pcm->wFormatTag == WAVE_FORMAT_PCM && (!PCMIsValidFormat(pcm) || pcm->nSamplesPerSec != 16000))
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported PCM format");
  if (source->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX && destination->wFormatTag == WAVE_FORMAT_PCM) {
    coder = std::make_unique<codecs::SpeexCoder>(false);
    if (coder->state() == nullptr) return Failed(ACMERR_NOTPOSSIBLE, "speex_decoder_init failed");
    direction = kDecode;
  } else if (source->wFormatTag == WAVE_FORMAT_PCM && destination->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX) {
    coder = std::make_unique<codecs::SpeexCoder>(true);
    if (coder->state() == nullptr) return Failed(ACMERR_NOTPOSSIBLE, "speex_encoder_init failed");
    // These settings keep the rate fixed. Quality 8 in wideband gives 556 bits a frame, so two
    // frames are 1112 bits, exactly the 139 bytes of a block. Voice detection would code silence
    // in smaller frames and break that layout, on which Decode relies.
    int quality = 8, complexity = 3, vad = 0;
    speex_encoder_ctl(coder->state(), SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(coder->state(), SPEEX_SET_COMPLEXITY, &complexity);
    speex_encoder_ctl(coder->state(), SPEEX_SET_VAD, &vad);
    direction = kEncode;
  } else {
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  }
  coder->InitBits();
  coder_ = std::move(coder);
  direction_ = direction;
  return MMSYSERR_NOERROR;
}

// Takes no lock itself: Close holds it, and the destructor runs alone. Calling it without a coder
// does no harm.
void CSpeexStream::Release() {
  coder_.reset();
  direction_ = kNotOpen;
}

MMRESULT CSpeexStream::Close() {
  CODEC_LOG_ENTRY("CSpeexStream::Close()");
  CriticalSection lock(&section_);
  // The counters are not reset, so the log gives totals over the stream's life. Closing a stream
  // that is not open succeeds too.
  Release();
  CODEC_LOG_RESULT("Frames encoded: ", "%u", frames_encoded_);
  CODEC_LOG_RESULT("Frames decoded: ", "%u", frames_decoded_);
  CODEC_LOG_RESULT("Frames corrupt: ", "%u", frames_corrupt_);
  return MMSYSERR_NOERROR;
}

MMRESULT CSpeexStream::Size(DWORD input, LPDWORD output, DWORD flags) {
  CODEC_LOG_ENTRY("CSpeexStream::Size()");
  if (output == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  CriticalSection lock(&section_);
  // A question about the destination is the same sum with the formats swapped: how much source
  // belongs to this much output. Other flag values are answered as a question about the source.
  if ((flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION)
    return ComputeSize(&destination_, &source_, input, output);
  return ComputeSize(&source_, &destination_, input, output);
}

// Works in whole 40 ms blocks, with a part block counted as a full one: 140 coded bytes are 1
// block and 1 byte over, so the answer is 2 blocks of PCM. An input of 0 gives 0 and succeeds. The
// output is set to 0 before the formats are looked at, so a refused pair leaves 0 there.
MMRESULT CSpeexStream::ComputeSize(const WAVEFORMATEX* from, const WAVEFORMATEX* to, DWORD input,
                                   LPDWORD output) {
  CODEC_LOG_ENTRY("CSpeexStream::ComputeSize()");
  if (from == nullptr || to == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  if (output == nullptr) return Failed(MMSYSERR_INVALPARAM, "output bytes 0");
  *output = 0;
  CODEC_LOG_RESULT("Input bytes: ", "%u", input);
  DWORD from_block = 0, to_block = 0;
  if (from->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX && to->wFormatTag == WAVE_FORMAT_PCM) {
    from_block = kSpeexBlockBytes;
    to_block = kSpeexPcmBlockBytes;
  } else if (from->wFormatTag == WAVE_FORMAT_PCM && to->wFormatTag == WAVE_FORMAT_ORVANE_SPEEX) {
    from_block = kSpeexPcmBlockBytes;
    to_block = kSpeexBlockBytes;
  } else {
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  }
  std::uint64_t blocks = input / from_block;
  if (input % from_block != 0) {
    CODEC_LOG_INFO("Adding an extra 40 ms block");
    ++blocks;
  }
  // Multiplied in 64 bits, because PCM is much larger than its coded form: 0xFFFFFFFF coded bytes
  // are about 30.9 million blocks, whose PCM does not fit 32 bits. A product cut to 32 bits would
  // look like a valid small size.
  const std::uint64_t bytes = blocks * to_block;
  CODEC_LOG_RESULT("Block size source: ", "%u", from_block);
  CODEC_LOG_RESULT("Block size destination: ", "%u", to_block);
  CODEC_LOG_RESULT("40 ms blocks: ", "%u", static_cast<DWORD>(blocks));
  // A size that does not fit the answer would make the caller's buffer short.
  if (bytes > 0xFFFFFFFFu) return Failed(ACMERR_NOTPOSSIBLE, "output bytes too large");
  *output = static_cast<DWORD>(bytes);
  CODEC_LOG_RESULT("Output bytes: ", "%u", *output);
  return MMSYSERR_NOERROR;
}

MMRESULT CSpeexStream::PrepareHeader(LPACMSTREAMHEADER header) {
  CODEC_LOG_ENTRY("CSpeexStream::PrepareHeader()");
  return codecs::PrepareStreamHeader(kCodecLogUnit, header);
}

MMRESULT CSpeexStream::UnprepareHeader(LPACMSTREAMHEADER header) {
  CODEC_LOG_ENTRY("CSpeexStream::UnprepareHeader()");
  return codecs::UnprepareStreamHeader(kCodecLogUnit, header);
}

MMRESULT CSpeexStream::Convert(LPACMSTREAMHEADER header, DWORD flags) {
  CODEC_LOG_ENTRY("CSpeexStream::Convert()");
  if (const MMRESULT refused = codecs::CheckConvertHeader(kCodecLogUnit, header); refused != MMSYSERR_NOERROR)
    return refused;
  CriticalSection lock(&section_);
  if (flags & ACM_STREAMCONVERTF_START) {
    // Open takes the same lock again; this works because a critical section may be entered
    // repeatedly by the thread that holds it.
    const MMRESULT result = Open(&source_, &destination_);
    if (result != MMSYSERR_NOERROR) return result;
  }
  MMRESULT result = ACMERR_NOTPOSSIBLE;
  if (direction_ == kEncode && coder_) {
    result = Encode(*header);
  } else if (direction_ == kDecode && coder_) {
    result = Decode(*header);
  } else {
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  }
  // Set only on success, so a caller that watches the flag does not take a refused buffer for a
  // converted one.
  if (result == MMSYSERR_NOERROR) header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return result;
}

MMRESULT CSpeexStream::Encode(ACMSTREAMHEADER& header) {
  CODEC_LOG_ENTRY("CSpeexStream::Encode()");
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  const int frame = coder_->FrameSize();
  if (frame <= 0) return Failed(ACMERR_NOTPOSSIBLE, "invalid frame size");
  const auto frame_bytes = static_cast<DWORD>(2 * frame);
  // Twice the 320 samples of a wideband frame. The check that follows keeps any larger frame size
  // out of the array.
  float samples[640];
  if (frame > 640) return Failed(ACMERR_NOTPOSSIBLE, "invalid frame size");
  DWORD frames = 0;
  // Whole blocks only, and only while a whole coded block fits: a block cut
  // short would lose its end while its source counts as used.
  while (header.cbSrcLength - header.cbSrcLengthUsed >= 2 * frame_bytes &&
         header.cbDstLength - header.cbDstLengthUsed >= kSpeexBlockBytes) {
    // The bit buffer starts empty for each block, while the encoder state runs on, so blocks are
    // separate in bytes but not in history. With 3000 source bytes and enough room, two blocks of
    // 1280 are taken and 440 bytes stay uncounted.
    speex_bits_reset(coder_->bits());
    for (int f = 0; f < 2; ++f) {
      const BYTE* pcm = header.pbSrc + header.cbSrcLengthUsed;
      for (int i = 0; i < frame; ++i) {
        // Put together from bytes, low one first, whatever the machine's own order or the buffer's
        // alignment. FF FF becomes 0xFFFF and, through the 16-bit cast, -1. libspeex expects
        // floats in the range of 16-bit samples, so nothing is scaled.
        const auto low = static_cast<unsigned>(pcm[2 * i]);
        const auto high = static_cast<unsigned>(pcm[2 * i + 1]);
        samples[i] =
            static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
      }
      speex_encode(coder_->state(), samples, coder_->bits());
      header.cbSrcLengthUsed += frame_bytes;
    }
    // Fills up a last byte that is only partly used. Two frames of 556 bits end on a byte
    // boundary, so nothing is added to a regular block.
    speex_bits_insert_terminator(coder_->bits());
    const DWORD room = header.cbDstLength - header.cbDstLengthUsed;
    const auto coded = static_cast<DWORD>((speex_bits_nbytes(coder_->bits())));
    // The loop condition already ensures room for a regular block; the minimum keeps the write
    // inside the buffer whatever length libspeex reports.
    const DWORD length = std::min(coded, room);
    speex_bits_write(coder_->bits(), reinterpret_cast<char*>(header.pbDst + header.cbDstLengthUsed),
                     static_cast<int>(length));
    header.cbDstLengthUsed += length;
    frames += 2;
  }
  frames_encoded_ += frames;
  CODEC_LOG_RESULT("Source length: ", "%u", header.cbSrcLength);
  CODEC_LOG_RESULT("Destination length: ", "%u", header.cbDstLength);
  CODEC_LOG_RESULT("Source length used: ", "%u", header.cbSrcLengthUsed);
  CODEC_LOG_RESULT("Destination length used: ", "%u", header.cbDstLengthUsed);
  CODEC_LOG_RESULT("Frames encoded: ", "%u", frames);
  return MMSYSERR_NOERROR;
}

MMRESULT CSpeexStream::Decode(ACMSTREAMHEADER& header) {
  CODEC_LOG_ENTRY("CSpeexStream::Decode()");
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  const int frame = coder_->FrameSize();
  if (frame <= 0 || frame > 640) return Failed(ACMERR_NOTPOSSIBLE, "invalid frame size");
  const auto frame_bytes = static_cast<DWORD>(2 * frame);
  // Only logged: the loop below hands libspeex one block at a time, so a long source does not
  // overfill the bit buffer.
  if (header.cbSrcLength > kBitBufferBytes)
    CODEC_LOG_ERROR(header.cbSrcLength, "WARNING: Block size overflow.");
  std::int16_t samples[640];
  DWORD frames = 0, corrupt = 0;
  // Block by block, and only whole blocks: a part block at the end holds no
  // whole frames, and a damaged frame costs only itself.
  for (DWORD block = 0; (block + 1) * kSpeexBlockBytes <= header.cbSrcLength; ++block) {
    // Room for one frame is enough to begin a block; the inner loop then stops after the first
    // frame if the second does not fit.
    if (header.cbDstLength - header.cbDstLengthUsed < frame_bytes) break;
    // Replaces what the buffer held and starts at its first bit, so a damaged block cannot shift
    // the reading of the next. That is also why previous_concealed starts as false for each block.
    speex_bits_read_from(coder_->bits(),
                         reinterpret_cast<const char*>(header.pbSrc + block * kSpeexBlockBytes),
                         static_cast<int>(kSpeexBlockBytes));
    bool previous_concealed = false;
    for (int f = 0; f < 2 && header.cbDstLength - header.cbDstLengthUsed >= frame_bytes; ++f) {
      // After a damaged frame its end is not known: the next one begins
      // where the fixed rate puts it.
      if (previous_concealed) {
        // The second frame starts at bit 556, in the middle of a byte, so the position is set in
        // bits from the start of the block.
        speex_bits_rewind(coder_->bits());
        speex_bits_advance(coder_->bits(), f * kFrameBits);
      }
      // The order matters: the header check runs first, and a refused frame is not given to
      // speex_decode_int at all.
      const bool decoded = DecoderTakesFrame(*coder_->bits()) &&
                           speex_decode_int(coder_->state(), coder_->bits(), samples) == 0;
      if (!decoded) {
        // libspeex's own concealment of a lost frame keeps the signal going.
        speex_decode_int(coder_->state(), nullptr, samples);
        ++corrupt;
        CODEC_LOG_WARNING("corrupt frame concealed");
      }
      previous_concealed = !decoded;
      BYTE* out = header.pbDst + header.cbDstLengthUsed;
      for (int i = 0; i < frame; ++i) {
        // Written low byte first, the counterpart of the reading in Encode: -2 is 0xFFFE and goes
        // out as FE FF.
        const auto bits = static_cast<std::uint16_t>(samples[i]);
        out[2 * i] = static_cast<BYTE>(bits & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>(bits >> 8);
      }
      header.cbDstLengthUsed += frame_bytes;
      ++frames;
    }
  }
  // Half a block a frame, never more than the caller gave.
  const auto used = static_cast<std::uint64_t>(std::trunc(frames * 69.5 + 0.5));
  header.cbSrcLengthUsed = static_cast<DWORD>(std::min<std::uint64_t>(used, header.cbSrcLength));
  // Concealed frames are counted here as well as among the corrupt ones, since they too produced
  // output.
  frames_decoded_ += frames;
  frames_corrupt_ += corrupt;
  CODEC_LOG_RESULT("Source length: ", "%u", header.cbSrcLength);
  CODEC_LOG_RESULT("Destination length: ", "%u", header.cbDstLength);
  CODEC_LOG_RESULT("Source length used: ", "%u", header.cbSrcLengthUsed);
  CODEC_LOG_RESULT("Destination length used: ", "%u", header.cbDstLengthUsed);
  CODEC_LOG_RESULT("Frames decoded: ", "%u", frames);
  CODEC_LOG_RESULT("Frames corrupt: ", "%u", corrupt);
  return MMSYSERR_NOERROR;
}
