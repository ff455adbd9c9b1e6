// The arrangement: rows, spacing, perspective, alignment, tilt, stacking order and
// the search for the spacing that fills the layer.
#include "team/TeamBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool Finite(float AValue)
{
    return std::isfinite(AValue);
}

} // namespace

bool TkxTB::LayoutDomainValid() const
{
    return fDocumentWidth > 0 && fDocumentHeight > 0 && Finite(fDocumentWidth) && Finite(fDocumentHeight);
}

// The order matters. The page and layer sizes are fetched first. Auto-scale runs before the layout
// because PlaceRows reads fTeamScale. Auto-space runs after it because it measures the placed
// positions. While values are loading, the whole pass is skipped.
void TkxTB::ReCalc(bool DoCalcZOrder, bool ForceRecalc)
{
    if (fIsLoadingValues)
        return;
    TBusyGuard busy(*this);
    FetchParentSizes();
    DoAutoScale(fAutoScale);
    CalcLayout(DoCalcZOrder, ForceRecalc);
    DoAutoSpace(fAutoSpaceH, fAutoSpaceV);
    RequestRepaint();
}

// The scale steps down with the person count; for example, 20 persons give 0.55. Above 78 it is
// 30/N with a floor of 0.1, so 100 give 0.3 and 400 give 0.1. With no persons the scale is left
// unchanged.
void TkxTB::DoAutoScale(bool DoAS)
{
    if (!DoAS)
        return;
    const int N = GetPersonCount();
    if (N == 0)
        return;
    if (N <= 12)
        fTeamScale = 0.75f;
    else if (N <= 19)
        fTeamScale = 0.65f;
    else if (N <= 33)
        fTeamScale = 0.55f;
    else if (N <= 52)
        fTeamScale = 0.5f;
    else if (N <= 63)
        fTeamScale = 0.45f;
    else if (N <= 78)
        fTeamScale = 0.4f;
    else
        fTeamScale = std::max(30.0f / float(N), 0.1f);
}

void TkxTB::CalcLayout(bool DoCalcZOrder, bool ForceRecalc)
{
    if (fIsLoadingValues)
        return;
    // In picture mode with no loaded persons there is nothing to place.
    if (TeamPAIndex == 0 && persons[0].empty())
        return;
    // A page of size 0 has no ratio; the persons keep their places until it has one.
    if (!LayoutDomainValid())
        return;
    TBusyGuard busy(*this);
    // Scales and the preset are rebuilt only when forced, or on a z-order pass whose inputs
    // changed.
    if (ForceRecalc || (DoCalcZOrder && LayoutInputsChanged()))
        PrepareLayout();
    // The row count is clamped to the capacity of fRows and to the rows actually present in
    // fPresetRowData, whose index 0 is unused. For example, preset row 4 with a data size of 4
    // gives 3; a negative value gives 0.
    const int rows = std::max(0, std::min({fPresetRowDataRow, RowCapacity - 1, int(fPresetRowData.size()) - 1}));
    // PlaceRows returns the widest row's cell count for Left alignment. The tilt runs after
    // alignment because it is computed from the final x.
    const int cellsMax = PlaceRows(rows);
    AlignRows(rows, cellsMax);
    TiltRows(rows);
    if (DoCalcZOrder)
        CalcStackingOrder(rows);
}

// Fewer than two persons always counts as changed, so small teams are prepared on every z-order
// pass.
bool TkxTB::LayoutInputsChanged() const
{
    const auto &list = persons[TeamPAIndex];
    return list.size() < 2 || int(list.size()) != fRCLastNumPersons || fDocumentWidth != fRCLastDocumentWidth
           || fDocumentHeight != fRCLastDocumentHeight || fHiRes != fRCLastHiRes || fTeamMode != fLastTeamMode;
}

void TkxTB::PrepareLayout()
{
    const bool textMode = TeamPAIndex == 1;
    if (textMode)
        LoadPreset();
    for (const auto &P : persons[TeamPAIndex]) {
        // The height of the picture that is drawn for the person: a text person
        // shows a loaded person's picture at the current resolution.
        int h = P->bm().height();
        if (textMode) {
            const TkxTBPerson *src = PersonOfList(0, P->textpersonindex);
            h = src ? src->bm().height() : P->orgbmheight;
        }
        // k normalises the picture height to 1; for example, a height of 400 gives 0.0025, or
        // 0.00125 with a ResizedRatio of 2. A height of 0 gives a scale of 0 instead of a division
        // by zero.
        const float k = h > 0 ? 1.0f / float(h) : 0.0f;
        if (fNormalizeSize || P->ResizedRatio <= 0) {
            P->NormalizedScale = k;
            P->LayerPaintScale = fDocumentHeight * k;
        } else {
            P->NormalizedScale = k / P->ResizedRatio;
            P->LayerPaintScale = fDocumentHeight * k / P->ResizedRatio;
        }
    }
    if (!textMode)
        LoadPreset();
    // Remembered only with a preparation: the state describes what the scales and
    // the formation were made for, so a page change seen by a pass without
    // preparation still prepares at the next chance.
    fRCLastNumPersons = int(persons[TeamPAIndex].size());
    fRCLastDocumentWidth = fDocumentWidth;
    fRCLastDocumentHeight = fDocumentHeight;
    fRCLastHiRes = fHiRes;
    fLastTeamMode = fTeamMode;
}

