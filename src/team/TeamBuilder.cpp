// The builder itself: its persons, the picture file list, the settings and the busy flag.
#include "team/TeamBuilder.h"

#include "global/Str.h"

#include <algorithm>
#include <cmath>

// fRows is indexed by row number; CalcLayout keeps the rows below RowCapacity.
TkxTB::TkxTB(TkxTBParentControl *AParentControl)
    : ParentControl(AParentControl)
    , fRows(RowCapacity)
{
    // The defaults live in the member initialisers; the setters would only start
    // recalculations that find no persons, and the owner may still be under
    // construction here.
    fPresetRowData.append(QString()); // row 0 is never used
    InitializePresets();
}

TkxTB::~TkxTB() = default;

// Calls nest through a depth counter: the parent is told it is busy only on the outermost entry,
// and the last exit clears the flag and flushes at most one deferred repaint.
void TkxTB::BeginBusy()
{
    if (fBusyDepth++ == 0 && ParentControl)
        ParentControl->SetIsBusy(true);
}

void TkxTB::EndBusy()
{
    if (--fBusyDepth != 0 || !ParentControl)
        return;
    ParentControl->SetIsBusy(false);
    if (fRepaintPending) {
        fRepaintPending = false;
        ParentControl->TeamRepaint();
    }
}

// Only positive, finite sizes are taken; otherwise the previous size stays, so a layer that is
// briefly zero-sized keeps its last shape.
void TkxTB::FetchParentSizes()
{
    if (!ParentControl)
        return;
    const QSizeF l = ParentControl->TeamLayerSize();
    if (l.width() > 0 && l.height() > 0 && std::isfinite(l.width()) && std::isfinite(l.height())) {
        fLayerWidth = float(l.width());
        fLayerHeight = float(l.height());
    }
    const QSizeF d = ParentControl->TeamDocumentSize();
    if (d.width() > 0 && d.height() > 0 && std::isfinite(d.width()) && std::isfinite(d.height())) {
        fDocumentWidth = float(d.width());
        fDocumentHeight = float(d.height());
    }
}

void TkxTB::RequestRepaint()
{
    // A paint that arrives while busy would draw nothing; ask once the work is done.
    if (fBusyDepth > 0)
        fRepaintPending = true;
    else if (ParentControl)
        ParentControl->TeamRepaint();
}

// Adds an empty person to list 0 or 1 without recalculating. Returns null for a bad index or when
// list 0 is full.
TkxTBPerson *TkxTB::AddPerson(int paIndex)
{
    if (paIndex < 0 || paIndex > 1)
        return nullptr;
    if (paIndex == 0 && persons[0].size() >= size_t(MaxLoadedPersons))
        return nullptr;
    persons[paIndex].push_back(std::make_unique<TkxTBPerson>(this));
    return persons[paIndex].back().get();
}

// The picture is loaded first; a failed load adds nothing and returns null. There is no
// recalculation here.
TkxTBPerson *TkxTB::AddPersonInternal(const QString &fn)
{
    if (persons[0].size() >= size_t(MaxLoadedPersons))
        return nullptr;
    auto P = std::make_unique<TkxTBPerson>(this);
    if (!P->LoadBitMap(fn))
        return nullptr;
    P->FileName = fn;
    persons[0].push_back(std::move(P));
    return persons[0].back().get();
}

TkxTBPerson *TkxTB::AddPerson(const QString &fn)
{
    TBusyGuard busy(*this);
    TkxTBPerson *P = AddPersonInternal(fn);
    if (P)
        ReCalc(true, false);
    return P;
}

// A whole list causes a single recalculation; names that fail to load are skipped.
void TkxTB::AddPersons(const QStringList &fnlist)
{
    TBusyGuard busy(*this);
    for (const QString &fn : fnlist)
        AddPersonInternal(fn);
    ReCalc(true, false);
}

// Does nothing in text mode or for an index out of range, and does not recalculate.
void TkxTB::RemovePersonNumber(int num, int paIndex)
{
    if (TeamPAIndex == 1 || paIndex < 0 || paIndex > 1)
        return;
    auto &list = persons[paIndex];
    if (list.empty() || num < 0 || size_t(num) >= list.size())
        return;
    list.erase(list.begin() + num);
}

void TkxTB::RemovePerson(int paIndex)
{
    if (paIndex < 0 || paIndex > 1)
        return;
    RemovePersonNumber(int(persons[paIndex].size()) - 1, paIndex);
}

void TkxTB::RemoveAllPersons()
{
    if (TeamPAIndex == 1)
        return;
    while (!persons[0].empty())
        RemovePerson(0);
}

int TkxTB::GetPersonCount() const
{
    return int(persons[TeamPAIndex == 1 ? 1 : 0].size());
}

TkxTBPerson *TkxTB::Person(int AIndex) const
{
    return PersonOfList(TeamPAIndex, AIndex);
}

int TkxTB::PersonListCount(int paIndex) const
{
    if (paIndex < 0 || paIndex > 1)
        return 0;
    return int(persons[paIndex].size());
}

TkxTBPerson *TkxTB::PersonOfList(int paIndex, int AIndex) const
{
    if (paIndex < 0 || paIndex > 1 || AIndex < 0 || size_t(AIndex) >= persons[paIndex].size())
        return nullptr;
    return persons[paIndex][size_t(AIndex)].get();
}

