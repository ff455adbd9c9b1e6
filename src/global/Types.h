/*
 * Declares the enumerations used across the layout model and a small bit-set template over them,
 * with ready-made sets of all corners and all sides. An enum member's position is its stored value
 * and, in a set, its bit number, which is why the member order is fixed.
 */
#pragma once
// Value types and enumerations shared by every subsystem. Member names and their
// order are part of the layout file format: never reorder.
#include <QtGlobal>
#include <initializer_list>

using TAlphaColor = quint32; // ARGB, alpha in the top byte

enum class TLayerType { None, Rectangle, Ellipse, Text, Code, Image, Composite, Team };
enum class TLayerAlign { Left, CenterH, Right, Top, CenterV, Bottom, DistributeH, DistributeV };
enum class TDocTextCaseChange { None, Upper, Lower, Proper };
enum class TDocCodeKind { QRCode, Barcode128 };
enum class TDocImageCropMode { None, Image, Area };
enum class TDocImageAutoRotateMode { None, Left, Right };
enum class TBmpPaintMode { Stretch, Inside, Outside, Scaled };
enum class TDocCompImageOrder { Sequential, Random, FilenamePart1, FilenamePart2, FilenamePart3, FilenamePart4 };
enum class TComposerAlign { Center, Leading, Trailing, Justify };
enum class TTeamMode { Normal, Text };
enum class TTeamZorder { Alternating, RowLeft, RowRight, Mirrored };
enum class TTeamHSpacing { Equal, Original };
enum class TTeamHAlignment { Left, Center, Right };
enum class TuUnits { Pixel, Inch, CM, MM };
enum class TCornerType { Round, Bevel, InnerRound, InnerLine };
enum class TTextAlign { Center, Leading, Trailing };
enum class THorzRectAlign { Center, Left, Right };
enum class TVertRectAlign { Center, Top, Bottom };
enum class TBrushKind { None, Solid, Gradient, Bitmap, Resource };
enum class TGradientStyle { Linear, Radial };
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };
enum class TStrokeCap { Flat, Round };

// Sets are bit masks over the member order above.
enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class TSide { Top, Left, Bottom, Right };
enum class TFontStyle { Bold, Italic, Underline, StrikeOut };

// Set of enum members held as a 32-bit mask in which member k is bit 1 << k, so it only suits
// enums of at most 32 members. Each set enum here has four.
template <typename E>
class TSet
{
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> AItems)
    {
        for (E e : AItems)
            FBits |= Bit(e);
    }
    // Takes the mask as it is, without checking for bits beyond the enum's members. It is the
    // inverse of Bits().
    static constexpr TSet FromBits(quint32 ABits) { TSet s; s.FBits = ABits; return s; }
    constexpr bool Contains(E AItem) const { return (FBits & Bit(AItem)) != 0; }
    constexpr void Include(E AItem) { FBits |= Bit(AItem); }
    constexpr void Exclude(E AItem) { FBits &= ~Bit(AItem); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr quint32 Bits() const { return FBits; }
    // Sets are equal when their masks are, so {Bold, Italic} equals FromBits(3).
    constexpr bool operator==(const TSet &) const = default;

private:
    static constexpr quint32 Bit(E AItem) { return 1u << static_cast<int>(AItem); }
    quint32 FBits = 0;
};

using TCorners = TSet<TCorner>;
using TSides = TSet<TSide>;
using TFontStyles = TSet<TFontStyle>;

// All four bits set, a mask of 15.
inline constexpr TCorners AllCorners{TCorner::TopLeft, TCorner::TopRight, TCorner::BottomLeft, TCorner::BottomRight};
inline constexpr TSides AllSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right};