// Fills the preset cells in reading order: a '0' cell stays empty, and any other character takes
// the next person in the list. Row j is shrunk by the perspective factor S^(j-1). Returns the
// largest cell count of any row.
int TkxTB::PlaceRows(int ARows)
{
    const auto &list = persons[TeamPAIndex];
    const int count = int(list.size());

    // Every cell is as wide as the widest normalised person times the row scale, whoever stands in
    // it.
    float wmax = 0;
    for (const auto &P : list)
        wmax = std::max(wmax, float(P->CroppedRect().Width()) * P->NormalizedScale);

    fRowStart.assign(size_t(ARows) + 1, 0);
    fRowCount.assign(size_t(ARows) + 1, 0);

    // Rows, front row first.
    const float S = fPerspectiveStrength;
    const bool equal = fTeamHSpacing == TTeamHSpacing::Equal;
    float y = 0;
    int p = 0;
    int cmax = 0;
    for (int j = 1; j <= ARows; ++j) {
        // For example, with S = 0.9, row 3 has f = 0.81, so its persons and its row step are 81%
        // of the front row's.
        const float f = std::pow(S, float(j - 1));
        const float sc = fTeamScale * f;
        const float dv = fTeamVSpace * f;
        // The front row (f = 1) gets a gap of fTeamHSpace/10; farther rows lose
        // (1-(spread+0.02))*(1-f). For example, HSpace 2, spread 0.5 and f 0.81 give 0.2 -
        // 0.48*0.19 = 0.1088.
        const float g = fTeamHSpace / 10.0f - (1.0f - (fPerspectiveSpread + 0.02f)) * (1.0f - f);
        const float cw = wmax * sc;
        fRows[size_t(j)].maxpersonwidth = cw;
        fRows[size_t(j)].RowHSpace = g;
        // x starts at the centre of the first cell.
        float x = cw / 2.0f;
        const QString &cells = fPresetRowData.at(j);
        fRowStart[size_t(j)] = p;
        // Empty cells after the last person only move x, which nobody reads any more;
        // a long text formation has thousands of them in every row.
        const qsizetype end = size_t(j) < fRowPersonEnd.size()
                                  ? std::min<qsizetype>(fRowPersonEnd[size_t(j)], cells.size())
                                  : cells.size();
        for (qsizetype ci = 0; ci < end; ++ci) {
            const QChar c = cells.at(ci);
            if (c == u'0') {
                x += g + cw;
                continue;
            }
            if (p >= count)
                break;
            TkxTBPerson &P = *list[size_t(p)];
            P.Scale = sc;
            const float w = float(P.CroppedRect().Width()) * P.NormalizedScale * sc;
            // Equal spacing centres each person in a full cell. Otherwise each person starts at
            // the cell's left edge and x advances by the person's own width, so narrow persons
            // pack closer.
            if (equal) {
                P.position.x = x - w / 2.0f;
                x += g + cw;
            } else {
                P.position.x = x - cw / 2.0f;
                x += g + w;
            }
            P.position.y = y;
            P.row = j;
            ++fRowCount[size_t(j)];
            ++p;
        }
        // Rows stack upward by a tenth of the row's vertical space.
        y += dv / 10.0f;
        cmax = std::max(cmax, int(cells.size()));
    }
    // Persons beyond this count got no place in this pass and keep their old positions.
    fPlacedCount = p;
    return cmax;
}

