#pragma once
// The 5 x 7 dot-matrix font of the letter formations.
#include <QChar>
#include <QtGlobal>

namespace TuTeamGlyphs {

// Whether the character has a glyph of its own: the codes 32 to 126.
bool HasGlyph(QChar AChar);
// Its 7 rows top to bottom, bit 4 the leftmost of 5 columns; a character without a
// glyph gets the blank one of the space.
const quint8 *Glyph(QChar AChar);

} // namespace TuTeamGlyphs
