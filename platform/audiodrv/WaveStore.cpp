/*
 * Loads a RIFF WAVE file into a SoundFile and writes one back. Loading walks the chunks in file
 * order, and fmt has to precede data because it decides the coding and the buffer the samples go
 * into. Saving writes fmt, then fact for coded data, the foreign chunks that stood before the
 * data, the data, and the remaining foreign chunks. All of that goes to a temporary file, which
 * replaces the target only after everything was written and closed. Samples move in bounded steps
 * both ways, so only one step of raw bytes is held beside the sound itself.
 */
#include "platform/audiodrv/WaveStore.h"

#include <cstring>
#include <memory>

#include "platform/driverproto/driver_protocol.h"
#include "platform/mmio/win_mmio.h"
#include "platform/system/kernel_object.h"
#include "platform/system/replacement_file.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace qlaudiodrv {
namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');
// Counted in frames where PCM is read or written: a full step of 16-bit stereo is 65536 * 4 =
// 262144 bytes.
constexpr std::size_t kSamplesPerStep = 65536;
constexpr std::size_t kCodedBytesPerStep = 65536;
// A format record with the longest extra part a cbSize can announce.
constexpr DWORD kMaxFormatChunk = sizeof(WAVEFORMATEX) + 0xFFFF;

// Closes the file along with the mmio handle. SaveSoundFile does not use it, since there the file
// handle has to outlive the mmio one.
struct MmioCloser {
  void operator()(HMMIO__* h) const { mmioClose(h, 0); }
};
using UniqueMmio = std::unique_ptr<HMMIO__, MmioCloser>;

DWORD OpenErrorOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return MCIERR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
      return QLERR_PATH_NOT_FOUND;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return QLERR_FILE_IN_USE;
    case ERROR_ACCESS_DENIED:
      return QLERR_FILE_READ_ONLY;
    case ERROR_WRITE_PROTECT:
      return QLERR_DRIVE_WRITE_PROTECTED;
    default:
      return MCIERR_FILE_NOT_SAVED;
  }
}

UniqueMmio Open(const std::string& path, DWORD flags) {
  std::string name = path;  // mmioOpenA takes a writable buffer
  return UniqueMmio(mmioOpenA(name.data(), nullptr, flags));
}

// A short count fails just as mmioRead's -1 does, so a chunk that the end of the file cuts off is
// refused, not half used.
bool ReadExactly(HMMIO mmio, void* out, LONG count) {
  return mmioRead(mmio, static_cast<HPSTR>(out), count) == count;
}

// Sets the format, the coding and an empty buffer with the right channel count; ReadSamples
// depends on all three.
DWORD ReadFormat(HMMIO mmio, const MMCKINFO& chunk, SoundFile& file) {
  if (chunk.cksize < 16) return MCIERR_INVALID_FILE;
  // The declared size is capped at 18 + 65535 bytes, as cbSize can announce no more; the ascend in
  // LoadSoundFile skips whatever lies beyond.
  std::vector<BYTE> record(std::min(chunk.cksize, kMaxFormatChunk));
  if (!ReadExactly(mmio, record.data(), static_cast<LONG>(record.size()))) return MCIERR_INVALID_FILE;
  if (!SoundFormat::FromRecord(record.data(), record.size(), file.format)) return MCIERR_INVALID_FILE;
  file.coding = CodingOf(file.format);
  if (file.coding == Coding::kNone) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  if (file.coding == Coding::kPcm) {
    // Rebuilding the format drops extra bytes and recomputes block size and byte rate, so values
    // in the file that contradict its channels and bits do not survive.
    file.format = SoundFormat::Pcm(file.format.rate, file.format.channels, file.format.bits);
    file.sound = SoundBuffer(file.format.channels);
  } else {
    file.sound = SoundBuffer(1);
  }
  return 0;
}

