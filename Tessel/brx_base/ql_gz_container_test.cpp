/*
 * Checks packing, probing and unpacking of the container against files on disk. Expected bytes are
 * composed by U32 and Payload and read or written with zlib directly, so a mistake shared by the
 * pack and unpack code would still show. Recorder acts as the progress receiver: it notes the
 * percentages, can throw to cancel, and can run a callback while the work is under way, which lets
 * a test look at the folder or end the process midway. The last test starts this same program
 * again as a child that dies while writing.
 */
#include "Tessel/brx_base/ql_gz_container.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_test_folder.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_module.h"
#include "platform/system/win_process.h"
#include "platform/system/win_system.h"

namespace fs = std::filesystem;

namespace {

// Encodes a number as the container stores it, lowest byte first: 50000 is 0xC350 and gives 50 C3
// 00 00 in hex. It is written out here rather than shared with the container code, so that a wrong
// byte order there cannot cancel out.
std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// The size is a parameter of its own, so a test can store one that does not match the data. The
// two length fields are taken from the strings; a header with a false length has to be put
// together from U32 by hand.
std::string Payload(uint32_t size, const std::string& name, const std::string& ext, const std::string& data) {
  return std::string("BRX Tandor 042002") + U32(size) + U32(static_cast<uint32_t>(name.size())) + name +
         U32(static_cast<uint32_t>(ext.size())) + ext + data;
}

// The decompressed content of a gzip file, read with zlib directly.
std::string Gunzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  std::string out;
  char buf[4096];
  // The loop ends at 0 or at a negative error, so a damaged file yields a shorter string, which
  // then fails the comparison.
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  gzclose(f);
  return out;
}

// Compresses any bytes as they are, which lets tests build containers that QlGzPackFile would not
// write.
void Gzip(const std::string& path, const std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(f);
}

// Gives the same bytes for the same length on every run, so a test can call it again instead of
// keeping the data. The unsigned arithmetic wraps by definition.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // Values stay within 0 to 63, six bits out of eight, and hardly repeat in longer runs. The
    // data therefore shrink only moderately, and a packed file stays long enough to be cut in the
    // middle.
    c = static_cast<char>((x >> 16) & 0x3F);
  }
  return s;
}

class Recorder : public CQlProgressIndicator {
 public:
  void OnProgress(uint32_t* percent) override {
    reports.push_back(*percent);
    // A long is not a CQlException, so the catch clauses in pack and unpack let it pass to the
    // caller. The report is recorded before the throw, and watch is not called for it. A cancelAt
    // of 0 means no cancelling.
    if (cancelAt != 0 && *percent >= cancelAt) throw 2L;
    if (watch) watch();
  }
  std::vector<uint32_t> reports;
  uint32_t cancelAt = 0;
  std::function<void()> watch;  // called at every report
};

class GzContainerTest : public ::testing::Test {
 protected:
  // Directory iteration has no fixed order, hence the sort. The list holds every entry of the
  // folder, so comparing it also shows that no temporary was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder_.native())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  QlTestFolder folder_;
};

TEST_F(GzContainerTest, PackWritesTheExactPayloadBesideTheSource) {
  const std::string data = Pattern(50000);
  folder_.Write("report.wav", data);
  Recorder progress;
  EXPECT_EQ(QlGzPackFile(folder_.Name("report.wav"), nullptr, &progress, 0), kQlGzOk);
  EXPECT_EQ(Gunzip(folder_.Native("report.zrd")), Payload(50000, "report", "wav", data));
  // The default chunk is 16384 bytes, so the reads end at 16384, 32768 and 49152 of 50000, which
  // is 32, 65 and 98 percent. The fourth read meets the end of the file and is not offered; the
  // 100 comes from Finish.
  EXPECT_EQ(progress.reports, (std::vector<uint32_t>{32, 65, 98, 100}));
  EXPECT_EQ(folder_.Read("report.wav"), data);
}

