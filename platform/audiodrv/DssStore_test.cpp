// DSS dictations in the driver: written by the sound-file library's DSS
// writer, read by its reader, decoded by the compression manager; they play
// and are never changed.
#include "platform/audiodrv/DssStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/audiodrv/AudioDriverTestSupport.h"
#include "platform/system/wave_format_tags.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_result.h"

namespace {

using audiodrv_test::AudioDriver;
namespace fs = std::filesystem;

// Writes `frames` pseudo-random 41-byte frames of compression id `id`.
void WriteDss(const std::string& path, BYTE id, std::size_t frames) {
  // The ASSERTs leave only this helper, so a file that could not be written shows up again as a
  // failed open in the test.
  CDssFile dss;
  dss.set_compression_id(id);
  dss.set_nr_of_fileheaders(3);
  ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            FALSE),
            SNX_OK);
  // A unit is 42 bytes: 41 of frame data and a closing zero, which is why index 41 of each unit is
  // left at 0.
  std::vector<BYTE> units(frames * 42, 0);
  // A fixed seed gives the same bytes on every run. The shift takes bits 16 to 23, as the low bits
  // of such a generator repeat after short periods.
  std::uint32_t seed = 99;
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = i % 42 == 41 ? 0 : static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16);
  ASSERT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
  ASSERT_EQ(dss.write_datablock(), SNX_OK);
  ASSERT_EQ(dss.update_length_fields(), SNX_OK);
  ASSERT_EQ(dss.cleanup(), 0u);
}

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using DssFiles = AudioDriver;

TEST_F(DssFiles, AStandardPlayDictationPlaysAndRefusesRecording) {
  const std::string path = PathOf("letter.dss");
  WriteDss(path, 0, 250);  // 6 s of 24 ms frames
  // Kept to be compared with the file after the close, when anything written late would show as
  // well.
  const std::vector<char> before = ReadAll(path);
  const UINT id = Open(path, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Status(id, QL_STATUS_FILE_READ_ONLY), 1u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_FORMATTAG), WAVE_FORMAT_BRX_DSS);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_SAMPLESPERSEC), 12000u);
  // 42 bytes every 24 ms make 42 * 1000 / 24 = 1750 bytes a second.
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_AVGBYTESPERSEC), 1750u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_BLOCKALIGN), 42u);
  ASSERT_EQ(Status(id, MCI_STATUS_LENGTH), 6000u);
  const auto heard = PlayAll(id, 0, 6000);
  // A frame of 24 ms at 12000 Hz is 288 samples, and all 250 frames must reach the loudspeaker.
  ASSERT_EQ(heard.size(), 250u * 288);
  // What random frames sound like is not known beforehand, so the test asks only that not every
  // sample is zero.
  EXPECT_NE(std::count(heard.begin(), heard.end(), 0), static_cast<long>(heard.size()))
      << "the frames are heard";

  MCI_RECORD_PARMS record{};
  EXPECT_EQ(Send(id, MCI_RECORD, MCI_RECORD_INSERT, &record), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Send(id, MCI_RECORD, MCI_RECORD_OVERWRITE, &record), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Delete(id, 0, 1000), QLERR_FILE_READ_ONLY);
  // Saving under its own name fails because the file is read-only. Under another name that rule
  // does not apply, and the missing coder is what refuses it.
  EXPECT_EQ(Save(id, path), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Save(id, PathOf("copy.dss")), QLERR_UNSUPPORTED_WAVE_FORMAT) << "DSS cannot be coded here";
  ASSERT_EQ(Send(id, MCI_CLOSE, 0, nullptr), 0u);
  // The instance is closed already, so TearDown must not close its id again.
  opened_.clear();
  EXPECT_EQ(ReadAll(path), before) << "the dictation is as it was";
  EXPECT_FALSE(fs::exists(PathOf("copy.dss")));
}

TEST_F(DssFiles, ACutDictationPlaysUpToItsLastWholeFrame) {
  const std::string path = PathOf("cut.dss");
  WriteDss(path, 0, 100);
  // The whole file is 100 * 24 = 2400 ms long, the bound the length is compared with below.
  std::vector<char> bytes = ReadAll(path);
  bytes.resize(bytes.size() - 600);  // into the frames of the block before the last
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<long>(bytes.size()));
  const UINT id = Open(path, 0);
  ASSERT_NE(id, 0u);
  const auto length = static_cast<DWORD>(Status(id, MCI_STATUS_LENGTH));
  // How many frames the cut costs depends on the block layout, so the test checks limits and not
  // one number: some sound, less than the whole, and no part of a frame.
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, 2400u);
  EXPECT_EQ(length % 24, 0u) << "whole frames";
}

TEST_F(DssFiles, WhatCannotBeReadOrDecodedIsRefused) {
  WriteDss(PathOf("long.dss"), 4, 50);  // long play: no decoder here
  std::ofstream(PathOf("text.dss")) << "no dictation at all";
  struct Case {
    const char* name;
    DWORD error;
  };
  // Three ways to fail that must stay apart: a readable file without a decoder, a file that is no
  // dictation, and no file at all.
  for (const Case& c : {Case{"long.dss", QLERR_UNSUPPORTED_WAVE_FORMAT},
                        Case{"text.dss", MCIERR_INVALID_FILE}, Case{"missing.ds2", MCIERR_FILE_NOT_FOUND}}) {
    DWORD error = 0;
    EXPECT_EQ(Open(PathOf(c.name), 0, &error), 0u) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace
