#pragma once
// Which dropped files are photos: .jpg, .jpeg and .png, letter case ignored.
#include <QString>
#include <QStringList>

namespace TuPhotoFiles {

bool IsPhoto(const QString &APath);
// The photos among APaths, in the order given.
QStringList Accepted(const QStringList &APaths);
// As Accepted, but a folder contributes the photos directly inside it, in name order.
QStringList Expanded(const QStringList &APaths);

} // namespace TuPhotoFiles