TEST_F(GzContainerTest, RoundTripIntoTheContainersFolderAndAnother) {
  const std::string data = Pattern(100000);
  folder_.Write("report.wav", data);
  ASSERT_EQ(QlGzPackFile(folder_.Name("report.wav"), nullptr, nullptr, 0), kQlGzOk);
  // With the source gone, the file compared below can only come from unpacking.
  fs::remove(folder_.native() / "report.wav");
  Recorder progress;
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("report.zrd"), nullptr, &progress, 0), kQlGzOk);
  EXPECT_EQ(folder_.Read("report.wav"), data);
  EXPECT_EQ(progress.reports.back(), 100u);
  // The last chunk brings the position to 100000 and Offer sends 100; Finish then finds 100
  // already sent and stays silent.
  EXPECT_EQ(std::count(progress.reports.begin(), progress.reports.end(), 100u), 1);
  // The last pair is left out because 100 is sent whatever the distance. The reports here are 16,
  // 32, 49, 65, 81, 98 and 100, and the final step is just 2.
  for (size_t i = 1; i + 1 < progress.reports.size(); ++i)
    EXPECT_GE(progress.reports[i], progress.reports[i - 1] + 10);
}

TEST_F(GzContainerTest, UnpackIntoAGivenFolder) {
  folder_.Write("a.dss", "abc");
  ASSERT_EQ(QlGzPackFile(folder_.Name("a.dss"), nullptr, nullptr, 0), kQlGzOk);
  fs::create_directory(folder_.native() / "out");
  const CQlFileName destination = folder_.Folder("out");
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("a.zrd"), &destination, nullptr, 0), kQlGzOk);
  EXPECT_EQ(folder_.Read("out/a.dss"), "abc");
}

TEST_F(GzContainerTest, UnpackIntoAMissingFolderCreatesNothing) {
  folder_.Write("a.dss", "abc");
  ASSERT_EQ(QlGzPackFile(folder_.Name("a.dss"), nullptr, nullptr, 0), kQlGzOk);
  const CQlFileName missing = folder_.Folder("missing");
  // Unpack does not make the destination folder: the temporary cannot be created in it, which
  // gives 44.
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("a.zrd"), &missing, nullptr, 0), kQlGzOpenFailed);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.dss", "a.zrd"}));
}

TEST_F(GzContainerTest, ProbeLeavesTheStoredNamesUncFlag) {
  folder_.Write("r.wav", "x");
  ASSERT_EQ(QlGzPackFile(folder_.Name("r.wav"), nullptr, nullptr, 0), kQlGzOk);
  // The name starts out with a server path to show what a probe resets: the directories go, while
  // the UNC flag stays as the caller had it.
  CQlFileName stored(CQlString("\\\\srv\\share\\old.txt"));
  uint32_t flag = 0;
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("r.zrd"), &flag, stored), kQlGzOk);
  EXPECT_EQ(stored.IsUNC(), 1u);
  EXPECT_EQ(stored.GetDirectories().GetCount(), 0u);
  EXPECT_STREQ(stored.GetName().GetBuffer(), "r");
}

TEST_F(GzContainerTest, ChunkSizes) {
  const std::string data = Pattern(20000);
  folder_.Write("c.bin", data);
  // 4194304 is the largest chunk taken as given; 0, 4194305 and 0xFFFFFFFF fall back to 16384.
  // Chunks of 1 and 7 bytes put many read boundaries inside the data.
  for (uint32_t chunk : {0u, 1u, 7u, 4194304u, 4194305u, 0xFFFFFFFFu}) {
    const CQlFileName target = folder_.Name("c.zrd");
    ASSERT_EQ(QlGzPackFile(folder_.Name("c.bin"), &target, nullptr, chunk), kQlGzOk) << chunk;
    // Removing the source makes the unpacking prove itself, and the file it writes is the source
    // for the next round.
    fs::remove(folder_.native() / "c.bin");
    ASSERT_EQ(QlGzUnpackFile(target, nullptr, nullptr, chunk), kQlGzOk) << chunk;
    EXPECT_EQ(folder_.Read("c.bin"), data) << chunk;
  }
}

