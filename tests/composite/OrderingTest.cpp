// The order photos fill the tiles in, file name parts, and the values each tile gets.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "TestSupport.h"
#include "composite/CompositeTiles.h"
#include "document/DocHelper.h"
#include "global/Str.h"

namespace {

using TuCompositeTiles::OrderPhotos;
using TuCompositeTiles::SplitFilename;

TEST(PhotoOrder, SequentialSortsPathsIgnoringCase)
{
    EXPECT_EQ(OrderPhotos({"/c/b.jpg", "/c/A.jpg", "/c/c.jpg"}, TDocCompImageOrder::Sequential, "_"),
              QStringList({"/c/A.jpg", "/c/b.jpg", "/c/c.jpg"}));
    // The whole path counts, folder first; the user's order does not.
    EXPECT_EQ(OrderPhotos({"/z/a.jpg", "/Y/b.jpg"}, TDocCompImageOrder::Sequential, "_"),
              QStringList({"/Y/b.jpg", "/z/a.jpg"}));
}

TEST(PhotoOrder, SequentialFollowsTheLocaleCollation)
{
    // Letters with accents sort with their base letter, not after "z".
    KvTest::ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(OrderPhotos({"/p/Zoe.jpg", "/p/Émile.jpg", "/p/anna.jpg"}, TDocCompImageOrder::Sequential, "_"),
              QStringList({"/p/anna.jpg", "/p/Émile.jpg", "/p/Zoe.jpg"}));
}

TEST(PhotoOrder, FilenamePartSortsByThatPartThenPath)
{
    const QStringList photos{"/k/Anna_Zorn.jpg", "/k/Ben_Adler.jpg", "/k/Carl.jpg"};
    // Carl has no second part and sorts as "AAA".
    EXPECT_EQ(OrderPhotos(photos, TDocCompImageOrder::FilenamePart2, "_"),
              QStringList({"/k/Carl.jpg", "/k/Ben_Adler.jpg", "/k/Anna_Zorn.jpg"}));
    EXPECT_EQ(OrderPhotos(photos, TDocCompImageOrder::FilenamePart1, "_"),
              QStringList({"/k/Anna_Zorn.jpg", "/k/Ben_Adler.jpg", "/k/Carl.jpg"}));
    // Equal keys fall back to the path; only the separator's first character counts.
    EXPECT_EQ(OrderPhotos({"/b/x-Lee.jpg", "/a/y-Lee.jpg", "/a/z-Kim.jpg"}, TDocCompImageOrder::FilenamePart2, "-+"),
              QStringList({"/a/z-Kim.jpg", "/a/y-Lee.jpg", "/b/x-Lee.jpg"}));
    // A key holding "=" keeps its path whole.
    EXPECT_EQ(OrderPhotos({"/q/b=1_x.jpg", "/q/a=2_y.jpg"}, TDocCompImageOrder::FilenamePart1, "_"),
              QStringList({"/q/a=2_y.jpg", "/q/b=1_x.jpg"}));
}

TEST(PhotoOrder, RandomKeepsEveryPhotoOnce)
{
    QStringList photos;
    for (int i = 0; i < 40; ++i)
        photos.append(QStringLiteral("/r/%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    QStringList shuffled = OrderPhotos(photos, TDocCompImageOrder::Random, "_");
    EXPECT_NE(shuffled, photos); // 40 swaps leave all 40 in place with negligible chance
    shuffled.sort();
    EXPECT_EQ(shuffled, photos);
}

TEST(PhotoOrder, SplitFilenameRules)
{
    struct TCase
    {
        QString Name;
        QStringList Parts;
    };
    const TCase cases[] = {
        {"John Paul Lee_Doe", {"John Paul Lee", "Doe"}},
        {"a__b", {"a", "", "b"}},
        {"a_", {"a", ""}},
        {"_a", {"", "a"}},
        {"", {}},
        {"\"Lee_Ann\"_Doe", {"Lee_Ann", "Doe"}},
        {"\"say \"\"hi\"\"\"_x", {"say \"hi\"", "x"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SplitFilename(c.Name, "_"), c.Parts) << c.Name.toStdString();
    EXPECT_EQ(SplitFilename("a-b_c", "-"), QStringList({"a", "b_c"}));
    EXPECT_EQ(SplitFilename("a_b", ""), QStringList({"a", "b"})) << "an empty separator is \"_\"";
}

TEST(TilePlaceholders, ValuesFromThePhotoPath)
{
    const QString lines = TuCompositeTiles::TilePlaceholders("/photos/Class 4b/John Paul Lee_Doe.jpg", 0, "_");
    EXPECT_EQ(TuStr::TextToLines(lines),
              QStringList({"Filename=/photos/Class 4b/John Paul Lee_Doe.jpg", "FilenameNoPath=John Paul Lee_Doe.jpg",
                           "FilenameNoExt=John Paul Lee_Doe", "FilenameExt=.jpg", "ParentPath=Class 4b",
                           "TileNumber=0", "FilenamePart1=John Paul Lee", "FilenamePart2=Doe"}));
    // Merged into the default list, a part the name lacks stays in its bracketed form.
    const QString merged = TDocHelper::MergePlaceHolders(TDocHelper::DefaultPlaceHolders(), lines);
    EXPECT_EQ(TDocHelper::ReplacePlaceHoldersIn(merged, "[FilenamePart1]|[FilenamePart2]|[FilenamePart3]"),
              "John Paul Lee|Doe|[FilenamePart3]");
}

TEST(TilePlaceholders, LineBreaksInANameCannotAddLines)
{
    const QStringList lines =
        TuStr::TextToLines(TuCompositeTiles::TilePlaceholders("/p/a\nTileNumber=9_b.jpg", 3, "_"));
    EXPECT_EQ(lines.filter(QRegularExpression("^TileNumber=")), QStringList({"TileNumber=3"}));
}

} // namespace