// Relies on ReadFormat having let through only 8 or 16 bits and one or two channels as PCM; with 0
// bits or channels the frame size would be 0 and the division below would fail.
DWORD ReadPcm(HMMIO mmio, const MMCKINFO& chunk, SoundFile& file) {
  const std::size_t channels = file.format.channels;
  const std::size_t bytes_per_sample = file.format.bits / 8;
  const std::size_t frame = channels * bytes_per_sample;
  // A frame cut at the end of the chunk is dropped: 10 bytes of 4-byte frames give 2 frames.
  std::size_t frames = chunk.cksize / frame;
  std::vector<char> bytes;
  std::vector<std::int16_t> samples;
  while (frames > 0) {
    const std::size_t step = std::min(frames, kSamplesPerStep);
    bytes.resize(step * frame);
    if (!ReadExactly(mmio, bytes.data(), static_cast<LONG>(bytes.size()))) return MCIERR_INVALID_FILE;
    samples.resize(step * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const char* at = bytes.data() + i * bytes_per_sample;
      if (bytes_per_sample == 1) {
        // 8-bit WAVE samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        samples[i] = static_cast<std::int16_t>((static_cast<unsigned char>(*at) - 128) * 256);
      } else {
        std::int16_t s;
        std::memcpy(&s, at, sizeof s);
        samples[i] = s;
      }
    }
    file.sound.Insert(file.sound.size(), samples);
    frames -= step;
  }
  return 0;
}

// Steps need not end on block boundaries, because the decoder keeps an incomplete block until the
// next call. Finish has to come last to bring out what the decoder still holds; an empty chunk
// goes straight to it.
DWORD ReadCoded(HMMIO mmio, const MMCKINFO& chunk, SoundFile& file) {
  SoundDecoder decoder;
  if (const DWORD error = decoder.Open(file.format)) return error;
  std::vector<BYTE> bytes;
  for (std::size_t left = chunk.cksize; left > 0;) {
    bytes.resize(std::min(left, kCodedBytesPerStep));
    if (!ReadExactly(mmio, bytes.data(), static_cast<LONG>(bytes.size()))) return MCIERR_INVALID_FILE;
    if (const DWORD error = decoder.Decode(bytes, file.sound)) return error;
    left -= bytes.size();
  }
  return decoder.Finish(file.sound);
}

DWORD ReadSamples(HMMIO mmio, const MMCKINFO& chunk, SoundFile& file) {
  return file.coding == Coding::kPcm ? ReadPcm(mmio, chunk, file) : ReadCoded(mmio, chunk, file);
}

}  // namespace

