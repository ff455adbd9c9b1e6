// Formation presets: the built-in lists and the parser that turns a preset into rows.
#include "team/TeamBuilder.h"

#include "global/Str.h"

#include <algorithm>
#include <climits>

void TkxTB::InitializePresets()
{
    // Each preset is "name : first part : second part". PresetNames keeps the text before the
    // first colon; LoadPreset parses the parts after it.
    Presets = QStringList{
        QStringLiteral("Alternating 1 : n : [r-1, r+1]"),
        QStringLiteral("Alternating 2 : n : [r+1, r-1]"),
        QStringLiteral("Alternating 3 : n : [r-1, r-1,r+1,r+1]"),
        QStringLiteral("Even : n : [r+0]"),
        QStringLiteral("Pyramid Top: 1 : ![r+1]"),
        QStringLiteral("Pyramid Bottom: n : [r-1]"),
        QStringLiteral("Pyramid Reversed: 1 : [r+1]"),
        QStringLiteral("Delta Top: 1 : ![r+0, r+1]"),
        QStringLiteral("Delta Bottom: n : [r-1, r-0]"),
        QStringLiteral("V-Formation : V"),
        QString(QChar(0x039B)) + QStringLiteral("-Formation : ") + QChar(0x039B),
        QStringLiteral("Ribbon 1 : [{100001},{10001},{1001},{101},{1},{101},{1001},{10001}]"),
        QStringLiteral("Ribbon 2 : [{1000001},{100001},{10001},{1001},{101},{1},{101},{1001},{10001},"
                       "{100001},{1000001}]"),
        QStringLiteral("Crowd : n : [r+1,r+3,r+1]"),
        QStringLiteral("Test 1 : [{10001},{01010},{0},{0},{10101},{10101},,{10101},{10101},{10101},{10101},"
                       "{10101},{10101},{10101},{10101},{10101},{10101},{10101},{10101}]"),
        QStringLiteral("Test 2: n : [r+0,r+1,r+2,r+1]"),
        QStringLiteral("Test 3: n : [r+1,r+2,r+1]"),
    };

    // Entry k is the formation for k persons. For 7 persons, "Auto : 4 : [3]" gives a row of 4,
    // then rows of 3 until everybody stands: 4, 3.
    static const char *const CFixed[26] = {
        "Auto : 0 : [0]",         "Auto : 1",           "Auto : 2",           "Auto : 3",
        "Auto : 4",               "Auto : 3 : [2]",     "Auto : 3 : [2,1]",   "Auto : 4 : [3]",
        "Auto : 3 : [2,3]",       "Auto : 5 : [4]",     "Auto : 3 : [4,3]",   "Auto : 4 : [3,4]",
        "Auto : 5 : [4,3]",       "Auto : 4 : [3,4,2]", "Auto : 5 : [4,5]",   "Auto : 6 : [5,4]",
        "Auto : 5 : [4,3,4]",     "Auto : 6 : [5,4,2]", "Auto : 6 : [5,4,3]", "Auto : 5 : [4,3,4,3]",
        "Auto : 6 : [5,6,3]",     "Auto : 5 : [4,5,4,3]", "Auto : 6 : [5,6,5]", "Auto : 5 : [4,5,4,5]",
        "Auto : 6 : [5,6,5,2]",   "Auto : 6 : [5,6,5,3]",
    };
    PresetsAuto.clear();
    for (const char *s : CFixed)
        PresetsAuto.append(QString::fromLatin1(s));
    // Each entry starts with a row of AFirstRow, then alternates one fewer and one more. Entry 30
    // gives 7, 6, 7, 6, 4.
    auto addRange = [this](int AFrom, int ATo, int AFirstRow) {
        for (int i = AFrom; i <= ATo; ++i)
            PresetsAuto.append(QStringLiteral("Auto : %1 : [r-1,r+1]").arg(AFirstRow));
    };
    addRange(26, 28, 6);
    addRange(29, 33, 7);
    addRange(34, 38, 8);
    addRange(39, 46, 9);
    // From 47 on, the first row grows by one every 9 persons: 47 gives 9, 100 gives 15. The list
    // then holds 252 entries, indices 0 to 251.
    for (int i = 47; i <= 251; ++i)
        PresetsAuto.append(QStringLiteral("Auto : %1 : [r-1,r+1]").arg(i / 9 + 4));

    fPreset_Active = 0;
    PresetNames.clear();
    for (const QString &p : Presets) {
        const qsizetype c = p.indexOf(u':');
        PresetNames.append(c < 0 ? QString() : p.left(c));
    }
}

