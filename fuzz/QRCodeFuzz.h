#pragma once
// The checks the QR code fuzz target runs on one input: arbitrary content and options
// encoded, painted and, as a code layer makes it, read back by an independent decoder.
// Shared with the test suite.
#include <QString>
#include <cstddef>
#include <cstdint>

// Four option bytes, then the content (UTF-8, or UTF-16 when the first byte says so).
// The first byte's top bit clear: the code layer's settings. Empty when the encoder
// behaved; otherwise the fault.
QString KvFuzzQRCode(const uint8_t *AData, size_t ASize);
