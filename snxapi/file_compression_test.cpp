/*
 * Runs packing, unpacking and probing on real files in a scratch folder, with zlib and the gzip
 * command as independent witnesses of the format. Sources and containers go to "in" and results
 * mostly to "out", so counting the entries of "out" shows whether a failed call left something
 * behind. Progress is observed through a CallbackLog whose address travels as the callback's
 * LONG_PTR value. The closing tests pin the numeric codes, the texts and the log lines. A POSIX
 * shell and /proc are required.
 */
#include "snxapi/file_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/brxlog/brxlog.h"
#include "platform/system/win_path.h"
#include "platform/system/win_system.h"
#include "snxapi/snx_test_util.h"

namespace {

namespace fs = std::filesystem;
using snx_test::Bytes;

// What the callback saw, and when it answers cancel.
struct CallbackLog {
  struct Call {
    // The handle as it came back, kept so that a test can see it arrived unchanged.
    LONG_PTR value;
    UINT message;
    DWORD percent;
  };
  std::vector<Call> calls;
  // The default lies above 100, so a log left as it is cancels nothing.
  DWORD cancel_from = 1000;  // first percentage answered with 2
};

DWORD RecordingCallback(LONG_PTR lCallback, UINT uMsg, DWORD dwPercent) {
  auto* log = reinterpret_cast<CallbackLog*>(lCallback);
  // Recorded before the answer is formed, so the report that gets the cancel is in the list as
  // well.
  log->calls.push_back({lCallback, uMsg, dwPercent});
  return dwPercent >= log->cancel_from ? 2 : 0;
}

// The log must outlive the call it is handed to and stay where it is, since only its address is
// passed.
LONG_PTR Handle(CallbackLog& log) {
  return reinterpret_cast<LONG_PTR>(&log);
}

// Barely compressible bytes, so that a container is about as long as its file.
Bytes Noise(size_t n) {
  // The same size has to give the same bytes each time: some tests call Noise again for the
  // expected content instead of keeping the first result.
  return snx_test::RandomBytes(n, 7, 0xFF);
}

std::string U32(uint32_t v) {
  std::string s(4, '\0');
  // Lowest byte first, whatever the host's own order: 1000 is 0x3E8 and becomes E8 03 00 00.
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A container's decompressed content, built field by field.
std::string Payload(const std::string& name, const std::string& extension, const Bytes& data) {
  // The data length comes ahead of both names, and the data itself comes last. The extension is
  // stored without its dot. For "memo", "dss" and 1000 data bytes this gives 17 + 4 + 4 + 4 + 4 +
  // 3 + 1000 = 1036 bytes.
  return "BRX Tandor 042002" + U32(static_cast<uint32_t>(data.size())) +
         U32(static_cast<uint32_t>(name.size())) + name + U32(static_cast<uint32_t>(extension.size())) +
         extension + std::string(data.begin(), data.end());
}

void GzipWithZlib(const std::string& path, const std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  // A failed ASSERT leaves only this helper; the test that called it is marked as failed but runs
  // on.
  ASSERT_NE(f, nullptr);
  gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(f);
}

int Shell(const std::string& command) {
  // The command goes through the shell, which is why callers put single quotes around their paths.
  // 0 means the command succeeded.
  return std::system(command.c_str());
}

class FileCompressionTest : public ::testing::Test {
 protected:
  FileCompressionTest() {
    // Done in the constructor because the SetUp of a derived fixture already packs a file into
    // "in".
    fs::create_directories(In(""));
    fs::create_directories(Out(""));
  }
  std::string In(const std::string& name) const { return dir_.File("in/" + name); }
  std::string Out(const std::string& name) const { return dir_.File("out/" + name); }
  // A container of `data` stored as `name`, made by the code under test.
  std::string Packed(const std::string& name, const Bytes& data) {
    // The source stays beside its container, and some tests use it as the file that already bears
    // the stored name.
    snx_test::WriteAll(In(name), data);
    const std::string container = In(name + ".zrd");
    // EXPECT, since ASSERT cannot be used in a function that returns a value. On a failure the
    // path still comes back and the test goes on with it.
    EXPECT_EQ(CFileCompression().QlCompressFile(In(name).c_str(), container.c_str(), nullptr, 0, 0), SNX_OK);
    return container;
  }
  size_t OutCount() const {
    // Counts direct entries only, and a subfolder counts as one.
    return static_cast<size_t>(std::distance(fs::directory_iterator(Out("")), fs::directory_iterator()));
  }

  snx_test::ScratchFolder dir_;
};

struct RoundTripCase {
  const char* label;
  size_t size;
  bool windows_names;
};

// googletest finds this overload by its name and prints the label in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.label;
}

class FileCompressionRoundTrip : public FileCompressionTest,
                                 public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FileCompressionRoundTrip, UnpackedFileIsTheSourceAndTheContainerIsPlainGzip) {
  const RoundTripCase& c = GetParam();
  const Bytes data = Noise(c.size);
  snx_test::WriteAll(In("memo.dss"), data);
  // The Windows form names the scratch folder through a drive letter.
  std::string root = dir_.File("");
  // Without its closing slash the root can be cut off so that the rest starts with one: with root
  // "/tmp/x", "/tmp/x/in/memo.dss" becomes "Q:\in\memo.dss".
  root.pop_back();
  // A null value removes the variable, so a case with native names does not run under a mapping
  // set earlier in the same process.
  SetEnvironmentVariableA("QL_DRIVE_MAP", c.windows_names ? ("Q=" + root).c_str() : nullptr);
  auto name = [&](const std::string& native) {
    if (!c.windows_names) return native;
    std::string windows = "Q:" + native.substr(root.size());
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
  };
  const std::string container = In("memo.zrd");
  CFileCompression compression;
  ASSERT_EQ(compression.QlCompressFile(name(In("memo.dss")).c_str(), name(container).c_str(), nullptr, 0, 0),
            SNX_OK);
  // The shell gets the native path in every case; the drive letter means something only to the
  // code under test.
  EXPECT_EQ(Shell("gzip -t '" + container + "'"), 0);
  EXPECT_EQ(Shell("zcat '" + container + "' > '" + In("payload") + "'"), 0);
  const Bytes payload = snx_test::ReadAll(In("payload"));
  const std::string expected = Payload("memo", "dss", data);
  // Compares the whole decompressed content, so a changed mark, length field or order fails here
  // even if unpacking could still read it.
  EXPECT_EQ(std::string(payload.begin(), payload.end()), expected);

  // Reuses the object that packed and passes 1 with a null callback, so both settings of the flag
  // are covered without a callback.
  ASSERT_EQ(compression.QlDecompressFile(name(container).c_str(), name(Out("")).c_str(), nullptr, 0, 1),
            SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(Out("memo.dss")), data);
  EXPECT_EQ(OutCount(), 1u);
  EXPECT_EQ(snx_test::ReadAll(In("memo.dss")), data);
}

