#pragma once
// The 5 x 7 dot-matrix font of the letter formations.
#include <QChar>
#include <QtGlobal>

namespace TuTeamGlyphs {

constexpr int CRows = 7;
constexpr int CColumns = 5;

// Whether the character has a glyph of its own: the codes 32 to 126.
bool HasGlyph(QChar AChar);
// Its CRows rows top to bottom, bit CColumns - 1 the leftmost column; a character
// without a glyph gets the blank one of the space.
const quint8 *Glyph(QChar AChar);

} // namespace TuTeamGlyphs
