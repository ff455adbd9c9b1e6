#pragma once
// Reading the pictures that layers show: decoding with a clear error, by path or from
// the bytes of a container item, and - for photos read by a placeholder name, as
// composite tiles do - decoding only at the resolution the drawing needs.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include "faces/FaceAlign.h"
#include "faces/FaceInfo.h"
#include "global/Types.h"

class TDocLayerImage;

namespace TuImageSource {

// Largest decoded image accepted, in megabytes (a 50 MP photo needs 200). Set
// deliberately: Qt's own limit would refuse such photos with no more than a warning.
inline constexpr int AllocationLimitMB = 2048;

// Decodes the bytes of an image file (JPEG, PNG, ...) into RGB32 or, with transparency,
// premultiplied ARGB32: as stored, or with AUpright turned as its EXIF orientation tag
// says. AExif, when given, receives the tag (1: none or upright). Throws EKvError naming
// AName when the bytes do not decode or the image is too large.
QImage Decode(const QByteArray &AData, const QString &AName, bool AUpright = false, int *AExif = nullptr);
// The same for a file on disk; a file that cannot be opened is an error too.
QImage LoadFromFile(const QString &AFilename, bool AUpright = false, int *AExif = nullptr);

// A new image of ASize and AFormat (pixels not initialised) whose memory comes from a
// pool of large blocks: a block is used again once its image is freed, and the system
// is asked to back it with huge pages, so that photo after photo and page after page
// do not pay for fresh memory. Null for an empty size or when memory is short. Safe on
// any thread.
QImage NewImage(const QSize &ASize, QImage::Format AFormat);

// Equal with the letters a-z and A-Z compared regardless of case.
bool SameTextAscii(const QString &A, const QString &B);

// How an image layer draws its picture: enough to tell how many of the picture's
// pixels the drawing can show.
struct TImageFit
{
    QSizeF LayerSize;
    TBmpPaintMode PaintMode = TBmpPaintMode::Stretch;
    TDocImageAutoRotateMode AutoRotate = TDocImageAutoRotateMode::None;
    THorzRectAlign AlignH = THorzRectAlign::Center;
    TVertRectAlign AlignV = TVertRectAlign::Center;
    double Scale = 1;
    double DeltaX = 0;
    double DeltaY = 0;
    double DeviceScale = 0; // device pixels per layer unit; 0 or less: not known
    bool Upright = false;   // the picture turned as its orientation tag says
    bool FaceAlign = false; // framed by its face where one is found
    TFaceAlignParams FaceParams;

    static TImageFit Of(const TDocLayerImage &ALayer, double ADeviceScale);
    // Device pixels per picture pixel where the drawing enlarges a picture of
    // AFullSize (as drawn) most (of the two directions); 0 when not known. AFace, the
    // faces of the picture, counts where the picture is framed by its face.
    double PixelScale(const QSize &AFullSize, const TFaceInfo *AFace = nullptr) const;
    // The strongest reduction of a picture of AFullSize by 1/2, 1/4 or 1/8 (sides
    // rounded up, as the JPEG decoder scales) that still has at least as many pixels
    // as the drawing shows; AFullSize when none has.
    QSize DecodeSize(const QSize &AFullSize, const TFaceInfo *AFace = nullptr) const;
    // The orientation tag left unapplied in the drawing of a picture tagged AExif.
    int ExifNotApplied(int AExif) const { return Upright ? 1 : AExif; }
    // Whether a face of a picture tagged AExif stands upright in the drawing (a turned
    // drawing is not framed by a face, so its faces are not looked for).
    bool FaceStands(int AExif) const { return ExifNotApplied(AExif) == 1 || ExifNotApplied(AExif) == 2; }
};

// A file decoded for a drawing: JPEG at AFit's DecodeSize (the decoder's own DCT
// scaling makes that several times cheaper), other formats at full size; turned as
// its tag says when AFit is upright; framed by the face, its faces are looked up or
// found (a decode too coarse for the face's framing is made again finer). Safe on any
// thread. Throws EKvError naming the file when it cannot be opened or decoded or is
// larger than the allocation limit. A file the decoder warns about (a truncated JPEG)
// decodes as far as it goes; Damage then holds the warning. A reduced image carries
// its FullSize (NeedsFinerBitmap reads it).
struct TDecodedFile
{
    QImage Image;
    QSize FullSize;  // the picture's own size, turned as drawn
    QSize Requested; // what the fit asked for (FullSize when not reduced)
    QString Damage;  // the decoder's warnings; empty for a sound file
    int Exif = 1;    // the file's orientation tag, whether the fit applies it or not
    TFaceInfo Face;  // with a fit that frames by the face: the faces found (from the
                     // face cache, else detected and kept there)
};
TDecodedFile DecodeFile(const QString &AFilename, const TImageFit &AFit);

// While one lives, image layers that read their picture from disk through a
// placeholder name decode it for drawing at ADeviceScale (painters set it; the rest of
// the program decodes at full size). For the calling thread only.
class TScopedDeviceScale
{
public:
    explicit TScopedDeviceScale(double ADeviceScale);
    ~TScopedDeviceScale();
    TScopedDeviceScale(const TScopedDeviceScale &) = delete;
    TScopedDeviceScale &operator=(const TScopedDeviceScale &) = delete;

private:
    double FPrevious;
};

// Reads the pictures that image layers take from disk through a placeholder name while
// they are drawn for a device scale (a tile's photos): the tile preparation keeps
// decodes for reuse, decodes ahead on other threads and notes damaged and unreadable
// files. Without one, DecodeFile does it.
class IPhotoDecoder
{
public:
    virtual ~IPhotoDecoder() = default;
    // AFilename decoded for AFit, as DecodeFile does (errors included).
    virtual TDecodedFile Decode(const QString &AFilename, const TImageFit &AFit) = 0;
};

// Makes ADecoder the one asked on the calling thread while the object lives.
class TScopedPhotoDecoder
{
public:
    explicit TScopedPhotoDecoder(IPhotoDecoder *ADecoder);
    ~TScopedPhotoDecoder();
    TScopedPhotoDecoder(const TScopedPhotoDecoder &) = delete;
    TScopedPhotoDecoder &operator=(const TScopedPhotoDecoder &) = delete;

private:
    IPhotoDecoder *FPrevious;
};

// Whether the layer's bitmap was decoded reduced and a drawing at ADeviceScale shows
// more pixels than it has (an editor zooming in).
bool NeedsFinerBitmap(const TDocLayerImage &ALayer, double ADeviceScale);

// The picture AImage (as drawn, tagged AExif, turned upright when AUpright) as it
// stands upright, when a face in it can stand upright in the drawing; else null.
QImage UprightForFaces(const QImage &AImage, int AExif, bool AUpright);

// The size of the picture ABitmap was decoded from (its own size when not reduced).
QSize FullSizeOf(const QImage &ABitmap);

// How the layer's picture is framed by its face in a frame of AFrame units printed
// AFrameHeightInches high (0: not known), with AMinDpi the least resolution worth no
// finding. Not aligned (placed as usual) when the layer does not align the face or no
// face stands in its picture.
TFaceFraming FaceFraming(const TDocLayerImage &ALayer, const QSizeF &AFrame, double AFrameHeightInches = 0,
                         double AMinDpi = 0);

} // namespace TuImageSource
