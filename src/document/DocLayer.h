#pragma once
// The layer: one object carries the settings of every layer kind; its LayerType,
// fixed at creation, selects which group is used, painted and saved. The chain of
// levels mirrors the groups of the layout text: each level writes and reads its own
// group (Save...Group, Load...Group), after the items every layer has.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/Brush.h"
#include "document/DocElement.h"
#include "faces/FaceAlign.h"
#include "global/Types.h"
#include "team/TeamBuilder.h"

class TDocView;
class TComposer;
class TStringList;
class TLayerEffects;
class QPainter;

// What a painter keeps with a layer between paints (derived copies of its images,
// composed buffers); freed with the layer.
class TLayerPaintCache
{
public:
    virtual ~TLayerPaintCache() = default;
};

class TDocLayerBase : public TDocElement
{
public:
    explicit TDocLayerBase(TDocView *ADocView);
    ~TDocLayerBase() override;

    TDocView *DocView = nullptr; // the owning view; borrowed
    QString Hash;                // 1 to 7 characters of base 36
};

class TDocLayerRectangle : public TDocLayerBase
{
public:
    using TDocLayerBase::TDocLayerBase;

    TCornerType CornerType = TCornerType::Round;
    float CornerRadiusX = 0;
    float CornerRadiusY = 0;
    TCorners Corners;
    TSides Sides;

protected:
    void SaveRectangleGroup(TStringList &ASL) const;
    void LoadRectangleGroup(const TStringList &ASL);
};

class TDocLayerText : public TDocLayerRectangle
{
public:
    explicit TDocLayerText(TDocView *ADocView);

    QString Text;
    TDocTextCaseChange TextCaseChange = TDocTextCaseChange::None;
    TFontStyles FontStyle;
    bool TextWordWrap = false;
    TTextAlign TextAlignV = TTextAlign::Center;
    TTextAlign TextAlignH = TTextAlign::Center;
    QString FontName;
    float FontSize = 0;

    // Text after placeholder replacement (stored text while the view's switch is off).
    QString TextReplaced() const;

protected:
    void SaveTextGroup(TStringList &ASL) const;
    void LoadTextGroup(const TStringList &ASL);
};

class TDocLayerCode : public TDocLayerText
{
public:
    using TDocLayerText::TDocLayerText;

    QString CodeText;
    TDocCodeKind CodeKind = TDocCodeKind::QRCode;

    QString CodeTextReplaced() const;

protected:
    void SaveCodeGroup(TStringList &ASL) const;
    void LoadCodeGroup(const TStringList &ASL);
};

class TDocLayerImage : public TDocLayerCode
{
public:
    explicit TDocLayerImage(TDocView *ADocView);
    ~TDocLayerImage() override;

    // A path, or a name with placeholders.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &AValue);
    QString FilenameReplaced() const;
    // Brings Bitmap in line with the resolved file name (container or disk, cached by
    // the name it was loaded from) and returns whether an image is there. Throws
    // EKvError naming the file when it cannot be read or decoded.
    bool LoadBitmapSource();
    // Whether Bitmap must be reloaded before painting (resolved name changed).
    bool BitmapSourceChanged() const;

    float ImageDeltaX = 0;
    float ImageDeltaY = 0;
    THorzRectAlign ImageAlignH = THorzRectAlign::Center;
    TVertRectAlign ImageAlignV = TVertRectAlign::Center;
    TDocImageAutoRotateMode ImageAutoRotateMode = TDocImageAutoRotateMode::None;
    TDocImageCropMode ImageCropMode = TDocImageCropMode::None;
    TBmpPaintMode ImagePaintMode = TBmpPaintMode::Stretch;
    float ImageScale = 0;
    // "Align the face": the photo is scaled and placed by the face found in it, the
    // paint mode, alignments, deltas and scale standing in where no face is found.
    bool FaceAlign = false;
    TFaceAlignParams FaceParams;
    // Name of the container item that holds this layer's stored image.
    QString FilenameContainer;
    QImage Bitmap; // the decoded image
    // What the picture's file says and holds: its orientation tag, whether Bitmap was
    // turned by it, and (while FaceAlign) the faces found, in pixels of the upright
    // picture (PictureSize empty: not looked for yet).
    int BitmapExif = 1;
    bool BitmapUpright = false;
    TFaceInfo BitmapFace;

protected:
    void SaveImageGroup(TStringList &ASL) const;
    void LoadImageGroup(const TStringList &ASL);

    QString FFileName;
    QString FBitmapFilename; // resolved name the bitmap was last loaded from

private:
    // The bitmap was turned otherwise than the document now asks.
    bool OrientationStale() const;
    // Finds the faces of Bitmap into BitmapFace; AFile, when the picture is that file
    // on disk, keeps them in the face cache.
    void FindFaces(const QString &AFile);
};

