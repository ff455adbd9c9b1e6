#pragma once
// Reading the pictures that layers show: decoding with a clear error, by path or from
// the bytes of a container item.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace TuImageSource {

// Largest decoded image accepted, in megabytes (a 50 MP photo needs 200).
inline constexpr int AllocationLimitMB = 2048;

// Decodes the bytes of an image file (JPEG, PNG, ...) as stored, without applying an
// EXIF orientation, into RGB32 or, with transparency, premultiplied ARGB32. Throws
// EKvError naming AName when the bytes do not decode or the image is too large.
QImage Decode(const QByteArray &AData, const QString &AName);
// The same for a file on disk; a file that cannot be opened is an error too.
QImage LoadFromFile(const QString &AFilename);

// Equal with the letters a-z and A-Z compared regardless of case.
bool SameTextAscii(const QString &A, const QString &B);

} // namespace TuImageSource