TEST_F(GzContainerTest, EmptyFileGivesOneReportOfHundred) {
  folder_.Write("e.txt", "");
  Recorder progress;
  EXPECT_EQ(QlGzPackFile(folder_.Name("e.txt"), nullptr, &progress, 0), kQlGzOk);
  // The first read brings no byte, so nothing is offered and Finish sends the single 100.
  // Unpacking takes the same course, as its first read already meets the end.
  EXPECT_EQ(progress.reports, (std::vector<uint32_t>{100}));
  EXPECT_EQ(Gunzip(folder_.Native("e.zrd")), Payload(0, "e", "txt", ""));
  fs::remove(folder_.native() / "e.txt");
  Recorder unpacking;
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("e.zrd"), nullptr, &unpacking, 0), kQlGzOk);
  EXPECT_EQ(unpacking.reports, (std::vector<uint32_t>{100}));
  EXPECT_TRUE(folder_.Exists("e.txt"));
}

TEST_F(GzContainerTest, ExactChunksReportHundredOnceFromTheRule) {
  folder_.Write("x.bin", Pattern(4000));
  Recorder progress;
  EXPECT_EQ(QlGzPackFile(folder_.Name("x.bin"), nullptr, &progress, 1000), kQlGzOk);
  // The fourth read fills its buffer without meeting the end of the file, so Offer itself reports
  // 100. The fifth read brings nothing, and Finish adds no second 100.
  EXPECT_EQ(progress.reports, (std::vector<uint32_t>{25, 50, 75, 100}));
}

TEST_F(GzContainerTest, PackingOntoTheSourceIsRefused) {
  folder_.Write("memo.zrd", "keep");
  folder_.Write("src.wav", "keep too");
  fs::create_directory(folder_.native() / "sub");
  fs::create_symlink(folder_.native() / "src.wav", folder_.native() / "link.zrd");
  fs::create_hard_link(folder_.native() / "src.wav", folder_.native() / "hard.zrd");
  const CQlFileName same = folder_.Name("src.wav");
  const CQlFileName dotted = folder_.Name("sub\\..\\src.wav");
  const CQlFileName link = folder_.Name("link.zrd");
  const CQlFileName hard = folder_.Name("hard.zrd");
  // Without a target the extension becomes "zrd", which for this source gives its own name again.
  EXPECT_EQ(QlGzPackFile(folder_.Name("memo.zrd"), nullptr, nullptr, 0), kQlGzSameFile);
  // The first target is caught by comparing names. The others are spelled differently and are
  // caught because the file system reports them as the same file, through the folder detour, the
  // symbolic link and the hard link.
  for (const CQlFileName* target : {&same, &dotted, &link, &hard})
    EXPECT_EQ(QlGzPackFile(folder_.Name("src.wav"), target, nullptr, 0), kQlGzSameFile) << *target;
  EXPECT_EQ(folder_.Read("memo.zrd"), "keep");
  EXPECT_EQ(folder_.Read("src.wav"), "keep too");
}

TEST_F(GzContainerTest, SourceWithoutExtensionOrMissing) {
  folder_.Write("README", "text");
  // The extension is empty, and gzwrite answers 0 for zero bytes, which WriteBytes counts as a
  // failure; hence 46. Reading would refuse an empty extension too.
  EXPECT_EQ(QlGzPackFile(folder_.Name("README"), nullptr, nullptr, 0), kQlGzWriteFailed);
  EXPECT_FALSE(folder_.Exists("README.zrd"));
  EXPECT_EQ(QlGzPackFile(folder_.Name("none.wav"), nullptr, nullptr, 0), kQlGzOpenFailed);
  EXPECT_FALSE(folder_.Exists("none.zrd"));
  folder_.Write("ok.wav", "x");
  const CQlFileName nowhere = folder_.Name("missing\\ok.zrd");
  EXPECT_EQ(QlGzPackFile(folder_.Name("ok.wav"), &nowhere, nullptr, 0), kQlGzOpenFailed);
}

