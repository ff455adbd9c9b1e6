#pragma once
// The name=value list of the layout texts, the options and the dashboard.
#include <QString>
#include <QStringList>

// A list of name=value items. Names are looked up without regard to letter case,
// the first match wins, and an absent name reads as the empty value.
class TStringList : public QStringList
{
public:
    TStringList() = default;
    TStringList(const QStringList &AOther) : QStringList(AOther) {}

    // Line list (each line followed by CR LF) / comma list.
    QString Text() const;
    void SetText(const QString &AText);
    QString CommaText() const;
    void SetCommaText(const QString &AText);

    // Text before the first "=" (empty without "="), and after it.
    QString Name(int AIndex) const;
    QString ValueFromIndex(int AIndex) const;
    int IndexOfName(const QString &AName) const;
    bool HasName(const QString &AName) const { return IndexOfName(AName) >= 0; }
    QString Value(const QString &AName) const;
    // Sets the first item of that name, or appends one; an empty value removes it.
    void SetValue(const QString &AName, const QString &AValue);
    // Appends "AName=AValue" without looking for an existing item.
    void AddPair(const QString &AName, const QString &AValue) { append(AName + QLatin1Char('=') + AValue); }
};