// Fills fPresetRowData with one string per row, where '1' is a person and '0' an empty cell.
// fRowPersonEnd is indexed once the whole preset has parsed.
void TkxTB::LoadPreset()
{
    const bool textMode = fTeamMode == TTeamMode::Text;
    fRowPersonEnd.clear();
    if (persons[0].empty()) {
        // Nothing to show: no formation and, in Text mode, no text persons.
        fPresetRowData = QStringList{QString()};
        fPresetRowDataRow = 0;
        if (textMode)
            persons[1].clear();
        return;
    }
    fPresetRowData = QStringList{QString()};
    fPresetRowDataRow = 0;
    fPresetParseError = false;

    QString preset;
    if (textMode) {
        const QString ps = TuStr::TrimBlanks(ParseTextPreset(TuStr::TrimBlanks(fTextModeText)));
        MapPersonsForText(ps);
        preset = ps;
    }
    // GetPersonCount counts the list in use. In Text mode that is the text persons
    // MapPersonsForText has just set up.
    fPresetRowDataLeft = GetPersonCount();
    if (fPresetRowDataLeft == 0)
        return;
    if (!textMode) {
        const int count = GetPersonCount();
        // A count up to the last PresetsAuto index uses its own entry, but never beyond entry 100.
        // Larger counts fall back to the first preset.
        if (fPresetsAutoActive) {
            preset = TuStr::TrimBlanks(Presets.value(0));
            if (count <= PresetsAuto.size() - 1)
                preset = TuStr::TrimBlanks(PresetsAuto.value(std::min(count, 100)));
        } else {
            const int k = std::clamp(fPreset_Active, 0, int(Presets.size()) - 1);
            preset = TuStr::TrimBlanks(Presets.value(k));
        }
    }
    // Only A to Z are lowercased, so 'V' matches the v element while Λ keeps its own code.
    for (QChar &c : preset) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    // n becomes Preset_N; with 7, "n : [r-1, r+1]" turns into "7:[r-1,r+1]".
    if (!textMode)
        preset.replace(u'n', QString::number(fPreset_N));
    preset.remove(u' ');

    QStringList parts = preset.split(u':');
    for (QString &part : parts)
        part = TuStr::TrimBlanks(part.remove(u' '));
    // The first part is the name, so at least one part must follow it.
    if (parts.size() < 2) {
        fPresetParseError = true;
        return;
    }
    fParseDepth = 0;
    ParsePresets(parts.at(1));
    // The second part continues from the rows and persons the first part left.
    if (parts.size() > 2)
        ParsePresets(parts.at(2));
    IndexRowEnds();
    fRCLastLoadedPreset = fPreset_Active;
}

void TkxTB::IndexRowEnds()
{
    // Entry j is row j's length without its trailing empty cells, so "10100" gives 3. Entry 0
    // stays 0.
    fRowPersonEnd.assign(size_t(fPresetRowDataRow) + 1, 0);
    for (int j = 1; j <= fPresetRowDataRow && j < fPresetRowData.size(); ++j) {
        const QString &row = fPresetRowData.at(j);
        qsizetype e = row.size();
        while (e > 0 && row.at(e - 1) == u'0')
            --e;
        fRowPersonEnd[size_t(j)] = int(e);
    }
}

// Row numbers run from 1 to RowCapacity - 1 = 251.
bool TkxTB::OpenRow()
{
    // Rows beyond the row store cannot be laid out.
    if (fPresetRowDataRow + 1 >= RowCapacity) {
        fPresetParseError = true;
        return false;
    }
    ++fPresetRowDataRow;
    while (fPresetRowData.size() <= fPresetRowDataRow)
        fPresetRowData.append(QString());
    fPresetRowData[fPresetRowDataRow].clear();
    return true;
}

// Dispatches one element by its first character. Elements call back into this method, so
// fParseDepth counts the nesting and TDepth lowers it again on every return.
void TkxTB::ParsePresets(const QString &pps)
{
    if (fParseDepth == 0)
        fRowPersonEnd.clear(); // rows change: the layout scans them in full until indexed
    // Presets are short and flat; a nesting this deep can only be a malformed text.
    if (fParseDepth > 256) {
        fPresetParseError = true;
        return;
    }
    struct TDepth
    {
        int &D;
        explicit TDepth(int &AD) : D(AD) { ++D; }
        ~TDepth() { --D; }
    } depth(fParseDepth);

    if (pps.isEmpty()) {
        fPresetParseError = true;
        return;
    }
    // A number: a row of that many persons (fewer when fewer are left).
    bool isInt = false;
    const int k = pps.toInt(&isInt, 10);
    // With nobody left, a number is not read as a count and falls through to the element table.
    if (isInt && fPresetRowDataLeft > 0) {
        ParsePresetCount(k);
        return;
    }
    using TParse = void (TkxTB::*)(const QString &);
    static const struct
    {
        char16_t First;
        TParse Parse;
    } CElements[] = {
        {u'{', &TkxTB::ParsePresetCells},       // {10101}: one row cell by cell, 0 an empty cell
        {u'[', &TkxTB::ParsePresetGroup},       // [a,b]: a, b, a, b ... until everybody stands
        {u'r', &TkxTB::ParsePresetRelative},    // r+1, r-1: the last row's persons plus or minus
        {u'v', &TkxTB::ParsePresetV},           // V: rows from {101} out, ever wider
        {u'\u039B', &TkxTB::ParsePresetLambda}, // the V upside down (capital lambda)
        {u'\u028C', &TkxTB::ParsePresetLambda}, // the same (turned v)
        {u'!', &TkxTB::ParsePresetReversed},    // !x: x, then every row so far in reverse order
    };
    const QChar c0 = pps.at(0);
    for (const auto &element : CElements)
        if (c0 == element.First) {
            (this->*element.Parse)(pps);
            return;
        }
    fPresetParseError = true;
}

