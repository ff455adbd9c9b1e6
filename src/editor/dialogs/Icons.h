#pragma once
// Icons follow the desktop: a freedesktop name is looked up in the desktop's icon theme
// first and in the project's own theme (Breeze actions and the project's drawings,
// resources/icons) after it, so a bare machine shows the same clean set.
#include <QIcon>
#include <QString>

namespace TuIcons {

// Installs the project's theme as the fallback theme; safe to call repeatedly.
void Init();
// The icon of that name; null when no theme has it.
QIcon Get(const QString &AName);
// For on/off commands: the Off state is drawn at opacity 0.6.
QIcon Toggle(const QString &AName);

inline constexpr double COffOpacity = 0.6;

} // namespace TuIcons
