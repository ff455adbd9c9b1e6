#pragma once
// A name=value list with typed access, a file it belongs to and change tracking
// against the content as last loaded or saved. The options file is one.
#include <QString>

#include "global/StringList.h"
#include "global/Types.h"

class TStringListEx : public TStringList
{
public:
    // Used by LoadFromFile and SaveToFile when they get no name.
    QString FFilename;
    // The content as last loaded or saved.
    TStringList FOriginalSL;
    bool FDefaultBoolValue = true;
    int FDefaultIntValue = 0;
    float FDefaultSingleValue = 0;
    // Booleans as True/False rather than -1/0.
    bool FUseBoolStrings = true;

    // A missing name reads as the empty text; setting an empty text removes the entry.
    QString GetValueStr(const QString &AName) const { return Value(AName); }
    void SetValueStr(const QString &AName, const QString &AValue) { SetValue(AName, AValue); }
    // Text that is not a decimal integer gives the default.
    int GetValueInt(const QString &AName) const { return GetValueIntDef(AName, FDefaultIntValue); }
    int GetValueIntDef(const QString &AName, int ADefaultValue) const;
    void SetValueInt(const QString &AName, int AValue);
    bool GetValueBool(const QString &AName) const { return GetValueBoolDef(AName, FDefaultBoolValue); }
    bool GetValueBoolDef(const QString &AName, bool ADefaultValue) const;
    void SetValueBool(const QString &AName, bool AValue);
    // Read with either decimal separator; written with 8 decimals.
    float GetValueSingle(const QString &AName) const { return GetValueSingleDef(AName, FDefaultSingleValue); }
    float GetValueSingleDef(const QString &AName, float ADefaultValue) const;
    void SetValueSingle(const QString &AName, float AValue);
    // "#AARRGGBB"; unreadable text gives opaque black.
    TAlphaColor GetValueColor(const QString &AName) const;
    void SetValueColor(const QString &AName, TAlphaColor AValue);
    void DeleteByName(const QString &AName);

    // Replaces the content by the file's lines when the file exists (otherwise the
    // content stays); the name becomes FFilename and the content the original, also
    // when reading fails (EKvError) before the failure is passed on.
    bool LoadFromFile(const QString &AFilename = QString());
    // Creates the missing folders and replaces the file only once it is completely
    // written (CR LF line ends, UTF-8). Throws EKvError naming the file and the reason.
    void SaveToFile(const QString &AFilename = QString());

    bool IsModified() const { return !IsSame(); }
    // Same number of lines and every line equal (case-sensitive) to the original.
    bool IsSame() const { return static_cast<const QStringList &>(*this) == FOriginalSL; }
    void RevertToOriginal() { QStringList::operator=(FOriginalSL); }

private:
    QString FileNameOr(const QString &AFilename) const { return AFilename.isEmpty() ? FFilename : AFilename; }
};
