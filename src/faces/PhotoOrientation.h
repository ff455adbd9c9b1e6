#pragma once
// The orientation a camera records for a photo (the EXIF Orientation tag, 1 to 8): read
// from the file's header without decoding pixels, and the geometry between the pixels
// as stored and the picture as it stands upright.
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

class QIODevice;
class QImageReader;

namespace TuPhotoOrientation {

// 1: stored upright (also: no tag, not a JPEG, unreadable); 2 mirrored; 3 upside down;
// 4 flipped; 5 mirrored and turned; 6 to be turned 90 degrees clockwise; 7; 8 to be
// turned 90 degrees counter-clockwise.
int Of(QImageReader &AReader);
int OfFile(const QString &AFilename);
int OfData(const QByteArray &AData);

// Whether a photo with AExif is not stored as it stands (any value but 1).
inline bool IsTurned(int AExif) { return AExif >= 2 && AExif <= 8; }

QImageIOHandler::Transformations ToTransformations(int AExif);
int FromTransformations(QImageIOHandler::Transformations ATransformations);

// Whether the tag swaps width and height (5 to 8).
bool SwapsSides(int AExif);
// The size of the upright picture of a photo stored as AStored.
QSize UprightSize(const QSize &AStored, int AExif);

// The stored pixels turned upright.
QImage ToUpright(const QImage &AStored, int AExif);

} // namespace TuPhotoOrientation