// Expects a fresh `file`: foreign chunks are appended to those already in the list, and after an
// error the fields read so far stay filled in.
DWORD LoadSoundFile(const std::string& path, SoundFile& file) {
  UniqueMmio mmio = Open(path, MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  if (!mmio) return OpenErrorOf(GetLastError());
  MMCKINFO riff{};
  riff.fccType = kWave;
  if (mmioDescend(mmio.get(), &riff, nullptr, MMIO_FINDRIFF) != 0) return MCIERR_INVALID_FILE;

  bool have_format = false, have_data = false;
  MMCKINFO chunk{};
  // Descending with the RIFF chunk as parent keeps the search inside it, and the loop ends when no
  // further chunk is found there.
  while (mmioDescend(mmio.get(), &chunk, &riff, 0) == 0) {
    DWORD error = 0;
    if (chunk.ckid == kFmt && !have_format) {
      error = ReadFormat(mmio.get(), chunk, file);
      have_format = true;
    } else if (chunk.ckid == kData && !have_data) {
      // Without a format there is neither a frame size nor a decoder for the bytes, so data before
      // fmt is refused.
      if (!have_format) return MCIERR_INVALID_FILE;
      error = ReadSamples(mmio.get(), chunk, file);
      have_data = true;
    } else if (chunk.ckid != kFact) {
      // A second fmt or data chunk also ends up here and is kept like any foreign chunk. The last
      // field records on which side of the first data chunk it stood.
      ForeignChunk foreign{chunk.ckid, std::vector<char>(chunk.cksize), !have_data};
      if (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) {
        // A list keeps its form type as the first four bytes of its contents.
        std::memcpy(foreign.bytes.data(), &chunk.fccType, std::min<std::size_t>(4, foreign.bytes.size()));
        // The form type was already copied from the chunk info, so reading goes on behind it: of a
        // LIST with 26 bytes, 4 come from fccType and 22 from the file.
        mmioSeek(mmio.get(), static_cast<LONG>(chunk.dwDataOffset + 4), SEEK_SET);
        if (foreign.bytes.size() > 4 &&
            !ReadExactly(mmio.get(), foreign.bytes.data() + 4, static_cast<LONG>(foreign.bytes.size() - 4))) {
          return MCIERR_INVALID_FILE;
        }
      } else if (!ReadExactly(mmio.get(), foreign.bytes.data(), static_cast<LONG>(foreign.bytes.size()))) {
        return MCIERR_INVALID_FILE;
      }
      file.foreign.push_back(std::move(foreign));
    }
    if (error != 0) return error;
    // Moves to the end of the chunk and past its pad byte wherever the reader stopped, which is
    // what lets ReadFormat and ReadPcm leave bytes unread.
    if (mmioAscend(mmio.get(), &chunk, 0) != 0) return MCIERR_INVALID_FILE;
  }
  if (!have_format || !have_data) return MCIERR_INVALID_FILE;
  return 0;
}

namespace {

// The chunk is created with size 0; mmioAscend then writes the real size into its header and adds
// a pad byte after an odd length. Empty contents skip the write and still give a valid chunk.
bool WriteChunk(HMMIO mmio, FOURCC id, const void* data, std::size_t size) {
  MMCKINFO chunk{};
  chunk.ckid = id;
  if (mmioCreateChunk(mmio, &chunk, 0) != 0) return false;
  if (size > 0 &&
      mmioWrite(mmio, static_cast<const char*>(data), static_cast<LONG>(size)) != static_cast<LONG>(size)) {
    return false;
  }
  return mmioAscend(mmio, &chunk, 0) == 0;
}

// A list is written as a list, its form type from its first four bytes, so
// that its size comes out as it was read.
bool WriteList(HMMIO mmio, const ForeignChunk& list) {
  MMCKINFO chunk{};
  // WriteForeign passes only lists of at least four bytes, which this copy and the subtraction
  // below need.
  std::memcpy(&chunk.fccType, list.bytes.data(), 4);
  // The create flag makes mmio write the RIFF or LIST id itself, so ckid is not set here.
  if (mmioCreateChunk(mmio, &chunk, list.id == FOURCC_RIFF ? MMIO_CREATERIFF : MMIO_CREATELIST) != 0)
    return false;
  const auto rest = static_cast<LONG>(list.bytes.size() - 4);
  if (rest > 0 && mmioWrite(mmio, list.bytes.data() + 4, rest) != rest) return false;
  return mmioAscend(mmio, &chunk, 0) == 0;
}

// Called once for each side of the data chunk; within a side the chunks keep the order in which
// they were loaded.
bool WriteForeign(HMMIO mmio, const SoundFile& file, bool before_data) {
  for (const ForeignChunk& chunk : file.foreign) {
    if (chunk.beforeData != before_data) continue;
    // A list too short to hold a form type is written as a plain chunk with the bytes it had.
    const bool list = (chunk.id == FOURCC_LIST || chunk.id == FOURCC_RIFF) && chunk.bytes.size() >= 4;
    if (!(list ? WriteList(mmio, chunk)
               : WriteChunk(mmio, chunk.id, chunk.bytes.data(), chunk.bytes.size()))) {
      return false;
    }
  }
  return true;
}

// Interleaves by the buffer's channel count while the fmt chunk announces the format's, so the two
// have to agree in `file`.
bool WritePcm(HMMIO mmio, const SoundFile& file) {
  const std::size_t channels = file.sound.channels();
  std::vector<std::int16_t> samples(kSamplesPerStep * channels);
  std::vector<char> bytes;
  for (std::size_t at = 0; at < file.sound.size();) {
    // Read counts frames; n counts single samples, hence the division when `at` moves on.
    const std::size_t n = file.sound.Read(at, samples) * channels;
    if (file.format.bits == 8) {
      bytes.resize(n);
      // The inverse of the conversion in ReadPcm: -32768 gives 0, 0 gives 128 and 32512 gives 255.
      // The low byte is lost, so 300 is stored as 129 and would load as 256.
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((samples[i] >> 8) + 128);
    } else {
      bytes.resize(n * 2);
      std::memcpy(bytes.data(), samples.data(), bytes.size());
    }
    if (mmioWrite(mmio, bytes.data(), static_cast<LONG>(bytes.size())) != static_cast<LONG>(bytes.size())) {
      return false;
    }
    at += n / channels;
  }
  return true;
}

// The encoder must already be open for the file's format.
bool WriteCoded(HMMIO mmio, const SoundFile& file, SoundEncoder& encoder) {
  std::vector<std::int16_t> samples(kSamplesPerStep);
  std::vector<BYTE> coded;
  // Emptying the vector after each write keeps it to one step's output. Nothing to write counts as
  // success, since a few samples may not complete a block.
  const auto flush = [&] {
    const auto size = static_cast<LONG>(coded.size());
    const bool written =
        size == 0 || mmioWrite(mmio, reinterpret_cast<const char*>(coded.data()), size) == size;
    coded.clear();
    return written;
  };
  for (std::size_t at = 0; at < file.sound.size();) {
    const std::size_t n = file.sound.Read(at, samples);
    if (encoder.Encode(std::span(samples).first(n), coded) != 0 || !flush()) return false;
    at += n;
  }
  // The last incomplete block comes out only here, padded; without this call the data would be
  // shorter than the fact chunk says.
  return encoder.Finish(coded) == 0 && flush();
}

// A null encoder means PCM. The size is filled in on ascending, so the coded length need not be
// known beforehand.
bool WriteData(HMMIO mmio, const SoundFile& file, SoundEncoder* encoder) {
  MMCKINFO chunk{};
  chunk.ckid = kData;
  if (mmioCreateChunk(mmio, &chunk, 0) != 0) return false;
  if (!(encoder != nullptr ? WriteCoded(mmio, file, *encoder) : WritePcm(mmio, file))) return false;
  return mmioAscend(mmio, &chunk, 0) == 0;
}

// The fmt chunk (PCM as its 16 bytes, a coded format with its extra bytes)
// and, for coded data, the fact chunk with the samples it holds.
bool WriteFormat(HMMIO mmio, const SoundFile& file, const SoundEncoder* encoder) {
  if (encoder == nullptr) {
    const SoundFormat pcm = SoundFormat::Pcm(file.format.rate, file.format.channels, file.format.bits);
    // Record gives 18 bytes; writing 16 leaves out the cbSize field, which PCM does not need.
    return WriteChunk(mmio, kFmt, pcm.Record().data(), 16);
  }
  const std::vector<BYTE> record = file.format.Record();
  // The padded length is announced because Finish encodes whole blocks: with 240 samples a block,
  // 1000 samples count as 1200.
  const auto samples = static_cast<DWORD>(encoder->PaddedLength(file.sound.size()));
  return WriteChunk(mmio, kFmt, record.data(), record.size()) &&
         WriteChunk(mmio, kFact, &samples, sizeof samples);
}

}  // namespace

// A missing path answers false, and so does a directory, whatever its read-only attribute says.
bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

DWORD SaveSoundFile(const std::string& path, const SoundFile& file) {
  // Asked explicitly because the target itself is not opened for writing below; the data goes to
  // the temporary.
  if (IsReadOnlyFile(path)) return QLERR_FILE_READ_ONLY;
  SoundEncoder encoder;
  if (file.coding != Coding::kPcm) {
    if (file.coding != Coding::kCoded) return QLERR_UNSUPPORTED_WAVE_FORMAT;
    // Opening the encoder before any file is created means that a format without an engine leaves
    // nothing on the disk.
    if (const DWORD error = encoder.Open(file.format)) return error;
  }
  SoundEncoder* coded = file.coding == Coding::kCoded ? &encoder : nullptr;
  // Written beside the target first, then moved over it, so that a failed
  // save never leaves a half-written dictation behind; the temporary is new
  // and owner-only, and the saved file keeps the target's permissions.
  platform::ReplacementFile temporary;
  if (const DWORD error = temporary.Create(path.c_str(), ".qlsave")) return OpenErrorOf(error);
  MMIOINFO info{};
  // With no file name, mmioOpen takes an already open file handle from adwInfo[0].
  info.adwInfo[0] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(temporary.handle()));
  HMMIO mmio = mmioOpenA(nullptr, &info, MMIO_WRITE);
  if (mmio == nullptr) return MCIERR_FILE_NOT_SAVED;
  MMCKINFO riff{};
  riff.fccType = kWave;
  // The chain stops at the first failure. Its last ascend fills in the RIFF size, so it has to
  // follow every other chunk.
  const bool written = mmioCreateChunk(mmio, &riff, MMIO_CREATERIFF) == 0 && WriteFormat(mmio, file, coded) &&
                       WriteForeign(mmio, file, true) && WriteData(mmio, file, coded) &&
                       WriteForeign(mmio, file, false) && mmioAscend(mmio, &riff, 0) == 0;
  // The handle stays the temporary's: it is flushed and closed on commit.
  const bool closed = mmioClose(mmio, MMIO_FHOPEN) == 0;
  // The close above runs even after a failed write. Returning here skips Commit, so the target
  // keeps its old contents.
  if (!written || !closed) return MCIERR_FILE_NOT_SAVED;
  const DWORD committed = temporary.Commit();
  return committed == ERROR_SUCCESS ? 0 : OpenErrorOf(committed);
}

}  // namespace qlaudiodrv
