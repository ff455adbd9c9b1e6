#pragma once
// The layer clipboard: the platform clipboard as plain text, or a clipboard private to
// this process when the platform offers none (no GUI application, no clipboard).
#include <QString>

class TuClipboard
{
public:
    // AUsePlatform false keeps the text in this object only.
    explicit TuClipboard(bool AUsePlatform = true);

    // The application's shared clipboard.
    static TuClipboard &Shared();

    QString AsString() const;
    void SetAsString(const QString &AValue);
    // Typed text: AType, the character with code 7, then AValue.
    void SetAsTypedString(const QString &AType, const QString &AValue);
    // The rest of the text when it begins with AType and the character with code 7
    // (letter case counts); otherwise the empty text.
    QString GetAsTypedString(const QString &AType) const;

    // Whether the platform clipboard is in use right now.
    bool UsesPlatform() const;

private:
    bool FUsePlatform;
    QString FText;
};
