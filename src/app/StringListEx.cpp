/*
 * Typed getters and setters over the name=value lines of the base list, converting through TuStr.
 * Loading and saving record the file name and a copy of the content, and IsModified compares
 * against that copy. Both file methods fall back to FFilename when given no name.
 */
#include "app/StringListEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "global/Errors.h"
#include "global/File.h"
#include "global/Str.h"

int TStringListEx::GetValueIntDef(const QString &AName, int ADefaultValue) const
{
    try {
        // Text that StrToInt cannot convert throws EKvConvertError, which is turned into
        // ADefaultValue.
        return TuStr::StrToInt(Value(AName));
    } catch (const EKvConvertError &) {
        return ADefaultValue;
    }
}

void TStringListEx::SetValueInt(const QString &AName, int AValue)
{
    SetValue(AName, QString::number(AValue));
}

bool TStringListEx::GetValueBoolDef(const QString &AName, bool ADefaultValue) const
{
    return TuStr::StrToBool(Value(AName), ADefaultValue);
}

void TStringListEx::SetValueBool(const QString &AName, bool AValue)
{
    // With FUseBoolStrings off, true is written as -1 and false as 0.
    if (FUseBoolStrings)
        SetValue(AName, TuStr::BoolToStr(AValue));
    else
        SetValue(AName, AValue ? QStringLiteral("-1") : QStringLiteral("0"));
}

float TStringListEx::GetValueSingleDef(const QString &AName, float ADefaultValue) const
{
    return TuStr::StrToSingleUniversalDef(Value(AName), ADefaultValue);
}

void TStringListEx::SetValueSingle(const QString &AName, float AValue)
{
    SetValue(AName, TuStr::SingleToStrUniversal(AValue, 8));
}

TAlphaColor TStringListEx::GetValueColor(const QString &AName) const
{
    return TuStr::StrToAlphaColor(Value(AName), 0xFF000000);
}

void TStringListEx::SetValueColor(const QString &AName, TAlphaColor AValue)
{
    SetValue(AName, TuStr::AlphaColorToStr(AValue));
}

void TStringListEx::DeleteByName(const QString &AName)
{
    // A name not found gives a negative index and changes nothing; one line is removed per call.
    const int i = IndexOfName(AName);
    if (i >= 0)
        removeAt(i);
}

bool TStringListEx::LoadFromFile(const QString &AFilename)
{
    // Cleared before anything else; TFinish's destructor then sets FFilename and FOriginalSL on
    // every exit, the throw below included, so the original matches the content left behind.
    FOriginalSL.clear();
    const QString name = FileNameOr(AFilename);
    struct TFinish
    {
        TStringListEx &List;
        const QString &Name;
        ~TFinish()
        {
            List.FFilename = Name;
            List.FOriginalSL = List;
        }
    } finish{*this, name};
    // A missing file leaves the content unchanged and still returns true.
    if (TuFile::FileExists(name)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw EKvError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(name), file.errorString()));
        SetText(QString::fromUtf8(file.readAll()));
    }
    return true;
}

void TStringListEx::SaveToFile(const QString &AFilename)
{
    const QString name = FileNameOr(AFilename);
    const QString folder = QFileInfo(name).absolutePath();
    if (!TuFile::ForceDirectories(folder))
        throw EKvError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    QSaveFile file(name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves the old file and throws with its error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(Text().toUtf8()) < 0 || !file.commit())
        throw EKvError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(name), file.errorString()));
    // The name and the original are updated only after a successful commit.
    FFilename = name;
    FOriginalSL = *this;
}
