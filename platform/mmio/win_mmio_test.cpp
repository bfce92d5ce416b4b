/*
 * Exercises the multimedia file functions from both sides, writing RIFF files through them and
 * reading them back, then feeding them files built byte by byte. The fixture gives each test its
 * own temporary folder and path, so tests share no file. WriteWave produces a complete WAVE file
 * that is checked by the same functions, by libsndfile and by ffmpeg, while Chunk builds expected
 * or deliberately wrong bytes without using the functions under test. A chunk is created or
 * descended into, then ascended from, inner chunks before the ones that hold them, because the
 * file position carries the state from one call to the next.
 */
#include "platform/mmio/win_mmio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"

namespace {

namespace fs = std::filesystem;

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
// A code is always four characters, so the trailing space belongs to the chunk's name; the same
// holds for the cue code.
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kInfo = mmioFOURCC('I', 'N', 'F', 'O');
constexpr FOURCC kIcmt = mmioFOURCC('I', 'C', 'M', 'T');
constexpr FOURCC kCue = mmioFOURCC('c', 'u', 'e', ' ');

#pragma pack(push, 1)
// Written to and read from the file as raw memory, so field order, widths and the one-byte packing
// are the file layout itself.
struct PcmFormat {
  WORD tag;
  WORD channels;
  DWORD rate;
  DWORD bytes_per_second;
  WORD block_align;
  WORD bits;
};
struct CuePoint {
  DWORD name;
  DWORD position;
  FOURCC chunk;
  DWORD chunk_start;
  DWORD block_start;
  DWORD sample_offset;
};
#pragma pack(pop)
// The tests pass 16 and 24 as literal byte counts, which a changed field would silently make
// wrong.
static_assert(sizeof(PcmFormat) == 16);
static_assert(sizeof(CuePoint) == 24);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lowest byte first, as RIFF stores its sizes: 0x01020304 becomes the bytes 04 03 02 01.
std::string Le32(DWORD v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Takes the declared size separately from the body and adds no padding, so a header can claim more
// or less than what follows it.
std::string Chunk(const char* id, const std::string& body, DWORD size) {
  return std::string(id, 4) + Le32(size) + body;
}
// The well-formed variant: the size counts the body alone, and an odd body gets a zero byte that
// the size leaves out. For "xyz" the size is 3 and the whole chunk takes 8 + 3 + 1 = 12 bytes.
std::string Chunk(const char* id, const std::string& body) {
  return Chunk(id, body, static_cast<DWORD>(body.size())) + (body.size() % 2 ? std::string(1, '\0') : "");
}

class Mmio : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QL_TEST_ROOT");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / "mmio-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string it is given, so the folder's real name
    // can be taken from pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "sound.wav").string();
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Opens the fixture's file by name. The MMIOINFO is there to carry wErrorRet back, and *error is
  // overwritten on success as well as on failure.
  HMMIO Open(DWORD flags, MMRESULT* error = nullptr) {
    MMIOINFO info{};
    HMMIO h = mmioOpenA(path_.data(), &info, flags);
    if (error) *error = info.wErrorRet;
    return h;
  }

  fs::path folder_;
  std::string path_;
};

std::vector<std::int16_t> TestSamples() {
  // The odd count leaves the last piece in WriteWave short. The multiplier is odd and so shares no
  // factor with 65536, which means no value repeats within the 4001 samples and a lost, doubled or
  // shifted piece shows in the comparison. The sequence starts -32768, -24849.
  std::vector<std::int16_t> samples(4001);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
  return samples;
}

const char kComment[] = "odd";  // 3 bytes: the chunk needs its pad byte

// Writes the WAVE file the way the sound-file library does: RIFF, fmt, data,
// then LIST/INFO with ICMT and a cue chunk, each ascended.
void WriteWave(HMMIO h, const std::vector<std::int16_t>& samples) {
  // Sizes are left at zero here and settled when each chunk is ascended. The RIFF chunk therefore
  // stays open until the end, since its size has to cover all the chunks written below.
  MMCKINFO riff{};
  riff.fccType = kWave;
  ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);

