// What an added driver's procedure receives: the driver messages and their
// records, with the Windows names and numbers.
//
// A driver answers MMSYSERR_NOERROR when it did what the message asks,
// ACMERR_NOTPOSSIBLE when it cannot (the manager then asks the next driver
// where that makes sense) and MMSYSERR_NOTSUPPORTED for a message it does not
// know. The manager prepares headers itself; drivers get no PREPARE messages.
#pragma once

#include "platform/acm/win_acm.h"

inline constexpr UINT DRV_LOAD = 0x0001;
inline constexpr UINT DRV_ENABLE = 0x0002;
inline constexpr UINT DRV_OPEN = 0x0003;
inline constexpr UINT DRV_CLOSE = 0x0004;
inline constexpr UINT DRV_DISABLE = 0x0005;
inline constexpr UINT DRV_FREE = 0x0006;
inline constexpr UINT DRV_USER = 0x4000;

inline constexpr UINT ACMDM_BASE = DRV_USER + 0x2000;
// lParam1: ACMFORMATTAGDETAILSA*, lParam2: the ACM_FORMATTAGDETAILSF_ kind.
inline constexpr UINT ACMDM_FORMATTAG_DETAILS = ACMDM_BASE + 25;
// lParam1: ACMDRVFORMATSUGGEST*.
inline constexpr UINT ACMDM_FORMAT_SUGGEST = ACMDM_BASE + 27;
// lParam1: ACMDRVSTREAMINSTANCE* (fdwOpen may hold ACM_STREAMOPENF_QUERY:
// check only). The driver may keep its own value in dwDriver.
inline constexpr UINT ACMDM_STREAM_OPEN = ACMDM_BASE + 76;
// lParam1: ACMDRVSTREAMINSTANCE*.
inline constexpr UINT ACMDM_STREAM_CLOSE = ACMDM_BASE + 77;
// lParam1: ACMDRVSTREAMINSTANCE*, lParam2: ACMDRVSTREAMSIZE*.
inline constexpr UINT ACMDM_STREAM_SIZE = ACMDM_BASE + 78;
// lParam1: ACMDRVSTREAMINSTANCE*, lParam2: ACMDRVSTREAMHEADER*.
inline constexpr UINT ACMDM_STREAM_CONVERT = ACMDM_BASE + 79;

inline constexpr DWORD ACM_FORMATTAGDETAILSF_INDEX = 0x00000000;
inline constexpr DWORD ACM_FORMATTAGDETAILSF_FORMATTAG = 0x00000001;
inline constexpr DWORD ACM_FORMATTAGDETAILSF_LARGESTSIZE = 0x00000002;
inline constexpr int ACMFORMATTAGDETAILS_FORMATTAG_CHARS = 48;

struct ACMFORMATTAGDETAILSA {
  DWORD cbStruct;
  DWORD dwFormatTagIndex;
  DWORD dwFormatTag;
  DWORD cbFormatSize;
  DWORD fdwSupport;
  DWORD cStandardFormats;
  CHAR szFormatTag[ACMFORMATTAGDETAILS_FORMATTAG_CHARS];
};

struct ACMDRVFORMATSUGGEST {
  DWORD cbStruct;
  DWORD fdwSuggest;
  LPWAVEFORMATEX pwfxSrc;
  DWORD cbwfxSrc;
  LPWAVEFORMATEX pwfxDst;
  DWORD cbwfxDst;
};

struct ACMDRVSTREAMINSTANCE {
  DWORD cbStruct;
  LPWAVEFORMATEX pwfxSrc;
  LPWAVEFORMATEX pwfxDst;
  void* pwfltr;
  DWORD_PTR dwCallback;
  DWORD_PTR dwInstance;
  DWORD fdwOpen;
  DWORD fdwDriver;
  DWORD_PTR dwDriver;
  HACMSTREAM has;
};

struct ACMDRVSTREAMSIZE {
  DWORD cbStruct;
  DWORD fdwSize;
  DWORD cbSrcLength;
  DWORD cbDstLength;
};

// The caller's header as the driver sees it during one conversion; the
// driver writes cbSrcLengthUsed and cbDstLengthUsed.
struct ACMDRVSTREAMHEADER {
  DWORD cbStruct;
  DWORD fdwStatus;
  DWORD_PTR dwUser;
  LPBYTE pbSrc;
  DWORD cbSrcLength;
  DWORD cbSrcLengthUsed;
  DWORD_PTR dwSrcUser;
  LPBYTE pbDst;
  DWORD cbDstLength;
  DWORD cbDstLengthUsed;
  DWORD_PTR dwDstUser;
  DWORD fdwConvert;
};
