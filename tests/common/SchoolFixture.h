#pragma once
// A small school for the tests: a template whose tiles show each person's photo (one
// flat colour per person) and a QR code of the person's values, a page QR code of the
// group's values, and a portrait index with one of every preflight finding planted.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "grid/Composer.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

namespace KvSchoolTest {

// The page: 1500 x 1000 pixels at 150 DPI (10 x 6.67 inches).
inline constexpr int CPageW = 1500, CPageH = 1000, CDpi = 150;
inline const QRectF CComposite(20, 260, 1460, 720);
inline const QRectF CPageCode(1250, 10, 240, 240);
// A tile: 300 x 400 units; the photo frame, the person's code and the name in it.
inline constexpr double CTileW = 300, CTileH = 400;
inline const QRectF CTilePhoto(10, 10, 280, 160);
inline const QRectF CTileCode(50, 175, 200, 200);
inline const QRectF CTileName(75, 378, 150, 20);

// AExtraText, when given, is a further text of the tile below the photo.
inline QString TileLayout(const QString &AExtraText = QString())
{
    TDocView tile;
    tile.InitDocument(float(CTileW), float(CTileH), true, false);
    tile.SetDPI(CDpi);
    tile.SetDocumentColor(0xFFFFFFFF);
    TDocLayer *photo = tile.LayerAdd(TLayerType::Image, 10, 10, 280, 160);
    photo->SetFileName("[Filename]");
    photo->Hash = "photo";
    TDocLayer *code = tile.LayerAdd(TLayerType::Code, 50, 175, 200, 200);
    code->CodeText = "[Title]|[FirstName]|[LastName]";
    code->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
    code->Hash = "code";
    TDocLayer *name = tile.LayerAdd(TLayerType::Text, 75, 378, 150, 20);
    name->Text = "[FirstName] [LastName]";
    name->FontName = "Arial";
    name->FontSize = 10;
    name->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
    name->Hash = "name";
    if (!AExtraText.isEmpty()) {
        TDocLayer *extra = tile.LayerAdd(TLayerType::Text, 10, 160, 280, 14);
        extra->Text = AExtraText;
        extra->FontName = "Arial";
        extra->FontSize = 8;
        extra->SetCaption("Extra");
    }
    return tile.SaveToText(false, false);
}

// The school template: a page code of the group's values over the composite. Variants
// for the checks: another composite frame, a further page text and tile text.
struct TTemplateOptions
{
    QRectF Composite = CComposite;
    QString PageText = QString(); // a text layer in the page's top left corner
    QString TileText = QString();
    QString FileName = "school.KvLayout";
};

inline QString WriteTemplate(const QDir &ADir, const TTemplateOptions &AOptions = TTemplateOptions())
{
    TDocView view;
    view.InitDocument(CPageW, CPageH, true, false);
    view.SetDPI(CDpi);
    view.SetDocumentColor(0xFFFFFFFF);
    TDocLayer *code = view.LayerAdd(TLayerType::Code, float(CPageCode.x()), float(CPageCode.y()),
                                    float(CPageCode.width()), float(CPageCode.height()));
    code->CodeText = "[Group]|[Teacher]|[Grade]|[Homeroom]|[Volume]|[Count]";
    code->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
    if (!AOptions.PageText.isEmpty()) {
        TDocLayer *text = view.LayerAdd(TLayerType::Text, 20, 10, 600, 40);
        text->Text = AOptions.PageText;
        text->FontName = "Arial";
        text->FontSize = 12;
        text->SetCaption("Motto");
    }
    const QRectF &c = AOptions.Composite;
    TDocLayer *composite =
        view.LayerAdd(TLayerType::Composite, float(c.x()), float(c.y()), float(c.width()), float(c.height()));
    composite->CompositeTile = TileLayout(AOptions.TileText);
    composite->RotationRnd = 0;
    composite->SizeRnd = 0;
    composite->SetCaption("Class");
    const QString path = ADir.filePath(AOptions.FileName);
    return view.SaveToFile(path) ? path : QString();
}

struct TPerson
{
    TPerson(QString AFolder, QString AFile, QString AGrade, QString ALast, QString AFirst, QString AHomeroom,
            QString ATeacher, QString ADepartment, QString ATitle)
        : Folder(std::move(AFolder)), File(std::move(AFile)), Grade(std::move(AGrade)), Last(std::move(ALast)),
          First(std::move(AFirst)), Homeroom(std::move(AHomeroom)), Teacher(std::move(ATeacher)),
          Department(std::move(ADepartment)), Title(std::move(ATitle))
    {
    }
    QString Folder, File, Grade, Last, First, Homeroom, Teacher, Department, Title;
    QSize PhotoSize = QSize(840, 480); // 450 DPI in the frame at the largest cell
    QString DiskFile;                  // the name on disk, when it differs in case
    bool Photo = true;
};

inline QRgb ColourOf(int APerson)
{
    return QColor::fromHsv((APerson * 47) % 360, 200, 230).rgb();
}

// Lines 1 to 12 of index.txt. Planted: a duplicate name (line 6), a name that must
// shrink (7), a missing photo (9), a tiny photo (10), a file name in other case (11),
// a photo no row names (4B/EXTRA.jpg), a group of one (5C).
inline QList<TPerson> PlantedSchool()
{
    const QString t4a = QStringLiteral("Hélène Dvořák"), t4b = QStringLiteral("Jean-Marc Okonkwo");
    QList<TPerson> persons{
        {"4A", "T01.jpg", "Faculty", QStringLiteral("Dvořák"), QStringLiteral("Hélène"), "4A", t4a, "Faculty", "Class teacher"},
        {"4A", "P02.jpg", "4", "Zorn", QStringLiteral("Zoë"), "4A", t4a, "", ""},
        {"4A", "P03.jpg", "4", QStringLiteral("Öztürk"), "Elif", "4A", t4a, "", ""},
        {"4A", "P04.jpg", "4", "Nash", "Jean-Luc", "4A", t4a, "", ""},
        {"4A", "P05.jpg", "4", "O'Brien", QStringLiteral("Seán"), "4A", t4a, "", ""},
        {"4A", "P06.jpg", "4", "O'Brien", QStringLiteral("Seán"), "4A", t4a, "", ""},
        {"4A", "P07.jpg", "4", "Wittgenstein-Oberhausen", "Maximiliane-Theodora", "4A", t4a, "", ""},
        {"4B", "T08.jpg", "Faculty", "Okonkwo", "Jean-Marc", "4B", t4b, "Faculty", "Teacher"},
        {"4B", "P09.jpg", "4", QStringLiteral("Ünal"), QStringLiteral("Ayşe"), "4B", t4b, "", ""},
        {"4B", "P10.jpg", "4", QStringLiteral("Lefèvre"), QStringLiteral("Chloé"), "4B", t4b, "", ""},
        {"4B", "P11.jpg", "4", QStringLiteral("García-López"), QStringLiteral("Ana-María"), "4B", t4b, "", ""},
        {"5C", "P12.jpg", "5", "Kim", "Bo", "5C", "Ms Park", "", ""},
    };
    persons[8].Photo = false;
    persons[9].PhotoSize = QSize(84, 48);
    persons[10].DiskFile = "p11.JPG";
    return persons;
}

inline bool WritePhoto(const QString &APath, QRgb AColour, QSize ASize)
{
    QDir().mkpath(QFileInfo(APath).path());
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColour);
    QImageWriter writer(APath, "jpeg");
    writer.setQuality(95);
    return writer.write(image);
}