  MMCKINFO fmt{};
  fmt.ckid = kFmt;
  ASSERT_EQ(mmioCreateChunk(h, &fmt, 0), 0u);
  const PcmFormat format{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16};
  ASSERT_EQ(mmioWrite(h, reinterpret_cast<const char*>(&format), sizeof format), 16);
  ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);

  MMCKINFO data{};
  data.ckid = kData;
  ASSERT_EQ(mmioCreateChunk(h, &data, 0), 0u);
  // In pieces, as a recorder writes them.
  const char* bytes = reinterpret_cast<const char*>(samples.data());
  // 4001 samples make 8002 bytes: eight pieces of 1000 and a last one of 2.
  const LONG total = static_cast<LONG>(samples.size() * 2);
  for (LONG done = 0; done < total; done += 1000) {
    const LONG n = std::min<LONG>(1000, total - done);
    ASSERT_EQ(mmioWrite(h, bytes + done, n), n);
  }
  // The other chunks are ascended without setting this flag and still get their sizes, so here it
  // only repeats what creating the chunk has already arranged.
  data.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioAscend(h, &data, 0), 0u);

  MMCKINFO list{};
  list.fccType = kInfo;
  ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), 0u);
  MMCKINFO icmt{};
  icmt.ckid = kIcmt;
  ASSERT_EQ(mmioCreateChunk(h, &icmt, 0), 0u);
  ASSERT_EQ(mmioWrite(h, kComment, 3), 3);
  // Inner chunk first: ascending from ICMT adds its pad byte, which the LIST size must include.
  // LIST then holds 4 + 8 + 3 + 1 = 16 bytes.
  ASSERT_EQ(mmioAscend(h, &icmt, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &list, 0), 0u);

  MMCKINFO cue{};
  cue.ckid = kCue;
  ASSERT_EQ(mmioCreateChunk(h, &cue, 0), 0u);
  // A cue chunk is a count followed by that many points, so its size is 4 + 24 = 28, the value the
  // reading test expects.
  const DWORD count = 1;
  const CuePoint point{1, 1234, kData, 0, 0, 1234};
  ASSERT_EQ(mmioWrite(h, reinterpret_cast<const char*>(&count), 4), 4);
  ASSERT_EQ(mmioWrite(h, reinterpret_cast<const char*>(&point), sizeof point), 24);
  ASSERT_EQ(mmioAscend(h, &cue, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
}

// The parameter is an extra open flag, used for writing and for reading alike, so the whole round
// trip runs once with and once without a buffer.
class MmioWave : public Mmio, public ::testing::WithParamInterface<DWORD> {};

TEST_P(MmioWave, WrittenFileReadsBackThroughTheseFunctions) {
  const auto samples = TestSamples();
  HMMIO h = Open(MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE | GetParam());
  ASSERT_NE(h, nullptr);
  WriteWave(h, samples);
  ASSERT_EQ(mmioClose(h, 0), 0u);

  const std::string bytes = ReadAll(path_);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own 8-byte header. The chunks take 24 (fmt), 8010 (data), 24
  // (LIST) and 36 (cue) bytes; with the 4-byte form type that is 8098 in a file of 8106.
  EXPECT_EQ(bytes.substr(4, 4), Le32(static_cast<DWORD>(bytes.size() - 8)));
  const size_t icmt = bytes.find("ICMT");
  ASSERT_NE(icmt, std::string::npos);
  // The explicit length 4 keeps the zero byte in the expected string; built from the literal alone
  // it would end after "odd".
  EXPECT_EQ(bytes.substr(icmt + 4, 8), Le32(3) + std::string("odd\0", 4)) << "odd chunk with its pad byte";

  h = Open(MMIO_READ | GetParam());
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{};
  riff.fccType = kWave;
  // Leaves the position just behind the form type, at the first child, which is where the searches
  // below begin.
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  EXPECT_EQ(riff.cksize, bytes.size() - 8);

  MMCKINFO chunk{};
  chunk.ckid = kFmt;
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  PcmFormat format{};
  ASSERT_EQ(chunk.cksize, 16u);
  ASSERT_EQ(mmioRead(h, reinterpret_cast<char*>(&format), 16), 16);
  EXPECT_EQ(format.rate, 16000u);
  // Moves to the end of the chunk, so that the next search starts on a header and not inside the
  // contents.
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);

  chunk.ckid = kData;
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  ASSERT_EQ(chunk.cksize, samples.size() * 2);
  std::vector<std::int16_t> read(samples.size());
  ASSERT_EQ(mmioRead(h, reinterpret_cast<char*>(read.data()), static_cast<LONG>(chunk.cksize)),
            static_cast<LONG>(chunk.cksize));
  EXPECT_EQ(read, samples);
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);

  MMCKINFO list{};
  list.fccType = kInfo;
  ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), 0u);
  // The struct is reused, and each descent fills it with what it found, so the wanted code is set
  // again before every search.
  chunk.ckid = kIcmt;
  ASSERT_EQ(mmioDescend(h, &chunk, &list, MMIO_FINDCHUNK), 0u);
  // Zeroed and longer than the text, so the three bytes read are already terminated for the string
  // comparison.
  char comment[8] = {};
  EXPECT_EQ(chunk.cksize, 3u);
  EXPECT_EQ(mmioRead(h, comment, static_cast<LONG>(chunk.cksize)), 3);
  EXPECT_STREQ(comment, kComment);
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &list, 0), 0u);

  // The cue chunk comes after the LIST; searched from the RIFF's start too.
  ASSERT_EQ(mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET),
            static_cast<LONG>(riff.dwDataOffset + 4));
  chunk.ckid = kCue;
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(chunk.cksize, 28u);
  DWORD count = 0;
  CuePoint point{};
  ASSERT_EQ(mmioRead(h, reinterpret_cast<char*>(&count), 4), 4);
  ASSERT_EQ(mmioRead(h, reinterpret_cast<char*>(&point), 24), 24);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(point.sample_offset, 1234u);
  // Nothing follows the cue chunk.
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);
  // A fmt chunk does exist near the start of the file, but a search only runs forward from the
  // current position, which is now the end of the RIFF chunk.
  MMCKINFO none{};
  none.ckid = kFmt;
  EXPECT_EQ(mmioDescend(h, &none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioClose(h, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buffering, MmioWave, ::testing::Values(0u, MMIO_ALLOCBUF),
                         [](const auto& param_info) { return param_info.param ? "AllocBuf" : "Unbuffered"; });

TEST_F(Mmio, LibsndfileAndFfmpegReadTheSameSamples) {
  const auto samples = TestSamples();
  HMMIO h = Open(MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  WriteWave(h, samples);
  ASSERT_EQ(mmioClose(h, 0), 0u);

  SF_INFO info{};
  SNDFILE* sf = sf_open(path_.c_str(), SFM_READ, &info);
  ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 16000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Ten samples longer than needed, so that a data size that is too large would show as a higher
  // count instead of being hidden by the buffer's end.
  std::vector<std::int16_t> by_sndfile(samples.size() + 10);
  EXPECT_EQ(sf_read_short(sf, by_sndfile.data(), static_cast<sf_count_t>(by_sndfile.size())),
            static_cast<sf_count_t>(samples.size()));
  by_sndfile.resize(samples.size());
  EXPECT_EQ(by_sndfile, samples);
  // The string belongs to the open sound file, so it is compared before sf_close.
  const char* comment = sf_get_string(sf, SF_STR_COMMENT);
  EXPECT_STREQ(comment, kComment);
  sf_close(sf);

  // Decodes to raw little-endian 16-bit samples on standard output, which the code below compares
  // with the samples in memory byte for byte. The test needs ffmpeg on the path.
  const std::string command = "ffmpeg -nostdin -v error -i '" + path_ + "' -f s16le -";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string pcm;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) pcm.append(buffer, n);
  // The loop has drained the pipe to its end, so ffmpeg can finish, and its exit status shows
  // whether it accepted the file.
  EXPECT_EQ(::pclose(pipe), 0);
  // Has to stop the test on a mismatch, because memcmp below reads pcm.size() bytes from both
  // buffers.
  ASSERT_EQ(pcm.size(), samples.size() * 2);
  EXPECT_EQ(std::memcmp(pcm.data(), samples.data(), pcm.size()), 0);
}

// Hostile files: every descent ends in an error without reading past the
// file or the parent.
struct HostileCase {
  // Also becomes part of the test's name, so it may hold only letters and digits.
  const char* label;
  std::string bytes;
  UINT flags;  // of the descent into the RIFF chunk's children
  // Goes into both ckid and fccType, so one field serves chunk searches and LIST searches.
  FOURCC wanted;
  MMRESULT riff_result;
  // Looked at only when riff_result is 0; the other cases never reach a child.
  MMRESULT child_result;
};

// Takes 24 bytes with its header. The contents are filler, as a descent looks at headers and not
// at the format.
std::string Fmt() {
  return Chunk("fmt ", std::string(16, '\x01'));
}

// The sums are the declared RIFF sizes: 4 for the form type plus each child with its header.
// TruncatedRiff declares 186 bytes but is cut to 100 in all, so the RIFF descent already fails. In
// ChildClaimsMoreThanItsParent the fmt chunk claims 40 bytes where the RIFF has 16 left; the 40
// bytes appended behind it make sure the parent's end is what refuses it, not the end of the file.
// A LIST of 2 bytes cannot hold its 4-byte type, so it counts as no match.
const HostileCase kHostile[] = {
    {"TruncatedRiff",
     Chunk("RIFF", "WAVE" + Fmt() + Chunk("data", std::string(100, 'x')), 4 + 24 + 108 + 50).substr(0, 100),
     MMIO_FINDCHUNK, kData, MMIOERR_CANNOTREAD, 0},
    {"RiffSizeAllOnes", Chunk("RIFF", "WAVE" + Fmt(), 0xFFFFFFFF), MMIO_FINDCHUNK, kFmt, MMIOERR_CANNOTREAD,
     0},
    {"DataSizeAllOnes", Chunk("RIFF", "WAVE" + Fmt() + Chunk("data", "abcd", 0xFFFFFFFF), 4 + 24 + 12),
     MMIO_FINDCHUNK, kData, 0, MMIOERR_CANNOTREAD},
    {"ChunkBeforeWantedRunsPastParent",
     Chunk("RIFF", "WAVE" + Chunk("junk", "abcd", 0x7FFFFFF0) + Fmt(), 4 + 12 + 24), MMIO_FINDCHUNK, kFmt, 0,
     MMIOERR_CHUNKNOTFOUND},
    {"ChildClaimsMoreThanItsParent",
     Chunk("RIFF", "WAVE" + Chunk("fmt ", std::string(16, 'f'), 40), 4 + 24) + std::string(40, 'z'),
     MMIO_FINDCHUNK, kFmt, 0, MMIOERR_CANNOTREAD},
    {"ListTooSmallForItsType", Chunk("RIFF", "WAVE" + Chunk("LIST", "IN", 2) + Fmt(), 4 + 10 + 24),
     MMIO_FINDLIST, kInfo, 0, MMIOERR_CHUNKNOTFOUND},
    {"HeaderCutByEndOfFile", Chunk("RIFF", "WAVE" + Fmt() + "dat", 4 + 24 + 3), MMIO_FINDCHUNK, kData, 0,
     MMIOERR_CHUNKNOTFOUND},
    {"EmptyFile", "", MMIO_FINDCHUNK, kData, MMIOERR_CHUNKNOTFOUND, 0},
};

class MmioHostile : public Mmio, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(MmioHostile, DescentEndsInAnErrorInsideTheFile) {
  const HostileCase& c = GetParam();
  WriteAll(path_, c.bytes);
  HMMIO h = Open(MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{};
  riff.fccType = kWave;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), c.riff_result);
  if (c.riff_result == 0) {
    MMCKINFO child{};
    child.ckid = c.wanted;
    child.fccType = c.wanted;
    // Taken after the RIFF descent, so it is the position of the first child, where a caller could
    // start another search.
    const LONG before = mmioSeek(h, 0, SEEK_CUR);
    EXPECT_EQ(mmioDescend(h, &child, &riff, c.flags), c.child_result);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), before) << "a failed descent leaves the position";
  }
  // A plain read at the end gives 0 bytes, never more than the file has.
  char buffer[64];
  ASSERT_GE(mmioSeek(h, 0, SEEK_END), 0);
  EXPECT_EQ(mmioRead(h, buffer, sizeof buffer), 0);
  EXPECT_EQ(mmioClose(h, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, MmioHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

// A file the caller opened itself is written through its handle, which
// stays open after mmioClose with MMIO_FHOPEN and is closed without it.
TEST_F(Mmio, OpensAFileThroughTheCallersHandle) {
  // Share mode 0 and CREATE_NEW: the file must not exist yet, which the fresh folder guarantees.
  HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  MMIOINFO info{};
  // With a null file name the handle is taken from adwInfo[0]. That entry is a DWORD, so the
  // handle's value has to fit in 32 bits.
  info.adwInfo[0] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(file));
  HMMIO h = mmioOpenA(nullptr, &info, MMIO_WRITE);
  ASSERT_NE(h, nullptr);
  WriteWave(h, TestSamples());
  ASSERT_EQ(mmioClose(h, MMIO_FHOPEN), 0u);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));  // still open
  // The size by path equals the size by handle, so closing has left the file complete although the
  // handle lives on.
  EXPECT_EQ(static_cast<std::uintmax_t>(size.QuadPart), fs::file_size(path_));
  // Cleared so that only the handle is carried into the second opening, not what the first one
  // left in the struct.
  info = MMIOINFO{};
  info.adwInfo[0] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(file));
  h = mmioOpenA(nullptr, &info, MMIO_READ);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioClose(h, 0), 0u);
  EXPECT_FALSE(CloseHandle(file));  // closed with the multimedia file
  // Leaves the handle entry at zero; neither that, nor a number that is no open handle, nor a
  // missing struct gives a multimedia file.
  info = MMIOINFO{};
  EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_INVALIDFILE);
  info.adwInfo[0] = 0x12345678;
  EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr);
  EXPECT_EQ(mmioOpenA(nullptr, nullptr, MMIO_READ), nullptr);
}