// In text mode the picture comes from the loaded person at textpersonindex; a missing one gives a
// shared empty image.
const QImage &TkxTB::PaintBitmap(const TkxTBPerson &P) const
{
    static const QImage none;
    if (TeamPAIndex != 1)
        return P.bm();
    const TkxTBPerson *src = PersonOfList(0, P.textpersonindex);
    return src ? src->bm() : none;
}

// Every line, including the last, ends in CRLF; an empty list gives an empty string.
QString TkxTB::FilenameListText() const
{
    QString s;
    for (const QString &line : fFilenameList)
        s += line + QStringLiteral("\r\n");
    return s;
}

void TkxTB::SetFilenameListText(const QString &AText)
{
    SetFilenameList(TuStr::TextToLines(AText));
}

void TkxTB::SetFilenameList(const QStringList &AList)
{
    fFileNameListOld = fFilenameList;
    fFilenameList = AList;
    FilenameListChanged();
}

void TkxTB::AddFilename(const QString &fn)
{
    QStringList l = fFilenameList;
    l.append(fn);
    SetFilenameList(l);
}

void TkxTB::ClearFilenameList()
{
    SetFilenameList(QStringList());
}

void TkxTB::FilenameListChanged()
{
    TBusyGuard busy(*this);
    // The loaded persons follow the list line by line. A person already loaded
    // from the same name is kept instead of being read again, so appending names
    // adds only the new persons and removing a line removes its person.
    std::vector<std::unique_ptr<TkxTBPerson>> old = std::move(persons[0]);
    persons[0].clear();
    for (const QString &fn : fFilenameList) {
        // Names past MaxLoadedPersons are ignored.
        if (persons[0].size() >= size_t(MaxLoadedPersons))
            break;
        auto it = std::find_if(old.begin(), old.end(),
                               [&](const std::unique_ptr<TkxTBPerson> &P) { return P && P->FileName == fn; });
        if (it != old.end())
            persons[0].push_back(std::move(*it));
        else
            AddPersonInternal(fn);
    }
    // Text persons point into the loaded list by index; they are rebuilt below.
    persons[1].clear();
    CalcZorder.clear();
    ReCalc(true, true);
}

void TkxTB::SetTeamScale(float AValue)
{
    fTeamScale = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamHSpace(float AValue)
{
    fTeamHSpace = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamVSpace(float AValue)
{
    fTeamVSpace = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamTilt(float AValue)
{
    fTeamTilt = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamHSpacing(TTeamHSpacing AValue)
{
    fTeamHSpacing = AValue;
    ReCalc(true, false);
}

// Alignment, z-order, auto-space, preset and text changes force the preparation, which rebuilds
// the scales and reloads the preset.
void TkxTB::SetTeamHAlignment(TTeamHAlignment AValue)
{
    fTeamHAlignment = AValue;
    ReCalc(true, true);
}

void TkxTB::SetTeamZOrder(TTeamZorder AValue)
{
    fTeamZOrder = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPerspectiveStrength(float AValue)
{
    fPerspectiveStrength = AValue;
    ReCalc(true, false);
}

void TkxTB::SetPerspectiveSpread(float AValue)
{
    fPerspectiveSpread = AValue;
    ReCalc(true, false);
}

void TkxTB::SetAutoSpaceH(bool AValue)
{
    fAutoSpaceH = AValue;
    ReCalc(true, true);
}

void TkxTB::SetAutoSpaceV(bool AValue)
{
    fAutoSpaceV = AValue;
    ReCalc(true, true);
}

void TkxTB::SetAutoScale(bool AValue)
{
    fAutoScale = AValue;
    ReCalc(true, false);
}

void TkxTB::SetPresetsAutoActive(bool AValue)
{
    fPresetsAutoActive = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPreset_Active(int AValue)
{
    fPreset_Active = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPreset_N(int AValue)
{
    fPreset_N = AValue;
    ReCalc(true, true);
}

void TkxTB::SetTextModeText(const QString &AValue)
{
    fTextModeText = AValue;
    ReCalc(true, true);
}

void TkxTB::SetIsLoadingValues(bool AValue)
{
    fIsLoadingValues = AValue;
    // Passes were skipped while loading, so ending it runs one full forced recalculation.
    if (!AValue)
        ReCalc(true, true);
}

// Without loaded persons the mode is left unchanged. Text mode switches off auto-scale and auto
// presets, makes the perspective flat and caps a scale above 0.2 at 0.1. Both spacing searches
// then run whatever fAutoSpaceH and fAutoSpaceV say; while loading, only the fields change.
void TkxTB::SetTeamMode(TTeamMode AValue)
{
    if (persons[0].empty())
        return;
    fTeamMode = AValue;
    if (AValue == TTeamMode::Text) {
        fAutoScale = false;
        if (fTeamScale > 0.2f)
            fTeamScale = 0.1f;
        fPerspectiveStrength = 1;
        fPerspectiveSpread = 1;
        fPresetsAutoActive = false;
        TeamPAIndex = 1;
    } else {
        TeamPAIndex = 0;
    }
    if (fIsLoadingValues)
        return;
    TBusyGuard busy(*this);
    FetchParentSizes();
    CalcLayout(true, true);
    DoAutoSpace(true, true);
    RequestRepaint();
}
