// A DSS dictation file: up to three 512-byte file headers, then 512-byte data
// blocks of coded speech frames of one of five compression ids. The class
// opens a file and hands out its frames one by one (frames may cross block
// borders), counts them and describes the coding as a WAVEFORMATEX; or it
// creates a file with its headers and appends 41-byte frames block by block.
//
// Methods that report an SNX code return it; those documented as raising
// throw snx::SnxError. Every size and position read from a file is checked
// against its block: a block whose frames would not fit is read as a block
// without frames (and counted in `repaired_block_count`).
#pragma once

#include <cstddef>

#include <array>
#include <vector>

#include "platform/system/wave_format_tags.h"
#include "platform/system/win_types.h"

inline constexpr DWORD DSS_BLOCK_SIZE = 512;
inline constexpr DWORD DSS_BLOCK_HEADER_SIZE = 6;
inline constexpr DWORD DSS_HEADER_SIZE = 512;

// The first file header as it lies on disk; bytes 12 to 69 are the first part
// of the dictation header (snxapi/tkr2_header.h).
#pragma pack(push, 1)
struct DSSFileHeader {
  BYTE byNrOfFileheaders;
  char szSelfIdentifier[3];  // "dss"
  WORD wFieldAt4;
  WORD wFieldAt6;
  DWORD dwHeaderKind;  // 3: headers 2 and 3 are read
  BYTE abyDictationHeader[58];
  BYTE abyRest[442];
};
#pragma pack(pop)
static_assert(sizeof(DSSFileHeader) == DSS_HEADER_SIZE);
static_assert(offsetof(DSSFileHeader, dwHeaderKind) == 8);
static_assert(offsetof(DSSFileHeader, abyRest) == 70);

class CDssFile {
 public:
  CDssFile();
  ~CDssFile();
  CDssFile(const CDssFile&) = delete;
  CDssFile& operator=(const CDssFile&) = delete;

  // Disposition OPEN_EXISTING opens the file, reads its headers and makes its
  // first block current (with `bCountFrames` the frames are counted first);
  // CREATE_NEW / CREATE_ALWAYS create it and write the headers for the
  // compression id and header count set before. Answers 0 or the SNX code
  // (SNX_ERR_OPEN_FILE for every failure to open or to read the headers, and
  // for a header count whose blocks would start past the end of the file);
  // on failure the object is cleaned up.
  DWORD create_file(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                    DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p, BOOL bCountFrames);

  // Reads the next block into the current one; 0, or 1 at the end of the
  // file. Raises SNX_ERR_READ_FILE when the read fails.
  DWORD read_next_datablock();

  // Hands out the next frame as one decoder unit: `pbyDest_p` (at least 42
  // bytes) gets the zero-filled unit with the frame at its start; the unit's
  // size, the frame's size on disk and the id of its block go to the out
  // arguments. Answers 0, or 1 at the end of the file. Raises
  // SNX_ERR_INVALID_COMPRESSIONID for an invalid id and SNX_ERR_READ_FILE
  // when the file is cut (it ends inside a block or a frame) once the whole
  // frames before the cut are handed out.
  DWORD transfer_from_file_to_buffer(BYTE* pbyDest_p, DWORD* pdwBlockAlign_p, DWORD* pdwFrameSize_p,
                                     BYTE* pbyCompressionId_p);

  // 0 when a block of id `byCompressionId_p` may follow the file's id; 19 for
  // another family, 18 for an invalid id.
  DWORD check_compressionId(BYTE byCompressionId_p) const;

  // 0 when bytes 1 to 3 of header 1 are "dss", else SNX_ERR_OPEN_FILE.
  DWORD check_file_header() const;

  // Counts the frames from the current block to the end of the file (or to
  // the first block of another family) into the total.
  void ascertain_total_nr_of_frames();

