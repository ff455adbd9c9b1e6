#pragma once
// The small visual element that the page and every layer are: position, size,
// rotation about the centre, visibility, hit testing, lock flag and an ordered,
// owned list of children (index 0 is drawn first, the last index on top).
#include <QRectF>
#include <memory>
#include <vector>

class TDocElement
{
public:
    TDocElement() = default;
    virtual ~TDocElement();
    TDocElement(const TDocElement &) = delete;
    TDocElement &operator=(const TDocElement &) = delete;

    float X() const { return FX; }
    float Y() const { return FY; }
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    float RotationAngle() const { return FRotationAngle; }
    void SetX(float AValue) { FX = AValue; }
    void SetY(float AValue) { FY = AValue; }
    void SetWidth(float AValue) { FWidth = AValue; }
    void SetHeight(float AValue) { FHeight = AValue; }
    void SetRotationAngle(float AValue) { FRotationAngle = AValue; }
    void SetBounds(float AX, float AY, float AWidth, float AHeight);
    // (X, Y, X + Width, Y + Height); rotation is not part of it.
    QRectF BoundsRect() const { return QRectF(FX, FY, FWidth, FHeight); }
    void SetBoundsRect(const QRectF &ARect);

    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool AValue) { FHitTest = AValue; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool AValue) { FLocked = AValue; }

    TDocElement *Parent() const { return FParent; }
    // Position among the parent's children, -1 without parent.
    int Index() const;

    int ChildrenCount() const { return int(FChildren.size()); }
    // nullptr for an index out of range.
    TDocElement *Children(int AIndex) const;
    int IndexOfChild(const TDocElement *AChild) const;
    // Takes ownership; the child goes on top. Returns the child.
    TDocElement *AddChild(std::unique_ptr<TDocElement> AChild);
    // AIndex is clamped to 0 ... ChildrenCount().
    TDocElement *InsertChild(int AIndex, std::unique_ptr<TDocElement> AChild);
    // Hands the child back to the caller; nullptr for an index out of range.
    std::unique_ptr<TDocElement> RemoveChild(int AIndex);
    // Destroys the child; false for an index out of range.
    bool DeleteChild(int AIndex);
    // Moves a child to ANewIndex, the others keeping their relative order.
    // False (nothing changes) for indices out of range or an unchanged position.
    bool MoveChild(int AOldIndex, int ANewIndex);
    void ExchangeChildren(int AIndex1, int AIndex2);

private:
    float FX = 0;
    float FY = 0;
    float FWidth = 0;
    float FHeight = 0;
    float FRotationAngle = 0;
    bool FVisible = true;
    bool FHitTest = true;
    bool FLocked = false;
    TDocElement *FParent = nullptr;
    std::vector<std::unique_ptr<TDocElement>> FChildren;
};
