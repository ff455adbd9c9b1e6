#pragma once
// The checks the team fuzz targets run on one input: a formation preset, and a team text
// made into a letter formation, each parsed and arranged as a team layer does. Shared
// with the test suite.
#include <QString>
#include <cstddef>
#include <cstdint>

// Two option bytes (persons, Preset_N), then the preset text (UTF-8).
QString KvFuzzTeamPreset(const uint8_t *AData, size_t ASize);
// One option byte (persons), then the team text (UTF-8).
QString KvFuzzTextFormation(const uint8_t *AData, size_t ASize);
