// Person pictures: reading, the reduced copy and the symmetric crop.
#include "team/TeamBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A reduced copy wider than this means a banner, not a person; refusing it keeps a
// thin picture from asking for gigabytes once it is scaled to 1000 pixels high.
constexpr double CMaxReducedWidth = 16384;

// Reads one picture from the device, or from the file when no device is given. AUpright lets the
// reader turn it as its orientation tag says. Any failure gives a null image. A success is
// premultiplied ARGB, a format CropSymmetrical scans without converting.
QImage ReadPicture(QIODevice *ADevice, const QString &AFileName, bool AUpright)
{
    // Person pictures are photos and may well be larger than the default limit.
    if (QImageReader::allocationLimit() < 1024)
        QImageReader::setAllocationLimit(1024);
    QImageReader reader;
    if (ADevice)
        reader.setDevice(ADevice);
    else
        reader.setFileName(AFileName);
    reader.setAutoTransform(AUpright);
    QImage img = reader.read();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return QImage();
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int RoundHalfEven(double AValue)
{
    // std::nearbyint follows the current rounding mode. In the default mode halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(AValue));
}

} // namespace

TkxTBPerson::TkxTBPerson(TkxTB *AParent)
    : fParent(AParent)
{
}

const QImage &TkxTBPerson::bm() const
{
    return fParent && fParent->Hires() ? bmOriginal : bmLoRes;
}

TkxTBRect TkxTBPerson::CroppedRect() const
{
    return fParent && fParent->Hires() ? fCroppedRectOriginal : fCroppedRectLoRes;
}

bool TkxTBPerson::LoadBitMap(const QString &fn)
{
    // Kept so that a picture refused as too wide can be put back. The resource branch has already
    // written bmOriginal before the width test runs.
    const QImage oldOriginal = bmOriginal;
    // A name like "PIC001" with no dot is read from the resources. Anything with a dot, such as
    // "PIC1.png", is treated as a file path.
    if (fn.startsWith(QLatin1String("PIC")) && !fn.contains(u'.')) {
        if (!LoadPicFromStream(fn))
            return false;
    } else {
        QString path = fn;
        if (path.isEmpty())
            return false;
        // Names dropped in the editor are stored relative to the program's folder.
        if (QFileInfo(path).isRelative() && !QFileInfo::exists(path) && QCoreApplication::instance())
            path = QDir(QCoreApplication::applicationDirPath()).filePath(fn);
        const bool upright = fParent && fParent->ParentControl && fParent->ParentControl->TeamUprightByTag();
        const QImage img = ReadPicture(nullptr, path, upright);
        if (img.isNull())
            return false;
        bmOriginal = img;
    }
    // This is the width the reduced copy would get. A 400 x 100 picture would be 4000 wide and is
    // kept; a 2000 x 100 one would be 20000 wide and is refused. The reduced copy and crop
    // rectangles then stay as they were.
    if (double(bmOriginal.width()) * 1000.0 / bmOriginal.height() > CMaxReducedWidth) {
        bmOriginal = oldOriginal;
        return false;
    }
    PrepareBitmaps(1000);
    return true;
}

bool TkxTBPerson::LoadPicFromStream(const QString &AResourceName)
{
    QFile f(QStringLiteral(":/team/") + AResourceName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QImage img = ReadPicture(&f, QString(), false);
    if (img.isNull())
        return false;
    bmOriginal = img;
    return true;
}

// Scales a copy to MaxHeight with the same aspect, then crops both pictures. Example: 3000 x 4000
// with MaxHeight 1000 gives r = 0.25, a 750 x 1000 copy and ResizedRatio 0.25. An empty picture
// gets no copy and a full, uncropped rectangle.
void TkxTBPerson::PrepareBitmaps(int MaxHeight)
{
    const int H = bmOriginal.height();
    const int W = bmOriginal.width();
    orgbmheight = H;
    orgbmwidth = W;
    if (H <= 0 || W <= 0 || MaxHeight <= 0) {
        bmLoRes = QImage();
        ResizedRatio = 1.0f;
        fCroppedRectOriginal = fCroppedRectLoRes = TkxTBRect{0, 0, W, H};
        return;
    }
    const double r = double(MaxHeight) / double(H);
    const int nw = std::max(1, RoundHalfEven(W * r));
    const int nh = std::max(1, RoundHalfEven(H * r));
    bmLoRes = bmOriginal.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ResizedRatio = float(r);
    fCroppedRectOriginal = CropSymmetrical(bmOriginal, 5, 2);
    fCroppedRectLoRes = CropSymmetrical(bmLoRes, 5, 2);
}

// Finds the outermost columns that hold a pixel with alpha above the threshold. The narrower of
// the two transparent margins is then cut from both sides, so the person keeps its place in the
// middle. Example: W 100, L 30, R 80 gives m = min(30, 20) = 20 and the rectangle 20..80. Rows are
// never trimmed.
TkxTBRect TkxTBPerson::CropSymmetrical(const QImage &bitmap, int AlphaThreshold, int ScanIncrement)
{
    const int W = bitmap.width();
    const int H = bitmap.height();
    const TkxTBRect full{0, 0, W, H};
    if (bitmap.isNull())
        return full;
    QImage img = bitmap;
    if (img.format() != QImage::Format_ARGB32 && img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return full;
    const int inc = std::max(1, ScanIncrement);
    auto solid = [&](int x) {
        for (int y = 0; y < H; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            if (qAlpha(line[x]) > AlphaThreshold)
                return true;
        }
        return false;
    };
    int L = 0;
    // With an increment of 2 only every other column is tested from each side.
    for (int x = 0; x < W; x += inc) {
        if (solid(x)) {
            L = x;
            break;
        }
    }
    // When no column is solid, L stays 0 and m is 0, so the full picture is kept.
    int R = W;
    for (int x = W - 1; x > L; x -= inc) {
        if (solid(x)) {
            R = x;
            break;
        }
    }
    const int m = std::min(L, W - R);
    return TkxTBRect{m, 0, W - m, H};
}

// Outlines the rectangle in place on the picture with a 10-pixel pen at a quarter opacity.
void TkxTBPerson::BitmapAddRect(QImage &bitmap, const TkxTBRect &rect, TAlphaColor color)
{
    if (bitmap.isNull())
        return;
    QPainter p(&bitmap);
    p.setOpacity(0.25);
    p.setPen(QPen(QColor::fromRgba(color), 10));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
}
