// The header that portable recorders and the handheld-computer recorder
// write into the comment subchunk of their WAV files: comma-separated
// fields, texts between single quotes and unquoted decimal numbers, the
// first field the quoted maker name. The comment is read into a packed
// record of 103 bytes (portable recorder) or 185 bytes (handheld computer);
// every text field holds at most 12 characters and its terminating zero.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/system/win_types.h"

inline constexpr char RECORDER_MAKER_TKR[] = "Brennic_TKR";
inline constexpr char RECORDER_MAKER_PDA[] = "Brennic_PDA";
// The comment is read into a buffer of this size; the text is at most one
// character shorter.
inline constexpr DWORD RECORDER_COMMENT_SIZE = 768;
inline constexpr size_t RECORDER_TEXT_SIZE = 13;

#pragma pack(push, 1)
struct TKRRecorderHeader {
  DWORD dwField3;
  DWORD dwField8;
  DWORD dwPriority;  // field 9; non-zero: a priority dictation
  char szMaker[RECORDER_TEXT_SIZE];
  char szField2[RECORDER_TEXT_SIZE];
  char szField4[RECORDER_TEXT_SIZE];
  char szAuthor[RECORDER_TEXT_SIZE];  // field 5
  char szField6[RECORDER_TEXT_SIZE];
  char szContext[RECORDER_TEXT_SIZE];   // field 7: recognition context
  char szDateTime[RECORDER_TEXT_SIZE];  // field 10: YYMMDDhhmmss
};

struct PDARecorderHeader {
  DWORD dwField3;
  DWORD dwField8;
  DWORD dwPriority;  // field 9
  DWORD dwField17;
  char szMaker[RECORDER_TEXT_SIZE];
  char szField2[RECORDER_TEXT_SIZE];
  char szField4[RECORDER_TEXT_SIZE];
  char szAuthor[RECORDER_TEXT_SIZE];    // field 5
  char szField6[RECORDER_TEXT_SIZE];    //
  char szContext[RECORDER_TEXT_SIZE];   // field 7
  char szDateTime[RECORDER_TEXT_SIZE];  // field 10
  char szField11[RECORDER_TEXT_SIZE];
  char szField12[RECORDER_TEXT_SIZE];
  char szField13[RECORDER_TEXT_SIZE];
  char szField14[RECORDER_TEXT_SIZE];
  char szField15[RECORDER_TEXT_SIZE];
  char szField16[RECORDER_TEXT_SIZE];
};
#pragma pack(pop)

// The records as the QLSNX functions hand them out: the fields in the order
// of the comment text, naturally aligned.
struct QLSNXTKRRecorderHeader {
  char szMaker[RECORDER_TEXT_SIZE];
  char szField2[RECORDER_TEXT_SIZE];
  DWORD dwField3;
  char szField4[RECORDER_TEXT_SIZE];
  char szAuthor[RECORDER_TEXT_SIZE];
  char szField6[RECORDER_TEXT_SIZE];
  char szContext[RECORDER_TEXT_SIZE];
  DWORD dwField8;
  DWORD dwPriority;
  char szDateTime[RECORDER_TEXT_SIZE];
};
static_assert(sizeof(QLSNXTKRRecorderHeader) == 108);
static_assert(offsetof(QLSNXTKRRecorderHeader, dwField3) == 28);
static_assert(offsetof(QLSNXTKRRecorderHeader, szField4) == 32);
static_assert(offsetof(QLSNXTKRRecorderHeader, dwField8) == 84);
static_assert(offsetof(QLSNXTKRRecorderHeader, szDateTime) == 92);

struct QLSNXPDARecorderHeader {
  char szMaker[RECORDER_TEXT_SIZE];
  char szField2[RECORDER_TEXT_SIZE];
  DWORD dwField3;
  char szField4[RECORDER_TEXT_SIZE];
  char szAuthor[RECORDER_TEXT_SIZE];
  char szField6[RECORDER_TEXT_SIZE];
  char szContext[RECORDER_TEXT_SIZE];
  DWORD dwField8;
  DWORD dwPriority;
  char szDateTime[RECORDER_TEXT_SIZE];
  char szField11[RECORDER_TEXT_SIZE];
  char szField12[RECORDER_TEXT_SIZE];
  char szField13[RECORDER_TEXT_SIZE];
  char szField14[RECORDER_TEXT_SIZE];
  char szField15[RECORDER_TEXT_SIZE];
  char szField16[RECORDER_TEXT_SIZE];
  DWORD dwField17;
};
static_assert(sizeof(QLSNXPDARecorderHeader) == 188);
static_assert(offsetof(QLSNXPDARecorderHeader, szField11) == 105);
static_assert(offsetof(QLSNXPDARecorderHeader, szField16) == 170);
static_assert(offsetof(QLSNXPDARecorderHeader, dwField17) == 184);

static_assert(sizeof(TKRRecorderHeader) == 103);
static_assert(offsetof(TKRRecorderHeader, dwField8) == 4);
static_assert(offsetof(TKRRecorderHeader, dwPriority) == 8);
static_assert(offsetof(TKRRecorderHeader, szMaker) == 12);
static_assert(offsetof(TKRRecorderHeader, szField2) == 25);
static_assert(offsetof(TKRRecorderHeader, szField4) == 38);
static_assert(offsetof(TKRRecorderHeader, szAuthor) == 51);
static_assert(offsetof(TKRRecorderHeader, szField6) == 64);
static_assert(offsetof(TKRRecorderHeader, szContext) == 77);
static_assert(offsetof(TKRRecorderHeader, szDateTime) == 90);

static_assert(sizeof(PDARecorderHeader) == 185);
static_assert(offsetof(PDARecorderHeader, dwField17) == 12);
static_assert(offsetof(PDARecorderHeader, szMaker) == 16);
static_assert(offsetof(PDARecorderHeader, szField2) == 29);
static_assert(offsetof(PDARecorderHeader, szField4) == 42);
static_assert(offsetof(PDARecorderHeader, szAuthor) == 55);
static_assert(offsetof(PDARecorderHeader, szField6) == 68);
static_assert(offsetof(PDARecorderHeader, szContext) == 81);
static_assert(offsetof(PDARecorderHeader, szDateTime) == 94);
static_assert(offsetof(PDARecorderHeader, szField11) == 107);
static_assert(offsetof(PDARecorderHeader, szField16) == 172);

enum class RecorderMaker { kNone, kTkr, kPda };

// The maker that the comment's first field names: the text from its second
// character up to two characters before the first comma. kNone without a
// comma, for a first field shorter than two characters, for more than 12
// characters inside its quotes and for any other name.
RecorderMaker RecorderMakerOfComment(std::string_view comment);

// Fill the zeroed record from a comment of at most `dwLength_p` bytes (the
// text ends at its first zero byte or there): the maker name, then the fields
// in their order in the text. Parsing stops at the first field that cannot be
// read (no quote, no closing quote, a quoted text above 303 characters, no
// comma before a number) or that ends at or beyond `dwLength_p`; the fields
// read so far stay. Texts are cut to 12 characters; numbers are read as
// signed decimal (leading blanks and a sign allowed, stopping at the first
// other character, held to the signed 32-bit range) and stored as their
// 32-bit pattern. Never fails.
void ParseTKRRecorderComment(const char* pszComment_p, DWORD dwLength_p, TKRRecorderHeader* pHeader_p);
void ParsePDARecorderComment(const char* pszComment_p, DWORD dwLength_p, PDARecorderHeader* pHeader_p);
