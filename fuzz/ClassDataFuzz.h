#pragma once
// The checks the class-data fuzz target runs on one input. Shared with the test suite,
// which replays the corpus (fuzz/corpus-class-data) through the same function.
#include <QString>
#include <cstddef>
#include <cstdint>

// Empty when the class-data reader and the grouping behaved on this input, read both as
// a CSV file and as a tab-separated one; otherwise a description of the fault.
QString KvFuzzClassData(const uint8_t *AData, size_t ASize);