// Shifts each row sideways inside the page width, measured in page heights. Center uses the row's
// own cell count: for example, ratio 1.5, cell 0.1, gap 0.02 and 10 cells give a width of 1.18 and
// d = 0.16. Left uses the widest row with the front row's cell, one cell fewer on even rows. Right
// counts persons, moving even rows half a cell and gap further left.
void TkxTB::AlignRows(int ARows, int ACellsMax)
{
    const auto &list = persons[TeamPAIndex];
    const float ratio = fDocumentWidth / fDocumentHeight;
    const float cw1 = ARows >= 1 ? fRows[1].maxpersonwidth : 0;
    const float g1 = ARows >= 1 ? fRows[1].RowHSpace : 0;
    for (int j = 1; j <= ARows; ++j) {
        const float cwj = fRows[size_t(j)].maxpersonwidth;
        const float gj = fRows[size_t(j)].RowHSpace;
        const float c = float(fPresetRowData.at(j).size());
        const float n = float(fRowCount[size_t(j)]);
        const bool odd = (j % 2) == 1;
        float d = 0;
        switch (fTeamHAlignment) {
        case TTeamHAlignment::Left:
            d = odd ? (ratio - (cw1 * float(ACellsMax) + g1 * float(ACellsMax - 1))) / 2.0f
                    : (ratio - (cw1 * float(ACellsMax - 1) + gj * float(ACellsMax - 2))) / 2.0f;
            break;
        case TTeamHAlignment::Center:
            d = (ratio - (cwj * c + gj * (c - 1.0f))) / 2.0f;
            break;
        case TTeamHAlignment::Right:
            d = odd ? ratio - (cwj * n + gj * (n - 1.0f)) : ratio - (cwj * (n + 0.5f) + gj * (n - 0.5f));
            break;
        }
        const int from = fRowStart[size_t(j)];
        for (int i = from; i < from + fRowCount[size_t(j)]; ++i)
            list[size_t(i)]->position.x += d;
    }
}

// Shears each row by y += t*x and records, for every person of a row, how far that row's first and
// last persons moved.
void TkxTB::TiltRows(int ARows)
{
    const auto &list = persons[TeamPAIndex];
    const float t = fTeamTilt;
    if (t == 0 || fPlacedCount <= 0)
        return;
    for (int j = 1; j <= ARows; ++j) {
        const int from = fRowStart[size_t(j)];
        const int n = fRowCount[size_t(j)];
        if (n == 0)
            continue;
        TkxTBPerson &first = *list[size_t(from)];
        TkxTBPerson &last = *list[size_t(from + n - 1)];
        const float firstBefore = first.position.y;
        const float lastBefore = last.position.y;
        for (int i = from; i < from + n; ++i)
            list[size_t(i)]->position.y += t * list[size_t(i)]->position.x;
        const float tl = firstBefore - first.position.y;
        const float tr = lastBefore - last.position.y;
        for (int i = from; i < from + n; ++i) {
            list[size_t(i)]->fTiltLeft = tl;
            list[size_t(i)]->fTiltRight = tr;
        }
    }
    const TkxTBPerson &P0 = *list[0];
    // Shifts everyone so that the first person's row end on the rising side returns to its
    // untilted height. For example, t = 0.1 and x = 0.2 give a tl of -0.02.
    const float lift = t > 0 ? P0.fTiltLeft : P0.fTiltRight;
    for (int i = 0; i < fPlacedCount; ++i)
        list[size_t(i)]->position.y += lift;
}

// Numbers the rows from the back row to the front, so the front rows get the higher numbers.
void TkxTB::CalcStackingOrder(int ARows)
{
    const auto &list = persons[TeamPAIndex];
    const int count = int(list.size());
    // Unplaced persons get 0 and so never enter CalcZorder.
    for (int i = fPlacedCount; i < count; ++i)
        list[size_t(i)]->Zorder = 0;
    int z = 0;
    for (int j = ARows; j >= 1; --j) {
        const int from = fRowStart[size_t(j)];
        const int n = fRowCount[size_t(j)];
        int m = 0;
        int deferred = 0;
        for (int i = from; i < from + n; ++i) {
            TkxTBPerson &P = *list[size_t(i)];
            ++m;
            switch (fTeamZOrder) {
            case TTeamZorder::Alternating:
                // Odd positions count up first and even positions follow after the row's odd ones.
                // With n = 5 starting from 0, positions 1,3,5 get 1,2,3 and positions 2,4 get 4,5.
                if (m % 2 == 1) {
                    ++z;
                    P.Zorder = z;
                } else {
                    ++deferred;
                    P.Zorder = z + (n + 1) / 2;
                }
                break;
            case TTeamZorder::RowLeft:
                ++z;
                P.Zorder = z;
                break;
            case TTeamZorder::RowRight:
                ++deferred;
                // RowRight numbers from the right: with n = 3, positions 1,2,3 get z+3, z+2, z+1.
                P.Zorder = z + (n - m) + 1;
                break;
            case TTeamZorder::Mirrored:
                // Mirrored counts up over the first half and down from the right end, so the
                // middle ends highest: with n = 5, positions 1 to 5 get 1, 2, 5, 4, 3.
                if (m <= n / 2) {
                    ++z;
                    P.Zorder = z;
                } else {
                    ++deferred;
                    P.Zorder = z + (n - m) + 1;
                }
                break;
            }
        }
        z += deferred;
    }
    // CalcZorder maps a number to a list index. Slot 0 and any number no one holds stay -1.
    CalcZorder.assign(size_t(count) + 1, -1);
    for (int i = 0; i < count; ++i) {
        const int zo = list[size_t(i)]->Zorder;
        if (zo >= 1 && zo <= z)
            CalcZorder[size_t(zo)] = i;
    }
}