TEST_F(GzContainerTest, ProbeTellsContainersFromOtherFiles) {
  folder_.Write("report.wav", "data");
  ASSERT_EQ(QlGzPackFile(folder_.Name("report.wav"), nullptr, nullptr, 0), kQlGzOk);
  // Both results start with leftover values, so the checks show that the probe really overwrites
  // them.
  uint32_t flag = 7;
  CQlFileName stored(CQlString("C:\\old\\x.y"));
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("report.zrd"), &flag, stored), kQlGzOk);
  EXPECT_EQ(flag, 1u);
  EXPECT_STREQ(stored.GetFullName().GetBuffer(), "\\report.wav");

  // zlib hands out the bytes of a file without a gzip header unchanged. The magic then does not
  // match, which is an answer (0 with flag 0) and not an error.
  folder_.Write("plain.txt", "this is not a gzip file at all");
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("plain.txt"), &flag, stored), kQlGzOk);
  EXPECT_EQ(flag, 0u);
  EXPECT_STREQ(stored.GetFullName().GetBuffer(), "\\");
  folder_.Write("empty", "");
  // An empty file brings no byte to compare, so this is a failed read (45) and not the answer that
  // it is no container.
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("empty"), &flag, stored), kQlGzReadFailed);
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("missing"), &flag, stored), kQlGzOpenFailed);
  EXPECT_EQ(flag, 0u);
}

// Containers whose header is cut off or holds a refused name or extension.
struct BadHeaderCase {
  const char* name;
  std::string payload;
};

TEST_F(GzContainerTest, RefusedHeadersCreateNothing) {
  const std::string magic = "BRX Tandor 042002";
  // The first two payloads end where a field should follow. The others hold texts that are empty,
  // too long or not plain names, such as "..\\evil", which would leave the output folder. In the
  // last one the length of 0xFFFFFFF0 is refused by the limit of 255 before the string is resized,
  // so no 4 GiB are requested.
  const BadHeaderCase cases[] = {
      {"endsInName", magic + U32(3) + U32(5) + ""},
      {"endsBeforeSize", magic},
      {"zeroName", Payload(3, "", "wav", "abc")},
      {"zeroExtension", Payload(3, "a", "", "abc")},
      {"dotDot", Payload(3, "..", "wav", "abc")},
      {"dot", Payload(3, "a", ".", "abc")},
      {"backslash", Payload(3, "..\\evil", "wav", "abc")},
      {"slash", Payload(3, "../evil", "wav", "abc")},
      {"colon", Payload(3, "c:evil", "wav", "abc")},
      {"control", Payload(3, "a\nb", "wav", "abc")},
      {"tooLong", Payload(3, std::string(256, 'n'), "wav", "abc")},
      {"hugeLength", magic + U32(3) + U32(0xFFFFFFF0u) + "abc"},
  };
  for (const auto& c : cases) {
    Gzip(folder_.Native("bad.zrd"), c.payload);
    uint32_t flag = 9;
    CQlFileName stored;
    EXPECT_EQ(QlGzProbeContainer(folder_.Name("bad.zrd"), &flag, stored), kQlGzReadFailed) << c.name;
    EXPECT_EQ(flag, 0u) << c.name;
    // A failed probe leaves neither name nor extension behind.
    EXPECT_TRUE(stored.IsPathOnly()) << c.name;
    // Unpack reads the fields through the same checks and gives up before it creates its
    // temporary, so the folder still holds the container alone.
    EXPECT_EQ(QlGzUnpackFile(folder_.Name("bad.zrd"), nullptr, nullptr, 0), kQlGzReadFailed) << c.name;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bad.zrd"})) << c.name;
  }
}

