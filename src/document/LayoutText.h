#pragma once
// The layout text: the name=value form of documents and layers used for files,
// undo snapshots, the clipboard, tile templates and off-screen rendering.
#include <QString>
#include <QStringList>

#include "document/Brush.h"
#include "global/Errors.h"
#include "global/StringList.h"
#include "global/Types.h"

class TDocLayer;
class TDocView;

// Value encodings and the reader and writer of documents and layers.
namespace TuLayoutText {

extern const QString CVersion;   // "KvLayout_v3"
extern const QString CVersionV2; // "KvLayout_v2"

// Enumerations and sets by member name (read without regard to letter case;
// an unknown name throws EKvConvertError).
// Member names in declaration order; specialised for every enumeration of the format.
template <typename E> const QStringList &EnumNames();
[[noreturn]] void RaiseEnumError(const QString &AValue, const QStringList &ANames);

template <typename E> QString EnumToStr(E AValue)
{
    const QStringList &names = EnumNames<E>();
    const int i = int(AValue);
    return i >= 0 && i < names.size() ? names[i] : QString();
}

template <typename E> bool TryStrToEnum(const QString &AValue, E &AResult)
{
    const QStringList &names = EnumNames<E>();
    for (int i = 0; i < names.size(); ++i)
        if (AValue.compare(names[i], Qt::CaseInsensitive) == 0) {
            AResult = E(i);
            return true;
        }
    return false;
}

template <typename E> E StrToEnum(const QString &AValue)
{
    E result{};
    if (!TryStrToEnum(AValue, result))
        RaiseEnumError(AValue, EnumNames<E>());
    return result;
}

template <> const QStringList &EnumNames<TLayerType>();
template <> const QStringList &EnumNames<TDocTextCaseChange>();
template <> const QStringList &EnumNames<TDocCodeKind>();
template <> const QStringList &EnumNames<TDocImageCropMode>();
template <> const QStringList &EnumNames<TDocImageAutoRotateMode>();
template <> const QStringList &EnumNames<TBmpPaintMode>();
template <> const QStringList &EnumNames<TDocCompImageOrder>();
template <> const QStringList &EnumNames<TComposerAlign>();
template <> const QStringList &EnumNames<TTeamMode>();
template <> const QStringList &EnumNames<TTeamZorder>();
template <> const QStringList &EnumNames<TTeamHSpacing>();
template <> const QStringList &EnumNames<TTeamHAlignment>();
template <> const QStringList &EnumNames<TuUnits>();
template <> const QStringList &EnumNames<TCornerType>();
template <> const QStringList &EnumNames<TTextAlign>();
template <> const QStringList &EnumNames<THorzRectAlign>();
template <> const QStringList &EnumNames<TVertRectAlign>();
template <> const QStringList &EnumNames<TBrushKind>();
template <> const QStringList &EnumNames<TGradientStyle>();
template <> const QStringList &EnumNames<TStrokeDash>();
template <> const QStringList &EnumNames<TStrokeCap>();
template <> const QStringList &EnumNames<TLayerAlign>();
template <> const QStringList &EnumNames<TCorner>();
template <> const QStringList &EnumNames<TSide>();
template <> const QStringList &EnumNames<TFontStyle>();
QString CornersToStr(TCorners AValue);
TCorners StrToCorners(const QString &AValue);
QString SidesToStr(TSides AValue);
TSides StrToSides(const QString &AValue);

// Colours: a name when there is one, else "#AARRGGBB". Reading also accepts "x...",
// names with "cla", decimal and "$hex"; empty is #00000000.
QString ColorToStr(TAlphaColor AColor);
TAlphaColor StrToColor(const QString &AValue);

// Readers of one item that name it in their error: a value that does not read throws
// EKvConvertError "Invalid value of <key>: ..." (nested keys join with ".").
[[noreturn]] void RaiseForKey(const QString &AKey, const EKvError &AError);

template <typename F> auto Guarded(const QString &AKey, F &&AFn) -> decltype(AFn())
{
    try {
        return AFn();
    } catch (const EKvError &e) {
        RaiseForKey(AKey, e);
    }
}

float ReadNumber(const TStringList &ASL, const QString &AKey);
int ReadInteger(const TStringList &ASL, const QString &AKey);
bool ReadBool(const TStringList &ASL, const QString &AKey);
QString ReadEscaped(const TStringList &ASL, const QString &AKey);
TAlphaColor ReadColor(const TStringList &ASL, const QString &AKey);

// An unknown or absent member name keeps the field as it is.
template <typename E> void ReadEnum(const TStringList &ASL, const QString &AKey, E &AField)
{
    E value{};
    if (TryStrToEnum(ASL.Value(AKey), value))
        AField = value;
}

// Number and Boolean in the layout form.
QString NumToStr(float AValue);
QString BoolToStr(bool AValue);
// A value written as it stands cannot carry a line break or a NUL: either would cut the
// layer's line out of the document text. Each is written as a space.
QString OneLine(const QString &AValue);

QString FillToStr(const TBrush &ABrush);
void FillFromStr(TBrush &ABrush, const QString &AValue);
QString StrokeToStr(const TStrokeBrush &AStroke);
void StrokeFromStr(TStrokeBrush &AStroke, const QString &AValue);
QString FontStylesToStr(TFontStyles AValue);
TFontStyles FontStylesFromStr(const QString &AValue);

// The layer text (each kind writes and reads its own group) and the document text.
void LayerSaveToSL(const TDocLayer &ALayer, TStringList &ASL, bool AOnlyAppearance);
void LayerLoadFromSL(TDocLayer &ALayer, const TStringList &ASL, bool AOnlyAppearance);
void DocumentSaveToSL(const TDocView &AView, TStringList &ASL, bool AOnlyAppearance);
void DocumentLoadFromSL(TDocView &AView, const TStringList &ASL);
// Adds the layers of a layer set text (LayerCount, Layer0 ...); the last one added.
TDocLayer *LayersAddFromSL(TDocView &AView, const TStringList &ASL);

// The layer kind a layer text names; false when LayerType names no kind.
bool LayerTypeOf(const TStringList &ASL, TLayerType &ALayerType);

// Replaces a KvLayout_v2 text (line list) by the equivalent KvLayout_v3 text.
void ConvertV2(TStringList &ASL);
bool IsV2(const TStringList &ASL);

// The tile layout a composite with an empty one is prepared with (a 600 x 800 tile
// holding one image layer showing [Filename]).
QString DefaultCompositeTile();
// The tile layout a new composite layer starts with: the default tile's photo above
// the name from the file name ("[FilenamePart1] [FilenamePart2]"), so the first photos
// dropped already give named tiles.
QString NewCompositeTile();

} // namespace TuLayoutText
