// Letter formations: a text drawn in the dot-matrix font, one person per lit dot.
#include "team/TeamBuilder.h"

#include "global/Str.h"
#include "team/TeamGlyphs.h"

namespace {

// The k-th character that has a glyph and is not a space marks its lit dots with the k-th letter
// here.
const QString CLetterMarks = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

} // namespace

// Each character adds CColumns cells to every glyph row: '0' for an unlit dot and the character's
// mark for a lit one, plus a '0' separator column unless it is the last character. The rows are
// then joined from the last to the first as "TXT : [{...},{...}]".
QString TkxTB::ParseTextPreset(const QString &teamtext)
{
    const QString t = TuStr::TrimBlanks(teamtext);
    QString R[TuTeamGlyphs::CRows];
    int k = 0;
    for (qsizetype p = 0; p < t.size(); ++p) {
        const QChar c = t.at(p);
        // Characters without a glyph stand as spaces.
        const quint8 *glyph = TuTeamGlyphs::Glyph(c);
        if (TuTeamGlyphs::HasGlyph(c) && c != u' ')
            ++k;
        // Before the first lettered character k is still 0, so the mark is null.
        const QChar mark = k >= 1 && k <= CLetterMarks.size() ? CLetterMarks.at(k - 1) : QChar();
        for (int r = 0; r < TuTeamGlyphs::CRows; ++r) {
            // The flag is set only inside the loops, so an empty or all-blank text leaves it as it
            // was.
            fTextModePersonPerLetter = true;
            for (int col = 0; col < TuTeamGlyphs::CColumns; ++col) {
                // Column 0 reads the highest of the glyph row's CColumns bits.
                if ((glyph[r] >> (TuTeamGlyphs::CColumns - 1 - col)) & 1) {
                    if (!mark.isNull())
                        R[r].append(mark);
                } else {
                    R[r].append(u'0');
                }
            }
            if (p != t.size() - 1)
                R[r].append(u'0');
        }
    }
    QString s = QStringLiteral("TXT : [");
    for (int r = TuTeamGlyphs::CRows - 1; r >= 0; --r) {
        s += u'{' + R[r] + u'}';
        if (r > 0)
            s += u',';
    }
    s += u']';
    return s;
}

void TkxTB::MapPersonsForText(const QString &ps)
{
    QString s = ps;
    const qsizetype b = s.indexOf(u'[');
    if (b >= 0)
        s = s.mid(b + 1);
    // Once the prefix, brackets, braces, commas, blanks and unlit '0' cells are gone, only the
    // marks remain, one per lit dot, so m is the dot count.
    for (QChar c : {QChar(u' '), QChar(u'['), QChar(u']'), QChar(u'{'), QChar(u'}'), QChar(u','), QChar(u'0')})
        s.remove(c);
    persons[1].clear();
    const int N = int(persons[0].size());
    // Without a loaded person there is nobody to show in the letters.
    if (N == 0)
        return;
    const qsizetype m = s.size();
    persons[1].reserve(size_t(m));
    for (qsizetype i = 1; i <= m; ++i) {
        TkxTBPerson *P = AddPerson(1);
        // The index starts at 1 % N: with three loaded persons, five dots take persons 1, 2, 0, 1,
        // 2.
        const int idx = int(i % N);
        const TkxTBPerson &src = *persons[0][size_t(idx)];
        P->fCroppedRectOriginal = src.fCroppedRectOriginal;
        P->fCroppedRectLoRes = src.fCroppedRectLoRes;
        P->position = src.position;
        P->ResizedRatio = src.ResizedRatio;
        P->orgbmheight = src.orgbmheight;
        P->orgbmwidth = src.orgbmwidth;
        P->textpersonindex = idx;
    }
}
