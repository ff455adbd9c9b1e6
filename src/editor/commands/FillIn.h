#pragma once
// "Fill in", easy mode's short step before the image is saved: the placeholders of the
// template that carry a value (School=..., Class=..., Year=...) in a small form, one
// line each with its name and value. The other placeholders (the per-tile names) are
// not offered.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace TuFillIn {

// The names of the lines of APlaceholders that carry a value ("Name=Value", the value
// may be empty), in their order, each once (letter case ignored).
QStringList Names(const QString &APlaceholders);
// Those lines of APlaceholders.
QString Values(const QString &APlaceholders);
// APlaceholders with the values of AValues (Name=Value lines) for the names that
// carry a value there; other names of AValues are left out, the other lines stay.
QString Apply(const QString &APlaceholders, const QString &AValues);

} // namespace TuFillIn

class TFormFillIn : public QWidget
{
    Q_OBJECT
public:
    // A line per Name=Value line of AValues; the edits are named "FillIn" + name.
    explicit TFormFillIn(const QString &AValues, QWidget *AParent = nullptr);

    // The lines as edited, Name=Value each, in the form's order.
    QString Values() const;

private:
    QList<QPair<QString, QLineEdit *>> FEdits;
};
