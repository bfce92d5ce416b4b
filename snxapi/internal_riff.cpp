/*
 * Positions an open WAV file at its RIFF chunk or inside its data or fact chunk. It rewinds,
 * descends into the RIFF chunk of type WAVE and then searches within that chunk, so the result
 * does not depend on where the file stood before. The first failing descent ends the call with its
 * mmio error.
 */
#include "snxapi/internal.h"
#include "snxapi/snx_log.h"

SNX_LOG_UNIT("Internal");

MMRESULT BRXWAVE_descend_into_wanted_chunk(HMMIO hMmio_p, int nWantedChunk_p, MMCKINFO* pMmckRiff_p,
                                           MMCKINFO* pMmckWanted_p) {
  // A failed rewind is only logged; the descent below decides the result.
  if (mmioSeek(hMmio_p, 0, SEEK_SET) != 0) {
    SNX_LOG_ERROR(0, "by mmioSeek() SEEK_SET, 0; no error, if before already on 0)");
  }
  *pMmckRiff_p = MMCKINFO{};
  pMmckRiff_p->fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMRESULT result = mmioDescend(hMmio_p, pMmckRiff_p, nullptr, MMIO_FINDRIFF);
  if (result != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(result, "by mmioDescend() MMIO_FINDRIFF");
    return result;
  }
  SNX_LOG_DETAIL("pMmckRiff_p->cksize", "%u", pMmckRiff_p->cksize);
  if (pMmckWanted_p) *pMmckWanted_p = MMCKINFO{};
  MMCKINFO wanted{};
  switch (nWantedChunk_p) {
    case BRXWAVE_RIFF_CHUNK:
      return MMSYSERR_NOERROR;
    case BRXWAVE_DATA_CHUNK:
      wanted.ckid = mmioFOURCC('d', 'a', 't', 'a');
      break;
    case BRXWAVE_FACT_CHUNK:
      wanted.ckid = mmioFOURCC('f', 'a', 'c', 't');
      break;
    default:
      SNX_LOG_ERROR(MMIOERR_CHUNKNOTFOUND, "case default: MMIOERR_CHUNKNOTFOUND");
      return MMIOERR_CHUNKNOTFOUND;
  }
  // A caller may pass null for the wanted chunk; a local structure then takes the result, and the
  // file is still positioned.
  MMCKINFO& target = pMmckWanted_p ? *pMmckWanted_p : wanted;
  target.ckid = wanted.ckid;
  result = mmioDescend(hMmio_p, &target, pMmckRiff_p, MMIO_FINDCHUNK);
  if (result != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(result, "by mmioDescend() into wanted chunk");
    return result;
  }
  SNX_LOG_DETAIL("pMmckWanted_p->cksize", "%u", target.cksize);
  return MMSYSERR_NOERROR;
}
