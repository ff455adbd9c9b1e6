/*
 * Checks the TuPath string helpers and two TuFile filesystem helpers against expected results.
 * Every path literal is written with "/" and passed through P, so the same expectations hold
 * whichever delimiter TuPath::PathDelim returns. The name-and-folder cases run from a table of
 * function pointers, each row giving a helper, its input and the expected output; the other tests
 * call the helpers directly. The shared-documents test overrides a path held by TuPath and clears
 * the override before it ends, and the TuFile test works only inside a QTemporaryDir that is
 * removed when it goes out of scope.
 */
#include "global/File.h"
#include "global/Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a path with the platform's delimiter from a "/"-separated pattern.
QString P(const char *APattern)
{
    // Every "/" is replaced by the platform delimiter, so where the delimiter is a backslash
    // "/a/b" becomes "\a\b", and where it is "/" the text is unchanged.
    QString s = QString::fromUtf8(APattern);
    s.replace(u'/', TuPath::PathDelim());
    return s;
}

// One table row: Fn receives the converted Input and its result is compared with the converted
// Expected, so both columns are written with "/"; Name is only streamed into the failure message.
struct TPathCase
{
    const char *Name;
    QString (*Fn)(const QString &);
    const char *Input;
    const char *Expected;
};

} // namespace

TEST(TuPath, NameAndFolderParts)
{
    // Only a dot after the last delimiter starts an extension: "photo.final.JPG" gives ".JPG" with
    // its case kept and "photo.final" as the bare name, while "/my.photos/README" has none.
    const TPathCase cases[] = {
        {"ext of double-dot name", TuPath::ExtractFileExt, "/Photos/photo.final.JPG", ".JPG"},
        {"ext without dot", TuPath::ExtractFileExt, "/Photos/README", ""},
        {"dot only in folder", TuPath::ExtractFileExt, "/my.photos/README", ""},
        {"file name", TuPath::ExtractFileName, "/Photos/Class5/img01.jpg", "img01.jpg"},
        {"file name, no folder", TuPath::ExtractFileName, "img01.jpg", "img01.jpg"},
        {"name without ext", TuPath::ExtractFileNameWithoutExt, "/Photos/photo.final.JPG", "photo.final"},
        {"name without ext, none", TuPath::ExtractFileNameWithoutExt, "/my.photos/README", "README"},
        {"pathname", TuPath::ExtractPathname, "/Photos/Class5/", "Class5"},
        {"pathname, no trailing", TuPath::ExtractPathname, "/Photos/Class5", "Class5"},
        {"parent pathname", TuPath::ExtractParentPathname, "/Photos/Class5/img01.jpg", "Class5"},
        {"parent pathname of bare name", TuPath::ExtractParentPathname, "img01.jpg", ""},
        {"include delimiter", TuPath::IncludeTrailingPathDelimiter, "/Data", "/Data/"},
        {"include keeps one", TuPath::IncludeTrailingPathDelimiter, "/Data/", "/Data/"},
        {"exclude delimiter", TuPath::ExcludeTrailingPathDelimiter, "/Data/", "/Data"},
        {"exclude without one", TuPath::ExcludeTrailingPathDelimiter, "/Data", "/Data"},
    };
    // EXPECT_EQ does not leave the loop, so every row is checked even after a failure, and the
    // streamed Name tells which one failed.
    for (const TPathCase &c : cases)
        EXPECT_EQ(c.Fn(P(c.Input)), P(c.Expected)) << c.Name;
}

TEST(TuPath, ExtractFilePath)
{
    // The second argument chooses whether the trailing delimiter is kept: false gives "/a/b", true
    // gives "/a/b/".
    EXPECT_EQ(TuPath::ExtractFilePath(P("/a/b/c.jpg"), false), P("/a/b"));
    EXPECT_EQ(TuPath::ExtractFilePath(P("/a/b/c.jpg"), true), P("/a/b/"));
    // No lone delimiter for a name without folder.
    EXPECT_EQ(TuPath::ExtractFilePath(P("c.jpg"), true), QString());
    // An empty path gives an empty result even when a trailing delimiter is asked for.
    EXPECT_EQ(TuPath::ExtractFilePath(QString(), true), QString());
    // The root stays the root rather than becoming empty.
    EXPECT_EQ(TuPath::ExtractFilePath(P("/c.jpg"), false), P("/"));
    EXPECT_EQ(TuPath::ExtractFilePath(P("/c.jpg"), true), P("/"));
}