TEST_F(Mmio, PlainDescentTakesTheNextChunkAndSkipsOddPadding) {
  // The first child takes 8 + 3 + 1 = 12 bytes and the second 8 + 2 = 10, which gives a RIFF size
  // of 26.
  WriteAll(path_, Chunk("RIFF", "WAVE" + Chunk("abcd", "xyz") + Chunk("efgh", "12"), 4 + 12 + 10));
  HMMIO h = Open(MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{};
  // Without a search flag nothing is compared: the chunk at the current position is taken and its
  // codes are filled in.
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), 0u);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  EXPECT_EQ(riff.fccType, kWave);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  MMCKINFO chunk{};
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, 0), 0u);
  EXPECT_EQ(chunk.ckid, mmioFOURCC('a', 'b', 'c', 'd'));
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);
  // 12 bytes of RIFF header and form type, 8 of chunk header, then 3 of contents rounded up to 4.
  // Stopping at 23 would make the next descent read a header one byte too early.
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12 + 8 + 4);
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, 0), 0u);
  EXPECT_EQ(chunk.ckid, mmioFOURCC('e', 'f', 'g', 'h'));
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);
  EXPECT_EQ(mmioDescend(h, &chunk, &riff, 0), MMIOERR_CHUNKNOTFOUND);
  mmioClose(h, 0);
}

