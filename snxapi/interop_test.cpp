// Tools no one here wrote read what this library writes: ffmpeg, sox and
// libsndfile (through its command-line tools) get the same frames and samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"

namespace {

using snx_test::Bytes;

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command; its messages are shown when it fails.
int Shell(const std::string& command) {
  const std::string log = command.substr(0, 0) +
                          std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/snx_interop_" + std::to_string(std::rand()) + ".log";
  const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
  if (status != 0) {
    const Bytes text = snx_test::ReadAll(log);
    ADD_FAILURE() << command << "\n" << std::string(text.begin(), text.end());
  }
  std::remove(log.c_str());
  return status;
}

TEST(InteropTest, FfmpegDemuxesOurDssFileIntoTheSameFrames) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("ours.dss");
  constexpr size_t kFrames = 60;  // crosses four block borders
  // Frames whose second byte is never 0xFF: ffmpeg takes such a packet for
  // the end of the stream.
  const Bytes frames = snx_test::RandomBytes(41 * kFrames, 42, 0xFE);
  {
    CDssFile dss;
    dss.set_compression_id(0);
    dss.set_nr_of_fileheaders(3);
    ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, FALSE),
              SNX_OK);
    // The revision date and time of the dictation header (written by its
    // own code, not by the file class): ffmpeg insists on them.
    std::memcpy(dss.get_fileheader() + 50, "261231091500", 12);
    ASSERT_EQ(dss.write_fileheader(1), SNX_OK);
    Bytes units;
    for (size_t f = 0; f < kFrames; ++f) {
      units.insert(units.end(), frames.begin() + static_cast<long>(41 * f),
                   frames.begin() + static_cast<long>(41 * f + 41));
      units.push_back(0);
    }
    dss.write_frames(units.data(), static_cast<DWORD>(units.size()));
    dss.write_datablock();
    dss.update_length_fields();
  }
  const std::string packets = dir.File("packets.bin");
  ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -f dss -i '" + path + "' -map 0:a -c copy -f data '" +
                  packets + "'"),
            0);
  const Bytes out = snx_test::ReadAll(packets);
  // ffmpeg hands out 42-byte packets holding the frame in the byte order of
  // its decoder: the 16-bit words swapped, byte 40 cleared.
  ASSERT_GE(out.size(), 42 * kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    const std::uint8_t* packet = out.data() + 42 * f;
    for (size_t j = 0; j < 41; ++j) {
      ASSERT_EQ(packet[j ^ 1], frames[41 * f + j]) << "frame " << f << " byte " << j;
    }
    EXPECT_EQ(packet[40], 0);
  }
}

}  // namespace
