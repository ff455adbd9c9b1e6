#pragma once
// The checks the layout text fuzz target runs on one input: the layout text reader
// alone, without the file framing. Shared with the test suite, which replays the
// corpus through the same function.
#include <QString>
#include <cstddef>
#include <cstdint>

// The first byte chooses how the text is read (a document in line or comma form, a layer
// set as pasted, one layer's appearance applied to a layer); the rest is the text (UTF-8).
// Empty when the reader behaved; otherwise what went wrong. AFailed (optional) receives
// whether the text was refused with a value error.
QString KvFuzzLayoutText(const uint8_t *AData, size_t ASize, bool *AFailed = nullptr);
