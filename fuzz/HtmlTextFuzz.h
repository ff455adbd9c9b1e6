#pragma once
// The checks the HTML text fuzz target runs on one input: arbitrary markup laid out into
// a small rectangle, measured, then drawn. Shared with the test suite.
#include <QString>
#include <cstddef>
#include <cstdint>

// Four option bytes (word wrap, alignments, outline; font size; rectangle width and
// height), then the markup (UTF-8). Empty when the painter behaved; otherwise the fault.
QString KvFuzzHtmlText(const uint8_t *AData, size_t ASize);
