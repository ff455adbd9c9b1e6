// The school's preflight on the engine: every planted finding exactly once, with the
// person and photo as the data gives them; names judged by the size they print at;
// the placeholders nothing fills, named with their pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "QtPrinters.h"
#include "SchoolFixture.h"
#include "classdata/ClassDataReader.h"
#include "school/School.h"
#include "school/SchoolPreflight.h"
#include "school/TemplatePlaceholders.h"

namespace {

using namespace KvSchoolTest;

struct TPlanted
{
    QTemporaryDir Dir;
    TDocView Template;
    TSchool School;

    explicit TPlanted(const TTemplateOptions &AOptions = TTemplateOptions())
    {
        const QString index = WriteSchool(QDir(Dir.path()), PlantedSchool());
        EXPECT_EQ(Template.LoadFromFile(WriteTemplate(QDir(Dir.path()), AOptions)).Status, TDocLoadStatus::Opened);
        School = TSchool::Read(index);
        School.Group(TClassGroups::DefaultColumn(School.Data), QLocale(QLocale::German));
        School.ReadPhotoHeaders();
    }
    QList<TSchoolFinding> Run(const QString &ASets = QString())
    {
        return TSchoolPreflight::Run(Template, School, ASets, {"4A.png", "4B.png", "5C.png"});
    }
};

TEST(SchoolPreflight, FindsExactlyWhatWasPlanted)
{
    TPlanted planted;
    ASSERT_TRUE(planted.School.BadRows.isEmpty());
    ASSERT_EQ(planted.School.Groups.size(), 3);
    const QList<TSchoolFinding> findings = planted.Run();

    const struct
    {
        int Group;
        TSchoolFindingKind Kind;
        int Line;
        QString Person;
        QString Photo;
    } expected[] = {
        {0, TSchoolFindingKind::DuplicatePerson, 6, QStringLiteral("Seán O'Brien"), "4A/P06.jpg"},
        // The long name shrinks to fit its tile and so prints small as well.
        {0, TSchoolFindingKind::SmallName, 7, "Maximiliane-Theodora Wittgenstein-Oberhausen", "4A/P07.jpg"},
        {0, TSchoolFindingKind::ShrunkName, 7, "Maximiliane-Theodora Wittgenstein-Oberhausen", "4A/P07.jpg"},
        {1, TSchoolFindingKind::MissingPhoto, 9, QStringLiteral("Ayşe Ünal"), "4B/P09.jpg"},
        {1, TSchoolFindingKind::UnnamedPhoto, 0, "", "4B/EXTRA.jpg"},
        {1, TSchoolFindingKind::LowResolution, 10, QStringLiteral("Chloé Lefèvre"), "4B/P10.jpg"},
        {2, TSchoolFindingKind::SinglePerson, 12, "Bo Kim", "5C/P12.jpg"},
    };
    ASSERT_EQ(findings.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TSchoolFinding &f = findings.at(qsizetype(i));
        EXPECT_EQ(f.Group, expected[i].Group) << i;
        EXPECT_EQ(f.Kind, expected[i].Kind) << i;
        EXPECT_EQ(f.Line, expected[i].Line) << i;
        EXPECT_EQ(f.Name, expected[i].Person) << i;
        EXPECT_EQ(f.Photo, expected[i].Photo) << i;
    }
    EXPECT_EQ(findings.at(0).OtherLine, 5);
    EXPECT_EQ(findings.at(0).Text(), "same name as line 5");
    EXPECT_GT(findings.at(2).Value, 0);
    EXPECT_LT(findings.at(2).Value, 60);

    // 84 x 48 pixels in a 280 x 160 frame of a tile drawn into one of four cells, at
    // 150 DPI: the pixels per inch the print gets.
    const QRectF cell = Cells(4).first();
    const double unitsPerPixel = std::max(cell.width() / CTileW, cell.height() / CTileH) * 280.0 / 84.0;
    EXPECT_NEAR(findings.at(5).Value, CDpi / unitsPerPixel, 0.5);
    EXPECT_EQ(findings.at(5).Text(), QStringLiteral("%1 DPI in print (below 200)").arg(qRound(CDpi / unitsPerPixel)));

    // The page values name the persons without a photo.
    EXPECT_TRUE(planted.School.PageValues(planted.School.Groups.at(1)).contains(u"NotPictured=Ayşe Ünal\r\n"_qs));
    EXPECT_TRUE(planted.School.PageValues(planted.School.Groups.at(0)).contains("NotPictured=\r\n"));
}

TEST(SchoolPreflight, NamesAreJudgedByTheSizeTheyPrintAt)
{
    // The same tiles in a third of the frame: every name prints below 6 pt although
    // none but the long one shrinks within its tile.
    const QRectF small(20, 260, 480, 240);
    TPlanted planted({.Composite = small});
    QList<int> smallLines, shrunkLines;
    double single = 0;
    for (const TSchoolFinding &f : planted.Run()) {
        if (f.Kind == TSchoolFindingKind::SmallName)
            smallLines.append(f.Line);
        if (f.Kind == TSchoolFindingKind::ShrunkName)
            shrunkLines.append(f.Line);
        if (f.Kind == TSchoolFindingKind::SmallName && f.Line == 12)
            single = f.Value;
    }
    std::sort(smallLines.begin(), smallLines.end());
    EXPECT_EQ(smallLines, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(shrunkLines, QList<int>({7}));
    // A 10-unit font at the tile's 150 DPI is 7.5 pt in a tile printed at its size;
    // the lone tile of 5C is drawn at its cell's scale.
    const QRectF cell = Cells(1, small).first();
    EXPECT_NEAR(single, 7.5 * std::min(cell.width() / CTileW, cell.height() / CTileH), 0.01);
}

TEST(SchoolPreflight, PlaceholdersNothingFillsAreNamedWithTheirPages)
{
    TPlanted planted({.PageText = "Motto: [Motto]", .TileText = "[Nickname]"});
    auto unfilled = [](const QList<TSchoolFinding> &AFindings) {
        QStringList names;
        for (const TSchoolFinding &f : AFindings)
            if (f.Kind == TSchoolFindingKind::UnfilledPlaceholder) {
                EXPECT_EQ(f.Group, -1);
                EXPECT_EQ(f.Pages, QStringList({"4A.png", "4B.png", "5C.png"})) << f.Detail.toStdString();
                names.append(f.Detail);
            }
        return names;
    };
    EXPECT_EQ(unfilled(planted.Run()), QStringList({"Motto", "Nickname"}));
    EXPECT_EQ(unfilled(planted.Run("Motto=Carpe diem")), QStringList({"Nickname"}));
    // An empty --set value takes a name away: the template's own value is gone too.
    planted.Template.Placeholders += "Motto=Always forward\r\n";
    EXPECT_EQ(unfilled(planted.Run()), QStringList({"Nickname"}));
    EXPECT_EQ(unfilled(planted.Run("Motto=")), QStringList({"Motto", "Nickname"}));

    // What fills each, as kavora-render info shows it; a data file's columns count.
    const TClassData data = TClassDataReader::Read("First Name,Last Name,Photo,Nickname\nA,B,a.jpg,Bee\n", true);
    for (const TClassData *with : {static_cast<const TClassData *>(nullptr), &data}) {
        QStringList sources;
        for (const TPlaceholderUse &use : TuTemplatePlaceholders::Used(planted.Template, with))
            sources.append(QStringLiteral("%1%2:%3").arg(use.Tile ? "tile " : "", use.Name).arg(int(use.Source)));
        const QString nickname = with ? "tile Nickname:3" : "tile Nickname:4";
        EXPECT_EQ(sources, QStringList({"Group:2", "Teacher:2", "Grade:2", "Homeroom:2", "Volume:2", "Count:2",
                                        "Motto:0", "tile Filename:1", "tile Title:3", "tile FirstName:3",
                                        "tile LastName:3", nickname}));
    }
}

} // namespace
