// The stored form of the registry tree: a line-based text file.
//
//   QLREG 1
//   K <root>\<key>\<key> <last write>
//   V <type> =<name> :<hex data>
//   END
//
// Every key appears on a K line, parents before children; V lines belong to
// the K line above them. Names are escaped (%XX for '%', '\', blanks, control
// and non-ASCII bytes), so that any byte survives. The END line shows that the
// file was written whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry_tree.h"

namespace platform {

std::string SerializeRegistry(const RegistryTree& tree);

// Fills `tree` from `text`; false (tree unspecified) when the text is not a
// whole store of this form. Empty text is an empty store.
bool ParseRegistry(std::string_view text, RegistryTree& tree);

}  // namespace platform