// 16384 equals the chunk size handed to the library, and 100000 is six such chunks and 1696 bytes
// more. The empty file checks that a container without data still carries its name.
INSTANTIATE_TEST_SUITE_P(Sizes, FileCompressionRoundTrip,
                         ::testing::Values(RoundTripCase{"Empty", 0, false},
                                           RoundTripCase{"OneByte", 1, false},
                                           RoundTripCase{"ExactChunk", 16384, false},
                                           RoundTripCase{"SeveralChunks", 100000, false},
                                           RoundTripCase{"WindowsFormNames", 40000, true}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(FileCompressionTest, ContainerMadeByThePeerToolIsUnpacked) {
  const Bytes data = Noise(30000);
  snx_test::WriteAll(In("payload"), [&] {
    const std::string p = Payload("Letter 7", "wav", data);
    return Bytes(p.begin(), p.end());
  }());
  // gzip records the file name "payload" in its own header, so the "Letter 7.wav" expected below
  // can only come from the container's fields.
  ASSERT_EQ(Shell("gzip -c '" + In("payload") + "' > '" + In("peer.gz") + "'"), 0);
  CFileCompression compression;
  BYTE is_container = 0;
  char stored[64] = {};
  ASSERT_EQ(compression.IsValidCompressedFile(In("peer.gz").c_str(), &is_container, stored, sizeof stored),
            SNX_OK);
  EXPECT_EQ(is_container, 1);
  EXPECT_STREQ(stored, "Letter 7.wav");
  ASSERT_EQ(compression.QlDecompressFile(In("peer.gz").c_str(), Out("").c_str(), nullptr, 0, 0), SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(Out("Letter 7.wav")), data);
}

struct ProgressCase {
  const char* label;
  bool unpack;
  BOOL winapi;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << c.label;
}

class FileCompressionProgress : public FileCompressionTest,
                                public ::testing::WithParamInterface<ProgressCase> {
 protected:
  // Each run has its own CFileCompression, so no flag or callback passes from one run to the next
  // through the object.
  DWORD Run(CallbackLog& log) {
    CFileCompression compression;
    if (GetParam().unpack) {
      return compression.QlDecompressFile(container_.c_str(), Out("").c_str(), RecordingCallback, Handle(log),
                                          GetParam().winapi);
    }
    return compression.QlCompressFile(In("memo.dss").c_str(), Out("memo.zrd").c_str(), RecordingCallback,
                                      Handle(log), GetParam().winapi);
  }
  std::string Result() const { return GetParam().unpack ? Out("memo.dss") : Out("memo.zrd"); }

  // Packs into "in", which leaves "out" empty for the count after a cancel. In the pack direction
  // only the source is used from here.
  void SetUp() override { container_ = Packed("memo.dss", Noise(200000)); }
  std::string container_;
};

TEST_P(FileCompressionProgress, ReportsRisingPercentagesEndingAt100) {
  CallbackLog log;
  ASSERT_EQ(Run(log), SNX_OK);
  ASSERT_GE(log.calls.size(), 2u);
  DWORD last = 0;
  for (size_t i = 0; i < log.calls.size(); ++i) {
    const auto& call = log.calls[i];
    EXPECT_EQ(call.value, Handle(log));
    // The number is written out instead of the named constant, so a change of the constant's value
    // would fail here.
    EXPECT_EQ(call.message, 0xE0u);
    EXPECT_LE(call.percent, 100u);
    if (i > 0) {
      // Reports must rise by at least 10 points, except that 100 may follow at any distance: 90
      // then 100 or 95 then 100 passes, 90 then 95 does not. The first report has no predecessor
      // and is free.
      EXPECT_TRUE(call.percent >= last + 10 || call.percent == 100) << call.percent << " after " << last;
    }
    last = call.percent;
  }
  EXPECT_EQ(log.calls.back().percent, 100u);
  EXPECT_TRUE(fs::exists(Result()));
}

TEST_P(FileCompressionProgress, CancelAtAnyReportLeavesNoOutput) {
  // Covers the first report, one midway and the last. At 100 the output may already be complete,
  // yet it has to disappear just the same.
  for (DWORD cancel_from : {0u, 50u, 100u}) {
    SCOPED_TRACE(cancel_from);
    CallbackLog log;
    log.cancel_from = cancel_from;
    EXPECT_EQ(Run(log), SNX_CANCEL);
    ASSERT_FALSE(log.calls.empty());
    // The answer stops the work: no report follows the one answered with 2.
    EXPECT_GE(log.calls.back().percent, cancel_from);
    // Percentages rise, so with 50 the earlier reports lie below it and the first at or above it
    // gets the cancel. A second one in that range would mean that work went on after the answer.
    EXPECT_EQ(std::count_if(log.calls.begin(), log.calls.end(),
                            [&](const CallbackLog::Call& call) { return call.percent >= cancel_from; }),
              1);
    EXPECT_EQ(OutCount(), 0u);
    // A cancelled call spoils nothing for the next one.
    CallbackLog go_on;
    EXPECT_EQ(Run(go_on), SNX_OK);
    // Needed for the next round: a file left here would make the call end with SNX_ERR_FILE_EXISTS
    // before any report, and OutCount would not be 0.
    fs::remove(Result());
  }
  // The source has to survive three cancelled and three completed runs unchanged.
  EXPECT_EQ(snx_test::ReadAll(In("memo.dss")), Noise(200000));
}

INSTANTIATE_TEST_SUITE_P(Directions, FileCompressionProgress,
                         ::testing::Values(ProgressCase{"PackCdecl", false, 0},
                                           ProgressCase{"PackStdcall", false, 1},
                                           ProgressCase{"UnpackCdecl", true, 0},
                                           ProgressCase{"UnpackStdcall", true, 1}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(FileCompressionTest, CompressRefusals) {
  snx_test::WriteAll(In("memo.dss"), Bytes(1000, 'm'));
  snx_test::WriteAll(Out("taken.zrd"), Bytes(10, 't'));
  fs::create_directories(In("folder"));
  struct Case {
    std::string source;
    std::string destination;
    DWORD expected;
  };
  // The row with "../in/" names the source by another spelling and is stopped by the existence
  // check. /proc is an existing folder that takes no new files, so that row passes all the checks
  // and fails only inside the library, which explains its different code.
  const Case cases[] = {
      {In("missing.dss"), Out("a.zrd"), SNX_ERR_INVALID_PARAMETER},
      {In("folder"), Out("a.zrd"), SNX_ERR_INVALID_PARAMETER},
      {In("memo.dss"), dir_.File("nowhere/a.zrd"), SNX_ERR_INVALID_PARAMETER},
      {In("memo.dss"), Out("taken.zrd"), SNX_ERR_FILE_EXISTS},
      {In("memo.dss"), In("memo.dss"), SNX_ERR_FILE_EXISTS},
      {In("memo.dss"), In("../in/memo.dss"), SNX_ERR_FILE_EXISTS},
      {In("memo.dss"), "/proc/memo.zrd", SNX_ERR_OPEN_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    CallbackLog log;
    EXPECT_EQ(CFileCompression().QlCompressFile(c.source.c_str(), c.destination.c_str(), RecordingCallback,
                                                Handle(log), 0),
              c.expected);
    // Holds for the /proc row too: a destination that cannot be opened fails before the first
    // report.
    EXPECT_TRUE(log.calls.empty());
  }
  EXPECT_EQ(snx_test::ReadAll(In("memo.dss")), Bytes(1000, 'm'));
  EXPECT_EQ(snx_test::ReadAll(Out("taken.zrd")), Bytes(10, 't'));
  // The one entry is "taken.zrd", so none of the refused calls added a file.
  EXPECT_EQ(OutCount(), 1u);
  EXPECT_FALSE(fs::exists("/proc/memo.zrd"));
  CFileCompression compression;
  EXPECT_EQ(compression.QlCompressFile(nullptr, Out("a.zrd").c_str(), nullptr, 0, 0), SNX_ERR_FILE_NAME);
  EXPECT_EQ(compression.QlCompressFile(In("memo.dss").c_str(), nullptr, nullptr, 0, 0), SNX_ERR_FILE_NAME);
}

TEST_F(FileCompressionTest, DecompressRefusalsLeaveNothingBehind) {
  const Bytes data = Noise(100000);
  const std::string container = Packed("memo.dss", data);
  const Bytes packed = snx_test::ReadAll(container);
  // The front half of a real container: it begins correctly but its data ends too early, so the
  // failure can come after output has been started.
  snx_test::WriteAll(In("cut.zrd"),
                     Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)));
  snx_test::WriteAll(In("plain.txt"), Bytes(100, 'p'));
  snx_test::WriteAll(In("empty.zrd"), Bytes());
  // Built through zlib because QlCompressFile takes the stored name from a real file and could not
  // produce one with "../" in it.
  GzipWithZlib(In("escape.zrd"), Payload("../escape", "dss", Bytes(10, 'e')));
  snx_test::WriteAll(In("stale.zrd"), Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x4B});
  struct Case {
    std::string container;
    std::string folder;
    DWORD expected;
  };
  const Case cases[] = {
      {In("missing.zrd"), Out(""), SNX_ERR_INVALID_PARAMETER},
      {container, dir_.File("nowhere"), SNX_ERR_INVALID_PARAMETER},
      {container, In("plain.txt"), SNX_ERR_INVALID_PARAMETER},
      {In("plain.txt"), Out(""), SNX_ERR_INVALID_PARAMETER},
      {In("empty.zrd"), Out(""), SNX_ERR_READ_FILE},
      {In("cut.zrd"), Out(""), SNX_ERR_READ_FILE},
      {In("stale.zrd"), Out(""), SNX_ERR_READ_FILE},
      {In("escape.zrd"), Out("sub"), SNX_ERR_READ_FILE},
      {container, "/proc", SNX_ERR_OPEN_FILE},
  };
  // The escape row unpacks into this folder, so a followed "../" would land in "out" itself, where
  // the checks after the loop look for it.
  fs::create_directories(Out("sub"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container + " -> " + c.folder);
    EXPECT_EQ(CFileCompression().QlDecompressFile(c.container.c_str(), c.folder.c_str(), nullptr, 0, 0),
              c.expected);
  }
  EXPECT_EQ(OutCount(), 1u);  // only the folder "sub", still empty
  EXPECT_TRUE(fs::is_empty(Out("sub")));
  EXPECT_FALSE(fs::exists(Out("escape.dss")));
  EXPECT_FALSE(fs::exists("/proc/memo.dss"));
  // Failed calls must leave the container itself alone as well, byte for byte.
  EXPECT_EQ(snx_test::ReadAll(container), packed);
  CFileCompression compression;
  EXPECT_EQ(compression.QlDecompressFile(nullptr, Out("").c_str(), nullptr, 0, 0), SNX_ERR_FILE_NAME);
  EXPECT_EQ(compression.QlDecompressFile(container.c_str(), nullptr, nullptr, 0, 0), SNX_ERR_FILE_NAME);
}

TEST_F(FileCompressionTest, DecompressKeepsAnExistingFileOfTheStoredName) {
  const std::string container = Packed("memo.dss", Noise(5000));
  snx_test::WriteAll(Out("memo.dss"), Bytes(7, 'k'));
  CallbackLog log;
  EXPECT_EQ(CFileCompression().QlDecompressFile(container.c_str(), Out("").c_str(), RecordingCallback,
                                                Handle(log), 0),
            SNX_ERR_FILE_EXISTS);
  EXPECT_EQ(snx_test::ReadAll(Out("memo.dss")), Bytes(7, 'k'));
  // An empty log shows that the name was found taken before unpacking began, not part of the way
  // through.
  EXPECT_TRUE(log.calls.empty());
  // The container beside its own stored name: the original stays too.
  EXPECT_EQ(CFileCompression().QlDecompressFile(container.c_str(), In("").c_str(), nullptr, 0, 0),
            SNX_ERR_FILE_EXISTS);
  EXPECT_EQ(snx_test::ReadAll(In("memo.dss")), Noise(5000));
}

TEST_F(FileCompressionTest, ProbeGivesTheStoredNameWithoutFolder) {
  // A name with an inner dot and a capital extension, to show that splitting and joining the two
  // parts changes neither.
  const std::string container = Packed("Dictation.2.DSS", Noise(3000));
  const std::string stored = "Dictation.2.DSS";
  struct Case {
    LONG size;
    DWORD expected;
  };
  // The name has 15 characters, so 16 is the smallest size that fits and 15 fails for want of the
  // terminating zero. 0 and -1 have to be refused as well, not taken as unlimited or as a large
  // unsigned size.
  for (const Case& c : {Case{64, SNX_OK}, Case{static_cast<LONG>(stored.size() + 1), SNX_OK},
                        Case{static_cast<LONG>(stored.size()), SNX_ERR_BUFFER_TOO_SMALL},
                        Case{0, SNX_ERR_BUFFER_TOO_SMALL}, Case{-1, SNX_ERR_BUFFER_TOO_SMALL}}) {
    SCOPED_TRACE(c.size);
    char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Starts at a value that is neither 0 nor 1, so the check below proves that the call wrote the
    // flag.
    BYTE is_container = 7;
    EXPECT_EQ(CFileCompression().IsValidCompressedFile(container.c_str(), &is_container, buffer, c.size),
              c.expected);
    // Expected for the refused sizes too: the file is known to be a container even when its name
    // does not fit.
    EXPECT_EQ(is_container, 1);
    if (c.expected == SNX_OK) {
      EXPECT_STREQ(buffer, stored.c_str());
    } else {
      EXPECT_EQ(buffer[0], '#');
    }
  }
}

TEST_F(FileCompressionTest, ProbeOfFilesThatAreNoContainer) {
  snx_test::WriteAll(In("plain.wav"), Bytes(100, 'p'));
  snx_test::WriteAll(In("short"), Bytes(3, 's'));
  snx_test::WriteAll(In("empty"), Bytes());
  GzipWithZlib(In("other.gz"), "some other gzip content");
  struct Case {
    std::string file;
    DWORD expected;
  };
  // Readable files of another kind are a successful answer with flag 0; an empty or missing file
  // is an error. Missing gives SNX_ERR_OPEN_FILE here because the probe method makes no existence
  // check of its own, while QlDecompressFile answers SNX_ERR_INVALID_PARAMETER.
  const Case cases[] = {
      {In("plain.wav"), SNX_OK},          {In("short"), SNX_OK},
      {In("other.gz"), SNX_OK},           {In("empty"), SNX_ERR_READ_FILE},
      {In("missing"), SNX_ERR_OPEN_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BYTE is_container = 7;
    // Filled beforehand so that the empty name expected on success must have been written by the
    // call.
    char buffer[16] = "untouched";
    EXPECT_EQ(CFileCompression().IsValidCompressedFile(c.file.c_str(), &is_container, buffer, sizeof buffer),
              c.expected);
    EXPECT_EQ(is_container, 0);
    if (c.expected == SNX_OK) {
      EXPECT_STREQ(buffer, "");
    }
  }
  BYTE flag = 0;
  char buffer[16];
  CFileCompression compression;
  EXPECT_EQ(compression.IsValidCompressedFile(nullptr, &flag, buffer, sizeof buffer), SNX_ERR_FILE_NAME);
  EXPECT_EQ(compression.IsValidCompressedFile(In("plain.wav").c_str(), nullptr, buffer, sizeof buffer),
            SNX_ERR_INVALID_POINTER);
  EXPECT_EQ(compression.IsValidCompressedFile(In("plain.wav").c_str(), &flag, nullptr, 16),
            SNX_ERR_INVALID_POINTER);
}

TEST(FileCompressionErrorText, ContainerResultsMapToCodeAndText) {
  struct Case {
    uint32_t result;
    DWORD code;
    const char* text;
  };
  // The codes stand as plain numbers because callers see them as such; a renumbered constant fails
  // here. 0, 1, 47 and 0xFFFFFFFF have no row of their own and must all reach the fallback.
  const Case cases[] = {
      {2, 20, "Out of memory"},           {11, 20, "Out of memory"},   {13, 36, "Invalid parameter"},
      {15, 14, "Read or Write error"},    {44, 14, "file open error"}, {45, 16, "Invalid file or read error"},
      {46, 15, "File write error"},       {48, 13, "File not found"},  {111, 16, "Error File already exists"},
      {0, 10, "Internal error"},          {1, 10, "Internal error"},   {47, 10, "Internal error"},
      {0xFFFFFFFF, 10, "Internal error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The old content shows that the text is replaced, not appended to.
    CQlString text("previous");
    EXPECT_EQ(CFileCompression::GetErrorText(c.result, &text), c.code);
    EXPECT_STREQ(text.GetBuffer(), c.text);
    EXPECT_EQ(CFileCompression::GetErrorText(c.result, nullptr), c.code);
  }
}

// Logging switched on for one test through the logging library's ini file.
class LogCapture {
 public:
  explicit LogCapture(const snx_test::ScratchFolder& dir) : log_(dir.File("snx.log")) {
    const std::string ini = dir.File("BRXLOG.ini");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BrxLogReconfigure is called to take up the new settings.
    std::ofstream(ini) << "[BRXLOG]\nLoggingEnabled=1\nLogFile=" << log_ << "\n";
    SetEnvironmentVariableA("BRXLOG_INI", ini.c_str());
    BrxLogReconfigure();
  }
  ~LogCapture() {
    // The variable goes first, so that the reconfiguration after it no longer finds this test's
    // ini file.
    SetEnvironmentVariableA("BRXLOG_INI", nullptr);
    BrxLogReconfigure();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::string Text() const {
    // Opens the file anew on each call, so it returns what has been logged up to that moment.
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string log_;
};

TEST_F(FileCompressionTest, FailuresAreLoggedWithTheirCodeAndText) {
  const std::string container = Packed("memo.dss", Noise(50000));
  snx_test::WriteAll(In("plain.txt"), Bytes(100, 'p'));
  snx_test::WriteAll(Out("memo.zrd"), Bytes(1, 'x'));
  const Bytes packed = snx_test::ReadAll(container);
  // Noise barely shrinks, so the container of 50000 bytes is far longer than 2000 and this is a
  // real cut.
  snx_test::WriteAll(In("cut.zrd"), Bytes(packed.begin(), packed.begin() + 2000));
  CallbackLog cancel;
  // Every percentage is at least 0, so the very first report is answered with cancel.
  cancel.cancel_from = 0;
  struct Case {
    const char* label;
    // Kept as a function so that the call runs inside the loop, after logging has been switched on
    // for its case.
    std::function<DWORD(CFileCompression&)> run;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"not compressed",
       [&](CFileCompression& c) {
         return c.QlDecompressFile(In("plain.txt").c_str(), Out("").c_str(), nullptr, 0, 0);
       },
       {"ERROR (36) sourcefile not compressed!"}},
      {"cut off",
       [&](CFileCompression& c) {
         return c.QlDecompressFile(In("cut.zrd").c_str(), Out("").c_str(), nullptr, 0, 0);
       },
       {"ERROR (16) Invalid file or read error"}},
      {"stored name taken",
       [&](CFileCompression& c) {
         return c.QlDecompressFile(container.c_str(), In("").c_str(), nullptr, 0, 0);
       },
       {"ERROR (37) decompressed file already exists!",
        "ERROR (37) " + platform::ToWindowsPath(In("memo.dss"))}},
      {"destination taken",
       [&](CFileCompression& c) {
         return c.QlCompressFile(In("memo.dss").c_str(), Out("memo.zrd").c_str(), nullptr, 0, 0);
       },
       {"ERROR (37) destination file already exists!"}},
      {"cancelled",
       [&](CFileCompression& c) {
         // Uses a free name: "memo.zrd" exists in "out" and would be refused before any progress
         // could be reported or cancelled.
         return c.QlCompressFile(In("memo.dss").c_str(), Out("new.zrd").c_str(), RecordingCallback,
                                 Handle(cancel), 0);
       },
       {"INFO CANCEL returned by m_pfnCallback()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case keeps a line logged by an earlier case from satisfying a later
    // one. It is declared before the capture, so it is destroyed after logging has been switched
    // off.
    snx_test::ScratchFolder log_dir;
    LogCapture log(log_dir);
    CFileCompression compression;
    EXPECT_NE(c.run(compression), SNX_OK);
    const std::string text = log.Text();
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Expects the unit name given to SNX_LOG_UNIT, followed by an opening bracket, so entries can
    // be traced to this class.
    EXPECT_NE(text.find("SNXAPI.DLL FileCompression("), std::string::npos) << text;
  }
}

}  // namespace
