/*
 * Implements the element tree. Each parent owns its children through unique pointers, and each
 * child holds a raw back pointer to its parent. InsertChild sets that pointer and RemoveChild
 * clears it. Index lookups are linear scans. Methods that take an index check its range and then
 * do nothing or return null, false or -1, except InsertChild, which clamps.
 */
#include "document/DocElement.h"

#include <algorithm>

TDocElement::~TDocElement()
{
    // Children go first, from the top down, while the parent is still whole.
    while (!FChildren.empty())
        FChildren.pop_back();
}

void TDocElement::SetBounds(float AX, float AY, float AWidth, float AHeight)
{
    FX = AX;
    FY = AY;
    FWidth = AWidth;
    FHeight = AHeight;
}

void TDocElement::SetBoundsRect(const QRectF &ARect)
{
    SetBounds(float(ARect.left()), float(ARect.top()), float(ARect.width()), float(ARect.height()));
}

int TDocElement::Index() const
{
    // Linear in the parent's child count.
    return FParent ? FParent->IndexOfChild(this) : -1;
}

TDocElement *TDocElement::Children(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ChildrenCount())
        return nullptr;
    return FChildren[size_t(AIndex)].get();
}

int TDocElement::IndexOfChild(const TDocElement *AChild) const
{
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].get() == AChild)
            return int(i);
    return -1;
}

TDocElement *TDocElement::AddChild(std::unique_ptr<TDocElement> AChild)
{
    return InsertChild(ChildrenCount(), std::move(AChild));
}

TDocElement *TDocElement::InsertChild(int AIndex, std::unique_ptr<TDocElement> AChild)
{
    if (!AChild)
        return nullptr;
    // Example: with 3 children, index 7 becomes 3 (append) and -2 becomes 0.
    AIndex = std::clamp(AIndex, 0, ChildrenCount());
    AChild->FParent = this;
    TDocElement *child = AChild.get();
    FChildren.insert(FChildren.begin() + AIndex, std::move(AChild));
    return child;
}

std::unique_ptr<TDocElement> TDocElement::RemoveChild(int AIndex)
{
    if (AIndex < 0 || AIndex >= ChildrenCount())
        return nullptr;
    // Moved out before the erase, so the erase only drops an empty slot and the child survives.
    std::unique_ptr<TDocElement> child = std::move(FChildren[size_t(AIndex)]);
    FChildren.erase(FChildren.begin() + AIndex);
    child->FParent = nullptr;
    return child;
}

bool TDocElement::DeleteChild(int AIndex)
{
    // The child is destroyed when this local goes out of scope.
    std::unique_ptr<TDocElement> child = RemoveChild(AIndex);
    return child != nullptr;
}

bool TDocElement::MoveChild(int AOldIndex, int ANewIndex)
{
    const int n = ChildrenCount();
    if (AOldIndex < 0 || AOldIndex >= n || ANewIndex < 0 || ANewIndex >= n || AOldIndex == ANewIndex)
        return false;
    // ANewIndex counts in the list after removal. Example: moving 0 to 2 in [a,b,c] gives [b,c]
    // and then [b,c,a]. ANewIndex < n keeps the insert within the shorter list.
    std::unique_ptr<TDocElement> child = std::move(FChildren[size_t(AOldIndex)]);
    FChildren.erase(FChildren.begin() + AOldIndex);
    FChildren.insert(FChildren.begin() + ANewIndex, std::move(child));
    return true;
}

void TDocElement::ExchangeChildren(int AIndex1, int AIndex2)
{
    const int n = ChildrenCount();
    if (AIndex1 < 0 || AIndex1 >= n || AIndex2 < 0 || AIndex2 >= n)
        return;
    // The children keep their parent, so FParent needs no update. Equal indices swap a slot with
    // itself.
    std::swap(FChildren[size_t(AIndex1)], FChildren[size_t(AIndex2)]);
}
