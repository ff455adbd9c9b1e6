// kavora-render info FILE.KvLayout
#include "RenderCli.h"

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "classdata/ClassDataReader.h"
#include "placement/BmpTools.h"
#include "school/TemplatePlaceholders.h"

#include <QTextStream>
#include <algorithm>

namespace KvCli {

namespace {

// Free text shown in a table cell: control characters would break the line.
QString Cell(const QString &AText)
{
    // Each C0 control character and DEL becomes a blank, so a tab or newline in a caption cannot
    // shift the columns; the length stays the same.
    QString s = AText;
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return s;
}

// For reading, not for storing: at most three decimals, no trailing zeros.
QString Number(double AValue)
{
    // Formats with three decimals, then cuts trailing zeros and a bare point. 12.5 gives "12.5"
    // and 3 gives "3". -0.0004 gives "-0.000", then "-0", which is shown as "0".
    QString s = QString::number(AValue, 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Columns padded to their widest cell; the last column (free text) is not padded.
void PrintTable(const QList<QStringList> &ARows)
{
    // Widths are taken over all rows, the header included. Rows may differ in length, and widths
    // grow as longer rows appear.
    QList<qsizetype> widths;
    for (const QStringList &row : ARows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], row[i].size());
        }
    for (const QStringList &row : ARows) {
        QString line = QStringLiteral("  ");
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        Out() << line << '\n';
    }
}

QString FilledBy(const TPlaceholderUse &AUse)
{
    // The source decides the text, and a layout value follows its label in cleaned form. None, and
    // any value the switch does not list, falls through to "printed as written".
    switch (AUse.Source) {
    case TPlaceholderSource::Layout: return QStringLiteral("the layout: ") + Cell(AUse.Value);
    case TPlaceholderSource::FileName: return QStringLiteral("the tile's photo file name");
    case TPlaceholderSource::Page: return QStringLiteral("school: every page");
    case TPlaceholderSource::Person: return QStringLiteral("school: the person's row");
    case TPlaceholderSource::None: break;
    }
    return QStringLiteral("nothing: printed as written");
}

// The placeholders the layout uses and what fills them in a school run (with ADataFile,
// its columns too).
void PrintPlaceholders(TDocView &AView, const QString &ADataFile)
{
    TClassData data;
    // Without --index no data is read, and the placeholder list is built with a null data pointer.
    if (!ADataFile.isEmpty())
        data = TClassDataReader::ReadFile(ADataFile);
    const QList<TPlaceholderUse> uses = TuTemplatePlaceholders::Used(AView, ADataFile.isEmpty() ? nullptr : &data);
    // The count line is printed even when it is zero; the table is printed only when there are
    // rows.
    Out() << "Placeholders: " << uses.size() << '\n';
    if (uses.isEmpty())
        return;
    QList<QStringList> rows{{"Name", "Used in", "Filled by"}};
    for (const TPlaceholderUse &use : uses)
        rows.append({Cell(use.Name), Cell(use.Layers.join(QStringLiteral(", "))), FilledBy(use)});
    PrintTable(rows);
}

} // namespace

int CmdInfo(const QStringList &AArgs)
{
    QStringList files;
    QString dataFile;
    bool options = true;
    // --index is the only option. "--" ends options, and exactly one file must remain.
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--index")) {
            if (i + 1 >= AArgs.size())
                return UsageError("info", QStringLiteral("--index needs a value"));
            dataFile = AArgs.at(++i);
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError("info", QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.size() != 1)
        return UsageError("info", files.isEmpty() ? QStringLiteral("expected FILE.KvLayout")
                                                  : QStringLiteral("too many arguments"));
    TDocView view;
    bool isV2 = false;
    // isV2 tells whether the file was in the older format, which was read and converted on load.
    if (!LoadLayout(view, files.at(0), &isV2))
        return ExitFailure;

    const TDocument &doc = *view.Document();
    QTextStream &out = Out();
    out << "File: " << files.at(0) << '\n';
    // An older file shows its own version, followed in brackets by the version it was read as.
    out << "Version: " << (isV2 ? TuLayoutText::CVersionV2 + QStringLiteral(" (read as ") + TuLayoutText::CVersion + u')'
                                : TuLayoutText::CVersion)
        << '\n';
    // Sizes are in document pixels. With other units the physical size follows in brackets,
    // converted at the view's DPI.
    out << "Page size: " << Number(doc.Width()) << " x " << Number(doc.Height()) << " px\n";
    out << "Units: " << TuLayoutText::EnumToStr(view.Units());
    if (view.Units() != TuUnits::Pixel)
        out << " (" << Number(TuBmpTools::PixelToUnits(doc.Width(), view.DPI(), view.Units())) << " x "
            << Number(TuBmpTools::PixelToUnits(doc.Height(), view.DPI(), view.Units())) << ')';
    out << '\n';
    out << "DPI: " << Number(view.DPI()) << '\n';

    out << "Layers: " << view.LayerCount() << '\n';
    if (view.LayerCount() > 0) {
        QList<QStringList> rows{{"Index", "Type", "X", "Y", "Width", "Height", "Caption"}};
        for (int i = 0; i < view.LayerCount(); ++i) {
            const TDocLayer *layer = view.GetLayers(i);
            // Coordinates and sizes go through Number, so they read "12.5" rather than "12.500".
            rows.append({QString::number(i), TuLayoutText::EnumToStr(layer->LayerType()), Number(layer->X()),
                         Number(layer->Y()), Number(layer->Width()), Number(layer->Height()), Cell(layer->Caption())});
        }
        PrintTable(rows);
    }

    const TFileContainer &container = *view.FileContainer();
    out << "Embedded files: " << container.Count() << '\n';
    if (container.Count() > 0) {
        QList<QStringList> rows{{"Index", "Bytes", "Tag", "TagStr", "Name"}};
        for (int i = 0; i < container.Count(); ++i) {
            const TFileItem *item = container.Items(i);
            // Bytes is the stored stream's size. An empty TagStr shows as "-", so the column stays
            // filled.
            rows.append({QString::number(i), QString::number(item->Stream.size()), QString::number(item->Tag),
                         item->TagStr.isEmpty() ? QStringLiteral("-") : Cell(item->TagStr), Cell(item->Filename)});
        }
        PrintTable(rows);
    }
    // Placeholders come last, after both tables.
    PrintPlaceholders(view, dataFile);
    out.flush();
    return ExitOk;
}

} // namespace KvCli
