#include "Tessel/brx_base/ql_file_block_excluder.h"

#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"

CQlFileBlockExcluder::CQlFileBlockExcluder(CQlOutFileStream& stream) : stream_(stream) {
  if (!stream_.Lock(kRetries, kPauseMs))
    throw CQlSeriousException(1, "CQlFileBlockExcluder", "CQlFileBlockExcluder", "", "File lock failed");
}

CQlFileBlockExcluder::~CQlFileBlockExcluder() {
  if (held_) stream_.Unlock();
}

void CQlFileBlockExcluder::Release() {
  held_ = false;
  if (!stream_.Unlock())
    throw CQlSeriousException(1, "~CQlFileBlockExcluder", "CQlFileBlockExcluder", "", "File unlock failed");
}