TEST_F(Mmio, SecondWriterIsRefusedReadersFollowTheShareFlags) {
  HMMIO writer = Open(MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(writer, nullptr);
  MMRESULT error = 0;
  EXPECT_EQ(Open(MMIO_WRITE, &error), nullptr);
  EXPECT_EQ(error, MMIOERR_SHARINGVIOLATION);
  // The system's error code stays readable beside wErrorRet; it is checked before the next opening
  // can change it.
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  HMMIO reader = Open(MMIO_READ);
  EXPECT_NE(reader, nullptr) << "the compatibility mode lets readers in";
  mmioClose(reader, 0);
  mmioClose(writer, 0);

  // No MMIO_CREATE, as the file is left from the first half. The reader below denies nothing
  // itself and is still refused, since the writer's exclusive mode decides.
  writer = Open(MMIO_READWRITE | MMIO_EXCLUSIVE);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(Open(MMIO_READ | MMIO_DENYNONE, &error), nullptr);
  EXPECT_EQ(error, MMIOERR_SHARINGVIOLATION);
  mmioClose(writer, 0);
}

TEST_F(Mmio, ExistDeleteAndOpenErrors) {
  MMRESULT error = 0;
  EXPECT_EQ(Open(MMIO_READ, &error), nullptr);
  EXPECT_EQ(error, MMIOERR_FILENOTFOUND);
  EXPECT_EQ(Open(MMIO_EXIST, &error), nullptr);
  // Open always uses the fixture's path, so this one needs its own writable string and struct.
  std::string missing_folder = (folder_ / "none" / "x.wav").string();
  MMIOINFO info{};
  EXPECT_EQ(mmioOpenA(missing_folder.data(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_PATHNOTFOUND);

  WriteAll(path_, "RIFF");
  // For MMIO_EXIST and MMIO_DELETE a non-null result only means success; it is no open file, so it
  // is not closed.
  EXPECT_NE(Open(MMIO_EXIST), nullptr);
  HMMIO h = Open(MMIO_READ);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioWrite(h, "x", 1), -1) << "opened for reading";
  EXPECT_EQ(Open(MMIO_DELETE, &error), nullptr) << "open elsewhere without delete sharing";
  EXPECT_EQ(error, MMIOERR_SHARINGVIOLATION);
  mmioClose(h, 0);
  EXPECT_NE(Open(MMIO_DELETE), nullptr);
  EXPECT_FALSE(fs::exists(path_));
  // The handle was closed above, and a stale one is reported as an error, even for a read of zero
  // bytes.
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mmioRead(h, nullptr, 0), -1);
}

TEST_F(Mmio, SeekBoundsAndFourCharacterCodes) {
  HMMIO h = Open(MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioWrite(h, "0123456789", 10), 10);
  // Ten bytes less three gives position 7, so the read of 4 below gets only the 3 that remain. An
  // offset of -11 would land before the start and is refused.
  EXPECT_EQ(mmioSeek(h, -3, SEEK_END), 7);
  char c[4] = {};
  EXPECT_EQ(mmioRead(h, c, 4), 3);
  EXPECT_STREQ(c, "789");
  EXPECT_EQ(mmioSeek(h, -11, SEEK_END), -1);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 10) << "a refused seek does not move";
  EXPECT_EQ(mmioSeek(h, 1, 7), -1);
  mmioClose(h, 0);

  EXPECT_EQ(mmioStringToFOURCCA("WAVE", 0), mmioFOURCC('W', 'A', 'V', 'E'));
  // Short strings are filled up with spaces, and longer ones, as two lines below, are cut after
  // four characters.
  EXPECT_EQ(mmioStringToFOURCCA("fmt", 0), mmioFOURCC('f', 'm', 't', ' '));
  EXPECT_EQ(mmioStringToFOURCCA("icmtX", MMIO_TOUPPER), mmioFOURCC('I', 'C', 'M', 'T'));
  EXPECT_EQ(mmioStringToFOURCCA("", 0), mmioFOURCC(' ', ' ', ' ', ' '));
}

