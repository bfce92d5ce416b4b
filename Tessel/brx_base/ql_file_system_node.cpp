/*
 * Reads and rewrites attribute bits at the node's path.
 */
#include "Tessel/brx_base/ql_file_system_node.h"

#include "platform/system/win_file.h"

uint32_t CQlFileSystemNode::Attributes() const {
  return GetFileAttributesA(Path().GetBuffer());
}

bool CQlFileSystemNode::ChangeAttributes(uint32_t bits, bool set) const {
  const CQlString path = Path();
  DWORD attributes = GetFileAttributesA(path.GetBuffer());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  attributes = set ? (attributes | bits) : (attributes & ~bits);
  // NORMAL is valid only alone and the directory bit cannot be set; clearing a lone read-only bit
  // (0x1) leaves 0, which becomes NORMAL.
  attributes &= ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path.GetBuffer(), attributes) != 0;
}