  // Fills the format of the file's id. 22 when `dwSizeWavFmt` is below 18,
  // 18 for an invalid id.
  DWORD read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt) const;

  // Writing: appends the first 41 bytes of each whole 42-byte unit of
  // `pbyData_p`, block by block. Answers 0, or SNX_ERR_WRITE_FILE when a
  // block could not be written (the frames behind it are not taken).
  DWORD write_frames(const BYTE* pbyData_p, DWORD dwBytes_p);
  // Appends the block being assembled; 0 or SNX_ERR_WRITE_FILE.
  DWORD write_datablock();
  void reset_datablock();
  // Writes header n (1 to 3); 0 or SNX_ERR_WRITE_FILE.
  DWORD write_fileheader(int nNrOfFileheader_p);
  // After the last block: counts the frames and stores the length of the
  // dictation in headers 1 and 2. Answers 0, SNX_ERR_WRITE_FILE when a header
  // could not be written, or the code of reading the blocks back.
  DWORD update_length_fields();

  // Closes the file and frees the buffers; 0, or 1 when closing failed. May
  // run more than once.
  DWORD cleanup();

  HANDLE get_file_handle() const { return m_hFile; }
  BYTE* get_fileheader() { return m_pDssFileHeader.empty() ? nullptr : m_pDssFileHeader.data(); }
  BYTE* get_fileheader_2() { return m_pDssFileHeader_2.empty() ? nullptr : m_pDssFileHeader_2.data(); }
  BYTE* get_fileheader_3() { return m_pDssFileHeader_3.empty() ? nullptr : m_pDssFileHeader_3.data(); }

  void set_compression_id(BYTE byCompressionId_p) { m_byCompressionId = byCompressionId_p; }
  void set_nr_of_fileheaders(WORD wNrOfFileheaders_p) { m_wNrOfFileheaders = wNrOfFileheaders_p; }
  BYTE get_compression_id() const { return m_byCompressionId; }
  // True once a block was found cut by the end of the file.
  bool is_cut() const { return m_bFileCut; }
  WORD get_nr_of_fileheaders() const { return m_wNrOfFileheaders; }
  DWORD get_total_nr_of_frames() const { return m_dwTotalNrOfFrames; }
  DWORD get_data_start() const { return m_dwDataStart; }

  // What the reader had to mend: blocks read as empty because their frames
  // did not fit, and frame tails whose next block pointed elsewhere.
  DWORD repaired_block_count() const { return m_dwRepairedBlocks; }
  DWORD mismatched_tail_count() const { return m_dwMismatchedTails; }

  // Header 1 says whether headers 2 and 3 exist: byte 0 above 1 (or 2) and
  // the value 3 at offset 8.
  static bool announces_header_2(const BYTE* pbyHeader1_p);
  static bool announces_header_3(const BYTE* pbyHeader1_p);

 private:
  void alloc_memory();
  void open_existing(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                     DWORD dwFlagsAndAttributes_p, BOOL bCountFrames);
  void create_new(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                  DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p);
  void set_initial_info_from_file();
  void read_header(std::vector<BYTE>& header);
  void position_or_raise(DWORD dwPosition_p, DWORD dwCode_p);
  bool read_block_with_frames();
  DWORD validate_block();
  bool get_last_parted_frame(DWORD dwFramePos_p, BYTE* pbyDest_p, DWORD dwBufferSize_p,
                             DWORD* pdwFrameSize_p);
  void add_frame_to_datablock(const BYTE* pbyFrame_p, DWORD dwLength_p, const BYTE** ppbyRest_p,
                              DWORD* pdwRestLength_p);
  void fill_header_1();
  void fill_header_2();
  static void swap_bytes_in_datablock(BYTE* pbyBlock_p);

  DWORD m_dwWriteState = 0;
  HANDLE m_hFile = nullptr;
  std::vector<BYTE> m_pDssFileHeader;
  std::vector<BYTE> m_pDssFileHeader_2;
  std::vector<BYTE> m_pDssFileHeader_3;
  std::vector<BYTE> m_pDssDataBlock;  // the current block, in codec byte order
  DWORD m_dwBlockBytes = 0;           // bytes of the current block that came from the file
  WORD m_wFramePointer = 0;
  BYTE m_byNrOfFrames = 0;
  BYTE m_byBlockCompressionId = 0;
  WORD m_wFrameIndex = 0;
  DWORD m_dwCurrentFrame = 0;  // offset of the next frame in the current block
  DWORD m_dwDataStart = 0;
  std::array<BYTE, DSS_BLOCK_SIZE> m_abyOutBlock{};
  BYTE m_byOutNrOfFrames = 0;
  DWORD m_dwOutWritePos = 0;
  BYTE m_byCompressionId = 0;
  DWORD m_dwTotalNrOfFrames = 0;
  WORD m_wNrOfFileheaders = 1;
  DWORD m_dwRepairedBlocks = 0;
  DWORD m_dwMismatchedTails = 0;
  bool m_bFileCut = false;  // a block was cut by the end of the file
};
