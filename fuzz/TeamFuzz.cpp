#include "TeamFuzz.h"

#include "FuzzInput.h"
#include "TeamFixtures.h"

#include <cmath>

namespace {

// A builder on a page with ACount persons who share one small picture. The formation is
// arranged once, without the spacing search: its thousands of passes would leave the
// parser a few inputs a second.
void AddPersons(TkxTB &ATB, int ACount)
{
    static TkxTB owner;
    static const TkxTBPerson proto = KvTeamTest::MakePerson(owner, 8, 20);
    ATB.SetAutoSpaceH(false);
    ATB.SetAutoSpaceV(false);
    ATB.SetDocumentWidth(1200);
    ATB.SetDocumentHeight(800);
    ATB.SetLayerWidth(1000);
    ATB.SetLayerHeight(600);
    KvTeamTest::AddClones(ATB, proto, ACount);
}

// Rows and drawing order agree with the persons: every person cell takes one person of
// the list in use, those left over have none, and each is drawn at most once.
QString ArrangementFault(const TkxTB &ATB)
{
    if (ATB.fPresetRowDataRow < 0 || ATB.fPresetRowDataRow >= TkxTB::RowCapacity
        || ATB.fPresetRowData.size() <= ATB.fPresetRowDataRow)
        return QStringLiteral("%1 rows in a store of %2").arg(ATB.fPresetRowDataRow).arg(ATB.fPresetRowData.size());
    const int count = ATB.PersonCount();
    int cells = 0;
    for (int j = 1; j <= ATB.fPresetRowDataRow; ++j)
        cells += ATB.CountPSRow(j);
    if (ATB.fPresetRowDataLeft < 0 || cells + ATB.fPresetRowDataLeft != count)
        return QStringLiteral("%1 person cells and %2 left for %3 persons").arg(cells).arg(ATB.fPresetRowDataLeft).arg(count);
    std::vector<bool> drawn(size_t(count), false);
    for (size_t k = 1; k < ATB.CalcZorder.size(); ++k) {
        const int i = ATB.CalcZorder[k];
        if (i < -1 || i >= count || (i >= 0 && drawn[size_t(i)]))
            return QStringLiteral("drawing order entry %1 is %2").arg(k).arg(i);
        if (i >= 0) {
            drawn[size_t(i)] = true;
            const TkxTBPerson *P = ATB.Person(i);
            if (!std::isfinite(P->position.x) || !std::isfinite(P->position.y) || !std::isfinite(P->Scale))
                return QStringLiteral("person %1 has no finite place").arg(i);
        }
    }
    return QString();
}

} // namespace

QString KvFuzzTeamPreset(const uint8_t *AData, size_t ASize)
{
    TKvFuzzInput in(AData, ASize);
    const int persons = 1 + in.Byte() % TkxTB::MaxLoadedPersons;
    const int presetN = qint8(in.Byte());
    TkxTB tb;
    tb.SetIsLoadingValues(true);
    AddPersons(tb, persons);
    tb.Presets = QStringList{in.Text()};
    tb.SetPresetsAutoActive(false);
    tb.SetPreset_Active(0);
    tb.SetPreset_N(presetN);
    tb.SetIsLoadingValues(false); // parses and arranges once
    return ArrangementFault(tb);
}

QString KvFuzzTextFormation(const uint8_t *AData, size_t ASize)
{
    TKvFuzzInput in(AData, ASize);
    const int persons = 1 + in.Byte() % 40;
    TkxTB tb;
    const QString text = in.Text();
    const QString formation = tb.ParseTextPreset(text);
    if (!formation.startsWith(QLatin1String("TXT : [")) || !formation.endsWith(u']'))
        return QStringLiteral("not a formation: ") + formation.left(40);
    const QStringList rows = formation.mid(7, formation.size() - 8).split(u',');
    if (rows.size() != 7)
        return QStringLiteral("%1 rows").arg(rows.size());
    // Letters beyond the 52nd lose their dots, so only shorter texts keep the rows even.
    int letters = 0;
    for (QChar c : text.trimmed())
        letters += c != u' ' && c.unicode() >= 32 && c.unicode() <= 126;
    for (const QString &row : rows)
        if (!row.startsWith(u'{') || !row.endsWith(u'}') || (letters <= 52 && row.size() != rows.first().size()))
            return QStringLiteral("uneven row ") + row.left(40);

    tb.SetIsLoadingValues(true);
    AddPersons(tb, persons);
    tb.SetTextModeText(text);
    tb.SetTeamMode(TTeamMode::Text);
    tb.SetIsLoadingValues(false);
    // One text person for every lit dot, and every one of them placed.
    QString dots = formation.mid(7);
    for (QChar c : {QChar(u' '), QChar(u'['), QChar(u']'), QChar(u'{'), QChar(u'}'), QChar(u','), QChar(u'0')})
        dots.remove(c);
    if (tb.PersonListCount(1) != dots.size())
        return QStringLiteral("%1 text persons for %2 dots").arg(tb.PersonListCount(1)).arg(dots.size());
    if (tb.fPresetRowDataLeft != 0)
        return QStringLiteral("%1 text persons without a place").arg(tb.fPresetRowDataLeft);
    return ArrangementFault(tb);
}