TEST_F(GzContainerTest, LongestStoredNameIsAccepted) {
  // 255 is the last accepted length; the 256 in the test above is the first refused one.
  Gzip(folder_.Native("long.zrd"), Payload(1, std::string(255, 'n'), "x", "1"));
  uint32_t flag = 0;
  CQlFileName stored;
  EXPECT_EQ(QlGzProbeContainer(folder_.Name("long.zrd"), &flag, stored), kQlGzOk);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(stored.GetName().GetLength(), 255);
  // The file system holds names of 255 bytes with the extension.
  const std::string name(253, 'n');
  // 253 characters, the dot and "x" make 255. A temporary named by simply appending ".qlpart" to
  // that would have 262 and not fit.
  Gzip(folder_.Native("long.zrd"), Payload(1, name, "x", "1"));
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("long.zrd"), nullptr, nullptr, 0), kQlGzOk);
  EXPECT_EQ(folder_.Read(name + ".x"), "1");
}

TEST_F(GzContainerTest, NotAContainerIsOneAndCreatesNothing) {
  Gzip(folder_.Native("other.gz"), "something else entirely");
  // For a foreign file unpack answers 1, where the probe would answer 0 with the flag cleared.
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("other.gz"), nullptr, nullptr, 0), kQlGzException);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"other.gz"}));
  folder_.Write("empty.zrd", "");
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("empty.zrd"), nullptr, nullptr, 0), kQlGzReadFailed);
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("missing.zrd"), nullptr, nullptr, 0), kQlGzOpenFailed);
}

TEST_F(GzContainerTest, CutOffOrCorruptStreamLeavesNoOutput) {
  folder_.Write("big.bin", Pattern(300000));
  ASSERT_EQ(QlGzPackFile(folder_.Name("big.bin"), nullptr, nullptr, 0), kQlGzOk);
  fs::remove(folder_.native() / "big.bin");
  const std::string whole = folder_.Read("big.zrd");
  // A gzip stream ends with 8 bytes, the CRC and the length. Cutting 4 removes the length only, so
  // all data still decode and just the stream's error state tells; cutting 9 also takes the last
  // data byte; the half cut ends in the middle of the data.
  for (size_t cut : {whole.size() - 4, whole.size() - 9, whole.size() / 2}) {
    folder_.Write("big.zrd", whole.substr(0, cut));
    EXPECT_EQ(QlGzUnpackFile(folder_.Name("big.zrd"), nullptr, nullptr, 0), kQlGzReadFailed) << cut;
    EXPECT_FALSE(folder_.Exists("big.bin")) << cut;
  }
  std::string corrupt = whole;
  // The CRC is at 8 to 5 bytes before the end, so 6 before the end lies inside it. The XOR with a
  // nonzero value is sure to change the byte.
  corrupt[whole.size() - 6] = static_cast<char>(corrupt[whole.size() - 6] ^ 0x55);  // the CRC
  folder_.Write("big.zrd", corrupt);
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("big.zrd"), nullptr, nullptr, 0), kQlGzReadFailed);
  EXPECT_FALSE(folder_.Exists("big.bin"));
}

TEST_F(GzContainerTest, StoredSizeZeroWithData) {
  Gzip(folder_.Native("z.zrd"), Payload(0, "z", "bin", Pattern(1000)));
  Recorder progress;
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("z.zrd"), nullptr, &progress, 100), kQlGzOk);
  // A stored size of 0 makes Offer return before it divides, which leaves the 100 from Finish. The
  // data are still written in full, since unpacking runs to the end of the stream and not to the
  // stored size.
  EXPECT_EQ(progress.reports, (std::vector<uint32_t>{100}));
  EXPECT_EQ(folder_.Read("z.bin"), Pattern(1000));
}