// Opens a row of min(ACount, persons left): 4 with 3 left gives "111".
void TkxTB::ParsePresetCount(int ACount)
{
    if (ACount < 1) {
        fPresetParseError = true;
        return;
    }
    if (!OpenRow())
        return;
    const int take = std::min(ACount, fPresetRowDataLeft);
    fPresetRowData[fPresetRowDataRow].append(QString(take, u'1'));
    fPresetRowDataLeft -= take;
}

void TkxTB::ParsePresetCells(const QString &AElement)
{
    if (!AElement.contains(u'}')) {
        fPresetParseError = true;
        return;
    }
    // A list such as "{101},{1001}" arrives whole and is parsed piece by piece.
    const QStringList pieces = AElement.split(u',');
    if (pieces.size() >= 2) {
        for (const QString &piece : pieces)
            ParsePresets(piece);
        return;
    }
    if (fPresetRowDataLeft <= 0 || !OpenRow())
        return;
    QString &row = fPresetRowData[fPresetRowDataRow];
    const QString cells = AElement.mid(1, AElement.indexOf(u'}') - 1);
    // Once nobody is left, only empty cells are still copied. With 2 left, "{10101}" gives
    // "10100", which IndexRowEnds counts as 3 cells.
    for (QChar c : cells) {
        if (fPresetRowDataLeft > 0) {
            row.append(c);
            if (c != u'0')
                --fPresetRowDataLeft;
        } else if (c == u'0') {
            row.append(c);
        }
    }
}

void TkxTB::ParsePresetGroup(const QString &AElement)
{
    const qsizetype close = AElement.indexOf(u']');
    if (close < 0) {
        fPresetParseError = true;
        return;
    }
    const QStringList pieces = AElement.mid(1, close - 1).split(u',');
    // The group repeats until everybody stands; a round that places nobody
    // would place nobody the next time either.
    while (true) {
        // Example: after a row of 7 with 13 left, "[r-1,r+1]" adds rows of 6 and 7 and stops at 0
        // left.
        const int before = fPresetRowDataLeft;
        for (const QString &piece : pieces)
            ParsePresets(piece);
        if (fPresetRowDataLeft <= 0 || fPresetRowDataLeft == before)
            break;
    }
}

void TkxTB::ParsePresetRelative(const QString &AElement)
{
    bool ok = false;
    const int d = AElement.mid(1).toInt(&ok, 10);
    if (ok && fPresetRowDataLeft > 0) {
        // CountPSRow gives 0 before the first row, so r-1 and r+1 both give a row of 1 there. The
        // clamp keeps every row at one person or more.
        qint64 m = qint64(CountPSRow(fPresetRowDataRow)) + d;
        m = std::clamp<qint64>(m, 1, INT_MAX);
        ParsePresets(QString::number(m));
    }
}

void TkxTB::ParsePresetV(const QString &)
{
    // One row per two persons. With 6 left, h = 3 gives "{101},{1001},{10001},{100001}": three
    // rows take the 6, and the last finds nobody and opens no row.
    const int h = fPresetRowDataLeft / 2;
    QString t = QStringLiteral("{101}");
    for (int j = 2; j <= h + 1; ++j)
        t += QStringLiteral(",{1") + QString(j, u'0') + QStringLiteral("1}");
    ParsePresets(t);
}

void TkxTB::ParsePresetLambda(const QString &)
{
    // With 5 left, kk = 3 gives "{10001},{1001},{101}", and the last row gets one person.
    int kk = (std::max(fPresetRowDataLeft, 0) + 1) / 2;
    QString t;
    while (kk > 1) {
        t += QStringLiteral("{1") + QString(kk, u'0') + QStringLiteral("1},");
        --kk;
    }
    t += QStringLiteral("{101}");
    ParsePresets(t);
}

void TkxTB::ParsePresetReversed(const QString &AElement)
{
    ParsePresets(AElement.mid(1));
    // The reversal also takes rows built by an earlier part. Pyramid Top for 6 builds 1, 2, 3 and
    // ends as 3, 2, 1.
    std::reverse(fPresetRowData.begin() + 1, fPresetRowData.begin() + 1 + fPresetRowDataRow);
}

int TkxTB::CountPSRow(int rn) const
{
    if (rn < 1 || rn > fPresetRowDataRow || rn >= fPresetRowData.size())
        return 0;
    const QString &row = fPresetRowData.at(rn);
    // Persons are a row's non-'0' cells.
    return int(row.size() - row.count(u'0'));
}
