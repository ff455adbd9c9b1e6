#pragma once
// The 148 colour names of layout texts: the CSS colour keywords (alpha FF) and Null.
#include <QString>
#include <QStringList>

#include "global/Types.h"

namespace TuColorNames {

// Case-insensitive; an optional "cla" prefix is accepted ("claWhite").
bool NameToColor(const QString &AName, TAlphaColor &AColor);
// The written name of a colour ("White", "Aqua" rather than "Cyan"); false when unnamed.
bool ColorToName(TAlphaColor AColor, QString &AName);
// All names as written (initial capital, rest lower case), in alphabetical order.
const QStringList &Names();

} // namespace TuColorNames