TEST_F(GzContainerTest, UnpackNeverOverwritesItsOwnContainer) {
  // A container that names itself.
  Gzip(folder_.Native("self.zrd"), Payload(3, "self", "zrd", "abc"));
  const std::string before = folder_.Read("self.zrd");
  // The stored name leads back to the container, so SameFile refuses with 44. Without that check
  // the finished output, "abc", would be moved over the container.
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("self.zrd"), nullptr, nullptr, 0), kQlGzOpenFailed);
  EXPECT_EQ(folder_.Read("self.zrd"), before);
}

TEST_F(GzContainerTest, CancelDeletesThePartialOutput) {
  folder_.Write("c.wav", Pattern(100000));
  Recorder cancel;
  // Each chunk of 1000 bytes is one percent of 100000, so the reports come at 10, 20 and 30, and
  // the third one throws while most of the data are still to come.
  cancel.cancelAt = 30;
  EXPECT_THROW(QlGzPackFile(folder_.Name("c.wav"), nullptr, &cancel, 1000), long);
  EXPECT_FALSE(folder_.Exists("c.zrd"));
  ASSERT_EQ(QlGzPackFile(folder_.Name("c.wav"), nullptr, nullptr, 0), kQlGzOk);
  fs::remove(folder_.native() / "c.wav");
  Recorder cancelUnpack;
  cancelUnpack.cancelAt = 30;
  EXPECT_THROW(QlGzUnpackFile(folder_.Name("c.zrd"), nullptr, &cancelUnpack, 1000), long);
  EXPECT_FALSE(folder_.Exists("c.wav"));
  // Cancelling an unpack gives up the output only; the container has to survive it.
  EXPECT_TRUE(folder_.Exists("c.zrd"));
}

TEST_F(GzContainerTest, ContainersOfOtherWritersAreRead) {
  // Members concatenated, as gzip tools may write them.
  const std::string payload = Payload(6, "m", "txt", "abcdef");
  gzFile f = gzopen(folder_.Native("multi.zrd").c_str(), "wb9");
  // The first 20 bytes are the 17 of the magic and 3 of the size field, so the seam between the
  // members falls inside a number. gzread continues across it as if there were one stream.
  gzwrite(f, payload.data(), 20);
  gzclose(f);
  // Mode "ab" adds a second gzip member behind the first.
  f = gzopen(folder_.Native("multi.zrd").c_str(), "ab");
  gzwrite(f, payload.data() + 20, static_cast<unsigned>(payload.size() - 20));
  gzclose(f);
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("multi.zrd"), nullptr, nullptr, 0), kQlGzOk);
  EXPECT_EQ(folder_.Read("m.txt"), "abcdef");
}

// While pack and unpack work, the final name holds what it held before;
// the data go to an owner-only temporary beside it.
TEST_F(GzContainerTest, WhileWorkingTheTargetKeepsWhatWasThere) {
  const std::string data = Pattern(200000);
  folder_.Write("w.wav", data);
  folder_.Write("w.zrd", "the old container");
  Recorder progress;
  std::vector<std::string> seen;
  // Runs inside the pack call at every report, when the temporary exists and the target has not
  // been replaced yet.
  progress.watch = [&] {
    seen.push_back(folder_.Read("w.zrd"));
    for (const auto& name : Entries()) {
      // Any entry besides the source and the target is the temporary, and its permission bits must
      // be exactly owner read and write.
      if (name == "w.wav" || name == "w.zrd") continue;
      const auto perms = fs::status(folder_.native() / name).permissions();
      EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << name;
    }
  };
  // 200000 is a multiple of the chunk size, so the last full read reports 100 before the commit
  // and Finish stays silent. With an uneven length Finish would report after the commit, and watch
  // would then see the new container.
  ASSERT_EQ(QlGzPackFile(folder_.Name("w.wav"), nullptr, &progress, 1000), kQlGzOk);
  // Without any report the count below would compare 0 with 0 and prove nothing.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "the old container"), std::ssize(seen));
  EXPECT_EQ(Gunzip(folder_.Native("w.zrd")), Payload(200000, "w", "wav", data));

  // The stored name now holds other content, which has to stay readable until the unpacked file
  // takes its place.
  folder_.Write("w.wav", "the old sound");
  seen.clear();
  progress.watch = [&] { seen.push_back(folder_.Read("w.wav")); };
  ASSERT_EQ(QlGzUnpackFile(folder_.Name("w.zrd"), nullptr, &progress, 1000), kQlGzOk);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "the old sound"), std::ssize(seen));
  EXPECT_EQ(folder_.Read("w.wav"), data);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"w.wav", "w.zrd"}));
}

