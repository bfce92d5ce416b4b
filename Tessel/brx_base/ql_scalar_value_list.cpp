/*
 * Supplies the untemplated parts of the value lists: the allocation failure report, two stream
 * accessors and the pointer list's stream methods, which turn library exceptions into return
 * codes.
 */
#include "Tessel/brx_base/ql_scalar_value_list.h"

#include <iostream>

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

void QlRaiseListAllocError() {
  // Logging depends on the logger being enabled, the throw does not, so control does not come back
  // to the caller.
  CQlLogger& logger = CQlLogger::GetLogger();
  const uint64_t topic = CQlLogger::kTopicFailure;
  if (logger.IsEnabled()) {
    logger.CreateLine("Kernel", &topic, 0, "qlcntain", __LINE__)
        << "Error allocating memory in CQlScalarValueListBase";
  }
  throw CQlSeriousException(2, "HandleAllocError", "CQlScalarValueListBase", "", "");
}

std::ostream& QlStdOut() {
  return std::cout;
}
std::istream& QlStdIn() {
  return std::cin;
}

int32_t CQlVoidPtrList::Write(std::ostream& os) const {
  try {
    return CQlChunkScalarValueList<void*>::Write(os);
  } catch (const CQlException& e) {
    return static_cast<int32_t>(e.GetCode());
  }
}

int32_t CQlVoidPtrList::Read(std::istream& is) {
  try {
    // Emptied before reading, so a read that throws leaves an empty list.
    RemoveAll();
    std::vector<void*> items = ql_list_detail::ReadElements<void*>(is);
    Append(items.data(), static_cast<uint32_t>(items.size()));
    return 0;
  } catch (const CQlException& e) {
    return static_cast<int32_t>(e.GetCode());
  }
}
