// Debug dumps of vectors: the file "D:\tmp\vector.txt" (through the drive
// map) is replaced by the n values, one a line in "%.15g" with the Windows
// text-mode line end. Nothing is written when the file cannot be created.
#pragma once

namespace SRPREP {

inline constexpr const char* kVectorDumpPath = "D:\\tmp\\vector.txt";

// True when the file was written in full.
bool dump_vector(const int* x, int n);
bool dump_vector(const float* x, int n);
bool dump_vector(const double* x, int n);

}  // namespace SRPREP