// A failure never removes or cuts what stood under the final name.
TEST_F(GzContainerTest, AFailureKeepsWhatWasThere) {
  folder_.Write("README", "text");
  folder_.Write("README.zrd", "an older container");
  // The empty extension fails while the header is being written, when the temporary already
  // exists, so this covers a failure after work has begun.
  EXPECT_EQ(QlGzPackFile(folder_.Name("README"), nullptr, nullptr, 0), kQlGzWriteFailed);
  EXPECT_EQ(folder_.Read("README.zrd"), "an older container");

  folder_.Write("big.bin", Pattern(300000));
  ASSERT_EQ(QlGzPackFile(folder_.Name("big.bin"), nullptr, nullptr, 0), kQlGzOk);
  const std::string whole = folder_.Read("big.zrd");
  folder_.Write("big.zrd", whole.substr(0, whole.size() / 2));
  // Stands under the name the cut container will unpack to. Half of the data decode before the
  // error, and none of them may reach this file.
  folder_.Write("big.bin", "the file of the stored name");
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("big.zrd"), nullptr, nullptr, 0), kQlGzReadFailed);
  EXPECT_EQ(folder_.Read("big.bin"), "the file of the stored name");

  folder_.Write("big.zrd", whole);
  Recorder cancel;
  cancel.cancelAt = 30;
  EXPECT_THROW(QlGzUnpackFile(folder_.Name("big.zrd"), nullptr, &cancel, 1000), long);
  EXPECT_EQ(folder_.Read("big.bin"), "the file of the stored name");
  folder_.Write("big.zrd", "kept on cancel");
  cancel.reports.clear();
  // The source is now 27 bytes long. In chunks of one byte the reports come at 11, 22 and 33
  // percent, and the third cancels. A larger chunk would read it all at once, and the only report,
  // 100, would come after the commit, too late to keep the old file.
  EXPECT_THROW(QlGzPackFile(folder_.Name("big.bin"), nullptr, &cancel, 1), long);
  EXPECT_EQ(folder_.Read("big.zrd"), "kept on cancel");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"README", "README.zrd", "big.bin", "big.zrd"}));
}

// A link at the output name could lead anywhere: neither pack nor unpack
// writes through it or replaces it.
TEST_F(GzContainerTest, ALinkAtTheOutputNameIsRefused) {
  folder_.Write("victim", "somebody's file");
  folder_.Write("s.wav", "sound");
  fs::create_symlink(folder_.native() / "victim", folder_.native() / "s.zrd");
  // The link leads to a file other than the source, so the answer is not 111; the refusal comes
  // from creating the temporary, with 44.
  EXPECT_EQ(QlGzPackFile(folder_.Name("s.wav"), nullptr, nullptr, 0), kQlGzOpenFailed);
  // The link itself has to remain too, as replacing it would spare the victim but still change the
  // folder.
  EXPECT_TRUE(fs::is_symlink(folder_.native() / "s.zrd"));
  EXPECT_EQ(folder_.Read("victim"), "somebody's file");

  fs::remove(folder_.native() / "s.zrd");
  ASSERT_EQ(QlGzPackFile(folder_.Name("s.wav"), nullptr, nullptr, 0), kQlGzOk);
  fs::remove(folder_.native() / "s.wav");
  fs::create_symlink(folder_.native() / "victim", folder_.native() / "s.wav");
  EXPECT_EQ(QlGzUnpackFile(folder_.Name("s.zrd"), nullptr, nullptr, 0), kQlGzOpenFailed);
  EXPECT_TRUE(fs::is_symlink(folder_.native() / "s.wav"));
  EXPECT_EQ(folder_.Read("victim"), "somebody's file");
}

