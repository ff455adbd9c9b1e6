#pragma once
// Checks of the dashboard reader on arbitrary input, shared by the fuzz target and the
// corpus replay of the test suite.
#include <QString>
#include <cstddef>
#include <cstdint>

// Empty when the reader behaved; otherwise what went wrong.
QString KvFuzzDashboard(const uint8_t *AData, size_t ASize);