TEST_F(Mmio, AscendWritesTheSizeOnlyOfDirtyChunks) {
  WriteAll(path_, Chunk("RIFF", "WAVE" + Chunk("ICMT", std::string(10, 'a')), 4 + 18));
  const std::string before = ReadAll(path_);
  HMMIO h = Open(MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{};
  riff.fccType = kWave;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  MMCKINFO icmt{};
  icmt.ckid = kIcmt;
  ASSERT_EQ(mmioDescend(h, &icmt, &riff, MMIO_FINDCHUNK), 0u);
  // Neither chunk is marked dirty, so ascending only moves the position and writes no size.
  ASSERT_EQ(mmioAscend(h, &icmt, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  EXPECT_EQ(ReadAll(path_), before) << "reading changes nothing";

  // Ascending from the RIFF chunk left the position at its end; 12 is the first child's header.
  ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
  ASSERT_EQ(mmioDescend(h, &icmt, &riff, MMIO_FINDCHUNK), 0u);
  ASSERT_EQ(mmioWrite(h, "bbbbbbbbbbbb", 12), 12);  // longer: runs to the end of the file
  // The contents start at 20 and the write ended at 32, so ascending stores 12. Without the flag
  // the header would keep 10, and the RIFF size, marked below, must likewise grow from 22 to 24.
  icmt.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioAscend(h, &icmt, 0), 0u);
  riff.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  mmioClose(h, 0);
  EXPECT_EQ(ReadAll(path_), Chunk("RIFF", "WAVE" + Chunk("ICMT", std::string(12, 'b')), 4 + 20));
}

// A subchunk rewritten in place with shorter contents, the LIST before the
// data as many writers place it: every chunk after it must stay reachable.
TEST_F(Mmio, ShorterRewriteInsideTheFileKeepsTheChunksAfterIt) {
  // In the file built from this, ICMT's contents run from 32 to 42, ISRC starts at 42 and the data
  // chunk at 54.
  const std::string list = Chunk("LIST", "INFO" + Chunk("ICMT", std::string(10, 'a')) + Chunk("ISRC", "src"));
  WriteAll(path_, Chunk("RIFF", "WAVE" + list + Chunk("data", "12345678")));
  HMMIO h = Open(MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{}, info{}, icmt{};
  riff.fccType = kWave;
  info.fccType = kInfo;
  icmt.ckid = kIcmt;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  ASSERT_EQ(mmioDescend(h, &info, &riff, MMIO_FINDLIST), 0u);
  ASSERT_EQ(mmioDescend(h, &icmt, &info, MMIO_FINDCHUNK), 0u);
  // Leaves the position at 36, inside the old contents. Were that taken as ICMT's new end, the
  // next header would be read from leftover 'a' bytes and ISRC would be lost.
  ASSERT_EQ(mmioWrite(h, "bbb\0", 4), 4);
  // Innermost first, since each ascent sets the position from which the enclosing chunk is
  // finished. If LIST ended at ICMT's end, the data chunk would be lost in turn.
  for (MMCKINFO* chunk : {&icmt, &info, &riff}) {
    chunk->dwFlags |= MMIO_DIRTY;
    ASSERT_EQ(mmioAscend(h, chunk, 0), 0u);
  }
  mmioClose(h, 0);

  // Opened afresh, so the checks rest on the sizes stored in the file; riff and info still hold
  // the types to search for.
  h = Open(MMIO_READ);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  ASSERT_EQ(mmioDescend(h, &info, &riff, MMIO_FINDLIST), 0u);
  MMCKINFO isrc{};
  isrc.ckid = mmioFOURCC('I', 'S', 'R', 'C');
  EXPECT_EQ(mmioDescend(h, &isrc, &info, MMIO_FINDCHUNK), 0u);
  // Back to the first child at 12, so that finding data requires stepping over the whole LIST by
  // its stored size.
  ASSERT_EQ(mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET),
            static_cast<LONG>(riff.dwDataOffset + 4));
  MMCKINFO data{};
  data.ckid = kData;
  ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), 0u);
  char samples[9] = {};
  EXPECT_EQ(mmioRead(h, samples, 8), 8);
  EXPECT_STREQ(samples, "12345678");
  mmioClose(h, 0);
}

// The counterpart of the test above: with nothing behind the chunk, the shorter size can be taken
// without losing anything.
TEST_F(Mmio, ShorterRewriteOfTheLastChunkTakesTheNewSize) {
  WriteAll(path_, Chunk("RIFF", "WAVE" + Chunk("ICMT", std::string(10, 'a'))));
  HMMIO h = Open(MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{}, icmt{};
  riff.fccType = kWave;
  icmt.ckid = kIcmt;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  ASSERT_EQ(mmioDescend(h, &icmt, &riff, MMIO_FINDCHUNK), 0u);
  // The contents start at 20, so the write ends at 24 in a file of 30 bytes.
  ASSERT_EQ(mmioWrite(h, "bbbb", 4), 4);
  icmt.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioAscend(h, &icmt, 0), 0u);
  // The new size is also put into the caller's struct, not just into the file.
  EXPECT_EQ(icmt.cksize, 4u);
  riff.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  mmioClose(h, 0);
  // Compares the whole file, so its length counts as well: 24 bytes, with a RIFF size of 4 + 12 =
  // 16.
  EXPECT_EQ(ReadAll(path_), Chunk("RIFF", "WAVE" + Chunk("ICMT", "bbbb"))) << "the old tail is cut off";
}

}  // namespace