// Run by the test below as a second process, which dies in the middle of
// packing or unpacking, as a killed process would.
TEST(GzContainerChild, DiesWhileWriting) {
  const char* mode = std::getenv("QL_GZ_CHILD_MODE");
  const char* folder = std::getenv("QL_GZ_CHILD_FOLDER");
  // In an ordinary run of the whole program the variables are not set, and this test skips itself.
  if (mode == nullptr || folder == nullptr) GTEST_SKIP();
  Recorder progress;
  // _Exit ends the process at the first report without running destructors, so the temporary is
  // not cleaned up, just as after a kill.
  progress.watch = [] { std::_Exit(0); };
  const std::string base = platform::ToWindowsPath(std::string(folder) + "/");
  if (std::string(mode) == "pack") {
    QlGzPackFile(CQlFileName(CQlString(base + "k.wav")), nullptr, &progress, 1000);
  } else {
    QlGzUnpackFile(CQlFileName(CQlString(base + "k.zrd")), nullptr, &progress, 1000);
  }
  // Reached only when the call returned without a single report, since the first one ends the
  // process.
  ADD_FAILURE() << "no progress was reported";
}

TEST_F(GzContainerTest, AKilledPackOrUnpackLeavesNothingUnderTheFinalName) {
  const std::string data = Pattern(200000);
  folder_.Write("k.wav", data);
  // ASSERT_TRUE needs a function that returns nothing, and on failure it leaves just this lambda,
  // not the test around it.
  auto runChild = [&](const char* mode) {
    // The child inherits the environment because CreateProcessA gets none of its own, so both
    // variables have to be set before it starts.
    SetEnvironmentVariableA("QL_GZ_CHILD_MODE", mode);
    SetEnvironmentVariableA("QL_GZ_CHILD_FOLDER", folder_.native().c_str());
    char exe[4096] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    // The filter limits the child to the dying test, so it does not run this one and start
    // children in turn. The line is a std::string because CreateProcessA wants a writable buffer.
    std::string line = "ql_brx_base_tests --gtest_filter=GzContainerChild.DiesWhileWriting";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(
        CreateProcessA(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    // The folder may be checked only once the child has ended.
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    // Null removes the variables again, so that processes started later do not inherit them.
    SetEnvironmentVariableA("QL_GZ_CHILD_MODE", nullptr);
    SetEnvironmentVariableA("QL_GZ_CHILD_FOLDER", nullptr);
  };
  // The first report comes at 10 percent, after 20000 of the 200000 bytes, so the child dies well
  // before its output could be committed.
  runChild("pack");
  EXPECT_FALSE(folder_.Exists("k.zrd"));
  // What a dead process left behind is no obstacle to the next one.
  ASSERT_EQ(QlGzPackFile(folder_.Name("k.wav"), nullptr, nullptr, 1000), kQlGzOk);
  // The sound file has to go first, or the check after the second child would find the original.
  fs::remove(folder_.native() / "k.wav");
  runChild("unpack");
  EXPECT_FALSE(folder_.Exists("k.wav"));
  ASSERT_EQ(QlGzUnpackFile(folder_.Name("k.zrd"), nullptr, nullptr, 1000), kQlGzOk);
  EXPECT_EQ(folder_.Read("k.wav"), data);
}

}  // namespace
