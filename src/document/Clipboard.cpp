/*
 * Gives the layer clipboard one text interface. Each call decides again whether the platform
 * clipboard is usable; if it is not, the text goes to FText instead. Typed text is plain text with
 * a type-name prefix and one separator character.
 */
#include "document/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Separator between the type name and the value.
constexpr QChar CTypeSeparator = QChar(7);

// Null whenever the running application is not a GUI one. Callers then use FText.
QClipboard *PlatformClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application; a console one has none.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

TuClipboard::TuClipboard(bool AUsePlatform) : FUsePlatform(AUsePlatform) {}

TuClipboard &TuClipboard::Shared()
{
    static TuClipboard clipboard;
    return clipboard;
}

bool TuClipboard::UsesPlatform() const
{
    return FUsePlatform && PlatformClipboard() != nullptr;
}

QString TuClipboard::AsString() const
{
    // With FUsePlatform on but no GUI application, reads and writes both fall back to FText, so
    // they stay consistent with each other.
    if (QClipboard *cb = FUsePlatform ? PlatformClipboard() : nullptr)
        return cb->text(QClipboard::Clipboard);
    return FText;
}

void TuClipboard::SetAsString(const QString &AValue)
{
    if (QClipboard *cb = FUsePlatform ? PlatformClipboard() : nullptr)
        cb->setText(AValue, QClipboard::Clipboard);
    else
        FText = AValue;
}

void TuClipboard::SetAsTypedString(const QString &AType, const QString &AValue)
{
    SetAsString(AType + CTypeSeparator + AValue);
}

QString TuClipboard::GetAsTypedString(const QString &AType) const
{
    const QString text = AsString();
    // The size check keeps at(AType.size()) in range. A text equal to AType alone, or one whose
    // next character is not the separator, gives the empty text.
    if (text.size() > AType.size() && text.startsWith(AType, Qt::CaseSensitive)
        && text.at(AType.size()) == CTypeSeparator)
        return text.mid(AType.size() + 1);
    return QString();
}
