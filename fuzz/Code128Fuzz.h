#pragma once
// The checks the Code 128 fuzz target runs on one input: arbitrary content and options
// encoded and painted at the code layer's auto size; plain printable content is read
// back by an independent decoder. Shared with the test suite.
#include <QString>
#include <cstddef>
#include <cstdint>

// Four option bytes (start set, check character, tilde, text encoding; module width;
// painter width and height), then the content. Empty when the painter behaved.
QString KvFuzzCode128(const uint8_t *AData, size_t ASize);
