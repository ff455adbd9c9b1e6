#pragma once
// The checks the fuzz target runs on the document view's loader for one input (the
// layout file reader plus the layout text reader). Shared with the test suite, which
// replays the corpus through the same function.
#include <QString>
#include <cstddef>
#include <cstdint>

// Empty when the loader behaved on this input; otherwise a description of the fault.
// AFailed (optional) receives whether the input failed to load.
QString KvFuzzViewLoader(const uint8_t *AData, size_t ASize, bool *AFailed = nullptr);

// The file reader's checks, then the loader's, on the same input.
QString KvFuzzLayoutFile(const uint8_t *AData, size_t ASize);