// Searches for the spacing that fills the page. Each pass measures the bounding box of the placed
// persons, with x divided by the page ratio so that the page width becomes 1. Spacing shrinks when
// the box exceeds 1 and grows while it misses either 1% margin. The first pass resets the spacing
// to 0, and the step decays by 0.9125 per pass down to 0.001. The search stops after a pass with
// no change, or after 5001 passes.
void TkxTB::DoAutoSpace(bool DoH, bool DoV)
{
    fAutoSpaceIterations = 0;
    const auto &list = persons[TeamPAIndex];
    if (list.empty())
        return;
    // While a layout is read the positions are not computed; a search now would
    // overwrite the spacing read from the text with values fitted to nothing.
    if (fIsLoadingValues || !LayoutDomainValid())
        return;
    TBusyGuard busy(*this);
    // Nothing is placed yet, so the layout runs once instead of searching.
    if (fPlacedCount <= 0) {
        CalcLayout(false, false);
        return;
    }
    const float ratio = fDocumentWidth / fDocumentHeight;
    // The vertical measure needs the layer's shape; a layer without a size yet has none.
    const bool layerKnown = fLayerWidth > 0 && fLayerHeight > 0 && Finite(fLayerWidth) && Finite(fLayerHeight);
    if (!layerKnown)
        DoV = false;
    // Without a known layer shape the vertical search is switched off, and hv stays 0.
    const float hv = layerKnown ? (fLayerWidth / fLayerHeight) / fDocumentWidth : 0.0f;

    float step = 0.25f;
    // The large start value makes the first comparison never stop the search.
    float prevExtent = 2147483648.0f;
    int i = 0;
    bool changed = false;
    do {
        ++i;
        step = std::max(step * 0.9125f, 0.001f);
        changed = false;
        float minX = FLT_MAX, minY = FLT_MAX;
        float maxX = FLT_MIN, maxY = FLT_MIN;
        const int placed = std::min(fPlacedCount, int(list.size()));
        for (int k = 0; k < placed; ++k) {
            const TkxTBPerson &P = *list[size_t(k)];
            const TkxTBRect cr = P.CroppedRect();
            const float left = P.position.x / ratio;
            const float right = (P.position.x + float(cr.Width()) * P.NormalizedScale * fTeamScale) / ratio;
            const float bottom = P.position.y;
            const float top = P.position.y + hv * float(cr.Height()) * P.Scale * P.LayerPaintScale;
            minX = std::min(minX, left);
            maxX = std::max(maxX, right);
            minY = std::min(minY, bottom);
            maxY = std::max(maxY, top);
        }
        if (DoH) {
            if (maxX - minX > 1) {
                fTeamHSpace = i == 1 ? 0.0f : fTeamHSpace - step;
                changed = true;
            } else if (minX > 0.01f || maxX < 0.99f) {
                fTeamHSpace = i == 1 ? 0.0f : fTeamHSpace + step;
                changed = true;
            }
        }
        if (DoV) {
            const float extent = maxY - minY;
            if (extent > 1) {
                fTeamVSpace = i == 1 ? 0.0f : fTeamVSpace - step;
                // Once a later pass drives the vertical spacing below zero without the extent
                // growing, the spacing is clamped to 0 and the search ends.
                if (prevExtent >= extent && i >= 2 && fTeamVSpace < 0) {
                    fTeamVSpace = 0;
                    changed = false;
                } else {
                    changed = true;
                }
            } else if (minY > 0.01f || maxY < 0.99f) {
                fTeamVSpace = i == 1 ? 0.0f : fTeamVSpace + step;
                changed = true;
            }
            prevExtent = extent;
        }
        // Lays out again without z-order or preparation, so the next measurement sees the new
        // spacing.
        CalcLayout(false, false);
    } while (changed && i < 5001);
    fAutoSpaceIterations = i;
}
