// The sound-file library's front to the compressed single-file container:
// dictation files are packed before they are sent and unpacked on arrival.
// One object serves one call; it checks the names, forwards the container's
// progress to the caller's callback, turns a cancel answer into SNX_CANCEL
// and maps the container's results to SNX codes.
//
// Names may be native or in the Windows form. Only the progress hook
// throws, and only to leave the container call it came from.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_progress_indicator.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_types.h"
#include "snxapi/snx_frame.h"
#include "snxapi/snx_result.h"

class CFileCompression : public CQlProgressIndicator {
 public:
  CFileCompression() = default;
  ~CFileCompression() override = default;
  CFileCompression(const CFileCompression&) = delete;
  CFileCompression& operator=(const CFileCompression&) = delete;

  // Packs `source` into a new container file `destination`. 0 on success;
  // 13 for a null name; 36 when the source is no file or the destination's
  // folder does not exist; 37 when the destination exists (it is left
  // untouched); 2 when the callback answered 2; else the container's result
  // through GetErrorText. On every failure after the checks no destination
  // remains.
  DWORD QlCompressFile(LPCSTR source, LPCSTR destination, SNX_PROGRESS_CALLBACK callback, LONG_PTR lCallback,
                       BOOL bCallConvWINAPI);

  // Unpacks `container` into the folder `destinationFolder` under the name
  // stored in it. 0 on success; 13 for a null name; 36 when the container is
  // no file, the folder does not exist or the file is not compressed; 37
  // when the stored name already exists in the folder (it is left
  // untouched); 2 when the callback answered 2; else the container's result
  // through GetErrorText. On every failure after the checks no unpacked file
  // remains.
  DWORD QlDecompressFile(LPCSTR container, LPCSTR destinationFolder, SNX_PROGRESS_CALLBACK callback,
                         LONG_PTR lCallback, BOOL bCallConvWINAPI);

  // Probes `container`: *pbIsContainer 1 and the stored name and extension
  // ("memo.dss", no folder) in `nameBuffer` when it is a container, 0 and an
  // empty name when it is not. 0 on success; 13 for a null name; 32 for a
  // null flag or buffer; 25 when the buffer cannot hold the name and its
  // terminating zero (the flag is set all the same, the buffer untouched);
  // the container's result through GetErrorText when it cannot be read
  // (*pbIsContainer then 0).
  DWORD IsValidCompressedFile(LPCSTR container, BYTE* pbIsContainer, char* nameBuffer, LONG bufferSize);

  // The SNX code of a container result, its text written into `*text` when
  // `text` is not null.
  static DWORD GetErrorText(uint32_t containerResult, CQlString* text);

  // The container's progress hook: hands the percentage unchanged to the
  // callback; an answer of 2 sets the cancel flag and throws SNX_CANCEL.
  void OnProgress(uint32_t* percent) override;

 private:
  void SetCallback(SNX_PROGRESS_CALLBACK callback, LONG_PTR lCallback, BOOL bCallConvWINAPI);
  DWORD Compress(LPCSTR source, LPCSTR destination);
  DWORD Decompress(LPCSTR container, LPCSTR destinationFolder);
  // The code of a finished container call: SNX_CANCEL once cancelled, else
  // the mapped result.
  DWORD FinishContainerCall(uint32_t containerResult, const char* cancelText);
  // The code of an exception that left a container call.
  DWORD ExceptionResult(const char* text) const;

  SNX_PROGRESS_CALLBACK m_pfnCallback = nullptr;
  QLSNX_PROGRESS_CALLBACK m_pfnCallbackWinApi = nullptr;
  LONG_PTR m_lCallback = 0;
  DWORD m_dwCancel = 0;
};
