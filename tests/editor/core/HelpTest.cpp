// Every help anchor of the program lands on a page that is shipped with it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "editor/core/Help.h"

namespace {

// String literal joining builds the help folder's path from the build's KV_SOURCE_DIR at compile
// time.
const QString CHelpDir = QStringLiteral(KV_SOURCE_DIR "/resources/help");

// The anchors the panels and the home screen open, as they write them.
const char *const CAnchors[] = {
    "/help-kavora/",
    "/help-kvdesigner-toolbar",
    "/help-kvdesigner-toolbar#toolbarfile",
    "/help-kvdesigner-toolbar#toolbarlayer",
    "/help-kvdesigner-toolbar#toolbaralign",
    "/help-kvdesigner-toolbar#toolbarview",
    "/help-kvdesigner-toolbar#toolbarclipboard",
    "/help-kvdesigner-toolbar#toolbaroutput",
    "/help-kvdesigner-toolbar#toolbareasymode",
    "/help-kvdesigner-layer-list",
    "help-kvdesigner-property-editor#propimagefile",
    "help-kvdesigner-property-editor#propimagemode",
    "help-kvdesigner-property-editor#proptext",
    "help-kvdesigner-property-editor#propcode",
    "help-kvdesigner-property-editor#propfill",
    "help-kvdesigner-property-editor#propstroke",
    "help-kvdesigner-property-editor#propeffects",
    "help-kvdesigner-property-editor#propcomp",
    "help-kvdesigner-property-editor#propbasic",
    "help-kvdesigner-page-dialog",
};

} // namespace

TEST(Help, EveryAnchorLandsOnAShippedPageAndSection)
{
    // The base is a file URL, so each anchor must resolve to a local page file.
    const QString base = QUrl::fromLocalFile(CHelpDir).toString();
    for (const char *anchor : CAnchors) {
        const QUrl url = TuHelp::PageUrl(base, QLatin1String(anchor));
        ASSERT_TRUE(url.isLocalFile()) << anchor;
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << anchor << " -> " << qPrintable(url.toLocalFile());
        const QByteArray html = page.readAll();
        // Each page must link help.css, and an anchor's fragment must match an id in that page.
        EXPECT_TRUE(html.contains("href=\"help.css\"")) << anchor;
        if (url.hasFragment()) {
            EXPECT_TRUE(html.contains("id=\"" + url.fragment().toUtf8() + "\"")) << anchor;
        }
    }
}

TEST(Help, AddressesJoinBaseAndAnchorWithOneSlash)
{
    const struct
    {
        const char *Base;
        const char *Anchor;
        const char *Url;
    } cases[] = {
        {"file:///opt/kavora/help", "/help-kavora/", "file:///opt/kavora/help/help-kavora.html"},
        {"file:///opt/kavora/help/", "help-kvdesigner-page-dialog", "file:///opt/kavora/help/help-kvdesigner-page-dialog.html"},
        {"file:///opt/kavora/help", "/help-kvdesigner-toolbar#toolbarfile",
         "file:///opt/kavora/help/help-kvdesigner-toolbar.html#toolbarfile"},
        {"file:///opt/kavora/help", "", "file:///opt/kavora/help/help-kavora.html"},
        {"https://kavora.app", "/help-kavora/", "https://kavora.app/help-kavora/"},
        {"https://kavora.app/", "help-kvdesigner-property-editor#propfill",
         "https://kavora.app/help-kvdesigner-property-editor#propfill"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TuHelp::PageUrl(QLatin1String(c.Base), QLatin1String(c.Anchor)).toString(), QLatin1String(c.Url))
            << c.Base << " + " << c.Anchor;
}

TEST(Help, PagesAreFoundNextToTheProgramOrInItsDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    const QStringList candidates = TuHelp::HelpDirCandidates(bin);
    // The candidates are the help folder beside the program, then share/kavora/help under the
    // program folder's parent, in that order.
    EXPECT_EQ(candidates, (QStringList{bin + "/help", dir.filePath("share/kavora/help")}));
    // Neither folder exists yet, so FindHelpDir returns an empty string.
    EXPECT_EQ(TuHelp::FindHelpDir(candidates), QString());
    QDir().mkpath(dir.filePath("share/kavora/help"));
    QFile page(dir.filePath("share/kavora/help/help-kavora.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // Once the data folder holds help-kavora.html, it is returned, because the folder beside the
    // program still does not exist.
    EXPECT_EQ(TuHelp::FindHelpDir(candidates), dir.filePath("share/kavora/help"));
}
