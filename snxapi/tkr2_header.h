// The TKR2 dictation header of the portable recorders. In a DSS file it is
// the first file header (512 bytes) and, for a dictation, the second one
// (1024 bytes in all, with the third 1536); a WAV file carries the same bytes
// in its comment subchunk "ICMT". The functions here read those raw bytes,
// tell what kind of file they belong to, map them to and from the caller's
// record TKR2HeaderStruct and write them back.
//
// None of them throws: each answers an SNX code (snxapi/snx_result.h).
#pragma once

#include <cstddef>

#include "platform/system/win_types.h"

inline constexpr DWORD TKR2_HEADER_STRUCT_SIZE = 488;        // the long record
inline constexpr DWORD TKR2_HEADER_STRUCT_SIZE_SHORT = 428;  // without the last two texts

inline constexpr DWORD TKR2_RAW_HEADER_1_SIZE = 512;
inline constexpr DWORD TKR2_RAW_HEADERS_1_2_SIZE = 1024;
inline constexpr DWORD TKR2_RAW_HEADERS_1_3_SIZE = 1536;

// What GetTKR2FileKind tells of a raw header.
inline constexpr DWORD TKR2_KIND_NO_DSS_HEADER = 0;  // shorter than a header or not "dss"
inline constexpr DWORD TKR2_KIND_OTHER_DSS = 1;      // a DSS header, but no TKR2 dictation or instruction
inline constexpr DWORD TKR2_KIND_DICTATION = 2;      // header 1 and a valid header 2
inline constexpr DWORD TKR2_KIND_INSTRUCTION = 3;    // header 1 alone, marked as the only one

inline constexpr int TKR2_TEXT_LENGTH = 30;
inline constexpr int TKR2_TEXT_COUNT = 11;
// The texts of aszTexts that the system gives a meaning; the others are
// carried unchanged.
inline constexpr int TKR2_TEXT_BARCODE = 0;
inline constexpr int TKR2_TEXT_AUTHOR = 2;
inline constexpr int TKR2_TEXT_CONTEXT = 4;
inline constexpr int TKR2_TEXT_COMMENT = 6;
inline constexpr int TKR2_TEXT_TITLE = 8;
inline constexpr int TKR2_TEXT_WORKTYPE = 10;

// The caller's record, little-endian with natural alignment. The caller sets
// dwSize to TKR2_HEADER_STRUCT_SIZE or TKR2_HEADER_STRUCT_SIZE_SHORT; the
// short record ends before szExtraText1. Dates are two digits each of year,
// month and day, times of hour, minute and second, without terminator.
struct TKR2HeaderStruct {
  DWORD dwSize;
  DWORD dwHeaderKind;  // 3 for a TKR2 header
  char szText[16];
  DWORD dwNumber;
  BYTE bHasMoreHeaders;  // the file has more than header 1
  BYTE bFlag;
  char szRecordStartDate[6];
  char szRecordStartTime[6];
  char szRevisionDate[6];
  char szRevisionTime[6];
  char szLength[6];  // hours, minutes, seconds
  BYTE byPriority;   // non-zero: a priority dictation
  BYTE byReserved;
  WORD wHeader2Valid;  // 1 when the second header is valid
  WORD wNumber2;
  BYTE abyData[8];
  BYTE abyReadOnlyData[4];  // read from the file, never written back
  WORD wCompressionId;
  DWORD dwLengthMs;
  char szDownloadDate[6];
  char szDownloadTime[6];
  char aszTexts[TKR2_TEXT_COUNT][TKR2_TEXT_LENGTH];
  char szExtraText1[TKR2_TEXT_LENGTH];  // long record only
  char szExtraText2[TKR2_TEXT_LENGTH];  // long record only
};
static_assert(sizeof(TKR2HeaderStruct) == TKR2_HEADER_STRUCT_SIZE);
static_assert(offsetof(TKR2HeaderStruct, dwHeaderKind) == 4);
static_assert(offsetof(TKR2HeaderStruct, szText) == 8);
static_assert(offsetof(TKR2HeaderStruct, dwNumber) == 24);
static_assert(offsetof(TKR2HeaderStruct, bHasMoreHeaders) == 28);
static_assert(offsetof(TKR2HeaderStruct, bFlag) == 29);
static_assert(offsetof(TKR2HeaderStruct, szRecordStartDate) == 30);
static_assert(offsetof(TKR2HeaderStruct, szRecordStartTime) == 36);
static_assert(offsetof(TKR2HeaderStruct, szRevisionDate) == 42);
static_assert(offsetof(TKR2HeaderStruct, szRevisionTime) == 48);
static_assert(offsetof(TKR2HeaderStruct, szLength) == 54);
static_assert(offsetof(TKR2HeaderStruct, byPriority) == 60);
static_assert(offsetof(TKR2HeaderStruct, wHeader2Valid) == 62);
static_assert(offsetof(TKR2HeaderStruct, wNumber2) == 64);
static_assert(offsetof(TKR2HeaderStruct, abyData) == 66);
static_assert(offsetof(TKR2HeaderStruct, abyReadOnlyData) == 74);
static_assert(offsetof(TKR2HeaderStruct, wCompressionId) == 78);
static_assert(offsetof(TKR2HeaderStruct, dwLengthMs) == 80);
static_assert(offsetof(TKR2HeaderStruct, szDownloadDate) == 84);
static_assert(offsetof(TKR2HeaderStruct, szDownloadTime) == 90);
static_assert(offsetof(TKR2HeaderStruct, aszTexts) == 96);
static_assert(offsetof(TKR2HeaderStruct, szExtraText1) == 426);
static_assert(offsetof(TKR2HeaderStruct, szExtraText2) == 456);