inline QString IndexLine(const TPerson &P)
{
    return QStringList{"Oak 2025", P.Folder, P.File, P.Grade, P.Last, P.First, P.Homeroom, "", P.Teacher, "",
                       P.Department, P.Title, ""}
        .join('\t');
}

// index.txt (UTF-8, CR LF) and the photos below ADir; AExtraLines follow the persons.
inline QString WriteSchool(const QDir &ADir, const QList<TPerson> &APersons, const QStringList &AExtraLines = {})
{
    QStringList lines;
    for (int i = 0; i < APersons.size(); ++i) {
        const TPerson &p = APersons.at(i);
        lines.append(IndexLine(p));
        if (p.Photo &&
            !WritePhoto(ADir.filePath(p.Folder + "/" + (p.DiskFile.isEmpty() ? p.File : p.DiskFile)), ColourOf(i),
                        p.PhotoSize))
            return QString();
    }
    lines.append(AExtraLines);
    WritePhoto(ADir.filePath("4B/EXTRA.jpg"), 0xFF808080, QSize(840, 480));
    QFile index(ADir.filePath("index.txt"));
    if (!index.open(QIODevice::WriteOnly))
        return QString();
    index.write((lines.join("\r\n") + "\r\n").toUtf8());
    return index.fileName();
}

// The cells of a page's composite for ACount persons, in page units.
inline QList<QRectF> Cells(int ACount, const QRectF &AComposite = CComposite)
{
    TComposer grid;
    grid.UpdateItems(ACount, ACount, float(AComposite.width()), float(AComposite.height()), float(CTileW / CTileH),
                     TComposerAlign::Center, TComposerAlign::Center);
    QList<QRectF> cells;
    for (int i = 0; i < grid.Count(); ++i)
        cells.append(grid.Items(i).AsRectF().translated(AComposite.topLeft()));
    return cells;
}

// Where a rectangle of the tile layout lands in a cell.
inline QRectF InCell(const QRectF &ACell, const QRectF &AInTile)
{
    const double u = ACell.width() / CTileW;
    return QRectF(ACell.left() + AInTile.left() * u, ACell.top() + AInTile.top() * u, AInTile.width() * u,
                  AInTile.height() * u);
}

} // namespace KvSchoolTest