TEST(TuPath, ChangeFileExt)
{
    EXPECT_EQ(TuPath::ChangeFileExt(P("/x/tile.jpg"), ".png"), P("/x/tile.png"));
    // Only the last extension is replaced, so "a.b" survives.
    EXPECT_EQ(TuPath::ChangeFileExt(P("/x/a.b.jpg"), ".png"), P("/x/a.b.png"));
    // A dot in a folder name is no extension, so the new one is appended.
    EXPECT_EQ(TuPath::ChangeFileExt(P("/x.d/tile"), ".png"), P("/x.d/tile.png"));
    // An empty new extension removes the old one together with its dot.
    EXPECT_EQ(TuPath::ChangeFileExt(P("/x/tile.jpg"), ""), P("/x/tile"));
}

TEST(TuPath, Combine)
{
    EXPECT_EQ(TuPath::Combine(P("/Data"), "img.jpg"), P("/Data/img.jpg"));
    // No second delimiter is added when the first part already ends with one.
    EXPECT_EQ(TuPath::Combine(P("/Data/"), "img.jpg"), P("/Data/img.jpg"));
    // An empty first part gives the second unchanged, without a leading delimiter.
    EXPECT_EQ(TuPath::Combine("", "img.jpg"), "img.jpg");
    // A rooted second part replaces the first entirely.
    EXPECT_EQ(TuPath::Combine(P("/Data"), P("/Other/img.jpg")), P("/Other/img.jpg"));
    EXPECT_EQ(TuPath::Combine(QStringList{P("/Data"), "Kavora", "Kavora.options"}),
              P("/Data/Kavora/Kavora.options"));
    // In the list form a rooted item also discards everything before it, so "/Data" is dropped and
    // the result starts at "/Root".
    EXPECT_EQ(TuPath::Combine(QStringList{P("/Data"), P("/Root"), "x"}), P("/Root/x"));
    EXPECT_EQ(TuPath::Combine(QStringList{}), QString());
}

TEST(TuPath, ProgramAndSharedFolders)
{
    const QString app = TuPath::GetAppPath();
    EXPECT_TRUE(app.endsWith(TuPath::PathDelim()));
    // Comparing QDir objects rather than strings lets the folder match Qt's application directory
    // although only GetAppPath carries the trailing delimiter.
    EXPECT_EQ(QDir(app), QDir(QCoreApplication::applicationDirPath()));

    const QString shared = TuPath::GetSharedDocumentsPath();
    // The shared path may be empty when none is known; otherwise it ends with a delimiter.
    EXPECT_TRUE(shared.isEmpty() || shared.endsWith(TuPath::PathDelim()));

    QTemporaryDir tmp;
    TuPath::SetSharedDocumentsPath(tmp.path());
    // A set path is returned with a trailing delimiter added.
    EXPECT_EQ(TuPath::GetSharedDocumentsPath(), TuPath::IncludeTrailingPathDelimiter(tmp.path()));
    TuPath::SetSharedDocumentsPath(QString());
    // Setting an empty path returns to the value seen before the override, so later tests see the
    // shared path as it was.
    EXPECT_EQ(TuPath::GetSharedDocumentsPath(), shared);
}

TEST(TuFile, FileExistsAndForceDirectories)
{
    QTemporaryDir tmp;
    // ASSERT stops here if the temporary folder could not be made, since every path below lies
    // inside it.
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath("a.jpg");
    {
        // The enclosing block closes f when it ends, so the file is complete on disk before
        // FileExists looks at it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(TuFile::FileExists(file));
    EXPECT_FALSE(TuFile::FileExists(tmp.path())); // a folder is no file
    EXPECT_FALSE(TuFile::FileExists(tmp.filePath("missing.jpg")));
    // An empty path is no file.
    EXPECT_FALSE(TuFile::FileExists(QString()));
#ifndef Q_OS_WIN
    // Symbolic links are made only off Windows: a link to an existing file counts as a file, a
    // link to a missing target does not.
    ASSERT_TRUE(QFile::link(file, tmp.filePath("link.jpg")));
    EXPECT_TRUE(TuFile::FileExists(tmp.filePath("link.jpg")));
    ASSERT_TRUE(QFile::link(tmp.filePath("gone.jpg"), tmp.filePath("broken.jpg")));
    EXPECT_FALSE(TuFile::FileExists(tmp.filePath("broken.jpg")));
#endif

    const QString deep = TuPath::Combine(QStringList{tmp.path(), "Kavora", "sub", "deeper"});
    // Every missing level of the nested path is created in one call.
    EXPECT_TRUE(TuFile::ForceDirectories(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(TuFile::ForceDirectories(deep)); // already there
    // A path below a regular file cannot become a folder, so the call reports failure.
    EXPECT_FALSE(TuFile::ForceDirectories(TuPath::Combine(file, "sub"))); // below a file
    // An empty path also reports failure.
    EXPECT_FALSE(TuFile::ForceDirectories(QString()));
}
