#pragma once
// Which files are photos (.jpg, .jpeg, .png, letter case ignored) and the photos of a
// folder: the one filter and folder walk of every path that takes photos (drops on the
// designer, kavora-render composite, the photo locator of class data).
#include <QString>
#include <QStringList>

namespace TuPhotoFiles {

bool IsPhoto(const QString &APath);
// The photos among APaths, in the order given.
QStringList Accepted(const QStringList &APaths);
// The photo files directly inside AFolder (not its subfolders; a folder named like a
// photo is none), full paths in name order with letter case ignored.
QStringList InFolder(const QString &AFolder);
// As Accepted, but a folder contributes InFolder in its place.
QStringList Expanded(const QStringList &APaths);

} // namespace TuPhotoFiles