class TDocLayerComposite : public TDocLayerImage
{
public:
    explicit TDocLayerComposite(TDocView *ADocView);
    ~TDocLayerComposite() override;

    float SizeRnd = 0;
    float RotationRnd = 0;
    QStringList FilenameList; // photo paths
    QString CaptionList;
    QString CompositeTile; // a complete layout text: the tile template
    TDocCompImageOrder ImageOrder = TDocCompImageOrder::Sequential;
    QString TextExtract;
    QList<QImage> TileBitmapList; // rendered tiles
    // What the tiles were prepared from (TuCompositeTiles::TilesKey); empty while they
    // are missing or partial. The tiles are a cache: a layer whose inputs no longer give
    // this key, or a new layer (loaded, restored by undo, pasted), has stale tiles.
    QByteArray TilesKey;
    std::unique_ptr<TComposer> Composer;
    TComposerAlign CompAlignH = TComposerAlign::Center;
    TComposerAlign CompAlignV = TComposerAlign::Center;

    const QString &TextSeparator() const { return FTextSeparator; }
    // An empty value is stored as "_".
    void SetTextSeparator(const QString &AValue);

protected:
    // Reading takes the stored preview from the view's file container.
    void SaveCompositeGroup(TStringList &ASL) const;
    void LoadCompositeGroup(const TStringList &ASL);

    QString FTextSeparator;
};

class TDocLayerTeam : public TDocLayerComposite, public TkxTBParentControl
{
public:
    explicit TDocLayerTeam(TDocView *ADocView);
    ~TDocLayerTeam() override;

    std::unique_ptr<TkxTB> kxTB; // the team builder; its parent control is this layer
    bool IsBusy = false;

    // There is no separate team editor.
    bool ShowEditorTeam() { return false; }

    // What the builder asks of its layer.
    void SetIsBusy(bool AValue) override { IsBusy = AValue; }
    QSizeF TeamLayerSize() const override;
    QSizeF TeamDocumentSize() const override;
    void TeamRepaint() override;
    bool TeamUprightByTag() const override;

protected:
    // The builder's settings, read with one recalculation at the end; AOnlyAppearance
    // keeps the persons.
    void SaveTeamGroup(TStringList &ASL) const;
    void LoadTeamGroup(const TStringList &ASL, bool AOnlyAppearance);
};

class TDocLayer : public TDocLayerTeam
{
public:
    // A layer of the given kind with its creation defaults; it is not yet a child of
    // the page (TDocView::LayerAdd places it).
    TDocLayer(TDocView *ADocView, TLayerType ALayerType);
    ~TDocLayer() override;

    TLayerType LayerType() const { return FLayerType; }

    TStrokeBrush Stroke;
    TBrush Fill;
    // Name=Value lines of the effect settings.
    QStringList Effect;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &AValue); // refreshes the layer list
    bool IsSelected() const { return FIsSelected; }
    // A locked layer refuses to become selected; changes update the selection frame.
    void SetIsSelected(bool AValue);
    bool IsLocked() const { return FIsLocked; }
    // Sets the element's lock flag to the same value and hit testing to the opposite.
    void SetIsLocked(bool AValue);
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue) { FOpacity = AValue; }

    // Layout text of the layer (comma list). AOnlyAppearance leaves out caption,
    // visibility, lock, position and size.
    void SaveToSL(TStringList &ASL, bool AOnlyAppearance) const;
    QString SaveToText(bool AOnlyAppearance, bool AAsCommaText = true) const;
    // Applies a layer text; a text of another LayerType changes nothing. Throws
    // EKvConvertError on a malformed value; what was read before stays applied.
    void LoadFromSL(const TStringList &ASL, bool AOnlyAppearance);
    void LoadFromText(const QString &AText, bool AOnlyAppearance, bool AAsCommaText = true);

    // Brings the effect objects in line with the Effect list. Throws EKvConvertError
    // for a setting of an enabled effect that does not read.
    void UpdateEffects();
    // Counts the UpdateEffects calls that changed the effect objects.
    quint64 EffectsRevision() const { return FEffectsRevision; }
    // The effect objects, in creation order.
    TLayerEffects &Effects() const { return *FEffects; }

    // Opacity the drawing uses: its square root when the first effect replaces the
    // layer's image (monochrome, bevel, blur), because the compositor then applies it
    // once more to the filtered image.
    float PaintOpacity() const;
    mutable std::unique_ptr<TLayerPaintCache> PaintCache;

    // The nineteen default effect entries in their order.
    static QStringList DefaultEffects();
    // The caption word of a kind ("Rectangle", ...; empty for None).
    static QString CaptionWord(TLayerType ALayerType);

private:
    TLayerType FLayerType = TLayerType::None;
    QString FCaption;
    bool FIsSelected = false;
    bool FIsLocked = false;
    float FOpacity = 0;
    quint64 FEffectsRevision = 0;
    std::unique_ptr<TLayerEffects> FEffects;
};
