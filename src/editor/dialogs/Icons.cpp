/*
 * Registers the compiled icon resources and the project's theme once, then looks names up through
 * Qt's theme mechanism. Get runs Init itself, so callers need no set-up step. Toggle wraps a found
 * icon in an engine that always paints the wrapped icon's Off image and only dims it for the Off
 * state, so both states share one drawing.
 */
#include "editor/dialogs/Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

// Q_INIT_RESOURCE has to be called outside any namespace, hence this free function.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

constexpr auto CThemeSearchPath = ":/icons";
constexpr auto CThemeName = "kavora";

// Draws another icon, at reduced opacity in the Off state.
class TToggleIconEngine final : public QIconEngine
{
public:
    explicit TToggleIconEngine(QIcon AIcon) : FIcon(std::move(AIcon)) {}

    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        APainter->save();
        // Multiplies rather than sets, so an opacity the caller already applied is kept; save and
        // restore keep the change from leaking out to the caller's painter.
        if (AState == QIcon::Off)
            APainter->setOpacity(APainter->opacity() * TuIcons::COffOpacity);
        FIcon.paint(APainter, ARect, Qt::AlignCenter, AMode, QIcon::Off);
        APainter->restore();
    }

    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        QPixmap pix(ASize);
        // A transparent start, so the dimmed drawing is not laid over undefined pixels.
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        paint(&p, QRect(QPoint(0, 0), ASize), AMode, AState);
        return pix;
    }

    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State) override
    {
        return FIcon.actualSize(ASize, AMode, QIcon::Off);
    }

    QIconEngine *clone() const override { return new TToggleIconEngine(FIcon); }
    bool isNull() override { return FIcon.isNull(); }

private:
    QIcon FIcon;
};

} // namespace

void TuIcons::Init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitIconResources();
    QStringList paths = QIcon::themeSearchPaths();
    // Checked first so the path is not listed twice.
    if (!paths.contains(QLatin1String(CThemeSearchPath))) {
        paths.append(QLatin1String(CThemeSearchPath));
        QIcon::setThemeSearchPaths(paths);
    }
    // Without a desktop theme Qt names none (or one that has no action icons); the
    // project's theme then serves every name.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QLatin1String(CThemeName));
    QIcon::setFallbackThemeName(QLatin1String(CThemeName));
}

QIcon TuIcons::Get(const QString &AName)
{
    Init();
    return QIcon::fromTheme(AName);
}

QIcon TuIcons::Toggle(const QString &AName)
{
    const QIcon icon = Get(AName);
    // A null icon is returned as it is, so the caller's isNull test still sees it.
    if (icon.isNull())
        return icon;
    return QIcon(new TToggleIconEngine(icon));
}
