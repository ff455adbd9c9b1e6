#pragma once
// Snapping while moving and resizing, without a widget: the edges and centre of the
// rectangle being dragged are drawn to the page's edges and centre, to the edges and
// centres of the other layers and to the guides when one lies within the tolerance, and
// otherwise its edges to the grid when the grid is shown. The lines it snapped to are
// reported so the canvas can draw them (smart guides). Page units throughout.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <Qt>

struct TSnapLine
{
    Qt::Orientation Orientation; // Vertical: a line at x = Pos; Horizontal: at y = Pos
    double Pos;
    // Along the line: from the rectangle snapped to the one it snapped to.
    double From;
    double To;

    bool operator==(const TSnapLine &) const = default;
};

struct TSnapResult
{
    QRectF Rect; // the rectangle after snapping
    QList<TSnapLine> Lines;
};

class TuSnapping
{
public:
    // The page, the other layers' bounds, the guides (x of vertical ones, y of horizontal
    // ones), the grid's spacing (0: no grid) and how near is near enough.
    QSizeF Page;
    QList<QRectF> Objects;
    QList<double> GuidesX;
    QList<double> GuidesY;
    double GridStep = 0;
    double Tolerance = 5;
    // Off, or suspended for this drag (Alt held): nothing snaps.
    bool Enabled = true;

    // Moves ARect (its size stays) so that its nearest edge or centre meets a target, in
    // each direction on its own.
    TSnapResult Move(const QRectF &ARect) const;
    // Moves only the edges being dragged (the others stay): left or right with AHorizontal
    // -1 or 1 (0: neither), top or bottom with AVertical -1 or 1.
    TSnapResult Resize(const QRectF &ARect, int AHorizontal, int AVertical) const;

private:
    struct TTarget
    {
        double Pos;
        double From, To; // the target's extent along the line
        bool Grid;
    };
    struct TMatch
    {
        double Delta = 0;
        bool Found = false;
    };
    QList<TTarget> Targets(Qt::Orientation AOrientation) const;
    // The shift that brings one of AFeatures onto a target: objects, page and guides
    // first, the grid (edges only) when none of them is near.
    TMatch Nearest(Qt::Orientation AOrientation, const QList<double> &AFeatures, const QList<double> &AGridFeatures) const;
    // The lines the snapped features lie on (AFrom..ATo: the dragged rectangle's extent).
    void AddLines(QList<TSnapLine> &ALines, Qt::Orientation AOrientation, const QList<double> &AFeatures, double AFrom,
                  double ATo) const;
};
