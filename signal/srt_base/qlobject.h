// The root of the SRT_BASE classes.
#pragma once

namespace SRT_BASE {

class CQlObject {
 public:
  CQlObject() = default;
  CQlObject(const CQlObject&) = default;
  CQlObject& operator=(const CQlObject&) = default;
  virtual ~CQlObject();
};

}  // namespace SRT_BASE