// Reads the raw header of a file into `pbyBuffer_p`, which holds
// `*pdwLength_p` bytes and is zeroed first; `*pdwLength_p` becomes the number
// of bytes that hold the header. A name whose extension is not ".DSS" in any
// case (and `bForceDss_p` not 1) is read as WAV: the comment subchunk, whose
// size is the length, 0 when below 512 or when the file has no readable
// comment (result 0 then). A DSS file gives 512, 1024 or 1536 bytes: as many
// of its headers as header 1 announces and the buffer holds.
// Results: 0; 13 for a null name; 32 for a null buffer or length; for DSS 14
// when the file cannot be opened as DSS, 25 for a buffer below 512 bytes; for
// WAV the code that opening the file raised.
DWORD ReadTKR2HeaderInfoIntoMemory(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p,
                                   BOOL bForceDss_p);
// The same, the extension alone choosing the container.
DWORD ReadTKR2HeaderDataToMemory(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p);

// The kind (TKR2_KIND_...) of a raw header of `dwLength_p` bytes. Answers 0,
// or 32 for a null kind pointer or a null buffer of 512 bytes or more.
DWORD GetTKR2FileKind(const BYTE* pbyBuffer_p, DWORD dwLength_p, DWORD* pdwKind_p);

// Fills the record from the raw header: header 1 always, header 2 when the
// raw bytes hold a valid one, else those fields zero. Answers 0; 38 for
// fewer than 512 bytes or a header that is not "dss"; 32 for null pointers;
// 36 for a record whose dwSize is neither record size.
DWORD MapTKR2HeaderDataToTKR2HeaderStruct(const BYTE* pbyRaw_p, DWORD dwLength_p,
                                          TKR2HeaderStruct* pRecord_p);

// Stores the record into a raw header read from the file before: header 1,
// and header 2 when the raw bytes reach it. Raw bytes the record has no field
// for keep their value. Answers 0; 25 for fewer than 512 bytes; 32 for null
// pointers; 36 for a record whose dwSize is neither record size.
DWORD MapTKR2HeaderStructToTKR2HeaderData(BYTE* pbyRaw_p, DWORD dwLength_p,
                                          const TKR2HeaderStruct* pRecord_p);

// Writes a raw header back: into a WAV file as its comment subchunk, into a
// DSS file over its first headers. A DSS file gets no more bytes than the
// headers it has, so that a longer raw header never runs into its sound.
// Answers 0; 13 for a null name; 32 for a null buffer; for DSS 14 (cannot
// open or position) and 15 (write failed); for WAV the code the WAV layer
// raised.
DWORD WriteTKR2HeaderDataToFile(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p,
                                BOOL bForceDss_p);
DWORD WriteTKR2HeaderDataToFile(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p);

// Writes the INI description of a dictation file from its raw header and
// the record mapped from it (see snxapi/dictation_ini.h for the layout).
// "Length" is the sound length of a ".WAV" file (any case), otherwise the
// record's length in milliseconds. Answers 0; 13 for null names; 32 for null
// pointers; 14 when the INI file cannot be created, 15 when a write fails.
DWORD TKR2HeaderToIni(LPCSTR lpszSoundFile_p, LPCSTR lpszIniFile_p, const BYTE* pbyRaw_p, DWORD dwLength_p,
                      const TKR2HeaderStruct* pRecord_p);
